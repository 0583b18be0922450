// Menu, hint and settings panels, the three toggles saved at once, the outside links and
// the tracking explanation, on the real game through the script driver.
#include <gtest/gtest.h>

#include "hints/HintManager.h"
#include "navigation/CameraManager.h"
#include "services/IDFA.h"
#include "shell/AudioManager.h"
#include "test_ui_fixture.h"

namespace {

using uitest::Json;
using uitest::Shell;
namespace fs = std::filesystem;

// Reads the name of the picture an element shows. The toggle tests judge on or off by it, as the
// player would.
std::string Sprite(Shell& s, const std::string& name) { return s.Ui(name)["sprite"]; }

TEST(UiSettings, MenuHintAndSettingsPanelsReplaceTheGamePanel) {
  Shell s("panels");
  s.Launch();
  s.NewGameToPlay();
  struct Step {
    const char* press;
    std::vector<const char*> shown, hidden;
  };
  // The rows form one walk and depend on their order: each press needs the panel that the row
  // before opened, and both settings and hints lead back to the game, not to the menu.
  const Step steps[] = {
      {"BtnHeader_Menu", {"MenuPanel"}, {"GamePanel"}},
      {"BtnMenu_Back", {"GamePanel"}, {"MenuPanel"}},
      {"BtnHeader_Menu", {"MenuPanel"}, {"GamePanel"}},
      {"BtnMenu_Edit", {"EditPanel"}, {"MenuPanel", "GamePanel"}},
      {"BtnEdit_Back", {"GamePanel"}, {"EditPanel", "MenuPanel"}},
      {"BtnHeader_Menu", {"MenuPanel"}, {"GamePanel"}},
      {"BtnMenu_Hint", {"HintPanel", "BtnHint_Back"}, {"MenuPanel", "GamePanel"}},
      {"BtnHint_Back", {"GamePanel"}, {"HintPanel", "BtnHint_Back", "MenuPanel"}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.press);
    s.Cmd(std::string("press ") + st.press);
    // Reading the sounds also empties them, so each row sees just its own press. The first row
    // starts clean because NewGameToPlay drains at its end.
    EXPECT_EQ(s.Sounds(), std::vector<std::string>{"TapUIBtn"});
    for (const char* n : st.shown) EXPECT_TRUE(s.Visible(n)) << n;
    for (const char* n : st.hidden) EXPECT_FALSE(s.Visible(n)) << n;
  }
}

TEST(UiSettings, EscapeOpensTheMenuAndBacksOutOfEveryPanel) {
  Shell s("escape");
  s.Launch();
  // Sent as a key event to the engine and not as a driver press, so the game itself has to decide
  // which button the key stands for.
  s.engine().Key(lr::Keys::Escape);  // on the title: nothing to open
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_TRUE(s.Sounds().empty());
  s.NewGameToPlay();
  s.engine().Key(lr::Keys::Escape);
  EXPECT_TRUE(s.Visible("MenuPanel"));
  s.engine().Key(lr::Keys::Escape);
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_FALSE(s.Visible("MenuPanel"));
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  s.engine().Key(lr::Keys::Escape);
  EXPECT_TRUE(s.Visible("GamePanel"));
  EXPECT_FALSE(s.Visible("EditPanel"));
  // Escape to open, Escape to close, two presses and a last Escape make five. Nothing has read the
  // sounds since NewGameToPlay.
  EXPECT_EQ(s.Sounds().size(), 5u);  // each key is a button's tap, with its sound
  // Under the blocker a key reaches nothing.
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Title");
  // Continue starts a transition under the blocker, and the key arrives in the middle of it. The
  // wait then shows that the key was dropped and not kept for later.
  s.Cmd("press BtnTitle_Continue");
  s.engine().Key(lr::Keys::Escape);
  s.Wait(2.2);
  EXPECT_FALSE(s.Visible("MenuPanel"));
}

TEST(UiSettings, TheHintPanelIsFilledOnOpeningAndClearedOnClosing) {
  Shell s("hint");
  s.Launch();
  s.NewGameToPlay();
  ASSERT_NE(HintManager::Instance, nullptr);
  // A value set by hand, so that the equality below can come only from opening the panel, which
  // works the progress out again from the save data.
  HintManager::Instance->Progress = -1;
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Hint");
  EXPECT_EQ(HintManager::Instance->Progress, HintManager::ProgressFor(SaveLoadSystem::Instance().gameData));
  s.Cmd("press BtnHint_Back");
  EXPECT_FALSE(s.Visible("HintPanel"));
}

TEST(UiSettings, MusicToggleIsSavedAtEachTapAndSilent) {
  Shell s("bgm");
  s.Launch();
  s.NewGameToPlay();
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  EXPECT_EQ(Sprite(s, "BtnEdit_BGM"), "02_UI/Btn_on");
  s.Drain();
  // Off, on, off: the music starts switched on, and switching it on again gives 0.2.
  const float expect[] = {0.0f, 0.2f, 0.0f};
  for (float v : expect) {
    SCOPED_TRACE(v);
    s.Cmd("press BtnEdit_BGM");
    // Read from the disk straight after the press, with nothing in between that could save. The
    // next two lines check the playing music and the button, so file, sound and picture change
    // together.
    EXPECT_FLOAT_EQ(s.Disk()["VolumeBGM"].get<float>(), v);
    EXPECT_FLOAT_EQ(s.run().audio().musicVolume, v);
    EXPECT_EQ(Sprite(s, "BtnEdit_BGM"), v ? "02_UI/Btn_on" : "02_UI/Btn_off");
    // Unlike the other two toggles, this one plays no tap sound in either direction.
    EXPECT_TRUE(s.Sounds().empty());
  }
}

TEST(UiSettings, EffectsOffAreSilentAndOnAreHeardAtTheNewVolume) {
  Shell s("se");
  s.Launch();
  s.NewGameToPlay();
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  auto& voices = s.run().audio().voices;
  s.Drain();
  // The number of voices started so far. Comparing with it tells a sound that was never started
  // from one played at volume zero.
  size_t before = voices.size();
  s.Cmd("press BtnEdit_SE");
  EXPECT_EQ(s.Disk()["VolumeSE"], 0);
  EXPECT_EQ(Sprite(s, "BtnEdit_SE"), "02_UI/Btn_off");
  // The new volume counts before the tap sound is due, so the tap that turns effects off is
  // already silent.
  EXPECT_TRUE(s.Sounds().empty());
  EXPECT_EQ(voices.size(), before);

  s.Cmd("press BtnEdit_SE");
  EXPECT_FLOAT_EQ(s.Disk()["VolumeSE"].get<float>(), 0.8f);
  EXPECT_EQ(Sprite(s, "BtnEdit_SE"), "02_UI/Btn_on");
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"TapUIBtn"});
  // Asserted before back() is read. The tap that turns effects on is heard, and at the new 0.8, so
  // the volume must be set before the sound is played.
  ASSERT_EQ(voices.size(), before + 1);
  EXPECT_FLOAT_EQ(voices.back().volume, 0.8f);
}

