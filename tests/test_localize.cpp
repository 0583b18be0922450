// The interface language: the choice from the scene's LanguageNo, the command line and the
// device's language; the shell's localised pictures on the real scene (every element, every
// language, each picture present on disk); the language groups; the fallback without a manager;
// the settings' language list (each choice switches everything at once, is kept over a
// relaunch, "the device's language" returns to it, the command line still wins at launch).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/hooks.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/font.h"
#include "platform/ui.h"
#include "shell/LocalizeManager.h"
#include "shell/UIManager.h"
#include "lang_fixture.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

namespace {

namespace fs = std::filesystem;
namespace SL = lr::SystemLanguage;

struct Choice {
  int languageNo, systemLang;
  int lang;
  const char* full;
  const char* shortSuffix;
  const char* group;
};

// LanguageNo 0 follows the device; 1, 3, 4 force a language; every other value is English.
const Choice kChoices[] = {
    {0, SL::Japanese, SL::Japanese, "_ja", "_ja", "ja"},
    {0, SL::English, SL::English, "_en", "_other", "en"},
    {0, SL::Korean, SL::Korean, "_ko", "_ko", "ko"},
    {0, SL::Chinese, SL::Chinese, "_ch", "_ch", "ch"},
    {0, SL::ChineseSimplified, SL::ChineseSimplified, "_ch", "_ch", "ch"},
    {0, SL::ChineseTraditional, SL::ChineseTraditional, "_en", "_other", "en"},  // no pictures of its own
    {0, SL::French, SL::French, "_en", "_other", "en"},
    {0, SL::Unknown, SL::Unknown, "_en", "_other", "en"},
    {1, SL::English, SL::Japanese, "_ja", "_ja", "ja"},
    {3, SL::Japanese, SL::Chinese, "_ch", "_ch", "ch"},  // forced Chinese on a Japanese device
    {4, SL::Japanese, SL::Korean, "_ko", "_ko", "ko"},
    {2, SL::Japanese, SL::English, "_en", "_other", "en"},  // not a language number: English
    {5, SL::Korean, SL::English, "_en", "_other", "en"},
    {-7, SL::Japanese, SL::English, "_en", "_other", "en"},
};

TEST(Localize, LanguageNoAndDeviceLanguageGiveLangAndBothSuffixes) {
  for (const Choice& c : kChoices) {
    SCOPED_TRACE(testing::Message() << "LanguageNo " << c.languageNo << ", device " << c.systemLang);
    const int lang = LocalizeManager::ChooseLang(c.languageNo, c.systemLang);
    EXPECT_EQ(lang, c.lang);
    EXPECT_EQ(LocalizeManager::FullSuffix(lang), c.full);
    EXPECT_EQ(LocalizeManager::ShortSuffix(lang), c.shortSuffix);
    EXPECT_STREQ(LocalizeManager::GroupKey(lang), c.group);
  }
}

// The shell's pictures as the interface shows them: element, picture name, suffix kind.
struct Picture {
  const char* element;
  const char* path;  // without the suffix
  bool full;
};
const Picture kPictures[] = {
    {"Title", "02_UI/Title", true},
    {"BtnTitle_Start", "02_UI/Start", false},
    {"BtnTitle_Continue", "02_UI/Continue", false},
    {"BtnTitle_Omake", "02_UI/Omake", false},
    {"Title2", "02_UI/Title", true},
    {"CheckTxt", "02_UI/StartCheck", true},
    {"BtnMenu_Hint", "02_UI/M_Hint", false},
    {"BtnMenu_Edit", "02_UI/M_Edit", false},
    {"BtnMenu_Title", "02_UI/M_Title", false},
    {"BtnMenu_Other", "02_UI/M_Other", false},
    {"BtnMenu_X", "02_UI/M_X", false},
    {"BtnMenu_LINE", "02_UI/M_LINE", false},
    {"BtnMenu_Back", "02_UI/Back", false},
    {"BtnHint_Back", "02_UI/Back", false},
    {"ImgEdit_BGM", "02_UI/BGM", false},
    {"ImgEdit_SE", "02_UI/SE", false},
    {"ImgEdit_Camera", "02_UI/TxtCamera", false},
    {"BtnEdit_Back", "02_UI/Back", false},
    {"ImageClear", "02_UI/Clear", true},
    {"BtnClear_OtherApp", "02_UI/Other", false},
    {"BtnClear_Title", "02_UI/toTitle", false},
    {"BtnClear_Omake", "02_UI/Omake", false},
    {"BtnClear_OtherApp2", "02_UI/Clear_Other", false},
    {"ImgClear_Txt", "02_UI/Clear_SNS", true},
    {"TxtStory_Start", "05_Story/Start", true},
    {"TxtStory_Mid1", "05_Story/Mid1", true},
    {"TxtStory_Mid2", "05_Story/Mid2", true},
    {"TxtStory_Mid3", "05_Story/Mid3", true},
    {"TxtStory_Mid4", "05_Story/Mid4", true},
    {"TxtStory_Arrow", "05_Story/Arrow", true},
    {"TxtStory_Omake", "05_Story/Omake", true},
    {"BtnATT", "02_UI/ATT", true},
    {"BtnMenu_Story", "02_UI/M_Story", false},
    {"ImgEdit_Resume", "02_UI/TxtResume", false},
};

TEST(Localize, EveryShellPictureRowIsCoveredOnce) {
  // The element list above and the shell's own table agree, row for row.
  const auto& rows = shell_lang::PictureRows();
  ASSERT_EQ(rows.size(), std::size(kPictures));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(rows[i].field, kPictures[i].element);
    EXPECT_EQ(shell_lang::PicturePath(rows[i], SL::Korean),
              std::string(kPictures[i].path) + "_ko");
  }
}

