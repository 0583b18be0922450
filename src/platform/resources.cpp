#include "platform/resources.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>


#include "platform/device.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace lr {

namespace {

// Decoded by stb_vorbis, defined at the end of this file (its macros are short names).
int DecodeVorbisMemory(const std::string& bytes, int* channels, int* rate, short** out);

std::atomic<uint64_t> nextPictureId{1};

bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resource paths are relative and stay inside the assets folder.
bool IsSafeResourcePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
  if (path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
    start = slash + 1;
  }
  return true;
}

bool HasExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

Resources::Resources(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

Resources::~Resources() {
  for (auto& w : workers_)
    if (w.valid()) w.wait();
}

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
constexpr size_t kPrefetchThreads = 1;

template <class T>
bool Ready(const std::shared_future<T>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The worker's answer, or null when it failed in any way (the caller then loads the
// file itself, which also gives the warning).
template <class T>
T Take(const std::shared_future<T>& f) {
  try {
    return f.get();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// Worker side: no warnings and no shared state, only the file and its decoder.
std::shared_ptr<const Picture> Resources::DecodePictureFile(const std::string& path) const {
  std::vector<std::string> exts;
  if (HasExtension(path)) exts.push_back("");
  exts.push_back(".png");
  const std::string file = Resolve(path, exts);
  if (file.empty()) return nullptr;
  auto bytes = Device::ReadFile(file);
  return bytes ? DecodePng(*bytes) : nullptr;
}

std::shared_ptr<const Clip> Resources::DecodeClipFile(const std::string& path) const {
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string file = Resolve(path, {ext});
    if (file.empty()) continue;
    auto bytes = Device::ReadFile(file);
    if (!bytes) continue;
    auto clip = std::strcmp(ext, ".ogg") == 0 ? DecodeOgg(*bytes) : DecodeWav(*bytes);
    if (clip) return clip;
  }
  return nullptr;
}

void Resources::PrefetchPictures(const std::vector<std::string>& paths) {
  if (!kThreads) return;
  struct Job {
    std::vector<std::string> paths;
    std::vector<std::promise<std::shared_ptr<const Picture>>> done;
    std::atomic<size_t> next{0};
  };
  auto job = std::make_shared<Job>();
  for (const std::string& p : paths) {
    if (p.empty() || pictures_.count(p) || pendingPictures_.count(p)) continue;
    job->paths.push_back(p);
    job->done.emplace_back();
    pendingPictures_[p] = job->done.back().get_future().share();
  }
  if (job->paths.empty()) return;
  workers_.erase(std::remove_if(workers_.begin(), workers_.end(),
                                [](std::future<void>& w) {
                                  return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                                }),
                 workers_.end());
  // One thread, in the order given (the order they are drawn in): the main thread uploads
  // one picture while the next decodes, and few decoded pictures wait at any time.
  for (size_t i = 0; i < kPrefetchThreads; ++i) {
    try {
      workers_.push_back(std::async(std::launch::async, [this, job]() mutable {
        for (size_t k; (k = job->next++) < job->paths.size();) {
          try {
            job->done[k].set_value(DecodePictureFile(job->paths[k]));
          } catch (...) {
            job->done[k].set_value(nullptr);
          }
        }
        job.reset();  // an untaken picture is freed once nobody waits for it
      }));
    } catch (...) {
      break;  // no thread to be had: the ones started take every path; with none, LoadPicture loads
    }
  }
}

void Resources::PrefetchClip(const std::string& path) {
  if (!kThreads || path.empty() || clips_.count(path) || pendingClips_.count(path)) return;
  auto done = std::make_shared<std::promise<std::shared_ptr<const Clip>>>();
  pendingClips_[path] = done->get_future().share();
  try {
    workers_.push_back(std::async(std::launch::async, [this, path, done] {
      try {
        done->set_value(DecodeClipFile(path));
      } catch (...) {
        done->set_value(nullptr);
      }
    }));
  } catch (...) {
    pendingClips_.erase(path);
  }
}

bool Resources::ClipReady(const std::string& path) const {
  if (clips_.count(path)) return true;
  if (NotArrived(path)) return false;
  auto it = pendingClips_.find(path);
  return it == pendingClips_.end() || Ready(it->second);
}

std::string Resources::Resolve(const std::string& path, const std::vector<std::string>& exts) const {
  if (!IsSafeResourcePath(path)) return "";
  const std::string base = root_.empty() ? path : root_ + "/" + path;
  for (const auto& ext : exts) {
    const std::string full = base + ext;
    if (IsFile(full)) return full;
  }
  return "";
}

namespace {
std::function<bool(const std::string&)>& NotArrivedCheck() {
  static std::function<bool(const std::string&)> check;
  return check;
}
}  // namespace

void Resources::SetNotArrivedCheck(std::function<bool(const std::string& file)> check) {
  NotArrivedCheck() = std::move(check);
}

bool Resources::NotArrived(const std::string& path) const {
  const auto& check = NotArrivedCheck();
  if (!check || !IsSafeResourcePath(path)) return false;
  const std::string base = root_.empty() ? path : root_ + "/" + path;
  if (HasExtension(path) && check(base)) return true;
  for (const char* ext : {".png", ".ogg", ".wav"})
    if (check(base + ext)) return true;
  return false;
}

std::vector<std::string> Resources::TakeAwaited() {
  std::vector<std::string> out(awaited_.begin(), awaited_.end());
  awaited_.clear();
  return out;
}

void Resources::Warn(const std::string& kind, const std::string& path) {
  const std::string key = kind + "\n" + path;
  if (!warned_.insert(key).second) return;
  if (!IsSafeResourcePath(path))
    std::fprintf(stderr, "warning: refused %s path \"%s\" (must stay inside the assets folder)\n", kind.c_str(), path.c_str());
  else
    std::fprintf(stderr, "warning: missing %s \"%s\"\n", kind.c_str(), path.c_str());
}

std::shared_ptr<const Picture> Resources::LoadPicture(const std::string& path) {
  auto it = pictures_.find(path);
  if (it != pictures_.end()) return it->second;
  if (auto p = pendingPictures_.find(path); p != pendingPictures_.end()) {
    std::shared_ptr<const Picture> got = Take(p->second);
    pendingPictures_.erase(p);
    if (got) {
      ++loads_;
      return pictures_[path] = got;
    }
  }
  std::vector<std::string> exts;
  if (HasExtension(path)) exts.push_back("");
  exts.push_back(".png");
  std::shared_ptr<const Picture> result;
  const std::string file = Resolve(path, exts);
  if (file.empty() && NotArrived(path)) {
    awaited_.insert(path);
    return nullptr;
  }
  if (file.empty()) {
    Warn("picture", path);
  } else if (auto bytes = Device::ReadFile(file)) {
    ++loads_;
    result = DecodePng(*bytes);
    if (!result) {
      std::fprintf(stderr, "warning: cannot decode picture \"%s\": %s\n", path.c_str(), stbi_failure_reason());
      warned_.insert("picture\n" + path);
    }
  } else {
    Warn("picture", path);
  }
  pictures_[path] = result;
  return result;
}

bool Resources::HasPicture(const std::string& path) {
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second != nullptr;
  if (auto it = pictureKnown_.find(path); it != pictureKnown_.end()) return it->second;
  std::vector<std::string> exts;
  if (HasExtension(path)) exts.push_back("");
  exts.push_back(".png");
  bool ok = false;
  const std::string file = Resolve(path, exts);
  if (file.empty() && NotArrived(path)) return true;
  auto bytes = file.empty() ? std::nullopt : Device::ReadFile(file);
  if (!bytes) {
    Warn("picture", path);
  } else {
    int w = 0, h = 0, n = 0;
    ok = bytes->size() < size_t(INT32_MAX) &&
         stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()), &w, &h, &n) &&
         w > 0 && h > 0;
    if (!ok) {
      std::fprintf(stderr, "warning: cannot decode picture \"%s\": %s\n", path.c_str(), stbi_failure_reason());
      warned_.insert("picture\n" + path);
    }
  }
  pictureKnown_[path] = ok;
  return ok;
}

void Resources::ForgetPicture(const std::string& path) {
  auto it = pictures_.find(path);
  if (it == pictures_.end()) return;
  pictureKnown_[path] = it->second != nullptr;
  pictures_.erase(it);
}

std::shared_ptr<const Clip> Resources::LoadClip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  if (auto p = pendingClips_.find(path); p != pendingClips_.end()) {
    std::shared_ptr<const Clip> got = Take(p->second);
    pendingClips_.erase(p);
    if (got) {
      ++loads_;
      return clips_[path] = got;
    }
  }
  std::shared_ptr<const Clip> result;
  bool found = false;
  // Try each format in turn, so that a broken .ogg beside a good .wav still plays.
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string file = Resolve(path, {ext});
    if (file.empty()) continue;
    auto bytes = Device::ReadFile(file);
    if (!bytes) continue;
    found = true;
    ++loads_;
    result = std::strcmp(ext, ".ogg") == 0 ? DecodeOgg(*bytes) : DecodeWav(*bytes);
    if (result) break;
    std::fprintf(stderr, "warning: cannot decode sound \"%s%s\"\n", path.c_str(), ext);
  }
  if (!found && NotArrived(path)) {
    awaited_.insert(path);
    return nullptr;
  }
  if (!found) Warn("sound", path);
  clips_[path] = result;
  return result;
}

