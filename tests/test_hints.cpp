// The hint panel on the real game: which puzzle it points at, the order in which levels
// open, what is stored and shown again after a reopen or a restart, the answer pictures,
// the interface language, and hint files that are short, damaged or missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/gen_hints/hint_gen.hpp"
#include "hints/HintLoad.h"
#include "hints/HintManager.h"
#include "hints/HintSources.h"
#include "navigation/CameraPositionInfo.h"
#include "platform/device.h"
#include "platform/font.h"
#include "platform/frame.h"
#include "platform/resources.h"
#include "shell/DebugManager.h"
#include "shell/LocalizeManager.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

// Set-ups name only the members they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

namespace fs = std::filesystem;
using lr::Json;

// ------------------------------------------------------------------ helpers

std::string ReadText(const fs::path& p) { return lr::Device::ReadFile(p.string()).value_or(""); }

// Creates the missing parent folders first. Binary mode writes the bytes unchanged, and the
// temporary stream closes at the end of the statement, so the file can be read as soon as this
// returns.
void WriteText(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// The search goes on one character after each match, so overlapping matches count too: "##" is
// found three times in "####".
size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// A hint file whose entry p of every list reads "<lang>-<level>-<p>", with `entries`
// entries per list (index 0 included). `edit` may change the JSON before it is written.
std::string MakeHintFile(int entries, const std::function<void(Json&)>& edit = nullptr) {
  Json j = Json::object();
  for (const char* lang : {"ja", "en", "zh_CN", "ko"}) {
    Json l = Json::object();
    for (int level = 1; level <= 4; ++level) {
      // With entries = 3, the list for English level 1 is "", "en-1-1", "en-1-2". A progress
      // number is used directly as an index, and so entry 0 is only a filler.
      Json arr = Json::array();
      for (int p = 0; p < entries; ++p)
        arr.push_back(p == 0 ? "" : std::string(lang) + "-" + std::to_string(level) + "-" + std::to_string(p));
      l["hint" + std::to_string(level)] = arr;
    }
    j[lang] = l;
  }
  // Runs after all languages are in place, so an edit can replace or erase any of them.
  if (edit) edit(j);
  return j.dump();
}

// The record's hint levels as the save file holds them.
Json FileRecord(const fs::path& data) {
  std::string t = ReadText(data / "gameSaveData.json");
  // The byte order mark is cut off before parsing. An absent or empty file gives a null value,
  // because ReadText turns both into an empty string and parsing that would throw.
  if (t.rfind("\xEF\xBB\xBF", 0) == 0) t = t.substr(3);
  return t.empty() ? Json() : Json::parse(t);
}

// Any committed picture, to stand in for pictures that are drawn later.
fs::path SomePicture() {
  for (auto& e : fs::directory_iterator(fs::path(LOCKROOM_TEST_ASSETS) / "01_Item"))
    if (e.path().extension() == ".png") return e.path();
  return {};
}

// ------------------------------------------------------------------ the game fixture

struct HintSetup {
  int screenW = 750, screenH = 1334;
  int systemLang = lr::SystemLanguage::English;
  // -1 leaves the choice to systemLang; a set number overrules it, as the language table in the
  // panel tests shows.
  int languageNo = -1;
  // Hint file contents; "<real>" copies the committed file, "<none>" leaves it out.
  std::string main = "<real>";
  std::string omake = "<real>";
  std::vector<int> answerPictures;  // 04_Hint/ImgAnswer/<n> present
  // The reveal-button picture: "<real>" uses the committed interface pictures,
  // "<none>" leaves it out, "<some>" puts a stand-in picture in its place.
  std::string buttonPicture = "<real>";
};

// The game on an assets folder that is the real one except for the hint files, the
// answer pictures and (optionally) the interface pictures.
class HintGame {
 public:
  // Building app_ from the options comes first, but only passes paths on. The assets folder must
  // be complete before Launch, since the hint files are read during it.
  HintGame(const fs::path& root, const HintSetup& s) : root_(root), app_(Options(root, s), [] { return lr::MakeGame(); }) {
    BuildAssets(s);
    auto b = std::make_unique<shelltest::RecordingBackend>();
    // The app owns the backend after the move; backend_ is just a view of it and must not be
    // deleted.
    backend_ = b.get();
    app_.backend = std::move(b);
    app_.Launch();
  }
  ~HintGame() { app_.Shutdown(); }

  lr::App& app() { return app_; }
  lr::Engine& engine() { return *app_.engine; }
  fs::path data() const { return root_ / "data"; }
  // Looked up at each call and not kept, so that the tests follow the manager of the current run
  // after a restart.
  HintManager& hm() { return *HintManager::Instance; }
  // Gives direct access to the live record. A change made through it stays in memory until
  // something saves.
  GameData& rec() { return SaveLoadSystem::Instance().gameData; }

  // A refused command is a test failure unless mustSucceed is false. The answer is returned either
  // way, so a test can check the refusal itself.
  Json Cmd(const std::string& line, bool mustSucceed = true) {
    Json a = lr::RunCommand(app_, line);
    if (mustSucceed) {
      EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    }
    return a;
  }
  Json Hint() { return Cmd("get hint")["value"]; }
  void Press(const std::string& name) { Cmd("press " + name); }

  // As the menu's hint button does it: panel and back button shown, then SetHint.
  void Open() {
    ASSERT_NE(HintManager::Instance, nullptr);
    engine().scene.Find("HintCanvas/HintPanel")->SetActive(true);
    engine().scene.Find("HintCanvas/BtnHint_Back")->SetActive(true);
    hm().SetHint();
  }
  // As the panel's back button does it.
  void Close() {
    engine().scene.Find("HintCanvas/HintPanel")->SetActive(false);
    engine().scene.Find("HintCanvas/BtnHint_Back")->SetActive(false);
    hm().ResetHint();
  }
  // An app close and a launch that reads the save file, as the title does.
  void Restart() {
    // Whatever was changed in the record without a save is meant to be lost here: CheckFileExist
    // fills the record from the file again.
    app_.Restart();
    SaveLoadSystem::Instance().CheckFileExist();
  }
  // Solves the chain up to (not including) the puzzle of a progress number.
  void SolveBefore(int progress);

  // The tests count on "get events" handing out each event once: after every press they expect
  // exactly one. Asking for one name therefore also uses up the events of other names, and a bare
  // "get events" clears the list before a check.
  std::vector<Json> Events(const std::string& name) {
    std::vector<Json> out;
    const Json all = Cmd("get events")["value"];  // kept: the loop must not walk a temporary
    for (auto& e : all)
      if (e["name"] == name) out.push_back(e["params"]);
    return out;
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    const Json all = Cmd("get sounds")["value"];
    for (auto& s : all) out.push_back(s["name"]);
    return out;
  }

 private:
  static lr::AppOptions Options(const fs::path& root, const HintSetup& s) {
    lr::AppOptions o;
    o.dataDir = (root / "data").string();
    o.assetsDir = (root / "assets").string();
    o.headless = true;
    o.script = "-";
    o.screenW = s.screenW;
    o.screenH = s.screenH;
    o.systemLang = s.systemLang;
    o.languageNo = s.languageNo;
    return o;
  }
  void BuildAssets(const HintSetup& s) {
    const fs::path real = fs::path(LOCKROOM_TEST_ASSETS);
    const fs::path mine = root_ / "assets";
    fs::create_directories(mine);
    fs::create_directories(root_ / "data");
    for (auto& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      if (name == "04_Hint" || (name == "02_UI" && s.buttonPicture != "<real>")) continue;
      fs::create_directory_symlink(e.path(), mine / name);
    }
    fs::create_directories(mine / "04_Hint");
    auto put = [&](const std::string& content, const char* file) {
      if (content == "<none>") return;
      if (content == "<real>")
        fs::copy_file(real / "04_Hint" / file, mine / "04_Hint" / file);
      else
        WriteText(mine / "04_Hint" / file, content);
    };
    put(s.main, "HintData1.json");
    put(s.omake, "HintData2.json");
    for (int n : s.answerPictures) {
      fs::create_directories(mine / "04_Hint/ImgAnswer");
      fs::copy_file(SomePicture(), mine / "04_Hint/ImgAnswer" / (std::to_string(n) + ".png"));
    }
    if (s.buttonPicture != "<real>") {
      // Everything of the interface but the reveal buttons' pictures.
      fs::create_directories(mine / "02_UI");
      if (fs::exists(real / "02_UI"))
        for (auto& e : fs::directory_iterator(real / "02_UI"))
          if (e.path().filename().string().rfind("HintBtn2", 0) != 0)
            fs::create_symlink(e.path(), mine / "02_UI" / e.path().filename());
      if (s.buttonPicture == "<some>") {
        fs::copy_file(SomePicture(), mine / "02_UI/HintBtn2_other.png");
        fs::copy_file(SomePicture(), mine / "02_UI/HintBtn2_ja.png");
      }
    }
  }

  fs::path root_;
  lr::App app_;
  shelltest::RecordingBackend* backend_ = nullptr;
};

// The puzzles of the chain in the order the panel walks them, with their numbers.
struct ChainRow {
  // A pointer to member lets the same table set a flag on any record, the game's own or a local
  // one, with record.*flag.
  bool GameData::*flag;
  const char* name;
  int number;
};
// The row order is the order of the walk, and the numbers are not row positions: 11, 13, 24, 27
// and 30 do not occur. The 35 rows therefore end at 40, and a flag's number has to be read from
// the row.
const std::vector<ChainRow> kChain = {
    {&GameData::isClearLRBtn, "isClearLRBtn", 1},
    {&GameData::isClearPutBook, "isClearPutBook", 2},
    {&GameData::isClearBook, "isClearBook", 3},
    {&GameData::isClearColorBtn, "isClearColorBtn", 4},
    {&GameData::isClearNoBtn, "isClearNoBtn", 5},
    {&GameData::isClearBtn01, "isClearBtn01", 6},
    {&GameData::isClearMeterBtn, "isClearMeterBtn", 7},
    {&GameData::isClearPie, "isClearPie", 8},
    {&GameData::isClearShelfBtn, "isClearShelfBtn", 9},
    {&GameData::isClearWindowStarBtn, "isClearWindowStarBtn", 10},
    {&GameData::isClearDoor1, "isClearDoor1", 12},
    {&GameData::isClearBox, "isClearBox", 14},
    {&GameData::isClearWindowBtn, "isClearWindowBtn", 15},
    {&GameData::isClearMars, "isClearMars", 16},
    {&GameData::isClearDoorBtn, "isClearDoorBtn", 17},
    {&GameData::isClearHexa, "isClearHexa", 18},
    {&GameData::isClearHexaBtn, "isClearHexaBtn", 19},
    {&GameData::isClearCameraBtn, "isClearCameraBtn", 20},
    {&GameData::isClearBlock, "isClearBlock", 21},
    {&GameData::isClearSetBlock, "isClearSetBlock", 22},
    {&GameData::isClearMecha, "isClearMecha", 23},
    {&GameData::isClearGravity, "isClearGravity", 25},
    {&GameData::isClearSuit, "isClearSuit", 26},
    {&GameData::isClearAntena, "isClearAntena", 28},
    {&GameData::isClearWorldBtn, "isClearWorldBtn", 29},
    {&GameData::isClearDollBtn, "isClearDollBtn", 31},
    {&GameData::isClearAntenaBtn, "isClearAntenaBtn", 32},
    {&GameData::isClearSDCard, "isClearSDCard", 33},
    {&GameData::isClearTablet1, "isClearTablet1", 34},
    {&GameData::isClearDoor4Btn, "isClearDoor4Btn", 35},
    {&GameData::isClearHandle, "isClearHandle", 36},
    {&GameData::isClearHoroBtn, "isClearHoroBtn", 37},
    {&GameData::isClearRingStar, "isClearRingStar", 38},
    {&GameData::isClearBattery, "isClearBattery", 39},
    {&GameData::isClearTablet2, "isClearTablet2", 40},
};

void HintGame::SolveBefore(int progress) {
  // For progress 12 this sets the rows numbered 1 to 10. Flags are only set and never cleared, so
  // going back to a lower number needs a fresh record first. The save makes the state survive a
  // Restart.
  for (const ChainRow& r : kChain)
    if (r.number < progress) rec().*r.flag = true;
  SaveLoadSystem::Instance().Save();
}

class HintPanelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The game goes first, while the sources it may ask are still in place. The two sources are
    // global, so one left set would reach into the next test.
    game.reset();
    hints::SetInterfaceLangSource(nullptr);
    hints::SetHintDebugSource(nullptr);
  }
  // The returned reference is valid until the next Start or game.reset(). The explicit reset
  // matters: the assignment alone would build the new game before it destroyed the old one.
  HintGame& Start(const HintSetup& s = {}) {
    game.reset();  // one run at a time: the managers are single instances
    game = std::make_unique<HintGame>(shelltest::FreshDir("hints"), s);
    return *game;
  }
  std::unique_ptr<HintGame> game;
};

