// Interface language of the shell's pictures: filled in by the language/layout work.
#include "shell/UIManager.h"

void UIManager::ChangeUILang() {}
