// Every analytics event of the game as the desktop sink writes it: names, parameter
// order and values read from the record at the moment of the call.
#include <gtest/gtest.h>

#include <functional>

#include "services/FbLogManager.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

namespace {

using shelltest::GameRun;
namespace fs = std::filesystem;

// One row of the event table: setup prepares the record, call sends the event, and line is the
// expected text. A null setup means that the event takes nothing from the record.
struct Case {
  const char* what;
  std::function<void(GameData&)> setup;
  std::function<void(FbLogManager&)> call;
  const char* line;  // the line in analytics.jsonl after "time"
};

// The rows share one running game, so a record value set by one row stays for the later ones; a
// row whose event reads the record must therefore set that value itself. Names are compared byte
// for byte, spelling included. Each expected text ends in two braces, one closing params and one
// closing the event.
const Case kCases[] = {
    {"first game", [](GameData& g) { g.isClear = false; }, [](FbLogManager& f) { f.StartNew(); },
     R"("name":"Strat_New","params":{"isClear":0}})"},
    {"new game after an escape", [](GameData& g) { g.isClear = true; }, [](FbLogManager& f) { f.StartNew(); },
     R"("name":"Strat_New","params":{"isClear":1}})"},
    {"continue", [](GameData& g) { g.isClear = false; }, [](FbLogManager& f) { f.StartContinue(); },
     R"("name":"Strat_Continue","params":{"isClear":0}})"},
    {"continue, escaped before", [](GameData& g) { g.isClear = true; }, [](FbLogManager& f) { f.StartContinue(); },
     R"("name":"Strat_Continue","params":{"isClear":1}})"},
    {"bonus stage with 5 dolls", [](GameData& g) { g.OmakeCnt = 5; }, [](FbLogManager& f) { f.StartOmake(); },
     R"("name":"Start_Omake","params":{"DollCnt":5}})"},
    {"bonus stage, none found", [](GameData& g) { g.OmakeCnt = 0; }, [](FbLogManager& f) { f.StartOmake(); },
     R"("name":"Start_Omake","params":{"DollCnt":0}})"},
    {"first escape", [](GameData& g) { g.isClear = false; }, [](FbLogManager& f) { f.ClearMain(); },
     R"("name":"Clear_Main","params":{"isClear":0}})"},
    {"later escape", [](GameData& g) { g.isClear = true; }, [](FbLogManager& f) { f.ClearMain(); },
     R"("name":"Clear_Main","params":{"isClear":1}})"},
    {"bonus ending", nullptr, [](FbLogManager& f) { f.ClearOmake(); }, R"("name":"Clear_Omake","params":{}})"},
    {"step 4", nullptr, [](FbLogManager& f) { f.Step(4); }, R"("name":"Step","params":{"Step":4}})"},
    {"second tablet reader", nullptr, [](FbLogManager& f) { f.Step(34); }, R"("name":"Step","params":{"Step":34}})"},
    {"last lock", nullptr, [](FbLogManager& f) { f.Step(41); }, R"("name":"Step","params":{"Step":41}})"},
    {"hint 12 level 1", nullptr, [](FbLogManager& f) { f.HintMain(12, 1); },
     R"("name":"Hint_Main","params":{"Step":12,"HintLvl":1}})"},
    {"hint 41 level 3", nullptr, [](FbLogManager& f) { f.HintMain(41, 3); },
     R"("name":"Hint_Main","params":{"Step":41,"HintLvl":3}})"},
    {"doll hint 20 level 2", nullptr, [](FbLogManager& f) { f.HintOmake(20, 2); },
     R"("name":"Hint_Omake","params":{"Step":20,"HintLvl":2}})"},
};

class AnalyticsEventsTest : public ::testing::Test {
 protected:
  // The folder has to be made before the game starts in it. Whatever the launch logged is then
  // dropped in both places, by draining the driver's list and deleting the file, so that tests can
  // count from zero.
  void SetUp() override {
    dir = shelltest::FreshDir("analytics");
    run = std::make_unique<GameRun>(dir);
    // The tests call through this pointer without checking it again, so stop here if the scene did
    // not provide it.
    ASSERT_NE(FbLogManager::Instance, nullptr);
    run->Cmd("get events");
    fs::remove(dir / "analytics.jsonl");
  }
  std::vector<std::string> Lines() { return shelltest::ReadLines(dir / "analytics.jsonl"); }
  // The line without its leading {"time":...,
  static std::string Body(const std::string& l) {
    // Cuts at the comma before "name": {"time":1.5,"name":"Step","params":{"Step":4}} becomes
    // "name":"Step","params":{"Step":4}}. Without a match the whole line is returned, so a failed
    // comparison shows it in full.
    auto c = l.find(",\"name\"");
    return c == std::string::npos ? l : l.substr(c + 1);
  }
  fs::path dir;
  // Declared after dir, so it is destroyed first and the game shuts down while the path is still
  // valid.
  std::unique_ptr<GameRun> run;
};

TEST_F(AnalyticsEventsTest, EveryEventHasItsNameAndParametersInOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Leaves one line per case. This needs a sink that creates the file again for the next event
    // instead of holding on to the deleted one.
    fs::remove(dir / "analytics.jsonl");
    if (c.setup) c.setup(SaveLoadSystem::Instance().gameData);
    c.call(*FbLogManager::Instance);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a prefix test. The time value itself is left out of the comparison
    // because it depends on the game clock.
    EXPECT_EQ(lines[0].rfind("{\"time\":", 0), 0u) << lines[0];
    EXPECT_EQ(Body(lines[0]), c.line);
    // The driver reports the same event, parameters in the same order.
    lr::Json ev = run->Cmd("get events")["value"];
    // Reading the events also empties the driver's list; without the read in each pass the next
    // case would find two.
    ASSERT_EQ(ev.size(), 1u);
    lr::Json line = lr::Json::parse(lines[0]);
    EXPECT_EQ(ev[0]["name"], line["name"]);
    EXPECT_EQ(ev[0]["params"].dump(), line["params"].dump());
  }
}