const std::string kPlaceholderEn = "This hint is not written yet.";

// ------------------------------------------------------------------ progress

TEST(HintProgress, FirstUnsolvedPuzzleOfTheChain) {
  // Solved: every row but one; the panel points at that one, whatever follows it.
  for (size_t i = 0; i < kChain.size(); ++i) {
    SCOPED_TRACE(kChain[i].name);
    GameData g;
    for (const ChainRow& r : kChain) g.*r.flag = true;
    // The later flags are all set, so a search from the end or a count of solved puzzles would
    // give a wrong number here. Only the first gap in the chain gives the expected one.
    g.*kChain[i].flag = false;
    EXPECT_EQ(HintManager::ProgressFor(g), kChain[i].number);
    // And as play goes: everything before it solved, nothing after.
    GameData play;
    for (size_t k = 0; k < i; ++k) play.*kChain[k].flag = true;
    EXPECT_EQ(HintManager::ProgressFor(play), kChain[i].number);
  }
  GameData all;
  for (const ChainRow& r : kChain) all.*r.flag = true;
  // One past the last number, 40. The hint lists thus need 42 entries, 0 to 41.
  EXPECT_EQ(HintManager::ProgressFor(all), 41);

  // Flags outside the chain are not consulted.
  GameData others;
  others.isClearPutPie = others.isClearWindowStar = others.isClearCard = others.isClearPutBox = true;
  others.isClearCamera = others.isClearWrench = others.isClearDoll = others.isClearAll = true;
  // Eight flags are set, yet the answer is still the first puzzle, since none of them has a row in
  // kChain.
  EXPECT_EQ(HintManager::ProgressFor(others), 1);
  all.isClearAll = false;
  all.isClearCard = false;
  EXPECT_EQ(HintManager::ProgressFor(all), 41);
}

TEST(HintProgress, FirstDollNotFoundInTheBonusStage) {
  const std::string s0 = "s" + std::string(20, '0');
  // Character n of the status stands for doll n, and character 0 is the marker. In "s1101..." the
  // first zero after the marker is at position 3, so doll 3 is expected, whatever the later dolls
  // say.
  const struct {
    std::string status;
    int expected;
  } cases[] = {
      {s0, 1},
      {"s111" + std::string(17, '0'), 4},
      {"s1101" + std::string(16, '1'), 3},
      {"s" + std::string(19, '1') + "0", 20},
      {"s" + std::string(20, '1'), 1},           // all found: back to the first
      {"s11", 1},                                // damaged: too short
      {"", 1},
      {"s" + std::string(25, '1') + "0", 1},     // damaged: never past the twentieth doll
      {"0" + std::string(20, '1'), 1},           // the marker position is not a doll
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    GameData g;
    g.isOmake = true;
    g.OmakeStatus = c.status;
    EXPECT_EQ(HintManager::ProgressFor(g), c.expected);
  }
  // The bonus stage ignores the chain, and the main game ignores the dolls.
  GameData g;
  g.isOmake = true;
  g.OmakeStatus = "s1111" + std::string(16, '0');
  // The status has ones at 1 to 4, so doll 5 is next. With isOmake off, the same record falls back
  // to the chain, where nothing is solved, and gives 1.
  EXPECT_EQ(HintManager::ProgressFor(g), 5);
  g.isOmake = false;
  EXPECT_EQ(HintManager::ProgressFor(g), 1);
}