TEST(UiSettings, StoredVolumesAndTogglesApplyAtLaunchAndAnOddVolumeCountsAsOn) {
  Shell s("odd");
  Json rec;
  rec["VolumeBGM"] = 0.5;
  rec["VolumeSE"] = 0;
  rec["isCameraMove"] = false;
  s.WriteSave(rec);
  s.Launch();
  // Checked on the title, before any panel was opened: the stored values reach the music, the
  // effect source and the button pictures at launch.
  EXPECT_FLOAT_EQ(s.run().audio().musicVolume, 0.5f);
  EXPECT_EQ(Sprite(s, "BtnEdit_BGM"), "02_UI/Btn_on");
  EXPECT_EQ(Sprite(s, "BtnEdit_SE"), "02_UI/Btn_off");
  EXPECT_EQ(Sprite(s, "BtnEdit_Camera"), "02_UI/Btn_off");
  EXPECT_FLOAT_EQ(AudioManager::Instance->EffectSource()->volume, 0.0f);
  // The settings are reached through the in-game menu, so the stored game is continued first and
  // its opening transition waited out.
  s.Cmd("press BtnTitle_Continue");
  s.Wait(4.5);
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  s.Cmd("press BtnEdit_BGM");  // a volume the game never writes: the first tap turns it off
  EXPECT_EQ(s.Disk()["VolumeBGM"], 0);
  EXPECT_FLOAT_EQ(s.run().audio().musicVolume, 0.0f);
  s.Cmd("press BtnEdit_BGM");
  // On means the fixed 0.2. The odd 0.5 from the file is not remembered across an off and on.
  EXPECT_FLOAT_EQ(s.Disk()["VolumeBGM"].get<float>(), 0.2f);
}

