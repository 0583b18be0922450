/*
 * Settles the interface language once, at Awake, and hands it out as picture suffixes, a font face
 * and an object group. Awake lets the command line's number replace the scene's, turns it into a
 * system language with ChooseLang, and only then calls the shell and switches the object groups.
 * The naming rules are static and take a language value, so CurrentLang and the driver's query
 * also work without a manager.
 */
#include "shell/LocalizeManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "platform/device.h"
#include "platform/ui.h"
#include "shell/UIManager.h"

LocalizeManager* LocalizeManager::Instance = nullptr;
LR_REGISTER(LocalizeManager);

LR_ON_SHUTDOWN([] { LocalizeManager::Instance = nullptr; });

namespace SL = lr::SystemLanguage;

void LocalizeManager::Fields(lr::FieldVisitor& f) {
  f.Field("LanguageNo", LanguageNo);
  lr::FieldRef(f, "UIClass", UIClass);
  f.Field("Objects_ja", Objects_ja);
  f.Field("Objects_en", Objects_en);
  f.Field("Objects_ch", Objects_ch);
  f.Field("Objects_ko", Objects_ko);
}

// Only 0 looks at systemLang. A 2 has no case of its own and gives English, like other unlisted
// numbers.
int LocalizeManager::ChooseLang(int languageNo, int systemLang) {
  switch (languageNo) {
    case 0: return systemLang;
    case 1: return SL::Japanese;
    case 3: return SL::Chinese;
    case 4: return SL::Korean;
    default: return SL::English;
  }
}

std::string LocalizeManager::FullSuffix(int lang) {
  switch (lang) {
    case SL::Japanese: return "_ja";
    case SL::Chinese:
    case SL::ChineseSimplified: return "_ch";
    case SL::Korean: return "_ko";
    default: return "_en";
  }
}

std::string LocalizeManager::ShortSuffix(int lang) { return lang == SL::Japanese ? "_ja" : "_other"; }

// Traditional Chinese has its own face here, while FullSuffix and GroupKey give it the English
// pictures and objects.
int LocalizeManager::FontFace(int lang) {
  switch (lang) {
    case SL::Korean: return 1;
    case SL::Chinese:
    case SL::ChineseSimplified: return 2;
    case SL::ChineseTraditional: return 3;
    default: return 0;
  }
}

const char* LocalizeManager::GroupKey(int lang) {
  switch (lang) {
    case SL::Japanese: return "ja";
    case SL::Chinese:
    case SL::ChineseSimplified: return "ch";
    case SL::Korean: return "ko";
    default: return "en";
  }
}

int LocalizeManager::CurrentLang() {
  if (Instance) return Instance->Lang;
  const lr::AppOptions& o = lr::CurrentOptions();
  // Without a manager there is no scene setting: only the command line can force one.
  return ChooseLang(o.languageNo >= 0 ? o.languageNo : 0, lr::Device::Facts().systemLanguage);
}

void LocalizeManager::Awake() {
  Instance = this;
  const lr::AppOptions& o = lr::CurrentOptions();
  // -1 means no number was given. A 0 still counts as a choice and puts a scene fixed to one
  // language back to following the device.
  if (o.languageNo != -1) LanguageNo = o.languageNo;
  lang_ = ChooseLang(LanguageNo, lr::Device::Facts().systemLanguage);

  // Texts that follow the interface language draw with its own face.
  if (lr::Engine::Current()) lr::E().uiFace = FontFace(lang_);

  // Instance and lang_ are both set by now, so code reached from this call can already read the
  // final language.
  if (UIClass) {
    UIClass->ChangeUILang();
  } else {
    std::fprintf(stderr, "scene: object '%s': LocalizeManager: field 'UIClass' is not set; the interface pictures are not localised\n",
                 gameObject->Path().c_str());
  }

  // All four groups go off before one goes on, so an object listed in two groups stays visible if
  // the chosen group holds it.
  for (auto* group : {&Objects_ja, &Objects_en, &Objects_ch, &Objects_ko})
    for (lr::GameObject* g : *group)
      if (g) g->SetActive(false);
  const std::string key = GroupKey(lang_);
  const std::vector<lr::GameObject*>& shown = key == "ja"   ? Objects_ja
                                              : key == "ch" ? Objects_ch
                                              : key == "ko" ? Objects_ko
                                                            : Objects_en;
  for (lr::GameObject* g : shown)
    if (g) g->SetActive(true);
}

// The language of the run, for the script driver: get lang.
LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  // Without a manager LanguageNo reads -1, while the language and its names still come from the
  // options and the device.
  h.get["lang"] = [](const std::string&, lr::Json& value, std::string&) {
    const int lang = LocalizeManager::CurrentLang();
    value = {{"Lang", lang},
             {"LanguageNo", LocalizeManager::Instance ? LocalizeManager::Instance->LanguageNo : -1},
             {"full", LocalizeManager::FullSuffix(lang)},
             {"short", LocalizeManager::ShortSuffix(lang)},
             {"group", LocalizeManager::GroupKey(lang)}};
    return true;
  };
}));