TEST(HintRepl, DoubleHashBecomesAQuote) {
  // Pairs are taken from the left and do not overlap: "###" becomes a quote and one left-over
  // hash, "####" becomes two quotes. A single hash, spaces and a written backslash-n pass through
  // unchanged.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Press ##OK## twice", "Press \"OK\" twice"},
      {"###", "\"#"},
      {"####", "\"\""},
      {"#a#", "#a#"},
      {"", ""},
      {"  spaces kept  ", "  spaces kept  "},
      {"「##星##」", "「\"星\"」"},
      {"\\n stays", "\\n stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(HintManager::Repl(c.in), c.out) << c.in;
}

// ------------------------------------------------------------------ hint files

class HintFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = shelltest::FreshDir("hintfiles");
    // The loader is a single instance that remembers its records and the warnings it has given. A
    // reset before and after each test keeps both from leaking into the next one.
    HintLoad::ResetInstance();
  }
  void TearDown() override { HintLoad::ResetInstance(); }
  void Put(const char* file, const std::string& text) { WriteText(dir / "04_Hint" / file, text); }
  fs::path dir;
};

TEST_F(HintFileTest, ShortListGivesEmptyHintsWithOneWarningPerEntry) {
  // Three entries per list make 0, 1 and 2 valid, so index 7 is past the end and -1 is before the
  // start.
  Put("HintData1.json", MakeHintFile(3));
  Put("HintData2.json", MakeHintFile(21));
  lr::Resources res(dir.string());
  HintLoad& h = HintLoad::Instance();
  h.Load(res);
  EXPECT_EQ(h.Entry(h.hintData1, "en", 1, 2), "en-1-2");
  ::testing::internal::CaptureStderr();
  // Fifteen lookups of three different missing entries. Exactly three lines are expected, so a
  // warning is tied to the list and the index and not to the call.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.Entry(h.hintData1, "en", 1, 7), "");
    EXPECT_EQ(h.Entry(h.hintData1, "ja", 3, 7), "");
    EXPECT_EQ(h.Entry(h.hintData1, "en", 1, -1), "");
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Count(err, "\n"), 3u) << err;
  EXPECT_EQ(Count(err, "04_Hint/HintData1: en.hint1 has no entry 7 (it has 3)"), 1u) << err;
  EXPECT_EQ(Count(err, "ja.hint3 has no entry 7"), 1u) << err;
  // A language that is not in the files at all reads as empty, too.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(h.Entry(h.hintData2, "fr", 1, 1), "");
  // The same lookup a second time must stay silent, which leaves one line for the two calls.
  EXPECT_EQ(h.Entry(h.hintData2, "fr", 1, 1), "");
  EXPECT_EQ(Count(::testing::internal::GetCapturedStderr(), "\n"), 1u);
}

TEST_F(HintFileTest, DamagedFilesAreNamedAndLeaveTheRecordsAsTheyWere) {
  HintData d;
  // Filled beforehand, so that the check at the end of the loop can tell a record left alone from
  // one that was cleared or partly overwritten.
  d.en.hint1 = {"", "kept"};
  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"{\"ja\": {\"hint1\": [\"a\"", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2]", "expected an object"},
      {"\"text\"", "expected an object"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    ::testing::internal::CaptureStderr();
    // False is for text that cannot be used as a whole. A wrong member inside a valid object is
    // handled more mildly, as the next test shows.
    EXPECT_FALSE(HintLoad::ParseInto(b.text, d, "04_Hint/HintData1"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hints: 04_Hint/HintData1: "), std::string::npos) << err;
    EXPECT_NE(err.find(b.message), std::string::npos) << err;
    EXPECT_EQ(d.en.hint1, (std::vector<std::string>{"", "kept"}));
  }
}

TEST_F(HintFileTest, MembersOfTheWrongShapeAreSkippedAndTheRestIsRead) {
  // Old values stand in the lists that the text gets wrong or leaves out. They must still be there
  // afterwards, while the good members replace theirs.
  HintData d;
  d.ja.hint1 = {"", "old ja"};
  d.en.hint1 = {"", "old en"};
  d.ko.hint3 = {"", "old ko"};
  const std::string text =
      R"({"ja": 5, "en": {"hint1": "not a list", "hint2": ["", 3, "two"]},)"
      R"( "zh_CN": {"hint1": ["", "新"]}, "fr": {"hint1": ["x"]}})";
  ::testing::internal::CaptureStderr();
  // The text starts with a byte order mark, which must not count as damage. The result is true
  // although three members are reported, because the rest could be used.
  EXPECT_TRUE(HintLoad::ParseInto("\xEF\xBB\xBF" + text, d, "label"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("member 'ja': expected an object"), std::string::npos) << err;
  EXPECT_NE(err.find("member 'en.hint1': expected a list"), std::string::npos) << err;
  EXPECT_NE(err.find("member 'en.hint2' entry 1: expected a text, found number"), std::string::npos) << err;
  EXPECT_EQ(d.ja.hint1, (std::vector<std::string>{"", "old ja"}));
  EXPECT_EQ(d.en.hint1, (std::vector<std::string>{"", "old en"}));
  // The number at position 1 becomes an empty text instead of being dropped. Otherwise "two" would
  // slide from index 2 to 1 and belong to another progress number.
  EXPECT_EQ(d.en.hint2, (std::vector<std::string>{"", "", "two"}));
  EXPECT_EQ(d.zh_CN.hint1, (std::vector<std::string>{"", "新"}));
  EXPECT_EQ(d.ko.hint3, (std::vector<std::string>{"", "old ko"}));  // absent: unchanged
}

TEST_F(HintFileTest, LoadReadsBothFilesIntoTheSameRecords) {
  Put("HintData1.json", MakeHintFile(42));
  Put("HintData2.json", MakeHintFile(21, [](Json& j) { j.erase("ko"); }));
  lr::Resources res(dir.string());
  HintLoad& h = HintLoad::Instance();
  // The address is compared after the second load: the records are refilled in place, so a
  // reference taken earlier stays good.
  const HintData* main = &h.hintData1;
  h.hintData2.ko.hint1 = {"", "before"};
  h.Load(res);
  EXPECT_EQ(h.hintData1.ja.hint2[41], "ja-2-41");
  EXPECT_EQ(h.hintData1.ko.hint4[41], "ko-4-41");
  EXPECT_EQ(h.hintData2.en.hint3[20], "en-3-20");
  // The second file has no "ko" member, so the list set before the load is kept and not emptied.
  EXPECT_EQ(h.hintData2.ko.hint1, (std::vector<std::string>{"", "before"}));
  h.Load(res);
  EXPECT_EQ(&h.hintData1, main);
  // Still 42 and not 84: loading again replaces the lists instead of adding to them.
  EXPECT_EQ(h.hintData1.ja.hint2.size(), 42u);
}

TEST_F(HintFileTest, MissingFilesAreNamedAndGiveEmptyHints) {
  lr::Resources res(dir.string());
  ::testing::internal::CaptureStderr();
  HintLoad& h = HintLoad::Instance();
  h.Load(res);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("hints: 04_Hint/HintData1: cannot read the hint file"), std::string::npos) << err;
  EXPECT_NE(err.find("hints: 04_Hint/HintData2: cannot read the hint file"), std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  // Looking into a list that was never filled gives an empty text, so callers need no check of
  // their own for a missing file.
  EXPECT_EQ(h.Entry(h.hintData1, "ja", 1, 1), "");
  ::testing::internal::GetCapturedStderr();
}

// ------------------------------------------------------------------ the generator

// The hint files the game loads are what the generator makes of today's sources.
TEST(HintGenerator, BuiltFilesMatchTheirSources) {
  const fs::path sources = fs::path(LOCKROOM_SRC) / "assets";
  const fs::path assets = fs::path(LOCKROOM_TEST_ASSETS);
  const struct {
    const char* source;
    int count;
  } files[] = {{"HintData1.json", 41}, {"HintData2.json", 20}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.source);
    gen_hints::Result r = gen_hints::Build(ReadText(sources / "hint_src" / f.source), f.source);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(ReadText(assets / (r.output + ".json")), r.text) ;
    // Every progress number has text in every language, and the game reads it back.
    HintData d;
    ASSERT_TRUE(HintLoad::ParseInto(r.text, d, f.source));
    for (const char* lang : {"ja", "en", "zh_CN", "ko"})
      for (auto* list : {&d.Lang(lang)->hint1, &d.Lang(lang)->hint2, &d.Lang(lang)->hint3}) {
        ASSERT_EQ(list->size(), size_t(f.count) + 1) << lang;
        EXPECT_EQ((*list)[0], "");
        for (int p = 1; p <= f.count; ++p) EXPECT_FALSE((*list)[size_t(p)].empty()) << lang << " " << p;
      }
  }
}

TEST(HintGenerator, SourcesAreCheckedAndQuotesStoredAsHashes) {
  const std::string ph = R"("placeholder": {"ja": "まだ書かれていないヒント", "en": "not yet", "zh_CN": "未写", "ko": "아직"})";
  auto source = [&](const std::string& entries) {
    return R"({"output": "04_Hint/T", "count": 2, )" + ph + R"(, "entries": [)" + entries + "]}";
  };
  // A valid but unwritten second entry. The sources below declare a count of 2, so adding it keeps
  // "entry 2: missing" from joining the fault that a case is about.
  const std::string e2 = R"({"no": 2, "ja": [], "en": [], "zh_CN": [], "ko": []})";

  gen_hints::Result ok = gen_hints::Build(
      source(R"({"no": 1, "for": "x", "ja": ["「扉」を押してみよう", "ボタンは二つあるようです", ""],)"
             R"( "en": ["Press \"Door\"", "There are two buttons", ""], "zh_CN": ["按下门", "有两个按钮", ""],)"
             R"( "ko": ["문을 누르세요", "버튼이 두 개 있습니다", ""]}, )" + e2),
      "t");
  ASSERT_TRUE(ok.ok()) << ok.errors.front();
  HintData d;
  ASSERT_TRUE(HintLoad::ParseInto(ok.text, d, "t"));
  // A quote is stored as ## in the generated file, and Repl turns it back for display. The two
  // checks together cover the round trip.
  EXPECT_EQ(d.en.hint1[1], "Press ##Door##");
  EXPECT_EQ(HintManager::Repl(d.en.hint1[1]), "Press \"Door\"");
  EXPECT_EQ(d.en.hint3[1], "");          // no third level
  EXPECT_EQ(d.en.hint1[2], "not yet");   // not written: placeholder
  // The placeholder stands in for the first level alone; an unwritten entry has no text at the
  // fourth.
  EXPECT_EQ(d.ja.hint4[2], "");

  const struct {
    std::string entries;
    const char* error;
  } bad[] = {
      {R"({"no": 1, "ja": [], "en": [], "zh_CN": [], "ko": []})", "entry 2: missing"},
      {R"({"no": 1, "ja": []}, {"no": 1, "ja": []}, )" + e2, "entry 1: given twice"},
      {R"({"no": 3, "ja": []}, )" + e2, "must be 1 to 2"},
      {R"({"no": 1, "jp": []}, )" + e2, "unknown member \"jp\""},
      {R"({"no": 1, "ja": ["", "x", "y"]}, )" + e2, "level 1 in \"ja\" is empty"},
      {R"({"no": 1, "ja": ["はい", "短い"]}, )" + e2, "Japanese level 2 is too short"},
      {R"({"no": 1, "ja": ["はい", "", ""]}, )" + e2, "level 2 is given in \"en\" but does not exist in Japanese"},
      {R"({"no": 1, "en": ["a", ""]}, )" + e2, "level 2 is empty in \"en\" but exists in Japanese"},
      {R"({"no": 1, "ko": [1]}, )" + e2, "level 1 must be a text"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.entries);
    gen_hints::Result r = gen_hints::Build(source(b.entries), "t");
    ASSERT_FALSE(r.ok());
    bool found = false;
    // One bad source can lead to several messages, so it is enough that one of them contains the
    // expected part.
    for (auto& e : r.errors) found = found || e.find(b.error) != std::string::npos;
    EXPECT_TRUE(found) << r.errors.front();
  }
  // An output path that climbs out of the assets folder is refused.
  EXPECT_FALSE(gen_hints::Build(R"({"output": "../x", "count": 1, )" + ph + R"(, "entries": []})", "t").ok());
}