TEST(UiSettings, CameraMoveToggleChangesTheNextGlideAtOnce) {
  Shell s("camera");
  s.Launch();
  s.NewGameToPlay();
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  s.Drain();
  s.Cmd("press BtnEdit_Camera");
  EXPECT_EQ(s.Disk()["isCameraMove"], false);
  EXPECT_EQ(Sprite(s, "BtnEdit_Camera"), "02_UI/Btn_off");
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"TapUIBtn"});
  s.Cmd("press BtnEdit_Back");
  s.Cmd("goto Sector3Center");
  s.Cmd("press BtnFooter_Right");  // a "-m" move: instant now
  // Asked straight after the press with no wait between, since a glide that had already ended
  // would look the same as an instant move.
  EXPECT_FALSE(CameraManager::Instance->Gliding());
  EXPECT_EQ(s.Get("view"), "Sector3Right");

  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Edit");
  // The second half repeats the same move from the same viewpoint with the setting back on, so the
  // setting alone accounts for the difference.
  s.Cmd("press BtnEdit_Camera");
  EXPECT_EQ(s.Disk()["isCameraMove"], true);
  s.Cmd("press BtnEdit_Back");
  s.Cmd("goto Sector3Center");
  s.Cmd("press BtnFooter_Right");
  EXPECT_TRUE(CameraManager::Instance->Gliding());
}

TEST(UiSettings, TheThreeLinksOpenTheirConfiguredAddresses) {
  Shell s("links");
  s.Launch();
  s.NewGameToPlay();
  Json sh = s.Get("shell");
  for (const char* k : {"developerPage", "x", "line"}) {
    std::string url = sh["links"][k];
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(url.rfind("https://example.com/", 0), 0u) << k << " " << url;
  }
  s.Cmd("press BtnHeader_Menu");
  s.Drain();
  for (const char* b : {"BtnMenu_Other", "BtnMenu_X", "BtnMenu_LINE"}) s.Cmd(std::string("press ") + b);
  EXPECT_EQ(s.Sounds(), (std::vector<std::string>{"TapUIBtn", "TapUIBtn", "TapUIBtn"}));
  // Reading `shell` hands over the opened addresses and empties the list, which is why the second
  // read below finds nothing. The order is that of the presses, and BtnMenu_Other belongs to
  // developerPage.
  Json opened = s.Get("shell")["opened"];
  EXPECT_EQ(opened, (Json{sh["links"]["developerPage"], sh["links"]["x"], sh["links"]["line"]}));
  EXPECT_TRUE(s.Get("shell")["opened"].empty());
  EXPECT_TRUE(s.Visible("MenuPanel"));  // the menu stays open behind the browser
}

// Link settings files: what is read, and the line a developer sees for each fault.
TEST(UiSettings, LinkSettingsFaultsAreNamedAndThoseLinksDoNothing) {
  fs::path dir = shelltest::FreshDir("ui-linkfile");
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    UIManager::Links want;
    std::vector<std::string> said;
  };
  // Each link is judged by itself: one bad address leaves the other two in place, whereas text
  // that is no JSON object empties all three. A good beginning is not enough, as the address with
  // spaces and a command after it is refused, and so is a value that is not a string.
  const Case cases[] = {
      {"missing", nullptr, {}, {"missing"}},
      {"not json", "{\"x\": ", {}, {"not a JSON object"}},
      {"not an object", "[\"https://example.com/a\"]", {}, {"not a JSON object"}},
      {"one bad, two good",
       R"({"developerPage": "https://example.com/d", "x": "file:///etc/passwd", "line": "http://example.com/l"})",
       {"https://example.com/d", "", "http://example.com/l"},
       {"\"x\" is not an http or https address"}},
      {"a shell command and a number",
       R"j({"developerPage": "https://example.com/d; rm -rf ~", "x": 7, "line": "javascript:alert(1)"})j",
       {},
       {"\"developerPage\" is not", "\"x\" is not", "\"line\" is not"}},
      {"a key left out", R"({"developerPage": "https://example.com/d", "x": "https://example.com/x"})",
       {"https://example.com/d", "https://example.com/x", ""}, {"no \"line\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Named after its case in a fresh folder, so the case without text really has no file to open.
    fs::path file = dir / (std::string(c.name) + ".json");
    if (c.text) std::ofstream(file) << c.text;
    testing::internal::CaptureStderr();
    UIManager::Links got = UIManager::LoadLinks(file.string());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.otherApp, c.want.otherApp);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.line, c.want.line);
    for (const std::string& w : c.said) EXPECT_NE(err.find(w), std::string::npos) << err;
    // Every message also names the file, so that a developer knows which one to correct.
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
  }
}

