// The walkthrough: the game played from the title through the mecha door in sector 3 and on
// with the driver's press, tap, slot and wait only (never goto), through the game binary. The
// plays are tests/walk/room1.txt, sector1.txt, sector2.txt, gravity.txt, outside.txt,
// deck.txt, sector4.txt, then sector5.txt, escape.txt and the doll hunt's omake*.txt, with the
// app closed and continued between them (each play goes on where a continue resumes); their
// comment lines
//   # expect FIELD            the record field is true in the save file at that point
//   # expect FIELD VALUE      the save file's field has that JSON value
//   # expect view NAME        the camera stands at that viewpoint
//   # expect items A,B        the bar holds exactly those items, in slot order
//   # expect selected NAME    that item is the selected one
//   # relaunch ...            the app is closed and opened again, and Continue pressed
// are checked here (the driver itself ignores comments). At the end the app is closed and
// continued, and the same room must come back.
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

struct Line {
  std::string file;
  int number = 0;
  std::string text;
};

std::vector<Line> ReadPlay(const std::string& name) {
  std::vector<Line> out;
  std::ifstream f(std::string(LOCKROOM_SRC) + "/tests/walk/" + name);
  std::string s;
  int n = 0;
  while (std::getline(f, s)) out.push_back({name, ++n, s});
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos ? "" : s.substr(i);
}

bool IsCommand(const std::string& t) { return !t.empty() && t[0] != '#'; }
bool IsExpect(const std::string& t) { return t.rfind("# expect ", 0) == 0; }

// The commands a walkthrough may use.
bool Allowed(const std::string& t) {
  for (const char* c : {"press ", "tap ", "slot ", "wait "})
    if (t.rfind(c, 0) == 0) return true;
  return false;
}

class Walk {
 public:
  explicit Walk(const fs::path& dir) : dir_(dir) {}

