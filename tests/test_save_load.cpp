#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/json_record.h"
#include "state/GameData.h"
#include "state/SaveLoadSystem.h"

namespace fs = std::filesystem;

namespace {

// The separator goes in front of each item except the first, so none trails at the end:
// Repeat("a", 3, ",") gives "a,a,a", and n = 0 gives an empty string.
std::string Repeat(const std::string& s, int n, const std::string& sep) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? sep : "") + s;
  return out;
}

// The default record as the file must hold it, written out from the field table.
std::string GoldenDefaultFile() {
  return "\xEF\xBB\xBF{"
         "\"getItems\":\"\","
         "\"isGetBook\":false,\"isGetBox\":false,\"isGetCard1\":false,\"isGetCard2\":false,\"isGetCard3\":false,"
         "\"isGetPie\":false,\"isGetBlock1\":false,\"isGetBlock2\":false,\"isGetBlock3\":false,"
         "\"isGetWrench\":false,\"isGetTablet\":false,\"isGetSDCard\":false,\"isGetBattery3\":false,"
         "\"isClearLRBtn\":false,\"isClearPutBook\":false,\"isClearBook\":false,\"isClearColorBtn\":false,"
         "\"isClearNoBtn\":false,\"isClearBtn01\":false,\"isClearMeterBtn\":false,\"isClearPutPie\":false,"
         "\"isClearPie\":false,\"isClearShelfBtn\":false,\"isClearWindowStar\":false,"
         "\"isClearWindowStarBtn\":false,\"isClearCard\":false,\"isClearDoor1\":false,\"isClearPutBox\":false,"
         "\"isClearBox\":false,\"isClearWindowBtn\":false,\"isClearMars\":false,\"isClearDoorBtn\":false,"
         "\"isClearHexa\":false,\"isClearHexaBtn\":false,\"isClearCamera\":false,\"isClearCameraBtn\":false,"
         "\"isClearBlock\":false,\"isClearSetBlock\":false,\"isClearMecha\":false,\"isClearGravity\":false,"
         "\"isClearSuit\":false,\"isClearWrench\":false,\"isClearAntena\":false,\"isClearWorldBtn\":false,"
         "\"isClearDoll\":false,\"isClearDollBtn\":false,\"isClearAntenaBtn\":false,\"isClearSDCard\":false,"
         "\"isClearTablet1\":false,\"isClearDoor4Btn\":false,\"isClearHandle\":false,\"isClearHoroBtn\":false,"
         "\"isClearRingStar\":false,\"isClearBattery\":false,\"isClearTablet2\":false,\"isClearAll\":false,"
         "\"BlockStatus\":\"\",\"BatteryStatus\":\"00120\",\"isArrow\":false,\"isATT\":false,"
         "\"isUnlockMemo\":false,\"isCameraMove\":true,\"isClear\":false,"
         "\"HintImgArr\":[6,8,9,14,15,18,23,35,38],\"isOmake\":false,\"OmakeCnt\":0,"
         "\"OmakeStatus\":\"s00000000000000000000\",\"MemoStr\":\"\",\"VolumeBGM\":0.2,\"VolumeSE\":0.8,"
         "\"HintFlgArray1\":[\"0\"," +
         Repeat("\"0000\"", 50, ",") + "],\"HintFlgArray2\":[\"0\"," + Repeat("\"0000\"", 25, ",") +
         "],\"isGameStarted\":true,\"LastHub\":\"\",\"StorySeen\":[\"*\"],\"SeqRunning\":\"\","
         "\"isContinueWhereStopped\":true,\"LanguageChoice\":0}\n";
}

