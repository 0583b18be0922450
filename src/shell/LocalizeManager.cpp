#include "shell/LocalizeManager.h"

#include <cstdio>

#include "game/hooks.h"
#include "platform/device.h"
#include "platform/driver_hooks.h"
#include "platform/ui.h"
#include "shell/UIManager.h"
#include "platform/json_record.h"
#include "state/SaveLoadSystem.h"

LocalizeManager* LocalizeManager::Instance = nullptr;
LR_REGISTER(LocalizeManager);

namespace {
int revision = 0;
// The scene's own LanguageNo, to which "follow the system" in Settings returns.
int sceneLanguageNo = 0;
constexpr int kLastChoice = 4;
}  // namespace

LR_ON_SHUTDOWN([] { LocalizeManager::Instance = nullptr; });

namespace SL = lr::SystemLanguage;

void LocalizeManager::Fields(lr::FieldVisitor& f) {
  f.Field("LanguageNo", LanguageNo);
  lr::FieldRef(f, "UIClass", UIClass);
  f.Field("Objects_ja", Objects_ja);
  f.Field("Objects_en", Objects_en);
  f.Field("Objects_ch", Objects_ch);
  f.Field("Objects_ko", Objects_ko);
  f.Field("ShortPictures", ShortPictures);
  f.Field("FullPictures", FullPictures);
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

std::string LocalizeManager::ShortSuffix(int lang) {
  switch (lang) {
    case SL::Japanese: return "_ja";
    case SL::Chinese:
    case SL::ChineseSimplified: return "_ch";
    case SL::Korean: return "_ko";
    default: return "_other";
  }
}

std::string LocalizeManager::Relocalise(const std::string& sprite, bool full, int lang) {
  std::string base = sprite;
  for (const char* suf : {"_ja", "_ch", "_ko", "_en", "_other"}) {
    const size_t n = std::char_traits<char>::length(suf);
    if (base.size() > n && base.compare(base.size() - n, n, suf) == 0) {
      base.resize(base.size() - n);
      break;
    }
  }
  return base + (full ? FullSuffix(lang) : ShortSuffix(lang));
}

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
  sceneLanguageNo = LanguageNo;
  const lr::AppOptions& o = lr::CurrentOptions();
  int languageNo = LanguageNo;
  if (o.languageNo != -1) {
    languageNo = o.languageNo;
  } else if (const int saved = SavedChoice(); saved != 0) {
    languageNo = saved;
  }
  Apply(languageNo);
}

int LocalizeManager::Revision() { return revision; }

int LocalizeManager::RecordChoice() {
  const int n = SaveLoadSystem::Instance().gameData.LanguageChoice;
  return n >= 0 && n <= kLastChoice ? n : 0;
}

int LocalizeManager::SavedChoice() {
  std::string reason;
  auto text = lr::Device::ReadFile(SaveLoadSystem::Instance().SaveDataPath(), &reason, size_t(16) << 20);  // the record's own limit
  if (!text) return 0;
  GameData saved;
  lr::json::Error err;
  if (!lr::json::Parse(*text, &saved, &err)) return 0;  // the record's own load reports it
  return saved.LanguageChoice >= 0 && saved.LanguageChoice <= kLastChoice ? saved.LanguageChoice : 0;
}

void LocalizeManager::Choose(int languageNo) {
  if (languageNo < 0 || languageNo > kLastChoice) languageNo = 0;
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.LanguageChoice = languageNo;
  sls.Save();
  Apply(languageNo == 0 ? sceneLanguageNo : languageNo);
  lr::Device::InterfaceLanguageChosen(languageNo, lang_);
}

void LocalizeManager::Apply(int languageNo) {
  LanguageNo = languageNo;
  lang_ = ChooseLang(LanguageNo, lr::Device::Facts().systemLanguage);

  // Texts that follow the interface language draw with its own face.
  if (lr::Engine::Current()) lr::E().uiFace = FontFace(lang_);

  if (UIClass) {
    UIClass->ChangeUILang();
  } else {
    std::fprintf(stderr, "scene: object '%s': LocalizeManager: field 'UIClass' is not set; the interface pictures are not localised\n",
                 gameObject->Path().c_str());
  }
  for (bool full : {false, true})
    for (lr::GameObject* g : full ? FullPictures : ShortPictures)
      if (lr::Image* im = g ? g->Get<lr::Image>() : nullptr) im->sprite = Relocalise(im->sprite, full, lang_);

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
  ++revision;
}

// ------------------------------------------------------------------ words