  // Runs the commands through the binary, with the queries the checks need after each
  // checkpoint. Returns the driver's answers, one per line sent.
  std::vector<Json> Run(const std::vector<std::string>& script) { return binrun::Launch(dir_, script); }
  Json SaveFile() const {
    std::ifstream f(dir_ / "data" / "gameSaveData.json", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s = s.substr(3);
    return Json::parse(s, nullptr, false);
  }

 private:
  fs::path dir_;
};

// How a play ends: the app closed and reopened with `resume`, and `probe` asked before and
// after (the view before only). The default continues the game and compares its rooms.
struct Ending {
  std::vector<std::string> resume = {"press BtnTitle_Continue", "wait 5"};
  std::vector<std::string> probe = {
      "get view",
      "get active Sector1/CardReader/Unlocked",
      "get active Sector1/StarBox/After",
      "get active Sector1/Btn01Lock/DrawerOpen",
      "get active Sector1/PieLock/Tray/Open",
      "get active Sector1/ShelfBtnLock/LampOn",
      "get transform Sector1/Shelf",
      "get active Sector1/BoxLock/DrawerOpen",
      "get active Sector2/WindowBtnLock/Power",
      "get active Sector2/MarsDial/Block1",
      "get active Sector2/HexaPanel/StripOn",
      "get active Sector2/HexaPanel/ScreenCode",
      "get active Sector2/PC2/Monitor/On",
      "get active Sector2/PC2/BlockBox/Open",
      "get active Corridor/BlockTray/Stack",
      "get active Corridor/Door3Socket/Open",
      "get active Sector3/MechaLock/LampOpen",
      "get transform Doors/Mecha/MoveL",
      "get active GravityHall/Board/After1",
      "get active GravityHall/Capsule/Open",
      "get active GravityHall/Capsule/Suit",
      "get active Sector3Tools/ToolCase/Open",
      "get active Outside/Antenna/After",
      "get active Sector3Tools/Monitor/After",
      "get active Outside/Mast/LampGreen",
      "get active Sector3Tools/DeckConsole/SealOpen",
      "get active BatterySlots/Slot2/Battery1",
      "get active Sector3Tools/WorldBtn/Open",
      "get transform Outside/DriftDoll",
      "get active GravityHall/DollBtn/SDCard",
      "get active Corridor4/Door4Btn/Open",
      "get active Sector4/Valves/Hologram",
      "get active Sector4/HoroBtn/SealOpen",
      "get active Sector4/RingStar/Battery3",
      "get items",
  };
};

// Plays `parts` after `setup` (commands not checked against the walkthrough's rules: a
// prepared record), checks every expectation, then closes the app, reopens it as `ending`
// says and compares. A part starting with "!" is not a walk file but lines of the harness
// between two plays (a relaunch in the middle), separated by "|".
void Play(const std::string& tag, const std::vector<std::string>& setup, const std::vector<const char*>& parts,
          size_t minCommands, const std::string& endView, const Ending& ending = {}) {
  fs::path dir = fs::temp_directory_path() / ("lockroom-walkthrough-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  std::vector<Line> play;
  for (const char* f : parts) {
    if (f[0] == '!') {
      std::stringstream ss(f + 1);
      for (std::string l; std::getline(ss, l, '|');) play.push_back({"(harness)", 0, "!" + l});
      continue;
    }
    auto part = ReadPlay(f);
    ASSERT_FALSE(part.empty()) << "tests/walk/" << f << " is missing";
    play.insert(play.end(), part.begin(), part.end());
  }
  std::vector<std::string> script = setup;
  const size_t setupEnd = script.size();
  // Only a player's commands; each expectation follows the command it checks.
  struct Check {
    Line where;
    std::string what;   // the expectation text after "# expect "
    size_t answer = 0;  // index of the query's answer in the driver's output
  };
  std::vector<Check> checks;
  std::vector<size_t> commandAnswer;  // answer index of each command line
  std::vector<Line> commands;
  std::vector<size_t> harness;  // answer index of each harness line
  for (const Line& l : play) {
    std::string t = Trim(l.text);
    if (t.rfind("# relaunch", 0) == 0) {
      // The player closes the app here and continues (plays that read the file as a plain
      // script skip it as a comment).
      for (const char* c : {"restart", "press BtnTitle_Continue", "wait 5"}) {
        harness.push_back(script.size());
        script.push_back(c);
      }
      continue;
    }
    if (t.rfind("!", 0) == 0) {
      harness.push_back(script.size());
      script.push_back(t.substr(1));
      continue;
    }
    if (IsCommand(t)) {
      ASSERT_TRUE(Allowed(t)) << l.file << ":" << l.number << ": a walkthrough plays by press, tap, slot and wait only: " << t;
      commands.push_back(l);
      commandAnswer.push_back(script.size());
      script.push_back(t);
    } else if (IsExpect(t)) {
      std::string what = t.substr(9);
      Check c{l, what, script.size()};
      if (what.rfind("view ", 0) == 0) script.push_back("get view");
      else if (what.rfind("items ", 0) == 0) script.push_back("get items");
      else if (what.rfind("selected ", 0) == 0) script.push_back("get selected");
      else {
        // A record field: its value from the record as saved.
        std::string field = what.substr(0, what.find(' '));
        script.push_back("get record " + field);
      }
      checks.push_back(c);
    }
  }
  ASSERT_GT(commands.size(), minCommands);
  // The end: the record on disk, then an app close, Continue, and the room as it was.
  script.push_back("get record");
  const size_t recordBefore = script.size() - 1;
  const std::vector<std::string>& probe = ending.probe;
  const size_t probeBefore = script.size();
  for (auto& q : probe) script.push_back(q);
  script.push_back("restart");
  for (auto& r : ending.resume) script.push_back(r);
  const size_t probeAfter = script.size();
  for (auto& q : probe) script.push_back(q);
  script.push_back("get record");
  const size_t recordAfter = script.size() - 1;

  Walk w(dir);
  std::vector<Json> answers = w.Run(script);
  ASSERT_EQ(answers.size(), script.size()) << "the run stopped early; see " << (dir / "stderr.txt");
  for (size_t i = 0; i < setupEnd; ++i)
    ASSERT_TRUE(answers[i].value("ok", false)) << "setup: " << script[i] << " -> " << answers[i].dump();
  for (size_t i : harness) EXPECT_TRUE(answers[i].value("ok", false)) << "harness: " << script[i] << " -> " << answers[i].dump();
  for (size_t i = 0; i < commands.size(); ++i) {
    const Json& a = answers[commandAnswer[i]];
    EXPECT_TRUE(a.value("ok", false)) << commands[i].file << ":" << commands[i].number << ": " << commands[i].text
                                      << " -> " << a.dump();
    EXPECT_FALSE(a.value("blocked", false)) << commands[i].file << ":" << commands[i].number << ": " << commands[i].text
                                            << " was swallowed by the input blocker";
  }
  for (const Check& c : checks) {
    const Json& a = answers[c.answer];
    std::string at = c.where.file + ":" + std::to_string(c.where.number) + ": expect " + c.what;
    ASSERT_TRUE(a.value("ok", false)) << at << " -> " << a.dump();
    const Json& v = a["value"];
    if (c.what.rfind("view ", 0) == 0) {
      EXPECT_EQ(v, c.what.substr(5)) << at;
    } else if (c.what.rfind("selected ", 0) == 0) {
      EXPECT_EQ(v, c.what.substr(9)) << at;
    } else if (c.what.rfind("items ", 0) == 0) {
      std::vector<std::string> want, got;
      std::stringstream ss(c.what.substr(6));
      for (std::string s; std::getline(ss, s, ',');) want.push_back(Trim(s));
      for (auto& s : v)
        if (!s.get<std::string>().empty()) got.push_back(s.get<std::string>());
      EXPECT_EQ(got, want) << at;
    } else {
      size_t sp = c.what.find(' ');
      Json want = sp == std::string::npos ? Json(true) : Json::parse(c.what.substr(sp + 1), nullptr, false);
      EXPECT_EQ(v, want) << at;
    }
  }
  // The save file says the same as the record, and the room came back as it was left.
  Json file = w.SaveFile();
  ASSERT_FALSE(file.is_discarded());
  EXPECT_EQ(file, answers[recordAfter]["value"]);
  EXPECT_EQ(answers[recordBefore]["value"]["isClearDoor1"], true);
  for (size_t i = 0; i < probe.size(); ++i) {
    const Json& before = answers[probeBefore + i];
    const Json& after = answers[probeAfter + i];
    EXPECT_TRUE(before.value("ok", false)) << probe[i] << " -> " << before.dump();
    if (probe[i] == "get view") {
      // A continue resumes at the hub of the place play ended.
      EXPECT_EQ(before["value"], endView);
      continue;
    }
    EXPECT_EQ(before["value"], after["value"]) << probe[i];
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// The app closed and opened again, and Continue.
constexpr const char* kRelaunch = "!restart|press BtnTitle_Continue|wait 5";
// The same where the next play starts with an item in hand: the bar's selection is not kept.
constexpr const char* kRelaunchPie = "!restart|press BtnTitle_Continue|wait 5|slot 1|wait 0.2";

// A record as if played: every story page of its progress closed, then the app relaunched.
void AsIfPlayed(std::vector<std::string>& setup) { setup.push_back("set StorySeen [\"*\"]"); }

// The station after the mecha door: the gravity hall and the outside route, a relaunch
// outside (resumed at the hall), sector 3's deck and the tablet's cradle, a relaunch at the
// cradle, and sector 4.
const std::vector<const char*> kGravityToSector4 = {"gravity.txt", "outside.txt", kRelaunch, "deck.txt", kRelaunch,
                                                    "sector4.txt"};

// From sector 5's battery holder to the title after the bonus ending, a relaunch on the way.
const std::vector<const char*> kEndOfGame = {
    "sector5.txt", kRelaunch, "escape.txt", "omake.txt", "omake_sector4.txt",
    "!restart|press BtnTitle_Omake|wait 5", "omake2.txt"};

// The end of a play at the title: what the bonus ending left, seen again after a relaunch.
Ending AtTheTitle() {
  Ending e;
  e.resume = {};
  e.probe = {"get view", "get record OmakeStatus", "get record OmakeCnt", "get record isClear",
             "get record isClearAll", "get record isOmake", "get ui BtnTitle_Omake", "get ui BtnTitle_Continue"};
  return e;
}

TEST(Walkthrough, TitleToTheGravityHallByTapsThenContinueFindsTheSameRoom) {
  std::vector<const char*> parts = {"room1.txt", "sector1.txt", "sector2.txt"};
  parts.insert(parts.end(), kGravityToSector4.begin(), kGravityToSector4.end());
  Play("full", {}, parts, 300, "RingStar_After");
}

// Sector 1's half on its own, from a record holding what room 1 gives (so that a change in
// room 1's play does not hide a fault here): continued, walked in through the room-1 door.
TEST(Walkthrough, Sector1FromARoom1Record) {
  std::vector<std::string> setup = {"press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5"};
  for (const char* f : {"isClearLRBtn", "isGetCard3", "isGetBook", "isClearPutBook", "isClearBook", "isClearColorBtn",
                        "isClearNoBtn", "isClearMeterBtn", "isGetPie"})
    setup.push_back(std::string("set ") + f + " true");
  setup.push_back("set getItems \"Card3;Pie;\"");
  AsIfPlayed(setup);
  for (const char* c : {"restart", "press BtnTitle_Continue", "wait 5", "press BtnFooter_Right",
                        "tap TapFadeCameraMove:Sector1Door", "wait 3", "slot 1", "wait 0.2"})
    setup.push_back(c);
  Play("sector1", setup, {"sector1.txt"}, 60, "Rouka12");
}

// The corridor's, sector 2's and sector 3's part on its own, from a record holding what
// rooms 1 and sector 1 give: continued, walked through the room-1 door and door 1.
TEST(Walkthrough, Sector2And3FromASector1Record) {
  std::vector<std::string> setup = {"press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5"};
  for (const char* f : {"isClearLRBtn", "isGetCard3", "isGetBook", "isClearPutBook", "isClearBook", "isClearColorBtn",
                        "isClearNoBtn", "isClearMeterBtn", "isGetPie", "isClearBtn01", "isGetCard2", "isClearPutPie",
                        "isClearPie", "isGetCard1", "isClearShelfBtn", "isClearWindowStar", "isClearWindowStarBtn",
                        "isClearCard", "isClearDoor1", "isGetBox"})
    setup.push_back(std::string("set ") + f + " true");
  setup.push_back("set getItems \"Box;\"");
  AsIfPlayed(setup);
  for (const char* c : {"restart", "press BtnTitle_Continue", "wait 5", "press BtnFooter_Right",
                        "tap TapFadeCameraMove:Sector1Door", "wait 3", "tap Door_Tap:0", "wait 2"})
    setup.push_back(c);
  Play("sector2", setup, {"sector2.txt"}, 170, "Sector3Left");
}

// The gravity hall's part and on, from a record holding everything up to the open mecha door:
// continued, walked through the room-1 door, door 1, the corridor and door 3 to sector 3.
TEST(Walkthrough, GravityHallOnFromAMechaDoorRecord) {
  std::vector<std::string> setup = {"press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5"};
  for (const char* f : {"isClearLRBtn", "isGetCard3", "isGetBook", "isClearPutBook", "isClearBook", "isClearColorBtn",
                        "isClearNoBtn", "isClearMeterBtn", "isGetPie", "isClearBtn01", "isGetCard2", "isClearPutPie",
                        "isClearPie", "isGetCard1", "isClearShelfBtn", "isClearWindowStar", "isClearWindowStarBtn",
                        "isClearCard", "isClearDoor1", "isGetBox", "isClearPutBox", "isClearBox", "isGetBlock3",
                        "isClearWindowBtn", "isClearMars", "isGetBlock1", "isClearDoorBtn", "isClearHexa",
                        "isClearHexaBtn", "isClearCamera", "isClearCameraBtn", "isGetBlock2", "isClearBlock",
                        "isClearSetBlock", "isClearMecha"})
    setup.push_back(std::string("set ") + f + " true");
  setup.push_back("set BlockStatus \"123\"");
  AsIfPlayed(setup);
  for (const char* c : {"restart", "press BtnTitle_Continue", "wait 5", "press BtnFooter_Right",
                        "tap TapFadeCameraMove:Sector1Door", "wait 3", "tap Door_Tap:0", "wait 2", "press BtnFooter_Back",
                        "tap TapCameraMove:Door3", "tap Door_Tap:3", "wait 2", "press BtnFooter_Left", "wait 1.5"})
    setup.push_back(c);
  Play("sector4", setup, kGravityToSector4, 20, "RingStar_After");
}

// The end of the game from a record holding what the station gives up to sector 4 (all
// three batteries in hand, the tablet back as "Tablet1"): the battery holder, a relaunch and
// Continue, the last lock and the escape, the clear screen's bonus-stage button, the doll
// hunt with a relaunch in the middle, and the bonus ending's clear screen back to the title.
TEST(Walkthrough, Sector5TheEscapeAndTheDollHuntFromASector4Record) {
  std::vector<std::string> setup = {"press BtnTitle_Start", "wait 8", "press BtnStory_Close", "wait 0.5"};
  for (const char* f :
       {"isClearLRBtn", "isGetCard3", "isGetBook", "isClearPutBook", "isClearBook", "isClearColorBtn", "isClearNoBtn",
        "isClearMeterBtn", "isGetPie", "isClearBtn01", "isGetCard2", "isClearPutPie", "isClearPie", "isGetCard1",
        "isClearShelfBtn", "isClearWindowStar", "isClearWindowStarBtn", "isClearCard", "isClearDoor1", "isGetBox",
        "isClearPutBox", "isClearBox", "isGetBlock3", "isClearWindowBtn", "isClearMars", "isGetBlock1", "isClearDoorBtn",
        "isClearHexa", "isClearHexaBtn", "isClearCamera", "isClearCameraBtn", "isGetBlock2", "isClearBlock",
        "isClearSetBlock", "isClearMecha", "isClearGravity", "isClearSuit", "isClearWrench", "isGetWrench",
        "isClearAntena", "isClearWorldBtn", "isGetTablet", "isClearDoll", "isClearDollBtn", "isGetSDCard",
        "isClearAntenaBtn", "isClearSDCard", "isClearTablet1", "isClearDoor4Btn", "isClearHandle", "isClearHoroBtn",
        "isClearRingStar", "isGetBattery3"})
    setup.push_back(std::string("set ") + f + " true");
  setup.push_back("set BatteryStatus \"00000\"");
  // In the order a played sector 4 leaves them.
  setup.push_back("set getItems \"Battery1;Tablet1;Battery2;Battery3;\"");
  // Where sector 4's play stops: by the ring device.
  setup.push_back("set LastHub \"Sector4Left\"");
  AsIfPlayed(setup);
  for (const char* c : {"restart", "press BtnTitle_Continue", "wait 5"}) setup.push_back(c);
  Play("sector5", setup, kEndOfGame, 120, "Title", AtTheTitle());
}

// The whole game by taps: from the title through every area, the escape, the clear screen,
// the doll hunt and the bonus ending's clear screen back to the title. The only other
// commands are the player's own: closing the app and opening it again, once in every area,
// each time going on from where the continue resumes.
TEST(Walkthrough, TitleToBothClearScreensByTaps) {
  std::vector<const char*> parts = {"room1.txt", kRelaunchPie, "sector1.txt", kRelaunch, "sector2.txt", kRelaunch};
  parts.insert(parts.end(), kGravityToSector4.begin(), kGravityToSector4.end());
  parts.push_back(kRelaunch);
  parts.insert(parts.end(), kEndOfGame.begin(), kEndOfGame.end());
  Play("whole", {}, parts, 500, "Title", AtTheTitle());
}

}  // namespace