// ------------------------------------------------------------------ the panel

TEST_F(HintPanelTest, FreshGameRevealsLevelsInOrderAndStoresEachAtOnce) {
  HintGame& g = Start();
  g.Cmd("get events");
  g.Sounds();
  g.Open();
  Json h = g.Hint();
  EXPECT_TRUE(h["open"].get<bool>());
  EXPECT_EQ(h["progress"], 1);
  EXPECT_EQ(h["levels"], "0000");
  EXPECT_EQ(h["covers"], Json::array({true, true, true}));
  EXPECT_EQ(h["revealed"], Json::array({false, false, false}));
  EXPECT_EQ(h["sections"], Json::array({true, false, false}));
  {
    // The first stage's text as the game's hint file holds it (written or placeholder).
    std::ifstream in(fs::path(LOCKROOM_TEST_ASSETS) / "04_Hint/HintData1.json");
    EXPECT_EQ(h["texts"][0], Json::parse(in)["en"]["hint1"][1]);
  }

  const struct {
    const char* button;
    const char* stored;
    Json revealed, covers, sections;
  } steps[] = {
      {"BtnAds1", "1000", {true, false, false}, {false, true, true}, {true, true, false}},
      {"BtnAds2", "1100", {true, true, false}, {false, false, true}, {true, true, true}},
      {"BtnAds3", "1110", {true, true, true}, {false, false, false}, {true, true, true}},
  };
  int level = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button);
    ++level;
    g.Press(s.button);
    h = g.Hint();
    EXPECT_EQ(h["revealed"], s.revealed);
    EXPECT_EQ(h["covers"], s.covers);
    EXPECT_EQ(h["sections"], s.sections);
    EXPECT_EQ(h["countWatch"], level);
    EXPECT_EQ(g.rec().HintFlgArray1[1], s.stored);
    EXPECT_EQ(FileRecord(g.data())["HintFlgArray1"][1], s.stored);  // on disk before the next tap
    auto ev = g.Events("Hint_Main");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (Json{{"Step", 1}, {"HintLvl", level}}));
  }
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{});  // reveals are silent
  EXPECT_EQ(g.Events("Hint_Omake").size(), 0u);
  // Only this progress number's entry changed.
  Json arr = FileRecord(g.data())["HintFlgArray1"];
  EXPECT_EQ(arr.size(), 51u);
  EXPECT_EQ(arr[0], "0");
  EXPECT_EQ(arr[2], "0000");
  EXPECT_EQ(h["answerPicture"], nullptr);  // progress 1 has no answer picture
}

TEST_F(HintPanelTest, EverySectionFitsAboveTheBackButtonOnEveryScreenShape) {
  const struct {
    int w, h;
  } screens[] = {{750, 1334}, {1080, 1920}, {1125, 2436}, {1536, 2048}, {640, 1136}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    // Progress 6 with a picture in place puts the most into the panel: three revealed texts and
    // the answer picture below the third.
    HintGame& g = Start({.screenW = sc.w, .screenH = sc.h, .answerPictures = {6}});
    g.SolveBefore(6);
    g.Open();
    for (const char* b : {"BtnAds1", "BtnAds2", "BtnAds3"}) g.Press(b);  // taps land on every button
    ASSERT_NE(g.Hint()["answerPicture"], nullptr);
    auto rect = [&](const char* name) { return g.Cmd(std::string("get ui ") + name)["value"]["screenRect"]; };
    const Json back = rect("BtnHint_Back");
    float top = 0;
    for (const char* name : {"HintHeader", "Hint1", "Hint2", "Hint3"}) {
      const Json r = rect(name);
      EXPECT_GE(r[0].get<float>(), 0) << name;
      EXPECT_LE(r[0].get<float>() + r[2].get<float>(), float(sc.w)) << name;
      // A rectangle is left, top, width, height. top carries the lower edge of the previous
      // section, so each one has to start where the one above ends or further down.
      EXPECT_GE(r[1].get<float>(), top) << name << " overlaps the one above";
      top = r[1].get<float>() + r[3].get<float>();
    }
    EXPECT_LT(top, back[1].get<float>()) << "the last section runs under the back button";
    EXPECT_LE(back[1].get<float>() + back[3].get<float>(), float(sc.h));
    // The backdrop covers the whole screen, so nothing of the room shows through.
    const Json bd = rect("HintBackdrop");
    EXPECT_LE(bd[1].get<float>(), 0);
    EXPECT_GE(bd[1].get<float>() + bd[3].get<float>(), float(sc.h));
  }
}