// The real scene: each element shows its language's picture, the picture exists, and only that
// language's objects are shown.
struct Device {
  const char* tag;
  int systemLang, languageNo;  // languageNo -1 keeps the scene's (0: follow the device)
  const char* full;
  const char* shortSuffix;
  const char* group;
};
const Device kDevices[] = {
    {"ja", SL::Japanese, -1, "_ja", "_ja", "ja"},
    {"en", SL::English, -1, "_en", "_other", "en"},
    {"ko", SL::Korean, -1, "_ko", "_ko", "ko"},
    {"zh", SL::ChineseSimplified, -1, "_ch", "_ch", "ch"},
    {"tc", SL::ChineseTraditional, -1, "_en", "_other", "en"},
    {"fr", SL::French, -1, "_en", "_other", "en"},
    {"forcedch", SL::Japanese, 3, "_ch", "_ch", "ch"},
    {"forcedja", SL::French, 1, "_ja", "_ja", "ja"},
};

TEST(Localize, RealSceneShowsEachLanguagesPicturesAndObjects) {
  const std::string assets = std::string(LOCKROOM_TEST_ASSETS) + "/";
  for (const Device& d : kDevices) {
    SCOPED_TRACE(d.tag);
    LangRun run(d.tag, d.systemLang, d.languageNo);
    ASSERT_NE(LocalizeManager::Instance, nullptr) << "no LocalizeManager in the scene";
    EXPECT_EQ(run.Get("lang")["full"], d.full);
    for (const Picture& p : kPictures) {
      const std::string want = std::string(p.path) + (p.full ? d.full : d.shortSuffix);
      EXPECT_EQ(run.Get("ui " + std::string(p.element))["sprite"], want) << p.element;
      EXPECT_TRUE(fs::exists(assets + want + ".png")) << "missing picture " << want;
    }
    // Exactly one group shown.
    LocalizeManager& lm = *LocalizeManager::Instance;
    const std::map<std::string, const std::vector<lr::GameObject*>*> groups = {
        {"ja", &lm.Objects_ja}, {"en", &lm.Objects_en}, {"ch", &lm.Objects_ch}, {"ko", &lm.Objects_ko}};
    for (const auto& [key, objects] : groups) {
      EXPECT_FALSE(objects->empty()) << "group " << key << " is empty";
      for (lr::GameObject* g : *objects) {
        ASSERT_NE(g, nullptr) << "group " << key;
        EXPECT_EQ(g->activeSelf(), key == d.group) << key << ": " << g->Path();
      }
    }
    // Texts that follow the language draw with its face.
    EXPECT_EQ(run.engine().uiFace, LocalizeManager::FontFace(LocalizeManager::Instance->Lang));
  }
}

