// Quick taps on the keys of every keypad, through the script driver: taps a quarter of a
// second apart (or more) each count, as slow ones do, and a code tapped in that quickly
// opens its lock; the input blocker still keeps out a tap during a camera glide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

class TapSpacing : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("tap-spacing");
    StartApp();
  }
  // A fresh game with `flags` set, at the close-up where `key` is tapped.
  void At(const std::string& key, const std::vector<std::string>& flags) {
    NextCase();
    NewGame();
    for (const std::string& f : flags) Cmd("set " + f + " true");
    const lr::Json where = Value("get where " + key);
    ASSERT_FALSE(where.empty()) << key << " is tappable nowhere";
    Cmd("goto " + where[0].get<std::string>());
    Wait(1.5);
  }
  // Taps `keys` in turn, `gap` seconds apart; each must reach its key.
  void TapAll(const std::vector<std::string>& keys, double gap) {
    for (const std::string& k : keys) {
      const lr::Json a = Cmd("tap " + k);
      ASSERT_FALSE(a["blocked"].get<bool>()) << k << " was swallowed by the blocker";
      Wait(gap);
    }
  }
};

// Every keypad's keys: three taps on one key give the same status at a quarter of a second
// apart as at a second apart (three: a key of five states comes round after five).
TEST_F(TapSpacing, QuickTapsOnAKeyEachCountOnEveryKeypad) {
  const struct {
    const char* lock;  // LockRow name: its judge is lock + "_Judge", its keys lock + "_Tap"
    int key;
    std::vector<std::string> flags;  // what the lock waits for
  } rows[] = {
      {"LRBtn", 1, {}},
      {"ColorBtn", 0, {"isClearBook"}},
      {"NoBtn", 1, {"isClearLRBtn", "isClearColorBtn"}},
      {"MeterBtn", 0, {"isClearNoBtn"}},
      {"Btn01", 1, {}},
      {"ShelfBtn", 2, {}},
      {"Pie", 1, {"isClearPutPie"}},
      {"WinStarBtn", 1, {"isClearWindowStar"}},
      {"Box", 0, {"isClearPutBox"}},
      {"WindowBtn", 0, {}},
      {"DoorBtn", 1, {}},
      {"Hexa", 1, {"isClearDoorBtn"}},
      {"HexaBtn", 2, {"isClearHexa"}},
      {"CameraBtn", 0, {"isClearCamera"}},
      {"World", 1, {"isClearAntena"}},
      {"DollBtn", 2, {"isClearDoll"}},
      {"Door4Btn", 1, {"isClearTablet1"}},
      {"AnteBtn", 3, {"isClearAntena"}},
      {"Handle", 1, {}},
      {"HoroBtn", 0, {"isClearHandle"}},
      {"LastBtn", 2, {"isClearTablet2"}},
  };
  for (const auto& r : rows) {
    const std::string key = std::string(r.lock) + "_Tap:" + std::to_string(r.key);
    const std::string judge = std::string(r.lock) + "_Judge";
    SCOPED_TRACE(key);
    std::string slow;
    for (double gap : {1.0, 0.25, 0.3}) {
      SCOPED_TRACE(gap);
      At(key, r.flags);
      const std::string before = Status(judge);
      TapAll(std::vector<std::string>(3, key), gap);
      const std::string after = Status(judge);
      if (gap == 1.0) {
        slow = after;
        EXPECT_NE(slow, before) << "three taps changed nothing";
      } else {
        EXPECT_EQ(after, slow) << "from " << before;
      }
    }
  }
}

// Door 4's code tapped in at 0.3 s and at a quarter of a second a tap opens the door.
TEST_F(TapSpacing, DoorFourOpensOnItsCodeTappedQuickly) {
  const std::vector<std::string> code = {"Door4Btn_Tap:0", "Door4Btn_Tap:0", "Door4Btn_Tap:1",
                                         "Door4Btn_Tap:2", "Door4Btn_Tap:2", "Door4Btn_Tap:2"};
  for (double gap : {0.3, 0.25}) {
    SCOPED_TRACE(gap);
    At("Door4Btn_Tap:0", {"isClearTablet1"});
    TapAll(code, gap);
    EXPECT_TRUE(Rec("isClearDoor4Btn")) << "the keys read " << Status("Door4Btn_Judge");
  }
}

// The blocker still keeps taps out while the camera really moves: a glide between two hub
// views, and the follow-up of a solved lock.
TEST_F(TapSpacing, TapsDuringAGlideOrASolvedLocksSequenceStayOut) {
  NewGame();
  Cmd("goto Sector2Center");
  Cmd("press BtnFooter_Left");
  Wait(0.3);
  EXPECT_TRUE(Cmd("tapat 375 667")["blocked"].get<bool>()) << "a tap went through during the glide";
  Wait(1.2);
  EXPECT_EQ(View(), "Sector2Left");
  EXPECT_FALSE(Blocked());

  At("Door4Btn_Tap:0", {"isClearTablet1"});
  TapAll({"Door4Btn_Tap:0", "Door4Btn_Tap:0", "Door4Btn_Tap:1", "Door4Btn_Tap:2", "Door4Btn_Tap:2"}, 0.3);
  Tap("Door4Btn_Tap:2");
  ASSERT_TRUE(Rec("isClearDoor4Btn"));
  Wait(0.3);
  EXPECT_TRUE(Cmd("tap Door4Btn_Tap:0")["blocked"].get<bool>()) << "a tap went through the door's opening";
}

}  // namespace