// Owns the temporary directory for one test. The data folder inside it is not created by SetUp, so
// a test that has not called PutFile starts with no folder at all.
class SaveLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lr-save-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The device facts outlive a test, so the previous folder is remembered here and put back in
    // TearDown.
    oldDataDir_ = lr::Device::Facts().dataDir;
    lr::Device::Facts().dataDir = dir_ + "/data";
    // Reset comes after the path change, so an instance left from before cannot bring its record
    // into this test.
    SaveLoadSystem::ResetInstance();
  }
  void TearDown() override {
    lr::Device::Facts().dataDir = oldDataDir_;
    SaveLoadSystem::ResetInstance();
    fs::remove_all(dir_);
  }
  // Looks the instance up at each use, so a line after ResetInstance talks to the current one and
  // not to a reference taken earlier.
  SaveLoadSystem& S() { return SaveLoadSystem::Instance(); }
  std::string Path() const { return dir_ + "/data/gameSaveData.json"; }
  std::string File() const { return lr::Device::ReadFile(Path()).value_or("<none>"); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // test loads the file. Binary mode keeps the bytes exactly as given.
  void PutFile(const std::string& text) {
    fs::create_directories(dir_ + "/data");
    std::ofstream(Path(), std::ios::binary) << text;
  }
  // Needs the data folder to exist, because directory_iterator throws on a missing one.
  std::vector<std::string> BadFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_ + "/data")) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 tries the match at the start only, which makes it a prefix test.
      if (name.rfind("gameSaveData.json.bad-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }
  std::string dir_, oldDataDir_;
};

TEST_F(SaveLoad, FirstLaunchWritesTheExactDefaultRecord) {
  EXPECT_EQ(S().SaveDataPath(), Path());
  // With no file there, the check returns false and writes nothing; it is GameStart that creates
  // the default record.
  ASSERT_FALSE(S().CheckFileExist());
  EXPECT_FALSE(fs::exists(Path()));
  S().GameStart();
  const std::string file = File();
  EXPECT_EQ(file, GoldenDefaultFile());
  EXPECT_EQ(file.rfind("\xEF\xBB\xBF{\"getItems\":", 0), 0u);
  EXPECT_NE(file.find(",\"HintFlgArray2\":[\"0\",\"0000\""), std::string::npos);
  // Reloaded and written again: the same bytes.
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData, GameData());
  ASSERT_TRUE(S().Save());
  // Also shows that the floats are stable: 0.2 is read into a float and written as 0.2 again,
  // without extra digits.
  EXPECT_EQ(File(), file);
}

// Sizes and first entries are pinned on the struct itself, so a wrong default is told apart from a
// wrong serializer. OmakeStatus has 21 characters, an "s" plus twenty digits.
TEST_F(SaveLoad, DefaultsMatchTheRecordDescription) {
  GameData d;
  EXPECT_EQ(d.HintFlgArray1.size(), 51u);
  EXPECT_EQ(d.HintFlgArray2.size(), 26u);
  EXPECT_EQ(d.HintFlgArray1[0], "0");
  EXPECT_EQ(d.HintFlgArray1[50], "0000");
  EXPECT_EQ(d.OmakeStatus.size(), 21u);
  // The f suffix matters for an exact comparison: the double 0.2 is not equal to the float 0.2f.
  EXPECT_EQ(d.VolumeBGM, 0.2f);
  EXPECT_EQ(d.VolumeSE, 0.8f);
}

// Moves fields of many kinds away from their defaults, so that a value lost in saving, or carried
// over by mistake, breaks an equality check. VolumeSE stays at its default of 0.8.
GameData RichRecord() {
  GameData g;
  g.getItems = "Book;Wrench;";
  g.isGetBook = g.isGetWrench = g.isGetBattery3 = true;
  g.isClearLRBtn = g.isClearBook = g.isClearMars = g.isClearTablet2 = g.isClearAll = true;
  g.BlockStatus = "12";
  g.BatteryStatus = "21003";
  g.isArrow = true;
  g.isATT = true;
  g.isUnlockMemo = true;
  g.isCameraMove = false;
  g.isClear = true;
  g.HintImgArr = {1, 2};
  g.isOmake = true;
  g.OmakeCnt = 5;
  g.OmakeStatus = "s11111000000000000000";
  g.MemoStr = "door code 4-2-1";
  // Zero is a real setting (silence), so code that took 0 for "not set" and restored 0.2 would
  // fail the tests using this record.
  g.VolumeBGM = 0;
  g.VolumeSE = 0.8f;
  g.HintFlgArray1[3] = "1100";
  g.HintFlgArray2[0] = "1000";
  g.HintFlgArray2[7] = "1111";
  return g;
}

TEST_F(SaveLoad, NewGameAfterAnEarlierOneCarriesOnlySettingsAndBonusProgress) {
  const GameData rich = RichRecord();
  S().gameData = rich;
  S().GameStart2nd();

  // Starting from defaults makes the one equality below check both directions: a carried field
  // that is missing fails it, and so does an extra one.
  GameData expected;  // defaults, except for the carried fields
  expected.OmakeStatus = rich.OmakeStatus;
  expected.isATT = true;
  expected.VolumeBGM = 0;
  expected.VolumeSE = 0.8f;
  expected.isClear = true;
  expected.isCameraMove = false;
  expected.isUnlockMemo = true;
  expected.OmakeCnt = 5;
  expected.HintFlgArray2 = rich.HintFlgArray2;
  EXPECT_EQ(S().gameData, expected);
  EXPECT_EQ(S().gameData.getItems, "");
  EXPECT_EQ(S().gameData.BatteryStatus, "00120");
  // The flag is reset although OmakeCnt keeps its 5. The hint lists part in the same way:
  // HintFlgArray2 is carried and HintFlgArray1 goes back to its 51 defaults.
  EXPECT_FALSE(S().gameData.isOmake);
  EXPECT_EQ(S().gameData.HintFlgArray1, GameData::DefaultHintFlags(51));

  // Saved at once.
  SaveLoadSystem::ResetInstance();
  // The test has not called Save, so finding a file here means GameStart2nd wrote it.
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData, expected);
}