std::shared_ptr<const std::string> Resources::LoadText(const std::string& path) {
  auto it = texts_.find(path);
  if (it != texts_.end()) return it->second;
  std::shared_ptr<const std::string> result;
  const std::string file = Resolve(path, {"", ".json", ".txt"});
  if (!file.empty()) {
    if (auto bytes = Device::ReadFile(file)) {
      ++loads_;
      result = std::make_shared<const std::string>(std::move(*bytes));
    }
  }
  if (!result) Warn("text", path);
  texts_[path] = result;
  return result;
}

std::shared_ptr<Picture> DecodePng(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return nullptr;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
  if (!px) return nullptr;
  auto pic = std::make_shared<Picture>();
  pic->w = w;
  pic->h = h;
  pic->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  pic->id = nextPictureId++;
  return pic;
}

std::shared_ptr<Clip> DecodeWav(const std::string& bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return nullptr;
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = p + pos;
    const size_t len = Le32(chunk + 4);
    const size_t body = pos + 8;
    const size_t avail = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (len < 16 || avail < 16) return nullptr;
      format = Le16(p + body);
      channels = Le16(p + body + 2);
      rate = Le32(p + body + 4);
      bits = Le16(p + body + 14);
      if (format == 0xFFFE && len >= 40 && avail >= 40) format = Le16(p + body + 24);  // extensible: sub-format
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFmt || format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 8 || rate == 0 ||
          rate > 384000)
        return nullptr;
      // Writers that stream leave the size unknown (0xFFFFFFFF): take what is there.
      const size_t dataLen = std::min(len, avail);
      const size_t frameBytes = size_t(channels) * (bits / 8);
      const size_t frames = dataLen / frameBytes;
      auto clip = std::make_shared<Clip>();
      clip->rate = int(rate);
      clip->channels = channels;
      clip->samples.resize(frames * channels);
      const uint8_t* d = p + body;
      for (size_t i = 0; i < clip->samples.size(); ++i) {
        clip->samples[i] = bits == 8 ? int16_t((int(d[i]) - 128) * 256) : int16_t(Le16(d + 2 * i));
      }
      return clip;
    }
    if (len > avail) return nullptr;
    pos = body + len + (len & 1);  // chunks are padded to an even length
  }
  return nullptr;
}

std::shared_ptr<Clip> DecodeOgg(const std::string& bytes) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = DecodeVorbisMemory(bytes, &channels, &rate, &out);
  if (frames < 0 || !out || channels < 1 || rate <= 0) {
    std::free(out);
    return nullptr;
  }
  auto clip = std::make_shared<Clip>();
  clip->rate = rate;
  clip->channels = channels;
  clip->samples.assign(out, out + size_t(frames) * size_t(channels));
  std::free(out);
  return clip;
}

}  // namespace lr

// Last, so that its one-letter macros cannot reach the code above.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef L
#undef C
#undef R

namespace lr {
namespace {
int DecodeVorbisMemory(const std::string& bytes, int* channels, int* rate, short** out) {
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return -1;
  return stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), channels, rate, out);
}
}  // namespace
}  // namespace lr