namespace {
// The words file of the engine's assets, parsed once per file read.
const lr::Json& Words() {
  static std::shared_ptr<const std::string> read;
  static lr::Json parsed;
  std::shared_ptr<const std::string> text =
      lr::Engine::Current() ? lr::E().resources.LoadText("02_UI/words.json") : nullptr;
  if (text != read) {
    read = text;
    parsed = text ? lr::Json::parse(*text, nullptr, false) : lr::Json();
    if (parsed.is_discarded() || !parsed.is_object()) {
      if (text) std::fprintf(stderr, "warning: 02_UI/words.json is not a words table; labels and notices stay in English\n");
      parsed = lr::Json::object();
    }
  }
  return parsed;
}

// A row by language: the language's own words, else English.
std::string InLanguage(const lr::Json& row, int lang) {
  if (row.is_string()) return row.get<std::string>();
  if (!row.is_object()) return "";
  const char* key = LocalizeManager::GroupKey(lang);
  for (const char* k : {key, "en"})
    if (auto it = row.find(k); it != row.end() && it->is_string()) return it->get<std::string>();
  return "";
}

std::string Row(const char* table, const std::string& key, int lang) {
  const lr::Json& w = Words();
  auto t = w.find(table);
  if (t == w.end() || !t->is_object()) return "";
  auto r = t->find(key);
  return r == t->end() ? "" : InLanguage(*r, lang);
}
}  // namespace

std::string LocalizeManager::PictureWords(const std::string& sprite, int lang) { return Row("pictures", sprite, lang); }
std::string LocalizeManager::Text(const std::string& key, int lang) { return Row("texts", key, lang); }

std::string LocalizeManager::Fill(std::string text, const std::vector<std::string>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + parts[i].size()))
      text.replace(at, mark.size(), parts[i]);
  }
  return text;
}

// A text of the interface in the interface language: the words of each language, set on
// the object's Text (with the language's face) at start and after every change of language.
// Words differ in width, so an element placed beside them may move with the language.
// Scene fields: ja, ch, ko, en (English serves every other language); Moves (an element
// beside the words; default none) and MovesX (its anchored x for ja, ch, ko and en, in
// that order; default none: it stays).
class LangText : public lr::Behaviour {
  LR_BEHAVIOUR(LangText)
 public:
  std::string ja, ch, ko, en;
  lr::GameObject* Moves = nullptr;
  std::vector<float> MovesX;
  void Fields(lr::FieldVisitor& f) override {
    f.Field("ja", ja);
    f.Field("ch", ch);
    f.Field("ko", ko);
    f.Field("en", en);
    f.Field("Moves", Moves);
    f.Field("MovesX", MovesX);
  }
  void Start() override { Refresh(); }
  void Update() override {
    if (seen_ != LocalizeManager::Revision()) Refresh();
  }

 private:
  void Refresh() {
    seen_ = LocalizeManager::Revision();
    lr::Text* t = gameObject->Get<lr::Text>();
    if (!t) return;
    const int lang = LocalizeManager::CurrentLang();
    const std::string key = LocalizeManager::GroupKey(lang);
    const std::string& words = key == "ja" ? ja : key == "ch" ? ch : key == "ko" ? ko : en;
    t->text = words.empty() ? en : words;
    t->face = LocalizeManager::FontFace(lang);
    const size_t column = key == "ja" ? 0 : key == "ch" ? 1 : key == "ko" ? 2 : 3;
    if (Moves && Moves->rect && column < MovesX.size()) Moves->rect->anchoredPosition.x = MovesX[column];
  }
  int seen_ = -1;
};
LR_REGISTER(LangText);

// A picture with words on a room object, in the interface language: the renderer's texture
// names one picture of a family ("room1_art/no_power_other"), whose suffix is swapped for the
// language's at load, when the object comes on, and at every change of language (an object
// that is off catches up when it comes on).
// Scene fields: Full (false: the short family "_ja", "_ch", "_ko", "_other"; true: the full one).
class LangPicture : public lr::Behaviour {
  LR_BEHAVIOUR(LangPicture)
 public:
  bool Full = false;
  void Fields(lr::FieldVisitor& f) override { f.Field("Full", Full); }
  void Awake() override { Refresh(); }
  void OnEnable() override {
    if (seen_ != LocalizeManager::Revision()) Refresh();
  }
  void Update() override {
    if (seen_ != LocalizeManager::Revision()) Refresh();
  }

 private:
  void Refresh() {
    seen_ = LocalizeManager::Revision();
    lr::Renderer* r = gameObject->renderer.get();
    if (!r || r->material.texture.empty()) return;
    r->material.texture = LocalizeManager::Relocalise(r->material.texture, Full, LocalizeManager::CurrentLang());
  }
  int seen_ = -1;
};
LR_REGISTER(LangPicture);

// The language of the run, for the script driver: get lang.
LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  h.get["lang"] = [](const std::string&, lr::Json& value, std::string&) {
    const int lang = LocalizeManager::CurrentLang();
    value = {{"Lang", lang},
             {"LanguageNo", LocalizeManager::Instance ? LocalizeManager::Instance->LanguageNo : -1},
             {"choice", LocalizeManager::RecordChoice()},
             {"full", LocalizeManager::FullSuffix(lang)},
             {"short", LocalizeManager::ShortSuffix(lang)},
             {"group", LocalizeManager::GroupKey(lang)}};
    return true;
  };
}));