TEST_F(SaveLoad, RichRecordSurvivesSaveAndLoad) {
  GameData g = RichRecord();
  g.MemoStr = "say \"open\" \\ C:\\dir\nline 2\r\n\ttab 日本語 한국어 简体 😀";
  g.getItems = "Book;";
  S().gameData = g;
  ASSERT_TRUE(S().Save());
  const std::string first = File();
  ASSERT_TRUE(S().Save());
  EXPECT_EQ(File(), first);  // unchanged record, identical bytes
  EXPECT_EQ(first.back(), '\n');
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1);  // the memo's line breaks are escaped
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData, g);
  EXPECT_EQ(S().gameData.getItems, "Book;");
  EXPECT_TRUE(S().gameData.isClearAll);  // a finished room stays finished after loading
}

TEST_F(SaveLoad, MissingKeysTakeDefaultsAndExtraKeysAreIgnored) {
  // The unknown key holds an object with a list inside, so ignoring it means passing over a nested
  // value and still reading OmakeCnt after it.
  PutFile("\xEF\xBB\xBF{\"getItems\":\"Pie;\",\"isGetPie\":true,\"someFutureKey\":{\"x\":[1]},\"OmakeCnt\":3}\n");
  ASSERT_TRUE(S().CheckFileExist());
  GameData expected;
  expected.getItems = "Pie;";
  expected.isGetPie = true;
  expected.OmakeCnt = 3;
  EXPECT_EQ(S().gameData, expected);
  EXPECT_EQ(S().gameData.HintFlgArray2, GameData::DefaultHintFlags(26));
  // Gaps and unknown keys do not count as damage, so no copy is set aside.
  EXPECT_TRUE(BadFiles().empty());
}

TEST_F(SaveLoad, LoadReplacesTheRecordRatherThanMerging) {
  // The file below has no MemoStr, so this text would survive if loading only overwrote the keys
  // it found.
  S().gameData.MemoStr = "in memory";
  PutFile("{\"isClear\":true}");  // no BOM, no line end: still fine
  ASSERT_TRUE(S().Load());
  EXPECT_EQ(S().gameData.MemoStr, "");
  EXPECT_TRUE(S().gameData.isClear);
}

TEST_F(SaveLoad, OddButWellShapedValuesLoadAsTheyAre) {
  PutFile("\xEF\xBB\xBF{\"BatteryStatus\":\"12\",\"OmakeCnt\":99,\"HintFlgArray1\":[\"x\"],\"VolumeBGM\":0.5}\n");
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData.BatteryStatus, "12");
  EXPECT_EQ(S().gameData.OmakeCnt, 0);  // out of its range (0 to 20): the default, and said
  EXPECT_EQ(S().gameData.HintFlgArray1, std::vector<std::string>{"x"});
  EXPECT_EQ(S().gameData.VolumeBGM, 0.5f);
}

TEST_F(SaveLoad, DamagedFileIsKeptAsideAndReplacedByADefault) {
  const std::string cases[] = {
      "\xEF\xBB\xBF{\"getItems\":\"Book;\",\"isGetBook\":tr",  // cut off mid-write
      "",                                                      // empty
      "[1,2,3]",                                               // not an object
      // (a member of the wrong type costs only that member: test_damaged_saves.cpp)
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    SaveLoadSystem::ResetInstance();
    fs::remove_all(dir_ + "/data");
    PutFile(text);
    S().gameData.MemoStr = "stale";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(S().CheckFileExist());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("gameSaveData.json"), std::string::npos) << err;
    EXPECT_EQ(S().gameData, GameData());
    auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(lr::Device::ReadFile(bad[0]), text);  // nothing of the old file is lost
    EXPECT_EQ(File(), GoldenDefaultFile());         // and a sound default is in place
  }
}

TEST_F(SaveLoad, LeftoverTemporaryFileFromACrashDoesNotTouchTheSave) {
  GameData g = RichRecord();
  S().gameData = g;
  ASSERT_TRUE(S().Save());
  const std::string good = File();
  // A crash between writing the temporary file and renaming it leaves this behind.
  std::ofstream(Path() + ".tmp-99999", std::ios::binary) << "\xEF\xBB\xBF{\"getItems\":\"Bo";
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData, g);
  S().gameData.MemoStr = "after";
  ASSERT_TRUE(S().Save());
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData.MemoStr, "after");
  // Guards against a Save that reports success but leaves the earlier bytes in place.
  EXPECT_NE(File(), good);
}

