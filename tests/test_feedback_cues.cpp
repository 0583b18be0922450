// What a player sees happen where an action used to change nothing in view: the window keys'
// label lights with the star dial's power, the tablet cradle's lamps turn green once the code
// has gone to door 4, and the key made on the block tray opens large in the item view. Driven
// through the real game; the reset and the continue show the same looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "inventory/ItemManager.h"

namespace {

class FeedbackCues : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("cues");
    StartApp();
    ASSERT_EQ(app_->loadErrors, "");
  }
  bool ItemViewOpen() { return ItemManager::Instance && ItemManager::Instance->IsItemPanelShowing(); }
};

// The window keys at 2 0 2: their label says STAR DIAL, grey, then lit 1.5 s after the solve;
// a continue of the solved keys shows it lit, a new game grey.
TEST_F(FeedbackCues, WindowKeysLightTheirStarDialLabel) {
  const std::string off = "Sector2/WindowBtnLock/DialLabel/Off", on = "Sector2/WindowBtnLock/Power/DialLabelOn";
  NewGame();
  EXPECT_TRUE(Active(off));
  EXPECT_FALSE(Active(on));
  Cmd("goto WindowBtn");
  for (int key : {0, 0, 2, 2}) {
    Tap("WindowBtn_Tap:" + std::to_string(key));
    Wait(0.25);
  }
  ASSERT_TRUE(Rec("isClearWindowBtn"));
  Wait(1.0);
  EXPECT_FALSE(Active(on)) << "lit with the solve's step, not before";
  Wait(0.4);
  EXPECT_TRUE(Active(on));
  NextCase();
  ContinueWith({{"isClearWindowBtn", "true"}});
  EXPECT_TRUE(Active(on));
  ToTitle();
  Cmd("press BtnTitle_Start");
  Wait(1);
  EXPECT_FALSE(Active(on));
}

// The cradle: its lamps turn green with the result screen (3.5 s after the dock) and stay when
// the tablet leaves it; the replay changes nothing; a continue shows them, a new game not.
TEST_F(FeedbackCues, TabletCradleLampsTurnGreenOnceTheCodeIsSent) {
  const std::string lamps = "Sector1Tablet/After";
  NewGame();
  EXPECT_FALSE(Active(lamps));
  Give("Tablet1");
  Cmd("goto Tablet1");
  Tap("Tablet1_Tap");
  Wait(3.4);
  EXPECT_FALSE(Active(lamps));
  Wait(0.2);
  EXPECT_TRUE(Active(lamps));
  EXPECT_TRUE(Active("Sector1Tablet/Sc2"));
  Wait(2.6);
  EXPECT_FALSE(Active("Sector1Tablet/Tablet"));
  EXPECT_TRUE(Active(lamps)) << "the lamps stay once the tablet has gone";
  Tap("Tablet1_Tap");  // the replay with Tablet2
  Wait(2.6);
  EXPECT_TRUE(Active(lamps));
  NextCase();
  ContinueWith({{"isClearTablet1", "true"}});
  EXPECT_TRUE(Active(lamps));
  NextCase();
  NewGame();
  EXPECT_FALSE(Active(lamps));
}

// The three blocks stacked in order: the key they make comes into the bar selected and shown
// large; Back closes the view and leaves the key selected.
TEST_F(FeedbackCues, KeyMadeOnTheBlockTrayOpensLarge) {
  NewGame();
  for (const char* b : {"Block1", "Block2", "Block3"}) Give(b);
  Cmd("goto Block");
  for (const char* b : {"Block1", "Block2", "Block3"}) {
    Select(b);
    Tap("Block_Tap");
    Wait(0.6);
  }
  ASSERT_TRUE(Rec("isClearBlock"));
  EXPECT_FALSE(ItemViewOpen());
  Wait(1.5);
  EXPECT_EQ(Items(), std::vector<std::string>{"Block"});
  EXPECT_TRUE(ItemViewOpen());
  EXPECT_EQ(Value("get selected"), "Block");
  EXPECT_FALSE(Blocked());
  Cmd("press BtnFooter_Back");
  EXPECT_FALSE(ItemViewOpen());
  EXPECT_EQ(View(), "Block");
  EXPECT_EQ(Value("get selected"), "Block");
}

}  // namespace
