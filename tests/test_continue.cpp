// Where a player who quits comes back, through the game binary: the process ends in the
// middle of a success sequence (a third and two thirds in) and the next launch's Continue
// shows the page that was due, the sequence's lasting look, its items and its place; Continue
// after standing at each hub returns there, or to the start with the setting off; an older
// save continues as before; a launch that only shows the title (or changes a setting there)
// leaves Continue off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using binrun::Launch;

fs::path FreshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("lockroom-continue-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d / "data");
  return d;
}

void WriteRecord(const fs::path& dir, const Json& rec) {
  std::ofstream(dir / "data" / "gameSaveData.json", std::ios::binary) << "\xEF\xBB\xBF" << rec.dump() << "\n";
}

Json ReadRecord(const fs::path& dir) {
  std::ifstream f(dir / "data" / "gameSaveData.json", std::ios::binary);
  if (!f) return Json();
  std::stringstream ss;
  ss << f.rdbuf();
  std::string s = ss.str();
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s = s.substr(3);
  return Json::parse(s, nullptr, false);
}

// The answer to `line` in a launch's answers (the first one asked that way).
Json Answer(const std::vector<std::string>& script, const std::vector<Json>& answers, const std::string& line) {
  for (size_t i = 0; i < script.size() && i < answers.size(); ++i)
    if (script[i] == line) return answers[i].value("value", Json());
  ADD_FAILURE() << "not asked: " << line;
  return Json();
}

std::vector<std::string> Carried(const Json& items) {
  std::vector<std::string> out;
  for (auto& s : items)
    if (!s.get<std::string>().empty()) out.push_back(s.get<std::string>());
  return out;
}

// ------------------------------------------------------------------ the quit table

struct Sequence {
  const char* name;
  Json record;                       // the save file before: the lock one step from solved
  std::vector<std::string> trigger;  // after Continue: to the close-up and the step that solves it
  double seconds;                    // the success sequence, from the trigger to its end
  const char* view;                  // where Continue resumes afterwards
  const char* page;                  // the story page then due ("" for none)
  std::vector<const char*> lasting;  // objects the sequence's end shows
  std::vector<std::string> items;    // carried afterwards, in bar order
};

Json Started(Json extra) {
  Json r = {{"StorySeen", {"Start"}}, {"LastHub", "Room1Start"}};
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}

