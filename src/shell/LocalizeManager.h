#pragma once
// The interface language: chosen when the scene starts, from --language-no, else the
// player's choice kept in the record (LanguageChoice), else the scene's LanguageNo; 0 of any
// of them follows the device's system language. Published as Lang (a system-language
// number: 6, 10, 22, 23, 40, ...). It has the screen shell load its localised pictures and
// shows the scene objects of that language only; a choice in Settings does all of it again
// at once (Choose).
//
// Pictures are named with one of two suffixes: the full one tells the four languages apart
// ("_ja", "_ch", "_ko", "_en"); the short one gives Japanese, Chinese and Korean their own
// ("_ja", "_ch", "_ko") and every other language "_other".
//
// Scene fields: LanguageNo (0), UIClass, Objects_ja/_en/_ch/_ko (shown only in that
// language), ShortPictures and FullPictures (further images whose sprite names a picture of
// some language: its suffix is swapped for the current language's).
#include <string>
#include <vector>

#include "platform/engine.h"

class UIManager;

class LocalizeManager : public lr::Behaviour {
  LR_BEHAVIOUR(LocalizeManager)
 public:
  static LocalizeManager* Instance;

  // 0 follows the device; 1 Japanese, 3 Chinese, 4 Korean; anything else English.
  int LanguageNo = 0;
  // The shell whose pictures are switched.
  UIManager* UIClass = nullptr;
  // Objects shown only in that language.
  std::vector<lr::GameObject*> Objects_ja;
  std::vector<lr::GameObject*> Objects_en;
  std::vector<lr::GameObject*> Objects_ch;
  std::vector<lr::GameObject*> Objects_ko;
  // Further images that show a localised picture with the short or the full suffix.
  std::vector<lr::GameObject*> ShortPictures;
  std::vector<lr::GameObject*> FullPictures;

  // The chosen language; read by everyone, written only by the start-up.
  const int& Lang = lang_;

  LocalizeManager() = default;
  LocalizeManager(const LocalizeManager&) = delete;
  LocalizeManager& operator=(const LocalizeManager&) = delete;

  void Fields(lr::FieldVisitor& f) override;
  // Runs the whole choice at Awake, so that every other behaviour's Start already sees Lang.
  void Awake() override;

  // The player's choice in Settings (0 follows the device; 1 Japanese, 2 English, 3 Chinese,
  // 4 Korean): kept in the record and applied at once to everything that shows words.
  void Choose(int languageNo);
  // The choice the Settings show: the record's (0 when it holds none or a value not offered).
  static int RecordChoice();
  // The choice kept in the save file of the data folder, read without loading the record.
  static int SavedChoice();
  // Counts the changes of language of the run, for whatever keeps words drawn to follow.
  static int Revision();

  // --- the rules, for any language value
  // The language a LanguageNo and a device language give.
  static int ChooseLang(int languageNo, int systemLang);
  // "_ja", "_ch" (Chinese and Chinese Simplified), "_ko", else "_en".
  static std::string FullSuffix(int lang);
  // "_ja", "_ch" (Chinese and Chinese Simplified), "_ko", else "_other".
  static std::string ShortSuffix(int lang);
  // A picture's resource path with its language suffix swapped for that of lang.
  static std::string Relocalise(const std::string& sprite, bool full, int lang);
  // The font face that draws the language natively (0 JP, 1 KR, 2 SC, 3 TC).
  static int FontFace(int lang);
  // Which object group a language shows: "ja", "ch", "ko" or "en".
  static const char* GroupKey(int lang);

  // The interface language of this run: Lang once the manager has started; before that,
  // or in a scene without one, what the command line and the device would choose.
  static int CurrentLang();
  static std::string CurrentFullSuffix() { return FullSuffix(CurrentLang()); }
  static std::string CurrentShortSuffix() { return ShortSuffix(CurrentLang()); }

  // --- the interface's words (02_UI/words.json, made with the pictures)
  // What a picture says in a language, for the label shown while it is missing ("" for a
  // picture without words).
  static std::string PictureWords(const std::string& sprite, int lang);
  // A text of the interface by key in a language (English for a language without words of
  // its own); "" when the key is unknown or the words are not there.
  static std::string Text(const std::string& key, int lang);
  // The text with {0}, {1}, ... replaced by the parts.
  static std::string Fill(std::string text, const std::vector<std::string>& parts);

 private:
  // Lang from a LanguageNo, and everything that shows it.
  void Apply(int languageNo);
  int lang_ = 10;
};

// The localised pictures of the screen shell: one row per element, in loading order.
namespace shell_lang {

enum class Suffix { Full, Short };

struct PictureRow {
  const char* field;  // the UIManager field naming the element
  lr::GameObject* UIManager::*element;
  const char* name;   // picture name; a name with its own folder takes no "02_UI/" prefix
  Suffix suffix;
};

const std::vector<PictureRow>& PictureRows();
// The resource path of a row's picture in a language.
std::string PicturePath(const PictureRow& row, int lang);

}  // namespace shell_lang
