// Desktop keys through the script driver: Enter and Space take the title's default button and
// close a story page, Escape closes the memo, the hint panel and the start question, and the
// open memo takes typing without a click.
#include "test_ui_fixture.h"

using namespace uitest;

TEST(UiKeys, EnterStartsANewGameSpaceClosesThePageAndEnterContinuesLater) {
  Shell s("keys-title");
  s.Launch();
  ASSERT_FALSE(s.Interactable("BtnTitle_Continue")) << "first launch: nothing to continue";
  s.Drain();
  s.Cmd("key Enter");
  EXPECT_EQ(s.ui().StartMode, StartMode::NewGame);
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"GameStart"});
  EXPECT_EQ(s.Events(), std::vector<std::string>{"Strat_New"});
  s.Wait(6);
  ASSERT_TRUE(s.Visible("StoryPanel"));
  s.Cmd("key Space");
  EXPECT_FALSE(s.Visible("StoryPanel"));
  EXPECT_TRUE(s.Visible("GamePanel"));
  s.ReturnToTitle();
  ASSERT_TRUE(s.Interactable("BtnTitle_Continue"));
  s.Drain();
  s.Cmd("key Enter");  // a game to continue: Continue is the default
  EXPECT_EQ(s.ui().StartMode, StartMode::Continue);
  EXPECT_EQ(s.Events(), std::vector<std::string>{"Strat_Continue"});
  s.Wait(6);
  EXPECT_FALSE(s.Visible("StoryPanel")) << "continue shows no page";
  EXPECT_TRUE(s.Visible("GamePanel"));
}

TEST(UiKeys, EnterOnTheStoryPageWhileItFadesInClosesItToo) {
  Shell s("keys-story");
  s.Launch();
  s.Cmd("press BtnTitle_Start");
  s.Wait(5.5);  // the page has started to fade in
  ASSERT_TRUE(s.Visible("StoryPanel"));
  EXPECT_LT(s.Ui("BtnStory_Close")["opacity"].get<int>(), 255);
  s.Drain();
  s.Cmd("key Enter");
  EXPECT_FALSE(s.Visible("StoryPanel"));
  EXPECT_EQ(s.Sounds(), std::vector<std::string>{"TapUIBtn"});
  s.Wait(3);
  EXPECT_FALSE(s.Visible("StoryPanel")) << "the stopped fade does not bring it back";
}

TEST(UiKeys, EscapeClosesTheHintPanelTheMemoAndTheStartQuestion) {
  Shell s("keys-escape");
  s.Launch();
  s.NewGameToPlay();
  s.Cmd("press BtnHeader_Menu");
  s.Cmd("press BtnMenu_Hint");
  ASSERT_TRUE(s.Visible("HintPanel"));
  s.Cmd("key Escape");
  EXPECT_FALSE(s.Visible("HintPanel"));
  EXPECT_FALSE(s.Visible("BtnHint_Back"));
  EXPECT_TRUE(s.Visible("GamePanel"));

  s.Cmd("press BtnHeader_Memo");
  s.Cmd("key Escape");
  EXPECT_FALSE(s.Visible("MemoPanel"));
  EXPECT_TRUE(s.Visible("GamePanel"));

  s.ReturnToTitle();
  s.Cmd("press BtnTitle_Start");
  ASSERT_TRUE(s.Visible("StartCheckPanel")) << "a game in progress: the question";
  s.Cmd("key Escape");
  EXPECT_FALSE(s.Visible("StartCheckPanel"));
  EXPECT_TRUE(s.Visible("TitlePanel"));
  EXPECT_EQ(s.ui().StartMode, StartMode::NewGame) << "nothing started";
}

TEST(UiKeys, TheOpenMemoTakesTypingAtOnceAndEscapeKeepsWhatWasTyped) {
  Shell s("keys-memo");
  s.Launch();
  s.NewGameToPlay();
  EXPECT_FALSE(s.Cmd("type lost")["typed"].get<bool>()) << "no field is open";
  s.Cmd("press BtnHeader_Memo");
  EXPECT_TRUE(s.Cmd("type 4 digits: 3214")["typed"].get<bool>());
  s.Cmd("key Enter");  // a new line in the memo, not a button
  s.Cmd("type 鍵 key");
  EXPECT_TRUE(s.Visible("MemoPanel"));
  s.Cmd("key Escape");
  EXPECT_FALSE(s.Visible("MemoPanel"));
  EXPECT_EQ(s.Disk()["MemoStr"], "4 digits: 3214\n鍵 key") << "saved at the end of the edit";
  // Reopened, the memo goes on where it was; the arrows do not move the camera meanwhile.
  const Json view = s.Get("view");
  s.Cmd("press BtnHeader_Memo");
  s.Cmd("key Left");
  s.Cmd("type !");
  s.Cmd("press BtnMemo_Close");
  EXPECT_EQ(s.Get("view"), view);
  EXPECT_EQ(s.Disk()["MemoStr"], "4 digits: 3214\n鍵 key!");
}
