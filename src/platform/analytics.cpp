#include "platform/analytics.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/device.h"
#include "platform/json_record.h"

namespace lr {

Analytics::Analytics(std::string dataDir, size_t maxLogBytes) : maxLogBytes_(maxLogBytes) {
  if (dataDir.empty()) return;  // no file sink; events are still kept for Take()
  while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();
  path_ = dataDir + "/analytics.jsonl";
  Device::MakeDirs(dataDir);
}

void Analytics::Log(const std::string& name, std::vector<std::pair<std::string, int64_t>> params) {
  AnalyticsEvent ev;
  ev.time = clock_ ? clock_() : 0.0;
  ev.name = name;
  ev.params = std::move(params);

  if (!path_.empty()) {
    std::string line = "{\"time\":" + json::detail::FormatDouble(ev.time) + ",\"name\":" + json::Quote(ev.name) +
                       ",\"params\":{";
    for (size_t i = 0; i < ev.params.size(); ++i) {
      if (i) line += ',';
      line += json::Quote(ev.params[i].first) + ':' + std::to_string(ev.params[i].second);
    }
    line += "}}\n";
    // Bounded: a full log becomes the previous one (replacing that) and a new one begins.
    struct stat st;
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode) && uint64_t(st.st_size) + line.size() > maxLogBytes_)
      std::rename(path_.c_str(), (path_ + ".1").c_str());
    // One write per event in append mode, so lines from a crash-interrupted run stay whole.
    // Only into a regular file: a FIFO in its place must not stop the game (O_NONBLOCK
    // keeps the open from waiting for a reader).
    std::string why;
    const int fd = exists && !S_ISREG(st.st_mode)
                       ? -1
                       : ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (exists && !S_ISREG(st.st_mode)) {
      why = "not a regular file";
    } else if (fd < 0) {
      why = std::strerror(errno);
    } else {
      // A log cut off mid-line (a crash, a full disk) gets its line ended first, so that
      // this event starts a line of its own.
      char last = '\n';
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "not a regular file";
      else if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(0, "\n");
      if (why.empty() && ::write(fd, line.data(), line.size()) != ssize_t(line.size())) why = std::strerror(errno);
      if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    }
    if (!why.empty() && !warned_) {
      warned_ = true;
      std::fprintf(stderr, "warning: cannot write analytics to %s (%s); events are not recorded\n", path_.c_str(),
                   why.c_str());
    }
  }
  pending_.push_back(std::move(ev));
}

std::vector<AnalyticsEvent> Analytics::Take() {
  std::vector<AnalyticsEvent> out;
  out.swap(pending_);
  return out;
}

}  // namespace lr