// The header's "?" mark and its word read as one title centred over the panel, with a gap
// between them, on every screen shape and in every language (its word and face).
TEST_F(HintPanelTest, HeaderMarkAndWordAreCentredTogether) {
  std::string err;
  auto font = lr::Font::Load("", &err);
  ASSERT_TRUE(font) << err;
  const struct {
    int languageNo;
    const char* word;
    int face;
  } langs[] = {{2, "HINT", 0}, {1, "ヒント", 0}, {3, "提示", 2}, {4, "힌트", 1}};
  for (const auto& l : langs)
  for (auto [w, h] : {std::pair{750, 1334}, std::pair{1125, 2436}, std::pair{1536, 2048}, std::pair{360, 640}}) {
    SCOPED_TRACE(std::string(l.word) + " " + std::to_string(w) + "x" + std::to_string(h));
    HintGame& g = Start({.screenW = w, .screenH = h, .languageNo = l.languageNo});
    g.Open();
    g.Cmd("frames 1");  // the title's words are put in as it starts
    auto rect = [&](const char* name) { return g.Cmd(std::string("get ui ") + name)["value"]["screenRect"]; };
    EXPECT_EQ(g.Cmd("get ui HintTitle")["value"]["text"], l.word);
    const Json header = rect("HintHeader"), lamp = rect("HintLamp"), title = rect("HintTitle");
    const float scale = lamp[2].get<float>() / 64;
    const float word = font->Layout(l.word, l.face, 56 * scale, 1e6f, 1e6f, 4, false).width;
    const float left = lamp[0].get<float>(), right = title[0].get<float>() + title[2].get<float>() / 2 + word / 2;
    const float middle = header[0].get<float>() + header[2].get<float>() / 2;
    EXPECT_NEAR((left + right) / 2, middle, 2 * scale) << "the pair runs from " << left << " to " << right;
    const float gap = title[0].get<float>() + title[2].get<float>() / 2 - word / 2 - (left + lamp[2].get<float>());
    EXPECT_GE(gap, 8 * scale);
    EXPECT_LE(gap, 28 * scale);
    game.reset();
  }
}

TEST_F(HintPanelTest, AnyRevealButtonOpensTheNextLevel) {
  HintGame& g = Start();
  g.SolveBefore(12);
  g.Open();
  EXPECT_EQ(g.Hint()["progress"], 12);
  // The level-3 button (reached only once its section shows) still reveals in order.
  g.hm().BtnAds3->OnPointerClick();
  EXPECT_EQ(g.Hint()["revealed"], Json::array({true, false, false}));
  EXPECT_EQ(g.rec().HintFlgArray1[12], "1000");
  g.hm().BtnAds1->OnPointerClick();
  EXPECT_EQ(g.rec().HintFlgArray1[12], "1100");
  EXPECT_EQ(g.Hint()["revealed"], Json::array({true, true, false}));
}

TEST_F(HintPanelTest, ReopenAndRestartShowTheStoredLevels) {
  HintGame& g = Start();
  g.SolveBefore(12);
  g.Open();
  g.Press("BtnAds1");
  g.Press("BtnAds2");
  g.Close();
  Json h = g.Hint();
  EXPECT_EQ(h["covers"], Json::array({true, true, true}));
  EXPECT_EQ(h["revealed"], Json::array({false, false, false}));
  EXPECT_EQ(h["sections"], Json::array({false, false, false}));

  // The first pass reopens the panel in the same run, the second after a restart. Both must show
  // the same, which for the second pass proves that the levels came from the save file.
  for (const char* when : {"reopened", "restarted"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "restarted") g.Restart();
    g.Cmd("get events");
    g.Open();
    h = g.Hint();
    EXPECT_EQ(h["progress"], 12);
    EXPECT_EQ(h["levels"], "1100");
    EXPECT_EQ(h["revealed"], Json::array({true, true, false}));
    EXPECT_EQ(h["covers"], Json::array({false, false, true}));
    EXPECT_EQ(h["sections"], Json::array({true, true, true}));
    EXPECT_EQ(g.Events("Hint_Main").size(), 0u);  // showing stored levels reports nothing
    g.Close();
  }
  // Solving the puzzle moves the panel on; the old levels stay stored.
  g.rec().isClearDoor1 = true;
  // Flag isClearDoor1 belongs to number 12 and the next row of the chain has 14, so the panel
  // moves on by two.
  g.Open();
  EXPECT_EQ(g.Hint()["progress"], 14);
  EXPECT_EQ(g.Hint()["revealed"], Json::array({false, false, false}));
  EXPECT_EQ(g.rec().HintFlgArray1[12], "1100");
}

TEST_F(HintPanelTest, AnswerPictureShowsWithLevelThreeOfItsStages) {
  // Files exist for 6, 7 and 9 but not for 8. A picture is shown only when the record lists the
  // stage and the file is there, and the cases cover each half failing alone.
  HintGame& g = Start({.answerPictures = {6, 7, 9}});
  const struct {
    int progress;
    std::vector<int> imgArr;  // empty: the record's default
    bool shown;
  } cases[] = {
      {6, {}, true},     // a stage with a picture
      {7, {}, false},    // not a picture stage, although a file exists
      {8, {}, false},    // a picture stage whose picture is not drawn yet
      {7, {7}, true},    // the record decides which stages have one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    // The cases do not run in rising order of progress, and SolveBefore never clears a flag.
    // Without a fresh record the last case would stay at 8 instead of going back to 7.
    g.rec() = GameData{};
    if (!c.imgArr.empty()) g.rec().HintImgArr = c.imgArr;
    g.SolveBefore(c.progress);
    g.Open();
    ASSERT_EQ(g.Hint()["progress"], c.progress);
    g.Press("BtnAds1");
    g.Press("BtnAds2");
    EXPECT_EQ(g.Hint()["answerPicture"], nullptr);  // not before level 3
    g.Press("BtnAds3");
    Json h = g.Hint();
    EXPECT_EQ(h["revealed"], Json::array({true, true, true}));
    if (c.shown)
      EXPECT_EQ(h["answerPicture"], "04_Hint/ImgAnswer/" + std::to_string(c.progress));
    else
      EXPECT_EQ(h["answerPicture"], nullptr);
    // Checks the element on the screen as well as the value the panel reports, so that the two
    // cannot drift apart.
    EXPECT_EQ(g.Cmd("get ui ImgHint3")["value"]["visible"], c.shown);
    g.Close();
    EXPECT_FALSE(g.Cmd("get ui ImgHint3")["value"]["visible"].get<bool>());
    // Reopening with "1110" stored shows it again.
    g.Open();
    EXPECT_EQ(g.Cmd("get ui ImgHint3")["value"]["visible"], c.shown);
    g.Close();
  }
}

TEST_F(HintPanelTest, BonusStageUsesItsOwnTextsLevelsAndNoPictures) {
  HintGame& g = Start({.omake = MakeHintFile(21), .answerPictures = {4}});
  g.rec().isOmake = true;
  g.rec().OmakeStatus = "s111" + std::string(17, '0');
  // Two levels are stored beforehand, so the one tap below has to open the third and report it as
  // level 3.
  g.rec().HintFlgArray2[4] = "1100";
  g.Cmd("get events");
  g.Open();
  Json h = g.Hint();
  EXPECT_EQ(h["progress"], 4);
  EXPECT_TRUE(h["omake"].get<bool>());
  EXPECT_EQ(h["texts"], Json::array({"en-1-4", "en-2-4", "en-3-4"}));
  EXPECT_EQ(h["revealed"], Json::array({true, true, false}));
  g.Press("BtnAds3");
  EXPECT_EQ(g.rec().HintFlgArray2[4], "1110");
  EXPECT_EQ(FileRecord(g.data())["HintFlgArray2"][4], "1110");
  // Both stages can have a progress number 4. The main game's entry must stay untouched when the
  // bonus stage stores its own.
  EXPECT_EQ(g.rec().HintFlgArray1[4], "0000");
  EXPECT_EQ(g.Events("Hint_Omake"), std::vector<Json>{(Json{{"Step", 4}, {"HintLvl", 3}})});
  EXPECT_EQ(g.Hint()["answerPicture"], nullptr);
  EXPECT_FALSE(g.Hint()["answerStage"].get<bool>());
}

TEST_F(HintPanelTest, TheJapaneseTextDecidesWhetherALevelExists) {
  // Level 2 of progress 1 is too short in Japanese; English has a long one.
  HintGame& g = Start({.main = MakeHintFile(42, [](Json& j) {
    j["ja"]["hint2"][1] = "短い";
    j["ja"]["hint3"][2] = "五文字まで";  // exactly five characters: no level 3
  })});
  g.Open();
  g.Press("BtnAds1");
  EXPECT_EQ(g.Hint()["sections"], Json::array({true, false, false}));
  // The English text is still loaded for the closed section. It is the length of the Japanese one
  // that keeps it shut.
  EXPECT_EQ(g.Hint()["texts"][1], "en-2-1");
  g.Close();
  g.rec().isClearLRBtn = true;
  g.Open();
  g.Press("BtnAds1");
  EXPECT_EQ(g.Hint()["sections"], Json::array({true, true, false}));
  g.Press("BtnAds2");
  EXPECT_EQ(g.Hint()["sections"], Json::array({true, true, false}));
  // The third section never opened, so its button cannot be pressed and the command answers with
  // ok = false.
  EXPECT_EQ(g.Cmd("press BtnAds3", false)["ok"], false);  // nothing left to reveal
}