TEST_F(AnalyticsEventsTest, ValuesAreReadWhenTheEventIsSentAndTheRecordIsNotChanged) {
  // Values differ between the calls below: isClear is true for the first event and false for the
  // last, so a value cached at launch or at the first event would show up in the log.
  run->Cmd("set isClear true");
  run->Cmd("set OmakeCnt 7");
  // Taken after both set commands, so it already holds isClear true and OmakeCnt 7.
  const std::string before = run->Cmd("get record")["value"].dump();
  FbLogManager::Instance->StartNew();
  FbLogManager::Instance->StartOmake();
  run->Cmd("set isClear false");
  FbLogManager::Instance->StartContinue();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Body(lines[0]), R"("name":"Strat_New","params":{"isClear":1}})");
  EXPECT_EQ(Body(lines[1]), R"("name":"Start_Omake","params":{"DollCnt":7}})");
  EXPECT_EQ(Body(lines[2]), R"("name":"Strat_Continue","params":{"isClear":0}})");
  // Puts back the one field the test itself changed; any difference left would come from the event
  // calls.
  run->Cmd("set isClear true");
  EXPECT_EQ(run->Cmd("get record")["value"].dump(), before);
}

TEST_F(AnalyticsEventsTest, EventsCarryTheGameClockAndAppendAcrossARestart) {
  run->Cmd("wait 1.5");
  FbLogManager::Instance->Step(1);
  lr::Json ev = run->Cmd("get events")["value"];
  ASSERT_EQ(ev.size(), 1u);
  const double t = ev[0]["t"];
  EXPECT_GE(t, 1.5);
  // The wait may overshoot slightly, so the stamp gets 0.1 s of room above the requested 1.5 s.
  EXPECT_LT(t, 1.6);

  run->Restart();
  ASSERT_NE(FbLogManager::Instance, nullptr);
  // Goes through Instance again after the restart instead of keeping an earlier pointer.
  FbLogManager::Instance->Step(2);
  auto lines = Lines();
  // Exactly two lines also means that neither the wait nor the restart adds an event of its own.
  ASSERT_EQ(lines.size(), 2u) << "a restart must not truncate the log";
  EXPECT_EQ(Body(lines[0]), R"("name":"Step","params":{"Step":1}})");
  EXPECT_EQ(Body(lines[1]), R"("name":"Step","params":{"Step":2}})");
}

}  // namespace
