// The interface language: the choice from the scene's LanguageNo, the command line and the
// device's language; the shell's localised pictures on the real scene (every element, every
// language, each picture present on disk); the language groups; the fallback without a manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/hooks.h"
#include "platform/app.h"
#include "platform/device.h"
#include "shell/LocalizeManager.h"
#include "shell/UIManager.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace SL = lr::SystemLanguage;

// The real game in-process on a recording backend, with the language options of a device.
class LangRun {
 public:
  LangRun(const std::string& tag, int systemLang, int languageNo, const std::string& assets = "",
          const std::string& index = "index.json")
      : dir_(shelltest::FreshDir("lang-" + tag)), app_(Options(dir_, systemLang, languageNo, assets, index), [] {
          return lr::MakeGame();
        }) {
    app_.backend = std::make_unique<shelltest::RecordingBackend>();
    app_.Launch();
  }
  ~LangRun() { app_.Shutdown(); }
  lr::Json Cmd(const std::string& line) {
    lr::Json a = lr::RunCommand(app_, line);
    EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  lr::Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }
  lr::Engine& engine() { return *app_.engine; }

 private:
  static lr::AppOptions Options(const fs::path& dir, int systemLang, int languageNo, const std::string& assets,
                                const std::string& index) {
    lr::AppOptions o;
    o.dataDir = dir.string();
    o.assetsDir = assets.empty() ? std::string(LOCKROOM_TEST_ASSETS) : assets;
    o.sceneIndex = index;
    o.headless = true;
    o.script = "-";
    o.systemLang = systemLang;
    o.languageNo = languageNo;
    return o;
  }
  fs::path dir_;
  lr::App app_;
};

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
    {0, SL::Korean, SL::Korean, "_ko", "_other", "ko"},
    {0, SL::Chinese, SL::Chinese, "_ch", "_other", "ch"},
    {0, SL::ChineseSimplified, SL::ChineseSimplified, "_ch", "_other", "ch"},
    {0, SL::ChineseTraditional, SL::ChineseTraditional, "_en", "_other", "en"},  // no pictures of its own
    {0, SL::French, SL::French, "_en", "_other", "en"},
    {0, SL::Unknown, SL::Unknown, "_en", "_other", "en"},
    {1, SL::English, SL::Japanese, "_ja", "_ja", "ja"},
    {3, SL::Japanese, SL::Chinese, "_ch", "_other", "ch"},  // forced Chinese on a Japanese device
    {4, SL::Japanese, SL::Korean, "_ko", "_other", "ko"},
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
              std::string(kPictures[i].path) + (kPictures[i].full ? "_ko" : "_other"));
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
    {"ko", SL::Korean, -1, "_ko", "_other", "ko"},
    {"zh", SL::ChineseSimplified, -1, "_ch", "_other", "ch"},
    {"tc", SL::ChineseTraditional, -1, "_en", "_other", "en"},
    {"fr", SL::French, -1, "_en", "_other", "en"},
    {"forcedch", SL::Japanese, 3, "_ch", "_other", "ch"},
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
  EXPECT_EQ(run.Get("ui BtnTitle_Start")["sprite"], "02_UI/Start_other");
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