TEST(Localize, TheChoiceHoldsForTheRunAndIsMadeAgainAfterARestart) {
  LangRun run("restart", SL::Korean, 4);
  EXPECT_EQ(LocalizeManager::Instance->Lang, SL::Korean);
  run.Cmd("press BtnTitle_Start");
  run.Cmd("wait 6");
  EXPECT_EQ(run.Get("ui TxtStory_Start")["sprite"], "05_Story/Start_ko");
  run.Cmd("restart");
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Korean);
  EXPECT_EQ(run.Get("ui BtnTitle_Start")["sprite"], "02_UI/Start_ko");
}

// ---- the language list of the settings

// The choices of the list, as the record keeps them, and what each shows.
struct ListChoice {
  const char* button;
  int record;
  int lang;
  const char* full;
  const char* shortSuffix;
  const char* group;
  const char* hintWord;  // the hint panel's captions
  const char* hintTitle;
  const char* rowPicture;  // the settings row's button
};
// On a French device, "the device's language" is French, which has the English pictures.
const ListChoice kList[] = {
    {"BtnLang_Japanese", 1, SL::Japanese, "_ja", "_ja", "ja", "ヒント", "ヒント", "02_UI/Choice_Japanese"},
    {"BtnLang_Chinese", 3, SL::Chinese, "_ch", "_ch", "ch", "提示 ", "提示", "02_UI/Choice_Chinese"},
    {"BtnLang_Korean", 4, SL::Korean, "_ko", "_ko", "ko", "힌트 ", "힌트", "02_UI/Choice_Korean"},
    {"BtnLang_English", 2, SL::English, "_en", "_other", "en", "Hint ", "HINT", "02_UI/Choice_English"},
    {"BtnLang_System", 0, SL::French, "_en", "_other", "en", "Hint ", "HINT", "02_UI/Choice_System_other"},
};

int SavedChoice(const fs::path& dir) {
  std::ifstream f(dir / "gameSaveData.json");
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  const size_t at = text.find("\"LanguageChoice\":");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 17);
}

// Everything that shows words is in the choice's language: the title, the menu, the settings
// and the list, the start question and the tracking explanation, the story pages, the
// language groups, the hint panel; every picture exists, and every one-line text fits.
void ExpectAllIn(LangRun& run, const ListChoice& c, lr::Font& font) {
  const std::string assets = std::string(LOCKROOM_TEST_ASSETS) + "/";
  EXPECT_EQ(run.Get("lang")["Lang"], c.lang);
  for (const Picture& p : kPictures) {
    const std::string want = std::string(p.path) + (p.full ? c.full : c.shortSuffix);
    EXPECT_EQ(run.Get("ui " + std::string(p.element))["sprite"], want) << p.element;
    EXPECT_TRUE(fs::exists(assets + want + ".png")) << "missing picture " << want;
  }
  for (const char* e : {"ImgEdit_Lang", "LangHeading"})
    EXPECT_EQ(run.Get(std::string("ui ") + e)["sprite"], std::string("02_UI/TxtLang") + c.shortSuffix) << e;
  EXPECT_EQ(run.Get("ui BtnLang_System")["sprite"], std::string("02_UI/Choice_System") + c.shortSuffix);
  EXPECT_EQ(run.Get("ui BtnLang_Back")["sprite"], std::string("02_UI/Back") + c.shortSuffix);
  EXPECT_EQ(run.Get("ui BtnEdit_Lang")["sprite"], c.rowPicture);
  // The toggles say on and off in the language (the plain pictures for every other one).
  const std::string toggle = std::string(c.shortSuffix) == "_other" ? "" : c.shortSuffix;
  EXPECT_EQ(run.Get("ui BtnEdit_SE")["sprite"], "02_UI/Btn_on" + toggle);
  EXPECT_TRUE(fs::exists(assets + "02_UI/Btn_off" + toggle + ".png"));
  LocalizeManager& lm = *LocalizeManager::Instance;
  for (auto [key, objects] : {std::pair{"ja", &lm.Objects_ja}, {"en", &lm.Objects_en}, {"ch", &lm.Objects_ch}, {"ko", &lm.Objects_ko}})
    for (lr::GameObject* g : *objects) EXPECT_EQ(g->activeSelf(), std::string(key) == c.group) << g->Path();
  EXPECT_EQ(run.engine().uiFace, LocalizeManager::FontFace(c.lang));

  // The hint panel, opened from the menu.
  run.Cmd("press BtnEdit_Back");
  run.Cmd("press BtnHeader_Menu");
  run.Cmd("press BtnMenu_Hint");
  run.Cmd("wait 1");
  const std::string word = c.hintWord;
  EXPECT_EQ(run.Get("hint")["captions"], lr::Json::array({word + "1", word + "2", word + "3"}));
  EXPECT_EQ(run.Get("ui BtnAds1")["sprite"], std::string("02_UI/HintBtn2") + c.shortSuffix);
  EXPECT_EQ(run.Get("ui HintTitle")["text"], c.hintTitle);
  ExpectShownTextsFitAndHaveGlyphs(run.engine(), font, std::string(c.button) + " hints");
  run.Cmd("press BtnHint_Back");
  ExpectShownTextsFitAndHaveGlyphs(run.engine(), font, std::string(c.button) + " play");
}