// The real game on an assets folder whose link settings are broken: the buttons still
// answer with their sound and open nothing.
TEST(UiSettings, WithBrokenLinkSettingsTheLinkButtonsOpenNothing) {
  for (const char* text : {(const char*)nullptr, "{broken"}) {
    SCOPED_TRACE(text ? text : "no file");
    shelltest::LinksRun run(std::string("ui-brokenlinks") + (text ? "1" : "0"), text);
    EXPECT_NE(run.launchErrors.find("settings/links.json"), std::string::npos) << run.launchErrors;
    auto cmd = [&](const std::string& l) {
      Json a = run.Cmd(l);
      EXPECT_TRUE(a.value("ok", false)) << l << " " << a.dump();
      return a;
    };
    cmd("goto Room1Start");
    cmd("press BtnHeader_Menu");
    cmd("get sounds");
    for (const char* b : {"BtnMenu_Other", "BtnMenu_X", "BtnMenu_LINE"}) cmd(std::string("press ") + b);
    EXPECT_EQ(cmd("get sounds")["value"].size(), 3u);
    EXPECT_TRUE(cmd("get shell")["value"]["opened"].empty());
  }
}

TEST(UiSettings, TheTrackingExplanationIsDismissedOnEveryPlatform) {
  Shell s("att");
  s.Launch();
  s.Wait(3);
  EXPECT_FALSE(s.Visible("ATTPanel"));  // desktop: nothing shows it by itself
  ASSERT_NE(s.ui().IDFAClass, nullptr);
  // Desktop never schedules the panel, so the test schedules the same method by name. The wait of
  // 0.6 passes its delay of 0.5.
  s.ui().IDFAClass->Invoke("DelayShowATTPanel", 0.5f);
  s.Wait(0.6);
  ASSERT_TRUE(s.Visible("ATTPanel"));
  s.Drain();
  s.Cmd("press BtnATT");
  EXPECT_FALSE(s.Visible("ATTPanel"));
  EXPECT_EQ(s.Disk()["isATT"], true);
  // Goes up on the dismissal; the test for iOS finds it still 0 while the panel is merely showing.
  EXPECT_EQ(s.ui().IDFAClass->showCalls, 1);
  EXPECT_TRUE(s.Sounds().empty());
  // Kept for good, also by a new game.
  s.Cmd("press BtnTitle_Start");
  s.Wait(0.1);
  EXPECT_EQ(s.Disk()["isATT"], true);
}

TEST(UiSettings, OnlyIosBringsTheTrackingExplanationUpByItself) {
  struct Case {
    lr::Platform platform;
    bool dismissedBefore;
    bool shows;
  };
  const Case cases[] = {{lr::Platform::Android, false, false},
                        {lr::Platform::Desktop, false, false},
                        {lr::Platform::IOS, false, true},
                        {lr::Platform::IOS, true, false}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    fs::path root = shelltest::FreshDir("ui-attplat" + std::to_string(i++));
    if (c.dismissedBefore) std::ofstream(root / "gameSaveData.json") << R"({"isATT": true})";
    testrun::Options ro;
    ro.recordSound = true;
    ro.platform = c.platform;
    testrun::Run run(root, ro);
    run.Wait(IDFA::kPanelDelay + 0.1);
    EXPECT_EQ(run.Get("active ATTPanel")["self"], c.shows);
    EXPECT_EQ(SaveLoadSystem::Instance().gameData.isATT, c.dismissedBefore);
    EXPECT_EQ(UIManager::Instance->IDFAClass->showCalls, 0);
  }
}

}  // namespace