std::vector<Sequence> Sequences() {
  const Json toSuit = {{"isClearDoor1", true},   {"isClearSetBlock", true}, {"isClearMecha", true},
                       {"isClearGravity", true}, {"StorySeen", {"Start", "Mid1"}}, {"LastHub", "Sector3SemiLeft"}};
  Json antenna = toSuit;
  antenna["isClearSuit"] = true;
  antenna["StorySeen"] = {"Start", "Mid1", "Mid2"};
  antenna["getItems"] = "Wrench;";
  antenna["isClearWrench"] = antenna["isGetWrench"] = true;
  return {
      {"room door (keypad)",
       Started({{"isClearLRBtn", true}, {"isClearColorBtn", true}}),
       {"goto NoBtn", "tap NoBtn_Tap:0", "tap NoBtn_Tap:0", "tap NoBtn_Tap:0", "tap NoBtn_Tap:0", "tap NoBtn_Tap:0",
        "tap NoBtn_Tap:0", "tap NoBtn_Tap:0", "tap NoBtn_Tap:0", "tap NoBtn_Tap:1", "tap NoBtn_Tap:1",
        "tap NoBtn_Tap:1", "tap NoBtn_Tap:2", "tap NoBtn_Tap:3", "tap NoBtn_Tap:3", "tap NoBtn_Tap:3",
        "tap NoBtn_Tap:3", "tap NoBtn_Tap:3"},
       5.7,
       "Room1Door",
       "",
       {"Room1/NoBtnLock/After"},
       {}},
      {"door 1 and the card",
       Started({{"getItems", "Card;"}, {"isClearWindowStarBtn", true}, {"isClearCard", true}}),
       {"goto WindowStarBtn_After", "slot 0", "frames 1", "tap Card_Tap"},
       10.2,
       "Rouka12",
       "TxtStory_Mid1",
       {"Sector1/CardReader/Unlocked"},
       {}},
      {"block tray",
       Started({{"isClearDoor1", true}, {"StorySeen", {"Start", "Mid1"}}, {"BlockStatus", "12"}, {"getItems", "Block3;"},
                {"isGetBlock3", true}}),
       {"goto Block", "slot 0", "frames 1", "tap Block_Tap"},
       2.0,
       "Rouka12",
       "",
       {},
       {"Block"}},
      {"door 3 and the block key",
       Started({{"isClearDoor1", true}, {"StorySeen", {"Start", "Mid1"}}, {"BlockStatus", "123"}, {"isClearBlock", true},
                {"getItems", "Block;"}}),
       {"goto Door3Set", "slot 0", "frames 1", "tap SetBlock_Tap"},
       10.1,
       "Sector3Center",
       "",
       {"Corridor/Door3Socket/Open"},
       {}},
      {"the suit", toSuit, {"goto Suit", "tap Suit_Tap"}, 4.4, "Sector3SemiLeft", "TxtStory_Mid2", {}, {}},
      {"the antenna", antenna, {"goto Out6", "slot 0", "frames 1", "tap Antena_Tap"}, 13.6, "Sector3SemiLeft", "",
       {"Outside/Antenna/After", "Sector3Tools/Monitor/After"}, {}},
      {"door 4 and the tablet",
       Started({{"isClearDoor1", true}, {"StorySeen", {"Start", "Mid1", "Mid2"}}, {"isClearSuit", true},
                {"isClearTablet1", true}, {"isClearSDCard", true}, {"getItems", "Tablet2;"}, {"isGetTablet", true}}),
       {"goto Door4Btn", "tap Door4Btn_Tap:0", "tap Door4Btn_Tap:0", "tap Door4Btn_Tap:1", "tap Door4Btn_Tap:2",
        "tap Door4Btn_Tap:2", "tap Door4Btn_Tap:2"},
       9.1,
       "Sector4Right",
       "",
       {"Corridor4/Door4Btn/Open"},
       {"Tablet1"}},
      // The holder lights the bay's display far away, then brings the camera back to the slot:
      // the player resumes at that slot's hub.
      {"battery holder",
       Started({{"isClearDoor1", true}, {"StorySeen", {"Start", "Mid1"}}, {"BatteryStatus", "01003"},
                {"getItems", "Battery2;"}, {"LastHub", "Sector1Back"}}),
       {"goto Battery0", "slot 0", "frames 1", "tap Battery_Tap:0"},
       4.5,
       "Sector1Back",
       "",
       {"Sector5/Powered"},
       {}},
      // Door 5 has no lock and records nothing: cut in its passage, the player stands
      // before it again, and it opens as ever.
      {"door 5", Started({{"isClearDoor1", true}, {"StorySeen", {"Start", "Mid1"}}, {"LastHub", "Rouka345"}}),
       {"goto Door5", "tap Door_Tap:5"}, 1.5, "Rouka345", "", {}, {}},
  };
}

