#include "platform/crash.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define LR_HAVE_BACKTRACE 1
#endif
#include <fcntl.h>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/device.h"

namespace lr {

namespace {

// Prepared at install time: the handler only copies from these.
char gCrashDir[4096];
size_t gCrashDirLen = 0;
#ifndef __EMSCRIPTEN__
char gAltStack[64 * 1024];
#endif

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

constexpr size_t kKeepReports = 5;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
  }
}

// Async-signal-safe helpers: no allocation, no stdio.
size_t Append(char* buf, size_t pos, size_t cap, const char* s) {
  while (*s && pos + 1 < cap) buf[pos++] = *s++;
  // The loop keeps one byte back for this terminator and cuts longer text without notice. The
  // returned position is that of the terminator, so the next append overwrites it; pos must be
  // below cap on entry.
  buf[pos] = '\0';
  return pos;
}

size_t AppendNumber(char* buf, size_t pos, size_t cap, long long v) {
  char digits[24];
  int n = 0;
  const bool neg = v < 0;
  // Negating as unsigned also works for the smallest long long, whose positive value does not fit
  // the signed type. Digits are stored lowest first and copied out backwards: -42 stores '2', '4'
  // and comes out as "-42".
  unsigned long long u = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
  // The body runs at least once, so that 0 gives "0" and not an empty string.
  do {
    digits[n++] = char('0' + u % 10);
    u /= 10;
  } while (u && n < 23);
  if (neg && pos + 1 < cap) buf[pos++] = '-';
  while (n > 0 && pos + 1 < cap) buf[pos++] = digits[--n];
  buf[pos] = '\0';
  return pos;
}

// write() may take only part of the data, so the rest is sent again. An interrupted call is
// repeated; after another error the remainder is given up.
void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= size_t(w);
  }
}

void WriteStr(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

void OnCrash(int sig, siginfo_t*, void*) {
  const int savedErrno = errno;
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);

  char path[sizeof gCrashDir + 64];
  int fd = -1;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
    size_t p = 0;
    p = Append(path, p, sizeof path, gCrashDir);
    p = Append(path, p, sizeof path, "/crash-");
    p = AppendNumber(path, p, sizeof path, (long long)ts.tv_sec);
    if (attempt > 0) {
      p = Append(path, p, sizeof path, "-");
      p = AppendNumber(path, p, sizeof path, attempt);
    }
    Append(path, p, sizeof path, ".txt");
    fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }

  if (fd >= 0) {
    char line[128];
    size_t p = Append(line, 0, sizeof line, "signal: ");
    p = Append(line, p, sizeof line, SignalName(sig));
    p = Append(line, p, sizeof line, " (");
    p = AppendNumber(line, p, sizeof line, sig);
    p = Append(line, p, sizeof line, ")\npid: ");
    p = AppendNumber(line, p, sizeof line, (long long)::getpid());
    p = Append(line, p, sizeof line, "\ntime: ");
    p = AppendNumber(line, p, sizeof line, (long long)ts.tv_sec);
    p = Append(line, p, sizeof line, "\nbacktrace:\n");
    WriteAll(fd, line, p);
#ifdef LR_HAVE_BACKTRACE
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
#else
    WriteStr(fd, "(not available on this platform)\n");
#endif
    ::close(fd);
    WriteStr(2, "fatal: ");
    WriteStr(2, SignalName(sig));
    WriteStr(2, "; crash report written to ");
    WriteStr(2, path);
    WriteStr(2, "\n");
  } else {
    WriteStr(2, "fatal: ");
    WriteStr(2, SignalName(sig));
    WriteStr(2, "; no crash report could be written\n");
  }

  // Die the way the signal would have killed us, so that the exit status stays right.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  errno = savedErrno;
  ::raise(sig);
}

bool IsReportName(const std::string& name) {
  // "crash-" and ".txt" make 10 characters, so a longer name has something between them. The size
  // test comes first because size() - 4 would wrap around for a very short name.
  return name.size() > 10 && name.rfind("crash-", 0) == 0 && name.compare(name.size() - 4, 4, ".txt") == 0;
}

// "crash-<seconds>[-<n>].txt" in the order written (a plain name sort would put
// "crash-9-1" before "crash-9").
std::pair<long long, long long> ReportOrder(const std::string& name) {
  long long sec = 0, n = 0;
  size_t i = 6;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) sec = sec * 10 + (name[i] - '0');
  if (i < name.size() && name[i] == '-')
    for (++i; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) n = n * 10 + (name[i] - '0');
  return {sec, n};
}

std::vector<std::string> ReportNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (IsReportName(name)) names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(ReportOrder(a), a) < std::make_pair(ReportOrder(b), b);
  });
  return names;
}

// Mentions reports that no earlier start has mentioned, and records them as mentioned.
void MentionPreviousReports(const std::string& dir) {
  const std::string listPath = dir + "/reported";
  std::set<std::string> reported;
  if (auto list = Device::ReadFile(listPath, nullptr, size_t(1) << 20)) {
    std::istringstream in(*list);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) reported.insert(line);
  }
  std::vector<std::string> names = ReportNames(dir);
  // Only the newest few reports stay.
  while (names.size() > kKeepReports) {
    ::unlink((dir + "/" + names.front()).c_str());
    names.erase(names.begin());
  }
  bool changed = false;
  for (const auto& name : names) {
    if (reported.count(name)) continue;
    std::fprintf(stderr, "note: the previous run crashed; report: %s/%s\n", dir.c_str(), name.c_str());
    changed = true;
  }
  // The list names only reports still there, so it stays as short as they are few.
  const std::set<std::string> kept(names.begin(), names.end());
  if (!changed && kept == reported) return;
  std::string text;
  for (const auto& name : kept) text += name + "\n";
  std::string err;
  if (!Device::WriteFileAtomic(listPath, text, &err))
    std::fprintf(stderr, "warning: cannot record seen crash reports: %s\n", err.c_str());
}

}  // namespace

bool InstallCrashReporter(const std::string& dataDir) {
  std::string dir = dataDir.empty() ? std::string("crash") : dataDir + "/crash";
  if (!Device::MakeDirs(dir)) {
    std::fprintf(stderr, "error: cannot create the crash report folder %s: %s\n", dir.c_str(), std::strerror(errno));
    return false;
  }
  if (dir.size() >= sizeof gCrashDir) {
    std::fprintf(stderr, "error: crash report folder path too long: %s\n", dir.c_str());
    return false;
  }
  MentionPreviousReports(dir);

  std::memcpy(gCrashDir, dir.c_str(), dir.size() + 1);
  gCrashDirLen = dir.size();

  // backtrace() loads its unwinder lazily, which allocates: do that now, not in the handler.
#ifdef LR_HAVE_BACKTRACE
  void* warm[4];
  ::backtrace(warm, 4);
#endif

#ifndef __EMSCRIPTEN__  // a browser page has no signal stack (nor signals to catch)
  // Run the handler on its own stack so that a stack overflow can still be reported.
  stack_t ss;
  std::memset(&ss, 0, sizeof ss);
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  ::sigaltstack(&ss, nullptr);
#endif

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = OnCrash;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
  return true;
}

}  // namespace lr
