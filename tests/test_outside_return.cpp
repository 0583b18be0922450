// The way back from outside, played through the script driver: the antenna's repair shows
// sector 3's monitor and fades outside again without a moment in which a tap could land
// inside, and the walk back in by the Back arrow leaves no outside view behind it: Back from
// the monitor returns to its hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

class OutsideReturn : public gametest::GameTest {
 protected:
  void SetUp() override {
    FreshDir("outside-return");
    StartApp();
    // The capsule open and the wrench carried, as the gravity hall and PC 3's tool case leave them.
    ContinueWith({{"isClearMecha", "true"},
                  {"isClearGravity", "true"},
                  {"isClearWrench", "true"},
                  {"isGetWrench", "true"},
                  {"getItems", "\"Wrench;\""}});
  }
  // The Back arrow pressed once; the view it leads to.
  std::string Back() {
    Cmd("press BtnFooter_Back");
    Cmd("frames 1");
    return View();
  }
};

TEST_F(OutsideReturn, BackFromTheMonitorAfterTheWalkBackInGoesToItsHub) {
  Cmd("goto Sector3SemiLeft");
  Tap("TapCameraMove:Suit");
  Wait(1.5);
  Tap("Suit_Tap");
  Wait(4.5);
  Cmd("press BtnStory_Close");
  Wait(3);
  ASSERT_EQ(View(), "Out1");
  for (int hold : {2, 3, 4, 5, 6}) {
    Tap("Out_Tap:" + std::to_string(hold));
    Wait(3.8);
  }
  ASSERT_EQ(View(), "Out6");

  // The wrench on the mount: from the tap until the player stands outside again, no frame
  // lets a tap through, also while the monitor inside is shown.
  Select("Wrench");
  Tap("Antena_Tap");
  bool sawMonitorHub = false;
  double t = 0;
  for (; t < 20 && (View() != "Out6" || Blocked()); t += 1.0 / 60) {
    if (View() == "Sector3Right") {
      sawMonitorHub = true;
      const lr::Json tap = Cmd("tap TapCameraMove:Monitor");
      ASSERT_TRUE(tap["blocked"].get<bool>()) << "a tap reached the monitor " << t << " s after the wrench";
    } else {
      ASSERT_TRUE(Blocked()) << "taps open at " << View() << ", " << t << " s after the wrench";
    }
    Cmd("frames 1");
  }
  EXPECT_TRUE(sawMonitorHub) << "the repair never showed the monitor";
  ASSERT_EQ(View(), "Out6") << "still under way after 20 s";
  EXPECT_GT(t, 13.0) << "the repair ended early";

  // Back in by the Back arrow, hand-hold by hand-hold, through the capsule to sector 3.
  const std::vector<std::string> way = {"Out5", "Out4", "Out3", "Out2", "Out1", "Suit", "Sector3SemiLeft", "Sector3Left"};
  for (const std::string& next : way) ASSERT_EQ(Back(), next);
  Cmd("press BtnFooter_Right");
  Wait(1.5);
  Cmd("press BtnFooter_Right");
  Wait(1.5);
  ASSERT_EQ(View(), "Sector3Right");
  Tap("TapCameraMove:Monitor");
  Wait(1.5);
  ASSERT_EQ(View(), "Monitor");
  EXPECT_TRUE(Active("Sector3Tools/Monitor/After")) << "the monitor shows the transmission";
  EXPECT_EQ(Back(), "Sector3Right");
  Wait(1.5);
  EXPECT_EQ(View(), "Sector3Right") << "something moved the player on after the Back";
}

}  // namespace
