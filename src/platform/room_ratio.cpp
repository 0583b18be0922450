#include "platform/room_ratio.h"

#include <algorithm>
#include <cmath>

namespace lr {

RoomRatio::RoomRatio(float device) { SetDevice(device); }

void RoomRatio::SetDevice(float device) {
  device_ = std::isfinite(device) && device > 0 ? device : 1.0f;
  rungs_.clear();
  for (float r : {device_, 2.0f, 1.5f, 1.0f})
    if (r <= device_ && (rungs_.empty() || r < rungs_.back())) rungs_.push_back(r);
  slowTimes_.assign(rungs_.size(), 0);
  at_ = 0;
  while (at_ + 1 < rungs_.size() && rungs_[at_] > kStart) ++at_;
  sum_ = 0;
  frames_ = fastWindows_ = 0;
}

bool RoomRatio::Frame(double seconds) {
  if (!(seconds >= 0) || seconds > kLongest) return false;
  sum_ += seconds;
  if (++frames_ < kWindow) return false;
  const double mean = sum_ / frames_;
  sum_ = 0;
  frames_ = 0;
  if (mean > kSlow) {
    fastWindows_ = 0;
    if (at_ + 1 >= rungs_.size()) return false;
    ++slowTimes_[at_++];
    return true;
  }
  if (!(mean < kFast)) {
    fastWindows_ = 0;
    return false;
  }
  if (at_ == 0 || ++fastWindows_ < kFastWindows << std::min(slowTimes_[at_ - 1], 4)) return false;
  fastWindows_ = 0;
  --at_;
  return true;
}

}  // namespace lr
