#include "platform/device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lr {

// Created on the first call and shared by the whole process; callers change it through the
// reference.
DeviceFacts& Device::Facts() {
  static DeviceFacts facts;
  return facts;
}

std::string Device::DefaultDataDir(std::string* why) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/lockroom";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    if (why) *why = "neither XDG_DATA_HOME nor HOME is set";
    return "";
  }
  // A home that is not there is not made from the root up.
  struct stat st;
  if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (why) *why = "the home folder " + std::string(home) + " does not exist";
    return "";
  }
  return std::string(home) + "/.local/share/lockroom";
}

#ifndef LOCKROOM_DATA_REL
#define LOCKROOM_DATA_REL "../share/lockroom"
#endif

std::string Device::DefaultAssetsDir(std::string* looked) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = ".";
  if (n > 0) {
    self[n] = 0;
    dir = self;
    dir = dir.substr(0, dir.find_last_of('/'));
    if (dir.empty()) dir = "/";
  }
  if (looked) looked->clear();
  for (const std::string rel : {"assets", "../assets", LOCKROOM_DATA_REL}) {
    const std::string cand = dir + "/" + rel;
    if (looked) *looked += (looked->empty() ? "" : ", ") + cand;
    struct stat st;
    if (::stat((cand + "/scene/index.json").c_str(), &st) == 0 && S_ISREG(st.st_mode)) return cand;
  }
  return "";
}

namespace {

const char* KindOf(mode_t m) {
  if (S_ISDIR(m)) return "a folder";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  if (S_ISSOCK(m)) return "a socket";
  return "not a regular file";
}

std::optional<std::string> ReadFail(std::string* error, const std::string& why, int fd = -1) {
  if (fd >= 0) ::close(fd);
  if (error) *error = why;
  return std::nullopt;
}

std::optional<std::string> ReadErrno(std::string* error, int* errnum, int fd = -1) {
  const int e = errno;
  if (errnum) *errnum = e;
  return ReadFail(error, std::strerror(e), fd);
}

}  // namespace

std::optional<std::string> Device::ReadFile(const std::string& path, std::string* error, size_t maxBytes, int* errnum) {
  if (errnum) *errnum = 0;
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ReadErrno(error, errnum);
  struct stat st;
  if (::fstat(fd, &st) != 0) return ReadErrno(error, errnum, fd);
  if (!S_ISREG(st.st_mode)) return ReadFail(error, std::string(KindOf(st.st_mode)) + ", not a regular file", fd);
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (uint64_t(st.st_size) > maxBytes) return ReadFail(error, tooLarge, fd);
  std::string out;
  out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadErrno(error, errnum, fd);
    }
    if (n == 0) break;
    // The file may grow while it is read: the limit holds for what is read too.
    if (out.size() + size_t(n) > maxBytes) return ReadFail(error, tooLarge, fd);
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

namespace {

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so a plain file name still leads to a folder
// that can be opened.
std::string ParentDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Reads errno, so call it before anything else can change that value. It returns false so that
// callers can return its result directly.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool Device::WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  // Whatever an earlier run left under this name (a file, a link, a FIFO) goes first,
  // so that the write lands in a new regular file of our own.
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + tmp);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      return Fail(error, "cannot write " + tmp);
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = e;
    return Fail(error, "cannot flush " + tmp);
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return Fail(error, "cannot close " + tmp);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return Fail(error, "cannot replace " + path);
  }
  // Make the rename itself durable; a failure here does not undo the write.
  const int dfd = ::open(ParentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Device::MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string cur;
  size_t i = 0;
  // Creates the path one level at a time: "/a/b" first yields an empty piece, which is skipped,
  // then "/a", then "/a/b".
  while (i <= dir.size()) {
    const size_t slash = dir.find('/', i);
    const size_t end = slash == std::string::npos ? dir.size() : slash;
    cur = dir.substr(0, end);
    // A level that exists is accepted here even if it is a file; the stat() at the end makes sure
    // that the full path is a folder.
    if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
    i = slash + 1;
  }
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
int gLockFd = -1;
}

bool Device::LockDataDir(const std::string& dir, std::string* why) {
#ifdef __EMSCRIPTEN__
  return true;  // the page holds a lock of its own on the save folder
#else
  ReleaseDataDir();
  if (dir.empty()) return true;
  const std::string path = dir + "/.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A folder the game cannot write to: saves fail and say so; nothing is overwritten.
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      if (why) *why = "the game is already running with the data folder " + dir;
      return false;
    }
    return true;  // a file system without locks: nothing to learn from it
  }
  gLockFd = fd;
  return true;
#endif
}

void Device::ReleaseDataDir() {
  if (gLockFd >= 0) ::close(gLockFd);
  gLockFd = -1;
}

bool Device::IsSafeURL(const std::string& url) {
  size_t rest;
  if (url.rfind("https://", 0) == 0) rest = 8;
  else if (url.rfind("http://", 0) == 0) rest = 7;
  else return false;
  if (rest >= url.size()) return false;
  // The host must start right away (no "http:///etc/passwd", no "http://?x").
  const char first = url[rest];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
  // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and pass; spaces, control
  // characters and 0x7f are refused.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

void Device::InterfaceLanguageChosen(int choice, int lang) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ Module.lockroom && Module.lockroom.languageChosen && Module.lockroom.languageChosen($0, $1); }, choice, lang);
#else
  (void)choice;
  (void)lang;
#endif
}

bool Device::OpenURL(const std::string& url) {
  if (!IsSafeURL(url)) {
    // The address itself is not echoed: it may hold control characters.
    std::fprintf(stderr, "warning: refused to open an address that is not a plain http(s) link\n");
    return false;
  }
#ifdef __EMSCRIPTEN__
  // In the browser: a new tab that has no hold on the game's page (the page's script).
  return EM_ASM_INT({ return Module.lockroom && Module.lockroom.openLink(UTF8ToString($0)) ? 1 : 0; }, url.c_str()) != 0;
#else
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    return false;
  }
  if (child == 0) {
    // Intermediate child: start the opener in a grandchild and leave at once, so the
    // grandchild is adopted by init and never becomes our zombie.
    ::close(pipefd[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      const char* argv[] = {"xdg-open", url.c_str(), nullptr};
      ::execvp("xdg-open", const_cast<char* const*>(argv));
      const char fail = 1;  // exec failed: tell the parent through the pipe
      (void)!::write(pipefd[1], &fail, 1);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(pipefd[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool launched = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (launched) {
    // The pipe closes on a successful exec (close-on-exec) or carries one byte on failure.
    char b;
    ssize_t n;
    while ((n = ::read(pipefd[0], &b, 1)) < 0 && errno == EINTR) {
    }
    if (n == 1) launched = false;
  }
  ::close(pipefd[0]);
  return launched;
#endif
}

}  // namespace lr