TEST(Continue, AQuitInTheMiddleOfASequenceComesBackToItsEnd) {
  for (const Sequence& s : Sequences()) {
    for (double part : {1.0 / 3, 2.0 / 3}) {
      SCOPED_TRACE(std::string(s.name) + (part < 0.5 ? ", a third in" : ", two thirds in"));
      fs::path dir = FreshDir("quit");
      WriteRecord(dir, s.record);
      std::vector<std::string> play = {"press BtnTitle_Continue", "wait 5"};
      play.insert(play.end(), s.trigger.begin(), s.trigger.end());
      play.push_back("wait " + std::to_string(s.seconds * part));
      std::vector<Json> first = Launch(dir, play);
      ASSERT_EQ(first.size(), play.size()) << "see " << dir / "stderr.txt";
      for (size_t i = 0; i < play.size(); ++i) ASSERT_TRUE(first[i].value("ok", false)) << play[i] << " -> " << first[i].dump();

      std::vector<std::string> next = {"get ui BtnTitle_Continue", "press BtnTitle_Continue", "wait 6", "get view",
                                       "get ui StoryPanel", "get items"};
      if (*s.page) next.push_back(std::string("get ui ") + s.page);
      for (const char* o : s.lasting) next.push_back(std::string("get active ") + o);
      std::vector<Json> again = Launch(dir, next);
      ASSERT_EQ(again.size(), next.size()) << "see " << dir / "stderr.txt";
      EXPECT_TRUE(Answer(next, again, "get ui BtnTitle_Continue")["interactable"].get<bool>());
      EXPECT_EQ(Answer(next, again, "get view"), std::string(s.view));
      EXPECT_EQ(Answer(next, again, "get ui StoryPanel")["visible"].get<bool>(), *s.page != 0);
      if (*s.page) EXPECT_TRUE(Answer(next, again, std::string("get ui ") + s.page)["visible"].get<bool>());
      for (const char* o : s.lasting)
        EXPECT_TRUE(Answer(next, again, std::string("get active ") + o)["hierarchy"].get<bool>()) << o;
      EXPECT_EQ(Carried(Answer(next, again, "get items")), s.items);
      if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
  }
}

// A story page closed is seen for good; one left open by a quit comes back, and closing the
// suit's page still takes the player outside.
TEST(Continue, APageLeftOpenByAQuitComesBackAndClosedItStaysSeen) {
  fs::path dir = FreshDir("page");
  WriteRecord(dir, Json{{"isClearDoor1", true},   {"isClearSetBlock", true}, {"isClearMecha", true},
                        {"isClearGravity", true}, {"StorySeen", {"Start", "Mid1"}}, {"LastHub", "Sector3SemiLeft"}});
  // The page is up when the process ends.
  std::vector<std::string> play = {"press BtnTitle_Continue", "wait 5", "goto Suit", "tap Suit_Tap", "wait 5",
                                   "get ui TxtStory_Mid2"};
  std::vector<Json> first = Launch(dir, play);
  ASSERT_EQ(first.size(), play.size());
  ASSERT_TRUE(Answer(play, first, "get ui TxtStory_Mid2")["visible"].get<bool>());

  std::vector<std::string> next = {"press BtnTitle_Continue", "wait 6",   "get ui TxtStory_Mid2", "get blocker",
                                   "press BtnStory_Close",    "wait 3",   "get view",             "get record StorySeen"};
  std::vector<Json> again = Launch(dir, next);
  ASSERT_EQ(again.size(), next.size());
  EXPECT_TRUE(Answer(next, again, "get ui TxtStory_Mid2")["visible"].get<bool>());
  EXPECT_FALSE(Answer(next, again, "get blocker")["panel"].get<bool>());
  EXPECT_EQ(Answer(next, again, "get view"), "Out1");
  EXPECT_EQ(Answer(next, again, "get record StorySeen"), Json({"Start", "Mid1", "Mid2"}));

  // Seen now: the next Continue shows no page.
  std::vector<std::string> third = {"press BtnTitle_Continue", "wait 6", "get ui StoryPanel", "get view"};
  std::vector<Json> last = Launch(dir, third);
  ASSERT_EQ(last.size(), third.size());
  EXPECT_FALSE(Answer(third, last, "get ui StoryPanel")["visible"].get<bool>());
  EXPECT_EQ(Answer(third, last, "get view"), "Sector3SemiLeft");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// The opening page cut by a quit: the next Continue shows it before play.
TEST(Continue, TheOpeningPageCutByAQuitComesFirst) {
  fs::path dir = FreshDir("opening");
  std::vector<Json> first = Launch(dir, {"press BtnTitle_Start", "wait 6"});
  ASSERT_EQ(first.size(), 2u);
  std::vector<std::string> next = {"press BtnTitle_Continue", "wait 6", "get ui TxtStory_Start", "get view"};
  std::vector<Json> again = Launch(dir, next);
  ASSERT_EQ(again.size(), next.size());
  EXPECT_TRUE(Answer(next, again, "get ui TxtStory_Start")["visible"].get<bool>());
  EXPECT_EQ(Answer(next, again, "get view"), "Room1Start");
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// The last lock's sequence cut: the escape counts (the bonus stage is open), the game is over.
TEST(Continue, AQuitBeforeTheEscapeStillCountsTheEscape) {
  Json rec;
  for (const char* f :
       {"isClearDoor1", "isClearSuit", "isClearBattery", "isClearTablet2", "isClearAntenaBtn", "isClearHoroBtn"})
    rec[f] = true;
  rec["StorySeen"] = {"Start", "Mid1", "Mid2"};
  rec["BatteryStatus"] = "21003";
  rec["getItems"] = "Tablet3;";
  for (double at : {1.8, 3.5}) {
    SCOPED_TRACE(at);
    fs::path dir = FreshDir("escape");
    WriteRecord(dir, rec);
    std::vector<std::string> play = {"press BtnTitle_Continue", "wait 5",         "goto LastBtn",     "tap LastBtn_Tap:0",
                                     "tap LastBtn_Tap:0",       "tap LastBtn_Tap:0", "tap LastBtn_Tap:1", "tap LastBtn_Tap:2",
                                     "tap LastBtn_Tap:2",       "tap LastBtn_Tap:2", "tap LastBtn_Tap:2",
                                     "wait " + std::to_string(at), "get record isClear"};
    std::vector<Json> first = Launch(dir, play);
    ASSERT_EQ(first.size(), play.size());
    ASSERT_EQ(Answer(play, first, "get record isClear"), false);  // the escape had not begun
    std::vector<std::string> next = {"get ui BtnTitle_Continue", "get ui BtnTitle_Omake", "get record isClear",
                                     "get record isClearAll"};
    std::vector<Json> again = Launch(dir, next);
    ASSERT_EQ(again.size(), next.size());
    EXPECT_FALSE(Answer(next, again, "get ui BtnTitle_Continue")["interactable"].get<bool>());
    EXPECT_TRUE(Answer(next, again, "get ui BtnTitle_Omake")["interactable"].get<bool>());
    EXPECT_EQ(Answer(next, again, "get record isClear"), true);
    EXPECT_EQ(ReadRecord(dir)["isClear"], true);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
}

// ------------------------------------------------------------------ solved looks

// Solved locks look the same right after solving and after a relaunch: the meters' needles,
// the star dial, the arm mechanism's pointer, the rings and their quarter marks.
TEST(Continue, SolvedLocksLookSolvedAfterARelaunch) {
  fs::path dir = FreshDir("looks");
  std::vector<std::string> probe;
  for (int m = 0; m < 3; ++m)
    for (int n = 0; n < 7; ++n)
      probe.push_back("get active Room1/MeterPanel/Meter" + std::to_string(m) + "/N" + std::to_string(n));
  probe.push_back("get transform Sector2/MarsDial/Star");
  probe.push_back("get transform Sector3/MechaLock/Arms/Arm0/Shaft/Tip");  // the bars look alike either way round
  for (int r = 0; r < 3; ++r) {
    probe.push_back("get transform Sector4/RingStar/Ring" + std::to_string(r));
    for (int q = 0; q < 4; ++q)
      probe.push_back("get active Sector4/RingStar/Ring" + std::to_string(r) + "/Q" + std::to_string(q));
  }
  // Solved by the clues' readings: meters 2 1 3, the star's last stops Earth, Saturn, Moon,
  // Mars, the rings 0 1 2.
  std::vector<std::string> play = {
      "press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5", "set isClearNoBtn true",
      "set isClearWindowBtn true", "set isClearHandle true", "goto MeterBtn_Before", "tap MeterBtn_Tap:0",
      "tap MeterBtn_Tap:0", "tap MeterBtn_Tap:1", "tap MeterBtn_Tap:2", "tap MeterBtn_Tap:2", "tap MeterBtn_Tap:2",
      "wait 5", "goto MarsBtn", "tap Mars_Tap:0", "tap Mars_Tap:2", "wait 4.5", "tap Mars_Tap:3", "wait 5.5",
      "tap Mars_Tap:0", "tap Mars_Tap:1", "wait 10", "goto Mecha", "tap Mecha_Tap:0", "wait 3.2", "tap Mecha_Tap:0",
      "wait 3.2", "tap Mecha_Tap:2", "wait 10", "goto RingStar", "tap Ring_Tap:1", "wait 1.7", "tap Ring_Tap:2",
      "wait 1.7", "tap Ring_Tap:2", "wait 8", "get record isClearMeterBtn", "get record isClearMars",
      "get record isClearMecha", "get record isClearRingStar"};
  const size_t before = play.size();
  play.insert(play.end(), probe.begin(), probe.end());
  std::vector<Json> first = Launch(dir, play);
  ASSERT_EQ(first.size(), play.size()) << "see " << dir / "stderr.txt";
  for (size_t i = before - 4; i < before; ++i) ASSERT_EQ(first[i]["value"], true) << play[i];

  std::vector<std::string> next = {"press BtnTitle_Continue", "wait 5"};
  next.insert(next.end(), probe.begin(), probe.end());
  std::vector<Json> again = Launch(dir, next);
  ASSERT_EQ(again.size(), next.size());
  for (size_t i = 0; i < probe.size(); ++i) {
    Json a = first[before + i]["value"], b = again[2 + i]["value"];
    if (probe[i].find("Tip") != std::string::npos) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a["position"][k].get<double>(), b["position"][k].get<double>(), 1e-3) << probe[i];
    } else if (a.contains("euler")) {
      EXPECT_EQ(a["euler"], b["euler"]) << probe[i];
    } else {
      EXPECT_EQ(a["self"], b["self"]) << probe[i];
    }
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// ------------------------------------------------------------------ hubs and the setting

const char* const kHubs[] = {"Room1Start",    "Room1Door",     "Room1Desk",    "Sector1Back",     "Sector1Window",
                             "Sector1Door",   "Sector1Table",  "Rouka12",      "Rouka345",        "Sector2Center",
                             "Sector2Left",   "Sector2Right",  "Sector3Center", "Sector3Left",    "Sector3Right",
                             "Sector3SemiLeft", "Sector3SemiRight", "Sector4Left", "Sector4Right", "Sector5Left",
                             "Sector5Right"};

TEST(Continue, AtEveryHubContinueReturnsThereAndWithTheSettingOffToTheStart) {
  fs::path dir = FreshDir("hubs");
  // Close-ups and the outside route resume at the hub they belong to.
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* h : kHubs) cases.push_back({h, h});
  cases.push_back({"PC1", "Room1Desk"});
  cases.push_back({"Out4", "Sector3SemiLeft"});
  cases.push_back({"CameraLeft", "Sector2Center"});
  cases.push_back({"HoroBtn", "Sector4Left"});
  std::vector<std::string> script = {"press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5"};
  for (auto& [at, hub] : cases) {
    script.push_back("goto " + at);
    script.push_back("frames 2");
    script.push_back("restart");
    script.push_back("press BtnTitle_Continue");
    script.push_back("wait 5");
    script.push_back("get view");
  }
  std::vector<Json> answers = Launch(dir, script);
  ASSERT_EQ(answers.size(), script.size()) << "see " << dir / "stderr.txt";
  size_t k = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    EXPECT_TRUE(answers[i].value("ok", false)) << script[i] << " -> " << answers[i].dump();
    if (script[i] == "get view") {
      EXPECT_EQ(answers[i]["value"], cases[k].second) << "stood at " << cases[k].first;
      ++k;
    }
  }

  // The setting off: Continue starts at the start viewpoint, wherever play stopped; on again,
  // at the hub.
  std::vector<std::string> off = {"press BtnTitle_Continue", "wait 5",    "goto Sector4Left", "frames 2",
                                  "press BtnHeader_Menu",    "press BtnMenu_Edit", "get ui BtnEdit_Resume",
                                  "press BtnEdit_Resume",    "get ui BtnEdit_Resume", "restart",
                                  "press BtnTitle_Continue", "wait 5",    "get view",         "goto Sector5Right",
                                  "frames 2",                "restart",   "set isContinueWhereStopped true",
                                  "restart",                 "press BtnTitle_Continue", "wait 5", "get view"};
  std::vector<Json> a = Launch(dir, off);
  ASSERT_EQ(a.size(), off.size());
  for (size_t i = 0; i < off.size(); ++i) EXPECT_TRUE(a[i].value("ok", false)) << off[i] << " -> " << a[i].dump();
  EXPECT_EQ(a[6]["value"]["sprite"], "02_UI/Btn_on");
  EXPECT_EQ(a[8]["value"]["sprite"], "02_UI/Btn_off");
  EXPECT_EQ(a[12]["value"], "Room1Start");
  EXPECT_EQ(a[20]["value"], "Sector5Right");
  EXPECT_EQ(ReadRecord(dir)["isContinueWhereStopped"], true);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A save written before the game kept the place and the pages: it continues at the start
// viewpoint with no page shown, and its progress counts every page it reached as seen.
TEST(Continue, ASaveFromBeforeContinuesAsBefore) {
  fs::path dir = FreshDir("old");
  WriteRecord(dir, Json{{"isClearDoor1", true}, {"isClearSuit", true}, {"getItems", "Box;"}, {"isGetBox", true}});
  std::vector<std::string> script = {"get ui BtnTitle_Continue", "press BtnTitle_Continue", "wait 6",
                                     "get view",                 "get ui StoryPanel",       "get ui GamePanel",
                                     "get items",                "press BtnHeader_Menu",    "press BtnMenu_Story",
                                     "get ui TxtStory_Start",    "press BtnStory_Close",    "get ui TxtStory_Mid1",
                                     "press BtnStory_Close",     "get ui TxtStory_Mid2",    "press BtnStory_Close",
                                     "get ui StoryPanel",        "get ui GamePanel",        "get record StorySeen"};
  std::vector<Json> a = Launch(dir, script);
  ASSERT_EQ(a.size(), script.size());
  for (size_t i = 0; i < script.size(); ++i) EXPECT_TRUE(a[i].value("ok", false)) << script[i] << " -> " << a[i].dump();
  EXPECT_TRUE(a[0]["value"]["interactable"].get<bool>());
  EXPECT_EQ(a[3]["value"], "Room1Start");
  EXPECT_FALSE(a[4]["value"]["visible"].get<bool>());
  EXPECT_TRUE(a[5]["value"]["visible"].get<bool>());
  EXPECT_EQ(Carried(a[6]["value"]), std::vector<std::string>{"Box"});
  // The story log: every page of that progress, in order, then back to play.
  EXPECT_TRUE(a[9]["value"]["visible"].get<bool>());
  EXPECT_TRUE(a[11]["value"]["visible"].get<bool>());
  EXPECT_TRUE(a[13]["value"]["visible"].get<bool>());
  EXPECT_FALSE(a[15]["value"]["visible"].get<bool>());
  EXPECT_TRUE(a[16]["value"]["visible"].get<bool>());
  EXPECT_EQ(a[17]["value"], Json({"Start", "Mid1", "Mid2"}));
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A hand-edited place that is no hub continues at the start viewpoint, with a warning.
TEST(Continue, APlaceThatIsNoHubContinuesAtTheStart) {
  for (const char* place : {"Nowhere", "Out4", ""}) {
    SCOPED_TRACE(place);
    fs::path dir = FreshDir("nohub");
    WriteRecord(dir, Json{{"StorySeen", {"Start"}}, {"LastHub", place}});
    std::vector<Json> a = Launch(dir, {"press BtnTitle_Continue", "wait 5", "get view"});
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2]["value"], "Room1Start");
    std::ifstream err(dir / "stderr.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    EXPECT_EQ(ss.str().find("is no hub") != std::string::npos, *place != 0) << ss.str();
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
}

// Nothing is saved before play: the title alone, or a setting changed there, leaves Continue
// off and New Game without its warning.
TEST(Continue, ATitleOnlyLaunchLeavesContinueOff) {
  fs::path dir = FreshDir("title");
  std::vector<Json> a = Launch(dir, {"wait 3", "get ui BtnTitle_Continue"});
  ASSERT_EQ(a.size(), 2u);
  EXPECT_FALSE(a[1]["value"]["interactable"].get<bool>());
  EXPECT_FALSE(fs::exists(dir / "data" / "gameSaveData.json"));

  // A setting changed at the title is kept, as no game.
  a = Launch(dir, {"set VolumeBGM 0", "wait 1"});
  ASSERT_EQ(a.size(), 2u);
  ASSERT_TRUE(fs::exists(dir / "data" / "gameSaveData.json"));
  std::vector<std::string> next = {"get ui BtnTitle_Continue", "get record VolumeBGM", "press BtnTitle_Start",
                                   "get ui StartCheckPanel", "wait 8", "get ui TxtStory_Start"};
  a = Launch(dir, next);
  ASSERT_EQ(a.size(), next.size());
  EXPECT_FALSE(a[0]["value"]["interactable"].get<bool>());
  EXPECT_EQ(a[1]["value"], 0);
  EXPECT_FALSE(a[3]["value"]["visible"].get<bool>());  // no "your progress will be lost"
  EXPECT_TRUE(a[5]["value"]["visible"].get<bool>());
  // Started now: the next launch offers Continue, with the setting still off.
  a = Launch(dir, {"get ui BtnTitle_Continue", "get record VolumeBGM"});
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[0]["value"]["interactable"].get<bool>());
  EXPECT_EQ(a[1]["value"], 0);

  // A damaged save is set aside for a default record: that is no game to continue either.
  std::ofstream(dir / "data" / "gameSaveData.json", std::ios::binary) << "{\"isClearDoor1\":tr";
  a = Launch(dir, {"get ui BtnTitle_Continue"});
  a = Launch(dir, {"get ui BtnTitle_Continue"});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_FALSE(a[0]["value"]["interactable"].get<bool>());
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
