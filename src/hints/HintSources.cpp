/*
 * Answers the panel's questions about interface language and debug display, from a replacement
 * function if one is set and otherwise from LocalizeManager and DebugManager.
 */
#include "hints/HintSources.h"

#include "shell/DebugManager.h"
#include "shell/LocalizeManager.h"

namespace hints {

namespace {

std::function<int()>& LangSource() {
  static std::function<int()> f;
  return f;
}
std::function<bool()>& DebugSource() {
  static std::function<bool()> f;
  return f;
}

}  // namespace

int InterfaceLang() { return LangSource() ? LangSource()() : LocalizeManager::CurrentLang(); }
void SetInterfaceLangSource(std::function<int()> source) { LangSource() = std::move(source); }

bool HintDebugOn() { return DebugSource() ? DebugSource()() : DebugManager::HintDebugOn(); }
void SetHintDebugSource(std::function<bool()> source) { DebugSource() = std::move(source); }

std::string HintLangKey(int lang) {
  const std::string group = LocalizeManager::GroupKey(lang);
  // Only the group "ch" is named differently in the hint files; other group keys are passed on
  // unchanged.
  return group == "ch" ? "zh_CN" : group;
}

}  // namespace hints
