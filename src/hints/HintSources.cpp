#include "hints/HintSources.h"

#include "game/hooks.h"
#include "platform/device.h"
#include "shell/DebugManager.h"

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

// The interface language as the scene setting and the device choose it: a forced
// language by number, else the device's own, and English for anything without pictures.
int CommandLineLang() {
  const lr::AppOptions& o = lr::CurrentOptions();
  switch (o.languageNo) {
    case -1:
    case 0: break;
    case 1: return lr::SystemLanguage::Japanese;
    case 3: return lr::SystemLanguage::Chinese;
    case 4: return lr::SystemLanguage::Korean;
    default: return lr::SystemLanguage::English;
  }
  switch (o.systemLang) {
    case lr::SystemLanguage::Japanese:
    case lr::SystemLanguage::Chinese:
    case lr::SystemLanguage::ChineseSimplified:
    case lr::SystemLanguage::Korean: return o.systemLang;
    default: return lr::SystemLanguage::English;
  }
}

}  // namespace

int InterfaceLang() { return LangSource() ? LangSource()() : CommandLineLang(); }
void SetInterfaceLangSource(std::function<int()> source) { LangSource() = std::move(source); }

bool HintDebugOn() { return DebugSource() ? DebugSource()() : DebugManager::HintDebugOn(); }
void SetHintDebugSource(std::function<bool()> source) { DebugSource() = std::move(source); }

std::string HintLangKey(int lang) {
  switch (lang) {
    case lr::SystemLanguage::Japanese: return "ja";
    case lr::SystemLanguage::Chinese:
    case lr::SystemLanguage::ChineseSimplified: return "zh_CN";
    case lr::SystemLanguage::Korean: return "ko";
    default: return "en";
  }
}

}  // namespace hints