void OpenTheList(LangRun& run) {
  run.Cmd("press BtnHeader_Menu");
  run.Cmd("press BtnMenu_Edit");
  run.Cmd("press BtnEdit_Lang");
  EXPECT_EQ(run.Get("ui LangPanel")["visible"], true);
  EXPECT_EQ(run.Get("ui EditPanel")["visible"], false);
}

TEST(LocalizeChoice, EachChoiceOfTheListSwitchesEverythingAtOnceAndIsKept) {
  std::string err;
  auto font = lr::Font::Load("", &err);
  ASSERT_TRUE(font) << err;
  LangRun run("list", SL::French, -1);
  run.Cmd("press BtnTitle_Start");
  run.Cmd("wait 8");
  run.Cmd("press BtnStory_Close");
  run.Cmd("wait 2");
  for (const ListChoice& c : kList) {
    SCOPED_TRACE(c.button);
    OpenTheList(run);
    // The frame marks the choice in force before the tap.
    run.Cmd("press " + std::string(c.button));
    EXPECT_EQ(run.Get("ui LangPanel")["visible"], false);
    EXPECT_EQ(run.Get("ui EditPanel")["visible"], true);  // back to the settings
    EXPECT_EQ(run.Get("lang")["choice"], c.record);
    EXPECT_EQ(SavedChoice(run.dir()), c.record);
    EXPECT_EQ(run.Get("ui LangSelected")["anchoredPosition"], run.Get(std::string("ui ") + c.button)["anchoredPosition"]);
    ExpectAllIn(run, c, *font);
  }
}

TEST(LocalizeChoice, TheChoiceSurvivesARelaunchAndSystemReturnsToTheDevice) {
  LangRun run("relaunch", SL::Korean, -1);
  run.Cmd("press BtnTitle_Start");
  run.Cmd("wait 8");
  run.Cmd("press BtnStory_Close");
  OpenTheList(run);
  run.Cmd("press BtnLang_Japanese");
  run.Cmd("restart");
  // The title already shows the chosen language, before any save is loaded by the shell.
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Japanese);
  EXPECT_EQ(run.Get("ui BtnTitle_Start")["sprite"], "02_UI/Start_ja");
  EXPECT_EQ(run.Get("ui BtnEdit_Lang")["sprite"], "02_UI/Choice_Japanese");
  // A new game keeps the setting.
  run.Cmd("press BtnTitle_Start");
  run.Cmd("wait 1");
  if (run.Get("ui BtnStart_Yes")["visible"] == true) run.Cmd("press BtnStart_Yes");
  run.Cmd("wait 8");
  EXPECT_EQ(run.Get("ui TxtStory_Start")["sprite"], "05_Story/Start_ja");
  run.Cmd("press BtnStory_Close");
  EXPECT_EQ(SavedChoice(run.dir()), 1);
  OpenTheList(run);
  run.Cmd("press BtnLang_System");
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Korean);
  EXPECT_EQ(run.Get("ui BtnMenu_Hint")["sprite"], "02_UI/M_Hint_ko");
  run.Cmd("restart");
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Korean);
  EXPECT_EQ(SavedChoice(run.dir()), 0);
}

