#pragma once
// Analytics sink: event name with named 64-bit integer parameters.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lr {

struct AnalyticsEvent {
  double time = 0;
  std::string name;
  std::vector<std::pair<std::string, int64_t>> params;
};

class Analytics {
 public:
  // The log starts afresh past this size; the one before is kept as analytics.jsonl.1.
  static constexpr size_t kMaxLogBytes = size_t(1) << 20;
  // Desktop sink: one JSON line per event appended to <dataDir>/analytics.jsonl.
  explicit Analytics(std::string dataDir, size_t maxLogBytes = kMaxLogBytes);
  void Log(const std::string& name, std::vector<std::pair<std::string, int64_t>> params = {});
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Events since the last call (for the script driver).
  std::vector<AnalyticsEvent> Take();

 private:
  std::string path_;
  size_t maxLogBytes_;
  std::function<double()> clock_;
  std::vector<AnalyticsEvent> pending_;
  bool warned_ = false;  // a write failure is reported once
};

}  // namespace lr