TEST_F(SaveLoad, FailedSaveKeepsTheRecordAndTheOldFileAndRetriesWhole) {
  S().gameData.MemoStr = "first";
  ASSERT_TRUE(S().Save());
  const std::string good = File();

  // The folder becomes unusable: the data folder path now names a regular file.
  fs::rename(dir_ + "/data", dir_ + "/kept");
  // A regular file at the folder's path makes both creating the folder and opening files below it
  // fail, whatever rights the user running the test has.
  std::ofstream(dir_ + "/data") << "not a folder";
  S().gameData.MemoStr = "second";
  S().gameData.isGetBox = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(S().Save());
  // The second failure in a row must return false again but add no further message, which the
  // count of one line below checks.
  EXPECT_FALSE(S().Save());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(S().gameData.MemoStr, "second");
  // Read under the moved name, since the old save now lives in "kept".
  EXPECT_EQ(lr::Device::ReadFile(dir_ + "/kept/gameSaveData.json"), good);

  // Writable again: the next save holds every change made meanwhile.
  fs::remove(dir_ + "/data");
  fs::rename(dir_ + "/kept", dir_ + "/data");
  // One more change after the failures, so the reload has to show edits from before and after the
  // folder came back.
  S().gameData.OmakeCnt = 2;
  ASSERT_TRUE(S().Save());
  SaveLoadSystem::ResetInstance();
  ASSERT_TRUE(S().CheckFileExist());
  EXPECT_EQ(S().gameData.MemoStr, "second");
  EXPECT_TRUE(S().gameData.isGetBox);
  EXPECT_EQ(S().gameData.OmakeCnt, 2);
}

TEST_F(SaveLoad, SaveOverADirectoryFailsAndLeavesItWhole) {
  // The save path is occupied by a folder (holding an older record): the rename fails.
  fs::create_directories(Path());
  std::ofstream(Path() + "/old", std::ios::binary) << "old record";
  // Captured to keep the expected message out of the test log; its text is not checked.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(S().Save());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(lr::Device::ReadFile(Path() + "/old"), "old record");
  // After the failed rename the temporary file has to be removed, or failed saves would pile up
  // files in the data folder.
  for (auto& e : fs::directory_iterator(dir_ + "/data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(SaveLoad, GetItemsKeepsItsSemicolons) {
  S().gameData.getItems = "Book;";
  ASSERT_TRUE(S().Save());
  // Searches the raw text, so a semicolon dropped on saving and put back on loading would still be
  // noticed.
  EXPECT_NE(File().find("\"getItems\":\"Book;\""), std::string::npos);
  S().gameData.getItems = "";  // the book used up
  ASSERT_TRUE(S().Save());
  // An empty list is written as an empty string; the key is not left out.
  EXPECT_NE(File().find("\"getItems\":\"\""), std::string::npos);
}

}  // namespace

namespace {

// The pages a record counts as seen and the one due on a continue: an older save (its
// "*") has seen every page its progress reached; a new game has seen none.
TEST(StoryPages, SeenAndDueFollowTheProgress) {
  struct Case {
    const char* what;
    std::vector<std::string> seen;
    bool door1, suit;
    const char* due;
    std::vector<std::string> settled;
  };
  const Case cases[] = {
      {"older save, far on", {"*"}, true, true, "", {"Start", "Mid1", "Mid2"}},
      {"older save, bonus page kept", {"*", "Omake"}, false, false, "", {"Start", "Omake"}},
      {"opening page cut", {}, false, false, "Start", {}},
      {"door 1's page cut", {"Start"}, true, false, "Mid1", {"Start"}},
      {"suit's page cut", {"Start", "Mid1"}, true, true, "Mid2", {"Start", "Mid1"}},
      {"all closed", {"Start", "Mid1", "Mid2"}, true, true, "", {"Start", "Mid1", "Mid2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData g;
    g.StorySeen = c.seen;
    g.isClearDoor1 = c.door1;
    g.isClearSuit = c.suit;
    EXPECT_EQ(g.StoryDue(), c.due);
    g.SettleStorySeen();
    EXPECT_EQ(g.StorySeen, c.settled);
    EXPECT_EQ(g.StoryDue(), c.due);
  }
  // Closing a page records it once; the bonus stage and a finished game have none due.
  GameData g;
  g.StorySeen.clear();
  EXPECT_TRUE(g.MarkStorySeen("Start"));
  EXPECT_FALSE(g.MarkStorySeen("Start"));
  EXPECT_EQ(g.StorySeen, std::vector<std::string>{"Start"});
  g.isClearDoor1 = true;
  g.isOmake = true;
  EXPECT_EQ(g.StoryDue(), "");
  g.isOmake = false;
  g.isClearAll = true;
  EXPECT_EQ(g.StoryDue(), "");
  // A settings-only record (no game started) has reached no page.
  GameData fresh;
  fresh.isGameStarted = false;
  fresh.SettleStorySeen();
  EXPECT_TRUE(fresh.StorySeen.empty());
}

}  // namespace