TEST(LocalizeChoice, TheCommandLineWinsOverTheKeptChoiceAtEachLaunch) {
  LangRun run("cmdline", SL::English, 1);
  run.Cmd("press BtnTitle_Start");
  run.Cmd("wait 8");
  run.Cmd("press BtnStory_Close");
  OpenTheList(run);
  run.Cmd("press BtnLang_Korean");  // the player's tap applies at once...
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Korean);
  EXPECT_EQ(SavedChoice(run.dir()), 4);
  run.Cmd("restart");  // ...and the forced language comes back at the next launch
  EXPECT_EQ(run.Get("lang")["Lang"], SL::Japanese);
}

// An older save has no choice and follows the device; a choice not on the list does too.
TEST(LocalizeChoice, ASaveWithoutAChoiceOrWithAnUnknownOneFollowsTheDevice) {
  for (const char* record : {R"({"isATT": true})", R"({"LanguageChoice": 9})", R"({"LanguageChoice": -3})", "not json"}) {
    SCOPED_TRACE(record);
    const fs::path dir = shelltest::FreshDir("lang-old");
    fs::create_directories(dir);
    std::ofstream(dir / "gameSaveData.json") << record;
    LangRun run("old", SL::Korean, -1, "", "index.json", dir);
    EXPECT_EQ(run.Get("lang")["Lang"], SL::Korean);
    EXPECT_EQ(run.Get("lang")["choice"], 0);
    EXPECT_EQ(run.Get("ui BtnEdit_Lang")["sprite"], "02_UI/Choice_System_ko");
  }
}

// A small scene of its own: the scene's LanguageNo, the command line over it, and a manager
// without a shell to localise.
class LangFixtureScene {
 public:
  explicit LangFixtureScene(int languageNo) : dir_(shelltest::FreshDir("lang-assets")) {
    fs::create_directories(dir_ / "scene");
    std::ofstream(dir_ / "scene" / "index.json") << R"({"files": ["lang_only.json"]})";
    std::ofstream(dir_ / "scene" / "empty_index.json") << R"({"files": []})";
    std::ofstream(dir_ / "scene" / "lang_only.json") << R"({"objects": [
      {"name": "Ja"}, {"name": "En"}, {"name": "Ch", "active": false}, {"name": "Ko"},
      {"name": "LocalizeManager", "behaviours": [{"type": "LocalizeManager", "LanguageNo": )"
                                                    << languageNo << R"(,
        "Objects_ja": ["Ja"], "Objects_en": ["En"], "Objects_ch": ["Ch"], "Objects_ko": ["Ko"]}]}]})";
  }
  std::string assets() const { return dir_.string(); }

 private:
  fs::path dir_;
};

TEST(Localize, SceneSettingIsUsedUnlessTheCommandLineOverridesIt) {
  LangFixtureScene scene(3);
  {
    LangRun run("scene", SL::Japanese, -1, scene.assets());
    EXPECT_EQ(run.Get("lang")["Lang"], SL::Chinese);
    EXPECT_EQ(run.Get("lang")["LanguageNo"], 3);
    EXPECT_EQ(run.Get("active Ch")["self"], true);
    for (const char* other : {"Ja", "En", "Ko"}) EXPECT_EQ(run.Get(std::string("active ") + other)["self"], false);
  }
  {
    LangRun run("override", SL::Japanese, 0, scene.assets());  // --language-no 0: follow the device
    EXPECT_EQ(run.Get("lang")["Lang"], SL::Japanese);
    EXPECT_EQ(run.Get("active Ja")["self"], true);
    EXPECT_EQ(run.Get("active Ch")["self"], false);
  }
}

TEST(Localize, WithoutAManagerTheCommandLineDecides) {
  // The item and hint code may ask before the manager starts, or in a scene without one.
  LangFixtureScene scene(0);
  {
    LangRun run("nomanager-forced", SL::English, 4, scene.assets(), "empty_index.json");
    EXPECT_EQ(LocalizeManager::Instance, nullptr);
    EXPECT_EQ(LocalizeManager::CurrentLang(), SL::Korean);
    EXPECT_EQ(LocalizeManager::CurrentFullSuffix(), "_ko");
  }
  {
    LangRun run("nomanager-device", SL::Japanese, -1, scene.assets(), "empty_index.json");
    EXPECT_EQ(LocalizeManager::CurrentLang(), SL::Japanese);
    EXPECT_EQ(LocalizeManager::CurrentShortSuffix(), "_ja");
  }
}

}  // namespace
