// The pixel ratio a page draws its room at, from the times between its frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/room_ratio.h"

namespace {

using lr::RoomRatio;

// Frames of one time (seconds) until the ratio changes or `most` frames have passed; the
// frames it took (most + 1 when it did not change).
int FramesUntilChange(RoomRatio& r, double seconds, int most) {
  for (int i = 1; i <= most; ++i)
    if (r.Frame(seconds)) return i;
  return most + 1;
}

TEST(RoomRatio, StartsAtTwoOrTheDevicesAndKeepsToItsRungs) {
  struct Case {
    float device, start, lowest;
  } cases[] = {{3, 2, 1}, {2, 2, 1}, {1.25f, 1.25f, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0, 1, 1}, {-2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    RoomRatio r(c.device);
    EXPECT_EQ(r.ratio(), c.start);
    for (int i = 0; i < 2000; ++i) r.Frame(0.1);
    EXPECT_EQ(r.ratio(), c.lowest) << "slow frames go down to the lowest rung, no further";
  }
}

TEST(RoomRatio, StepsDownWhenSlowUpWhenFastAndHoldsBetween) {
  RoomRatio r(3);
  // Between slow and fast: no change however long.
  EXPECT_EQ(FramesUntilChange(r, 0.022, 5000), 5001);
  EXPECT_EQ(r.ratio(), 2);
  // Slow: a rung down after one window.
  EXPECT_EQ(FramesUntilChange(r, 0.05, 100), RoomRatio::kWindow);
  EXPECT_EQ(r.ratio(), 1.5f);
  EXPECT_EQ(FramesUntilChange(r, 0.05, 100), RoomRatio::kWindow);
  EXPECT_EQ(r.ratio(), 1);
  // Fast: up again, a rung at a time, each slower to return to the more often it was slow.
  const int back = FramesUntilChange(r, 1.0 / 60, 100000);
  EXPECT_EQ(back, RoomRatio::kWindow * RoomRatio::kFastWindows * 2) << "1.5 was slow once";
  EXPECT_EQ(r.ratio(), 1.5f);
  EXPECT_EQ(FramesUntilChange(r, 1.0 / 60, 100000), RoomRatio::kWindow * RoomRatio::kFastWindows * 2);
  EXPECT_EQ(r.ratio(), 2);
  // Fast at 2: up to the device's ratio, which was never slow.
  EXPECT_EQ(FramesUntilChange(r, 1.0 / 60, 100000), RoomRatio::kWindow * RoomRatio::kFastWindows);
  EXPECT_EQ(r.ratio(), 3);
  EXPECT_EQ(FramesUntilChange(r, 1.0 / 60, 5000), 5001) << "never above the device's";
  // A slow window in the middle of fast ones starts the count again.
  r.Frame(0.2);
  for (int i = 0; i < RoomRatio::kWindow - 1; ++i) r.Frame(0.2);
  EXPECT_EQ(r.ratio(), 2);
}

TEST(RoomRatio, PausesAndNonsenseAreNoFrameTimes) {
  RoomRatio r(2);
  for (double t : {0.3, 5.0, -0.01, std::nan("")})
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(r.Frame(t)) << t;
  EXPECT_EQ(r.ratio(), 2);
  r.SetDevice(3);
  EXPECT_EQ(r.ratio(), 2) << "a new device ratio starts again at 2";
  EXPECT_EQ(r.device(), 3);
}

}  // namespace
