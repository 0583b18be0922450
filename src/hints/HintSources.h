#pragma once
// What the hint panel reads from the rest of the shell: the interface language and the
// debug switch that shows every level. By default the language is the language manager's
// choice and the debug switch is the scene's DebugManager.HintDebug; tests may replace
// either source.
#include <functional>
#include <string>

namespace hints {

// The interface language as a system-language number (6, 10, 22, 23, 40, ...).
int InterfaceLang();
// nullptr goes back to the language manager's choice.
void SetInterfaceLangSource(std::function<int()> source);

// Every level of the current progress number shown at once, nothing stored.
// nullptr goes back to DebugManager.HintDebug (off when there is none).
bool HintDebugOn();
void SetHintDebugSource(std::function<bool()> source);

// The language record of the hint files for a language: "ja", "zh_CN", "ko" or "en".
std::string HintLangKey(int lang);

}  // namespace hints