TEST_F(HintPanelTest, TextsCaptionsAndButtonsFollowTheInterfaceLanguage) {
  const std::string file = MakeHintFile(42, [](Json& j) { j["en"]["hint1"][1] = "Press ##OK##"; });
  const struct {
    int systemLang, languageNo;
    const char* text;
    const char* caption;  // the word before the level number, with its space
    const char* button;
    int face;  // font face of the texts, captions and labels
  } cases[] = {
      {22, -1, "ja-1-1", "ヒント", "02_UI/HintBtn2_ja", 0},
      {10, -1, "Press \"OK\"", "Hint ", "02_UI/HintBtn2_other", 0},
      {6, -1, "zh_CN-1-1", "提示 ", "02_UI/HintBtn2_ch", 2},
      {40, -1, "zh_CN-1-1", "提示 ", "02_UI/HintBtn2_ch", 2},
      {23, -1, "ko-1-1", "힌트 ", "02_UI/HintBtn2_ko", 1},
      {41, -1, "Press \"OK\"", "Hint ", "02_UI/HintBtn2_other", 3},  // Traditional Chinese: its own face
      {14, -1, "Press \"OK\"", "Hint ", "02_UI/HintBtn2_other", 0},  // French
      {22, 3, "zh_CN-1-1", "提示 ", "02_UI/HintBtn2_ch", 2},         // forced Chinese
      {10, 1, "ja-1-1", "ヒント", "02_UI/HintBtn2_ja", 0},
      {10, 4, "ko-1-1", "힌트 ", "02_UI/HintBtn2_ko", 1},
      {22, 2, "Press \"OK\"", "Hint ", "02_UI/HintBtn2_other", 0},   // any other setting: English
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.systemLang) + " / " + std::to_string(c.languageNo));
    HintGame& g = Start({.systemLang = c.systemLang, .languageNo = c.languageNo, .main = file});
    g.Open();
    Json h = g.Hint();
    EXPECT_EQ(h["texts"][0], c.text);
    const std::string word = c.caption;
    EXPECT_EQ(h["captions"], Json::array({word + "1", word + "2", word + "3"}));
    for (const char* b : {"BtnAds1", "BtnAds2", "BtnAds3"}) EXPECT_EQ(g.Cmd(std::string("get ui ") + b)["value"]["sprite"], c.button);
    // The language is the language manager's choice, and so is the face.
    EXPECT_EQ(h["lang"], hints::HintLangKey(LocalizeManager::CurrentLang()));
    for (lr::Text* t : {g.hm().HintTxt1, g.hm().HintTxt3, g.hm().HintTXTs[0], g.hm().BtnAdsLabels[0], g.hm().BackLabel})
      EXPECT_EQ(t->face, c.face);
    game.reset();
  }
  // Another language source can take over the choice.
  hints::SetInterfaceLangSource([] { return 23; });
  HintGame& g = Start({.main = file});
  g.Open();
  EXPECT_EQ(g.Hint()["texts"][0], "ko-1-1");
}

// A hint text far longer than its box shows only the lines inside the box: the panel draws
// it clipped, and what is drawn stays inside the box on the narrow phone.
TEST_F(HintPanelTest, AnOverLongHintTextIsClippedToItsBox) {
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "turn the wheel again ";
  HintGame& g = Start({.screenW = 360, .screenH = 640, .main = MakeHintFile(42, [&](Json& j) { j["en"]["hint1"][1] = longText; })});
  g.Open();
  g.Press("BtnAds1");
  g.Cmd("frames 1");
  std::string err;
  auto font = lr::Font::Load("", &err);
  ASSERT_TRUE(font) << err;
  lr::FrameDraw fd;
  g.engine().BuildFrame(fd);
  const lr::DrawUI* drawn = nullptr;
  for (const lr::DrawUI& d : fd.ui)
    if (d.kind == lr::DrawUI::Text && d.text.find("turn the wheel again turn") != std::string::npos) drawn = &d;
  ASSERT_NE(drawn, nullptr) << "the hint text is not drawn";
  EXPECT_TRUE(drawn->clip);
  const lr::TextLayout lay = font->Layout(drawn->text, drawn->face, drawn->fontPx, drawn->w, drawn->h, drawn->align,
                                          drawn->wrap, drawn->lineSpacing);
  EXPECT_GT(lay.height, drawn->h * 2) << "the text is longer than its box";
  int shown = 0;
  for (const lr::GlyphQuad& q : lay.quads) {
    if (!lay.LineInside(q.line, drawn->h)) continue;
    ++shown;
    EXPECT_GE(q.y0, -2.0f);
    EXPECT_LE(q.y1, drawn->h + 2.0f) << "a glyph below the box";
  }
  EXPECT_GT(shown, 20) << "the first lines still show";
  EXPECT_LT(shown, int(lay.quads.size()) / 2);
}

TEST_F(HintPanelTest, RevealButtonsFallBackToALabelWithoutTheirPicture) {
  for (const char* pic : {"<none>", "<some>"}) {
    SCOPED_TRACE(pic);
    const bool present = std::string(pic) == "<some>";
    HintGame& g = Start({.systemLang = 22, .buttonPicture = pic});
    g.Open();
    // The sprite's name is set whether or not the file exists. The label is the fallback, visible
    // only when the picture is absent, so a button never shows both.
    Json b = g.Cmd("get ui BtnAds1")["value"];
    EXPECT_EQ(b["sprite"], "02_UI/HintBtn2_ja");
    EXPECT_EQ(g.Cmd("get ui BtnAdsLabel1")["value"]["visible"], !present);
    EXPECT_EQ(g.Cmd("get ui BtnAdsLabel1")["value"]["text"], "ヒントを見る");
    g.Press("BtnAds1");  // works either way
    EXPECT_EQ(g.rec().HintFlgArray1[1], "1000");
    game.reset();
  }
}

TEST_F(HintPanelTest, DebugSwitchShowsEveryLevelAndStoresNothing) {
  HintGame& g = Start({.answerPictures = {6}});
  ASSERT_NE(DebugManager::Instance, nullptr);
  // Set before Open, because the levels to show are worked out when the panel opens.
  DebugManager::Instance->HintDebug = true;  // the scene's switch
  g.SolveBefore(6);
  g.Open();
  Json h = g.Hint();
  EXPECT_EQ(h["levels"], "1111");
  EXPECT_EQ(h["revealed"], Json::array({true, true, true}));
  EXPECT_EQ(h["covers"], Json::array({false, false, false}));
  EXPECT_EQ(h["answerPicture"], "04_Hint/ImgAnswer/6");
  // The switch changes what is shown, not what is stored: the file still has no level revealed for
  // this puzzle.
  EXPECT_EQ(FileRecord(g.data())["HintFlgArray1"][6], "0000");
  // A reveal past the last level (reachable only by code) keeps everything shown.
  g.hm().TapAds();
  // Nothing is left to open at this point, so the call is expected to store four ones and leave
  // the display as it was, without running past the end of the string.
  EXPECT_EQ(g.rec().HintFlgArray1[6], "1111");
  EXPECT_EQ(g.Hint()["revealed"], Json::array({true, true, true}));
}

