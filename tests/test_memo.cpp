// The memo on the real game: opened from the header, typed as a player types (keys,
// pasted text, the driver's memo command), kept in the save file, and never stored by
// the code paths that only set the field.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "shell/MemoManager.h"
#include "shell_fixture.h"
#include "state/SaveLoadSystem.h"

namespace {

using shelltest::GameRun;
namespace fs = std::filesystem;

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = shelltest::FreshDir("memo");
    run = std::make_unique<GameRun>(dir);
    ASSERT_NE(MemoManager::Instance, nullptr);
    ASSERT_NE(MemoManager::Instance->Memo, nullptr);
  }
  // Play has begun: the game panel with its header shows (set-up, not the title flow).
  void OpenMemo() {
    lr::GameObject* game = run->engine().scene.Find("Canvas/GamePanel");
    ASSERT_NE(game, nullptr);
    run->Cmd("goto Room1Start");  // past the title, straight into play
    run->Cmd("get sounds");
    run->Cmd("press BtnHeader_Memo");
    ASSERT_TRUE(Active("MemoPanel"));
    ASSERT_FALSE(game->activeSelf());
  }
  bool Active(const std::string& name) {
    return run->Cmd("get active " + name)["value"].value("hierarchy", false);
  }
  std::string Field() { return MemoManager::Instance->Memo->text; }
  std::string Stored() { return SaveLoadSystem::Instance().gameData.MemoStr; }
  std::string SavedFile() { return lr::Device::ReadFile((dir / "gameSaveData.json").string()).value_or(""); }
  // MemoStr as the save file holds it.
  std::string FileMemo() {
    std::string t = SavedFile();
    if (t.rfind("\xEF\xBB\xBF", 0) == 0) t = t.substr(3);
    if (t.empty()) return "<no file>";
    return lr::Json::parse(t)["MemoStr"].get<std::string>();
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    lr::Json all = run->Cmd("get sounds")["value"];
    for (auto& s : all) out.push_back(s["name"]);
    return out;
  }
  void Send(lr::InputEvent::Kind kind, const std::string& text = "", int key = 0) {
    lr::InputEvent ev;
    ev.kind = kind;
    ev.text = text;
    ev.key = key;
    run->engine().Frame(1.0 / 60, {ev});
  }

  fs::path dir;
  std::unique_ptr<GameRun> run;
};

TEST_F(MemoTest, HeaderButtonOpensThePanelAndBothCloseButtonsReturnToTheGame) {
  for (const char* close : {"BtnMemo_Close", "BtnMemo_Close2"}) {
    SCOPED_TRACE(close);
    OpenMemo();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"TapUIBtn"});
    run->Cmd(std::string("press ") + close);
    EXPECT_FALSE(Active("MemoPanel"));
    EXPECT_TRUE(Active("GamePanel"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"TapUIBtn"});
  }
  lr::GameObject* game = run->engine().scene.Find("Canvas/GamePanel");
  run->Cmd("get sounds");
  run->Cmd("press BtnHeader_Memo");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"TapUIBtn"});
  EXPECT_FALSE(game->activeSelf());
}

TEST_F(MemoTest, KeyboardTypingAndPastingIsSavedWhenTheEditEnds) {
  OpenMemo();
  run->Cmd("press BtnMemo_InputField");
  ASSERT_EQ(run->engine().focusedInput, MemoManager::Instance->Memo);
  Send(lr::InputEvent::TextInput, "D");
  Send(lr::InputEvent::TextInput, "o");
  Send(lr::InputEvent::TextInput, "x");
  Send(lr::InputEvent::Key, "", lr::Keys::Backspace);
  Send(lr::InputEvent::TextInput, "or 4");
  Send(lr::InputEvent::Key, "", lr::Keys::Enter);
  Send(lr::InputEvent::Paste, "金庫 → 3214\r\n별 ★");
  EXPECT_EQ(Field(), "Door 4\n金庫 → 3214\n별 ★");
  // Nothing is stored while the player is still typing...
  EXPECT_EQ(Stored(), "");
  // ...and all of it as soon as the edit ends (here: the close button takes the focus).
  run->Cmd("press BtnMemo_Close");
  EXPECT_EQ(Stored(), "Door 4\n金庫 → 3214\n별 ★");
  EXPECT_EQ(FileMemo(), "Door 4\n金庫 → 3214\n별 ★");
}

