// Screen-shape layout of the shell's panels: filled in by the language/layout work.
#include "shell/UIManager.h"

void UIManager::AjudstSizePosition() {}