TEST_F(HintPanelTest, ShortHintFileShowsEmptyHintsAndWarnsOncePerEntry) {
  // A pointer, because the game must be started while the error output is being captured and is
  // still needed after that block.
  HintGame* g = nullptr;
  ::testing::internal::CaptureStderr();
  g = &Start({.main = MakeHintFile(4), .omake = "{\"ja\": [oops"});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("hints: 04_Hint/HintData2: not valid JSON"), std::string::npos) << err;

  // Progress 5 lies just past the end of lists that hold entries 0 to 3, so each text the panel
  // asks for is missing.
  g->SolveBefore(5);
  ::testing::internal::CaptureStderr();
  // Opening twice and stepping 30 frames asks for the same missing entries again and again. The
  // counts below must still be 1.
  for (int i = 0; i < 2; ++i) {
    g->Open();
    EXPECT_EQ(g->Hint()["texts"], Json::array({"", "", ""}));
    if (i == 0) g->Press("BtnAds1");
    g->app().Step(30);
    g->Close();
  }
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Count(err, "en.hint1 has no entry 5 (it has 4)"), 1u) << err;
  EXPECT_EQ(Count(err, "en.hint3 has no entry 5"), 1u) << err;
  EXPECT_EQ(Count(err, "ja.hint2 has no entry 5"), 1u) << err;
  // A reveal is still stored; the missing level-2 text keeps its section closed.
  EXPECT_EQ(g->rec().HintFlgArray1[5], "1000");
  g->Open();
  // The first level counts as revealed, but the second section needs a Japanese text of some
  // length and gets an empty one, so it stays closed.
  EXPECT_EQ(g->Hint()["sections"], Json::array({true, false, false}));
  // The damaged bonus-stage file gives empty hints there too.
  g->Close();
  g->rec().isOmake = true;
  ::testing::internal::CaptureStderr();
  g->Open();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->Hint()["texts"], Json::array({"", "", ""}));
  g->Press("BtnAds1");
  // The record's OmakeStatus is still the default, which points at the first doll, so the tap is
  // stored in entry 1 of the bonus array.
  EXPECT_EQ(g->rec().HintFlgArray2[1], "1000");
}

TEST_F(HintPanelTest, MissingHintFilesAreNamedAndThePanelStillWorks) {
  ::testing::internal::CaptureStderr();
  HintGame& g = Start({.main = "<none>", .omake = "<none>"});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("hints: 04_Hint/HintData1: cannot read the hint file"), std::string::npos) << err;
  EXPECT_NE(err.find("hints: 04_Hint/HintData2: cannot read the hint file"), std::string::npos) << err;
  ::testing::internal::CaptureStderr();
  g.Open();
  g.Press("BtnAds1");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.Hint()["texts"], Json::array({"", "", ""}));
  // The first level can be revealed without any text: progress does not depend on the hint files
  // being there.
  EXPECT_EQ(g.Hint()["revealed"], Json::array({true, false, false}));
}

TEST_F(HintPanelTest, DamagedLevelStringsInTheRecordDoNotBreakThePanel) {
  HintGame& g = Start();
  g.SolveBefore(40);
  // Three entries only, while progress 40 needs index 40. Reading past the end must count as
  // nothing revealed.
  g.rec().HintFlgArray1 = {"0", "1", "11"};  // hand-edited: too short everywhere
  g.Open();
  EXPECT_EQ(g.Hint()["progress"], 40);
  EXPECT_EQ(g.Hint()["revealed"], Json::array({false, false, false}));
  g.Press("BtnAds1");
  // Storing a level grows the array just far enough, to 40 + 1 = 41 entries, and the gap is filled
  // with "0000".
  ASSERT_EQ(g.rec().HintFlgArray1.size(), 41u);
  EXPECT_EQ(g.rec().HintFlgArray1[40], "1000");
  EXPECT_EQ(g.rec().HintFlgArray1[39], "0000");
  // Missing characters count as not revealed, so "1" is read like "1000".
  g.rec().HintFlgArray1[40] = "1";  // one character: level 1 only
  g.Close();
  g.Open();
  EXPECT_EQ(g.Hint()["revealed"], Json::array({true, false, false}));
}

TEST_F(HintPanelTest, DriverAnswersThePanelContentThroughTheGameBinary) {
  const fs::path dir = shelltest::FreshDir("hintbin");
  // Runs the built program itself and feeds it two commands through a pipe. Its error output is
  // thrown away, so only the answers are read.
  const std::string cmd = std::string("printf 'set isClearLRBtn true\\nget hint\\n' | ") + LOCKROOM_BIN +
                          " --headless --script - --data-dir " + dir.string() + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The exit status of a pipeline is that of its last command, here the game. A non-zero value
  // fails the test and prints what was read.
  EXPECT_EQ(::pclose(p), 0) << out;
  std::istringstream lines(out);
  std::string line, last;
  // Each command writes its own answer, so the last line that is not empty belongs to "get hint"
  // and the earlier one to "set".
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  Json a = Json::parse(last);
  EXPECT_EQ(a["cmd"], "get hint");
  Json v = a["value"];
  for (const char* k : {"open", "progress", "levels", "sections", "covers", "revealed", "texts", "answerPicture"})
    EXPECT_TRUE(v.contains(k)) << k;
  // No command opened the panel, yet the keys above must be there: the answer has the same shape
  // whether the panel is open or closed.
  EXPECT_FALSE(v["open"].get<bool>());
}

}  // namespace

// ------------------------------------------------------------------ the real texts on screen

// Every text of the real hint files, in each language, on each screen shape, fits the card it
// is shown on (measured with the game's own font layout, wrapped as drawn) and has a glyph for
// each character: the three levels of every main-game stage (level 3 beside its answer
// picture where it has one) and of every bonus-stage doll.
TEST_F(HintPanelTest, EveryRealTextFitsItsCardInEveryLanguageOnEveryScreenShape) {
  std::string err;
  auto font = lr::Font::Load("", &err);
  ASSERT_TRUE(font) << err;
  hints::SetHintDebugSource([] { return true; });  // every level shown
  const struct {
    int w, h;
  } screens[] = {{360, 640}, {750, 1334}, {1125, 2436}, {1536, 2048}};
  const struct {
    int systemLang;
    const char* name;
  } langs[] = {{22, "ja"}, {10, "en"}, {40, "zh_CN"}, {23, "ko"}};
  int measured = 0;
  for (const auto& sc : screens)
    for (const auto& lg : langs) {
      const std::string shape = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " " + lg.name;
      HintGame& g = Start({.screenW = sc.w, .screenH = sc.h, .systemLang = lg.systemLang,
                           .answerPictures = {6, 8, 9, 14, 15, 18, 23, 35, 38}});
      lr::Engine& e = g.engine();
      auto check = [&](const std::string& where) {
        lr::UiLayout::Compute(e.scene, e.screen());
        int level = 0;
        for (lr::Text* t : {g.hm().HintTxt1, g.hm().HintTxt2, g.hm().HintTxt3}) {
          ++level;
          ASSERT_NE(t, nullptr);
          if (!t->gameObject->activeInHierarchy() || t->text.empty()) continue;
          const std::string at = shape + " " + where + " level " + std::to_string(level);
          const int face = t->face < 0 ? e.uiFace : t->face;
          for (uint32_t cp : lr::DecodeUtf8(t->text))
            if (cp > ' ') EXPECT_TRUE(font->HasGlyph(cp, face)) << at << ": U+" << std::hex << cp;
          const lr::Canvas* canvas = e.scene.Find("HintCanvas")->Get<lr::Canvas>();
          const float k = canvas->ScaleFactor(e.screen());
          const lr::PixelRect r = lr::UiLayout::ToPixels(t->gameObject, e.screen());
          const float boxW = float(r.w) - (t->padding.x + t->padding.z) * k;
          const float boxH = float(r.h) - (t->padding.y + t->padding.w) * k;
          const lr::TextLayout lay = font->Layout(t->text, face, t->fontSize * k, boxW, 0, 0, true, t->lineSpacing);
          EXPECT_LE(lay.width, boxW + 1) << at << ": \"" << t->text << "\" is wider than its card";
          EXPECT_LE(lay.height, boxH + 1) << at << ": " << lay.lines << " lines, " << lay.height / k << " of "
                                          << boxH / k << " units: \"" << t->text << "\"";
          ++measured;
        }
      };
      for (const ChainRow& row : kChain) {
        g.SolveBefore(row.number);
        g.Open();
        ASSERT_EQ(g.Hint()["progress"], row.number);
        check("stage " + std::to_string(row.number));
        g.Close();
      }
      for (const ChainRow& row : kChain) g.rec().*row.flag = true;
      g.Open();
      ASSERT_EQ(g.Hint()["progress"], 41);
      check("stage 41");
      g.Close();
      g.rec().isOmake = true;
      for (int doll = 1; doll <= 20; ++doll) {
        g.rec().OmakeStatus = "s" + std::string(size_t(doll - 1), '1') + std::string(size_t(21 - doll), '0');
        g.Open();
        ASSERT_EQ(g.Hint()["progress"], doll);
        check("doll " + std::to_string(doll));
        g.Close();
      }
      game.reset();
    }
  EXPECT_GT(measured, 4 * 4 * (36 * 3 + 20));
}

