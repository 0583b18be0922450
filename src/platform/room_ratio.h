#pragma once
// The pixel ratio the room is drawn at in a page, chosen from the time between frames drawn
// one after another (the interface keeps the device's). It starts at 2 (or the device's, if
// lower), steps a rung down while frames are slow and a rung up after frames have been fast
// for a while, never above the device's ratio. Between slow and fast it stays where it is,
// and each time a rung proved slow the way back up to it takes twice as long.
#include <cstddef>
#include <vector>

namespace lr {

class RoomRatio {
 public:
  static constexpr float kStart = 2.0f;          // at most this unless frames are fast
  static constexpr double kSlow = 1.0 / 40;      // a window's mean frame time above this steps down
  static constexpr double kFast = 1.0 / 50;      // below this, a fast window
  static constexpr int kWindow = 20;             // frames a decision is taken on
  static constexpr int kFastWindows = 6;         // fast windows in a row before a step up
  static constexpr double kLongest = 0.25;       // a longer gap is not a frame time (a pause)

  explicit RoomRatio(float device = 1.0f);
  // The device's ratio (the interface's): the rungs anew, at the start rung.
  void SetDevice(float device);
  // The time between two frames drawn one after the other (seconds); true when the
  // ratio changed.
  bool Frame(double seconds);
  float ratio() const { return rungs_[at_]; }
  float device() const { return device_; }

 private:
  float device_ = 1.0f;
  std::vector<float> rungs_;  // high to low: the device's (when above 2), 2, 1.5, 1
  std::vector<int> slowTimes_;  // how often each rung was left for being slow
  size_t at_ = 0;
  double sum_ = 0;
  int frames_ = 0, fastWindows_ = 0;
};

}  // namespace lr