// Beside the note a counter says how many characters the memo still takes, as the player
// types; at the limit the field takes nothing more and the counter says 0.
TEST_F(MemoTest, TheCounterFollowsTheTypingAndStopsAtTheLimit) {
  OpenMemo();
  auto counter = [&] {
    run->Cmd("frames 1");
    return run->Cmd("get ui MemoCount")["value"];
  };
  EXPECT_EQ(counter()["text"], "400 left");
  EXPECT_EQ(counter()["visible"], true);
  run->Cmd("press BtnMemo_InputField");
  Send(lr::InputEvent::TextInput, "金庫 3214");
  EXPECT_EQ(counter()["text"], "393 left");
  Send(lr::InputEvent::Key, "", lr::Keys::Backspace);
  EXPECT_EQ(counter()["text"], "394 left");
  Send(lr::InputEvent::Paste, std::string(500, 'x'));
  EXPECT_EQ(counter()["text"], "0 left");
  EXPECT_EQ(Field().size(), 6u + 4 + 394);  // two three-byte characters, the rest one byte each
  Send(lr::InputEvent::TextInput, "y");
  EXPECT_EQ(Field().back(), 'x') << "nothing is taken past the limit";
  EXPECT_EQ(counter()["text"], "0 left");
  // The trash empties it: the whole limit again.
  run->Cmd("press BtnMemo_Trash");
  EXPECT_EQ(counter()["text"], "400 left");
}

TEST_F(MemoTest, AnyTextRoundTripsThroughTheSaveFileAndARestart) {
  const std::string texts[] = {
      "say \"3214\" \\ not 3241",
      "line1\nline2\n\n\ttabbed",
      "メモ：赤い本の後ろ",
      "비밀번호 5 · 密码 ８",
      "emoji 🚀🪐 and U+2028:\u2028 end",
      "  spaces kept  ",
      "{\"json\": [1,2]} </script>",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    OpenMemo();
    std::string err;
    ASSERT_TRUE(MemoManager::Instance->TypeAsPlayer(t, err)) << err;
    EXPECT_EQ(FileMemo(), t);
    run->Restart();
    ASSERT_NE(MemoManager::Instance, nullptr);
    EXPECT_EQ(Field(), "") << "a fresh launch shows an empty field until a continue";
    ASSERT_TRUE(SaveLoadSystem::Instance().Load());
    MemoManager::Instance->LoadMemo();
    EXPECT_EQ(Field(), t);
  }
}

TEST_F(MemoTest, TheDriverCommandTypesWithEscapesAndNeedsTheOpenPanel) {
  lr::Json a = run->Cmd("memo hidden", false);
  EXPECT_FALSE(a.value("ok", true)) << "the field cannot be typed into while the panel is closed";
  OpenMemo();
  run->Cmd(R"(memo code \"72\"\nback\\slash)");
  EXPECT_EQ(Field(), "code \"72\"\nback\\slash");
  EXPECT_EQ(FileMemo(), "code \"72\"\nback\\slash");
  // A second edit replaces the text, as a player selecting all and typing.
  run->Cmd("memo second");
  EXPECT_EQ(FileMemo(), "second");
}

TEST_F(MemoTest, ResetAndLoadNeverStoreAndOnlyThePlayersEditsDo) {
  OpenMemo();
  run->Cmd("memo keep me");
  const std::string file = SavedFile();
  ASSERT_NE(file.find("keep me"), std::string::npos);

  // A return to the title empties the field only.
  MemoManager::Instance->ResetMemo();
  EXPECT_EQ(Field(), "");
  EXPECT_EQ(Stored(), "keep me");
  EXPECT_EQ(SavedFile(), file);
  run->Frames(10);
  EXPECT_EQ(SavedFile(), file);

  // A continue puts the stored text back, without a save.
  fs::remove(dir / "gameSaveData.json");
  MemoManager::Instance->LoadMemo();
  run->Frames(10);
  EXPECT_EQ(Field(), "keep me");
  EXPECT_FALSE(fs::exists(dir / "gameSaveData.json"));

  // Focusing and leaving the field without a change writes nothing either.
  run->Cmd("press BtnMemo_InputField");
  run->Cmd("press BtnMemo_Close");
  EXPECT_FALSE(fs::exists(dir / "gameSaveData.json"));
}

TEST_F(MemoTest, TrashEmptiesFieldAndRecordAtOnceWithoutASound) {
  OpenMemo();
  run->Cmd("memo 1 2 3");
  run->Cmd("get sounds");
  run->Cmd("press BtnMemo_Trash");
  EXPECT_EQ(Field(), "");
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(FileMemo(), "");
  EXPECT_EQ(Sounds(), std::vector<std::string>{});
  run->Restart();
  ASSERT_TRUE(SaveLoadSystem::Instance().Load());
  MemoManager::Instance->LoadMemo();
  EXPECT_EQ(Field(), "");
}

TEST_F(MemoTest, ClosingTheAppWhileTypingKeepsTheText) {
  OpenMemo();
  run->Cmd("press BtnMemo_InputField");
  Send(lr::InputEvent::TextInput, "half-typed 半分");
  EXPECT_EQ(Stored(), "");
  run->Restart();
  ASSERT_TRUE(SaveLoadSystem::Instance().Load());
  EXPECT_EQ(Stored(), "half-typed 半分");
}

}  // namespace