// Moments of play and the stage the panel opens on, with the place its first level must name
// in each language: the stage is the first unsolved puzzle of the chain, so the player may
// stand anywhere (at the hexagon panel while the window keys are next, outside while the
// wrench lies inside), and the first level says where the lock is. Puzzles solved ahead of
// the chain do not move the stage. Room 1's stages (1 to 5) are read before its door opens.
TEST_F(HintPanelTest, EachMomentOpensItsStageAndTheFirstLevelSaysWhere) {
  const struct Moment {
    int stage;
    std::vector<bool GameData::*> ahead;  // solved out of the chain's order
    const char *en, *ja, *zh, *ko;        // the place named by level 1
  } moments[] = {
      {6, {}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {7, {}, "room 1", "部屋1", "房间1", "1번 방"},
      {8, {}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {9, {&GameData::isClearWindowStar}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {10, {}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {12, {&GameData::isClearCard}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {14, {&GameData::isClearPutBox}, "sector 2", "セクター2", "第2区", "섹터 2"},
      // At the hexagon panel with its power on: the window keys are still first.
      {15, {&GameData::isClearDoorBtn, &GameData::isClearHexa}, "Sector 2", "セクター2", "第2区", "섹터 2"},
      {16, {&GameData::isClearDoorBtn}, "sector 2", "セクター2", "第2区", "섹터 2"},
      {17, {}, "sector 2", "セクター2", "第2区", "섹터 2"},
      {18, {&GameData::isClearCamera}, "sector 2", "セクター2", "第2区", "섹터 2"},
      {19, {}, "sector 2", "セクター2", "第2区", "섹터 2"},
      {20, {}, "sector 2", "セクター2", "第2区", "섹터 2"},
      {21, {}, "corridor", "廊下", "走廊", "복도"},
      {22, {}, "corridor", "廊下", "走廊", "복도"},
      {23, {}, "sector 3", "セクター3", "第3区", "섹터 3"},
      {25, {&GameData::isClearWrench}, "sector 3", "セクター3", "第3区", "섹터 3"},
      {26, {}, "gravity hall", "重力ホール", "重力大厅", "중력 홀"},
      // Outside without the wrench.
      {28, {}, "Outside", "船外", "舱外", "바깥"},
      {29, {}, "sector 3", "セクター3", "第3区", "섹터 3"},
      {31, {&GameData::isClearAntenaBtn}, "gravity hall", "重力ホール", "重力大厅", "중력 홀"},
      {32, {}, "Sector 3", "セクター3", "第3区", "섹터 3"},
      {34, {}, "sector 1", "セクター1", "第1区", "섹터 1"},
      {35, {}, "corridor", "廊下", "走廊", "복도"},
      {36, {}, "Sector 4", "セクター4", "第4区", "섹터 4"},
      {37, {&GameData::isClearRingStar}, "sector 4", "セクター4", "第4区", "섹터 4"},
      {38, {}, "sector 4", "セクター4", "第4区", "섹터 4"},
      {39, {}, "sector 5", "セクター5", "第5区", "섹터 5"},
      {40, {}, "sector 5", "セクター5", "第5区", "섹터 5"},
      {41, {}, "sector 5", "セクター5", "第5区", "섹터 5"},
  };
  const struct {
    int systemLang;
    const char* Moment::*place;
  } langs[] = {{10, &Moment::en}, {22, &Moment::ja}, {40, &Moment::zh}, {23, &Moment::ko}};
  for (const auto& lg : langs) {
    HintGame& g = Start({.systemLang = lg.systemLang});
    for (const Moment& m : moments) {
      SCOPED_TRACE("stage " + std::to_string(m.stage) + ", language " + std::to_string(lg.systemLang));
      g.rec() = GameData();
      g.SolveBefore(m.stage);
      for (bool GameData::*f : m.ahead) g.rec().*f = true;
      g.Open();
      const Json h = g.Hint();
      EXPECT_EQ(h["progress"], m.stage);
      EXPECT_NE(h["texts"][0].get<std::string>().find(m.*lg.place), std::string::npos)
          << "level 1 does not say where: " << h["texts"][0];
      g.Close();
    }
    game.reset();
  }
}

// The game shows no compass and no desk carries a "PC" label: a hint that says "the east
// wall" or "PC 2's desk" means nothing to the player. Returns the first such phrase in s, or
// "". Directions only: "东西" (a thing), "fewest", "남동생" and "北京" pass.
std::string CompassOrPcLabel(const std::string& s) {
  static const std::regex pattern(
      "\\b((north|south)-?(east|west)|north|south|east|west)(ern|ward|wards)?\\b"
      "|(東|西|南|北)(側|端|壁|向き|寄り|の)|北東|北西|南東|南西"
      "|(东|西|南|北)(侧|端|墙|边|面|角|方|部)|东南|东北|西南|西北"
      "|(동|서|남|북)쪽|남동(?!생)|남서|북동|북서"
      "|\\bPC ?[0-9]|[0-9] ?号电脑",
      std::regex::icase);
  std::smatch m;
  return std::regex_search(s, m, pattern) ? m.str() : std::string();
}

TEST(HintTexts, CompassScanCatchesDirectionsNotOrdinaryWords) {
  const struct {
    const char* text;
    const char* found;
  } cases[] = {
      {"the cabinet at the east wall's north end", "east"},
      {"the South-East corner", "South-East"},
      {"the northern hatch", "northern"},
      {"Press the fewest dots first", ""},
      {"セクター2の東の壁の北端", "東の"},
      {"南東のすみ", "南東"},
      {"廊下の西端", "西端"},
      {"東京の地図", ""},
      {"走廊东端的3号门", "东端"},
      {"东南角的地板", "东南"},
      {"数一数这些颜色的东西", ""},
      {"北京时间", ""},
      {"동쪽 벽 북쪽 끝", "동쪽"},
      {"남동쪽 구석", "남동"},
      {"남동생의 인형", ""},
      {"on PC 2's desk", "PC 2"},
      {"PC3の机", "PC3"},
      {"2号电脑桌", "2号电脑"},
      {"the PCB board", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CompassOrPcLabel(c.text), c.found) << c.text;
}

// The player sees no viewpoint or item names, and any level may be read from anywhere: no
// text speaks of "this sector" or names a viewpoint ("Out6", "Sector1Table") or an item by
// its name ("Tablet1"), nor gives a compass direction or a PC label the room never shows.
TEST(HintTexts, NoLevelNamesAViewpointOrSpeaksOfThisSector) {
  const fs::path assets = fs::path(LOCKROOM_TEST_ASSETS);
  std::set<std::string> names = {"Tablet1", "Tablet2", "Tablet3", "Block1", "Block2", "Block3", "SDCard", "Card1"};
  for (const auto& [key, row] : BuildCameraPositionInfoes())
    // Plain words ("Monitor", "Suit") read as English; PC labels are CompassOrPcLabel's.
    if (std::any_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        std::count_if(key.begin(), key.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }) > 1)
      if (key.rfind("PC", 0) != 0 || key.size() > 3) names.insert(key);
  ASSERT_GT(names.size(), 60u);
  const char* thisSector[] = {"this sector", "このセクター", "这个区域", "本区", "이 섹터"};
  for (const char* file : {"HintData1.json", "HintData2.json"}) {
    std::ifstream in(assets / "04_Hint" / file);
    const Json j = Json::parse(in);
    for (const char* lang : {"ja", "en", "zh_CN", "ko"})
      for (const char* level : {"hint1", "hint2", "hint3"})
        for (const auto& t : j[lang][level]) {
          const std::string s = t.get<std::string>();
          for (const char* w : thisSector) {
            // A word of its own: "줄이 섹터" is not "이 섹터".
            const size_t at = s.find(w);
            const bool korean = std::string(w) == "이 섹터";
            EXPECT_FALSE(at != std::string::npos && (!korean || at == 0 || s[at - 1] == ' '))
                << file << " " << lang << ": " << s;
          }
          EXPECT_EQ(CompassOrPcLabel(s), "") << file << " " << lang << ": " << s;
          // Whole words only: "Out6" but not "Out6x"; CJK text runs into ASCII words.
          for (size_t i = 0; i < s.size();) {
            if (!std::isalnum(static_cast<unsigned char>(s[i]))) {
              ++i;
              continue;
            }
            size_t k = i;
            while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_')) ++k;
            const std::string word = s.substr(i, k - i);
            EXPECT_EQ(names.count(word), 0u) << file << " " << lang << " names \"" << word << "\": " << s;
            i = k;
          }
        }
  }
}
