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
// No picture of the game comes near this; a header claiming more is refused unread.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifndef __EMSCRIPTEN__
#include <vorbis/vorbisfile.h>
#endif

namespace lr {

namespace {

// Decoded by stb_vorbis, defined at the end of this file (its macros are short names).
int DecodeVorbisMemory(const std::string& bytes, int* channels, int* rate, short** out);

// Starts at 1, so a Picture whose id is still the default 0 never came out of DecodePng. It is
// atomic, so decoding on several threads still gives distinct ids.
std::atomic<uint64_t> nextPictureId{1};

// Folders fail the S_ISREG test, so a folder called "Book" is not taken for a resource of that
// name.
bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resource paths are relative and stay inside the assets folder.
bool IsSafeResourcePath(const std::string& path) {
  // A NUL inside the string would cut the path short once c_str() reaches stat, so the checked
  // path and the opened one would differ.
  if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
  if (path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    // Only a whole component equal to ".." is refused: "a/../b" fails, while "a..b/c" passes.
    if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
    start = slash + 1;
  }
  return true;
}

// Tells whether the last component has a dot after its first character. "v1.2/Book" has none, as
// its dot lies in the folder name, and "a/.png" has none either, because the dot directly follows
// the slash.
bool HasExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Largest picture decoded (pixels): 8192 x 8192 at 4 bytes is 256 MiB.
constexpr uint64_t kMaxPicturePixels = uint64_t(8192) * 8192;
// Longest sound decoded: 64 Mi samples (128 MiB), some 12 minutes of stereo at 44.1 kHz.
constexpr size_t kMaxClipSamples = size_t(64) << 20;

}  // namespace

bool PngHeader(const std::string& bytes, int* w, int* h, std::string* why) {
  auto fail = [&](const char* what) {
    if (why) *why = what;
    return false;
  };
  static const char kSig[] = "\x89PNG\r\n\x1a\n";
  if (bytes.empty()) return fail("empty file");
  if (bytes.size() < 8 || bytes.compare(0, 8, kSig, 8) != 0) return fail("not a PNG file");
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < 33) return fail("PNG file cut short in its header");
  if (Be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return fail("PNG file without its header chunk");
  const uint32_t pw = Be32(p + 16), ph = Be32(p + 20);
  const int depth = p[24], color = p[25];
  if (pw == 0 || ph == 0) return fail("PNG picture of no pixels");
  if (pw > STBI_MAX_DIMENSIONS || ph > STBI_MAX_DIMENSIONS || uint64_t(pw) * ph > kMaxPicturePixels)
    return fail("PNG picture too large");
  const bool depthOk = (color == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                       (color == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                       ((color == 2 || color == 4 || color == 6) && (depth == 8 || depth == 16));
  if (!depthOk || p[26] != 0 || p[27] != 0 || p[28] > 1) return fail("PNG header with an unknown format");
  // Every chunk whole and inside the file, up to the end chunk, with picture data.
  bool data = false;
  for (size_t at = 8;;) {
    if (bytes.size() - at < 12) return fail("PNG file cut short");
    const uint32_t len = Be32(p + at);
    if (len > 0x7FFFFFFFu || bytes.size() - at - 12 < len) return fail("PNG file cut short");
    const uint8_t* tag = p + at + 4;
    if (std::memcmp(tag, "IDAT", 4) == 0) {
      if (len == 0) return fail("PNG file with an empty data chunk");
      data = true;
    }
    if (std::memcmp(tag, "IEND", 4) == 0) break;
    at += 12 + size_t(len);
  }
  if (!data) return fail("PNG file without picture data");
  if (w) *w = int(pw);
  if (h) *h = int(ph);
  return true;
}

namespace {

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

// Tries the extensions in the order given and returns the first regular file, so the caller's
// order is the priority. An empty extension stands for the path as written. An empty result means
// the path was refused or nothing was found.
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
  // One line per kind and path: insert reports false for a key that is already there.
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
    std::string why;
    result = DecodePng(*bytes, &why);
    if (!result) {
      std::fprintf(stderr, "warning: cannot decode picture \"%s\" (%s): %s\n", path.c_str(), file.c_str(), why.c_str());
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
    std::string why;
    ok = PngHeader(*bytes, nullptr, nullptr, &why);
    if (!ok) {
      std::fprintf(stderr, "warning: cannot decode picture \"%s\" (%s): %s\n", path.c_str(), file.c_str(), why.c_str());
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

std::shared_ptr<Picture> DecodePng(const std::string& bytes, std::string* why) {
  int hw = 0, hh = 0;
  if (!PngHeader(bytes, &hw, &hh, why)) return nullptr;
  if (bytes.size() > size_t(INT32_MAX)) {
    if (why) *why = "PNG file too large";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
  if (!px || w != hw || h != hh) {
    if (why) *why = px ? "PNG picture of another size than its header" : "PNG data damaged or cut short";
    stbi_image_free(px);
    return nullptr;
  }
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
      if (frames * channels > kMaxClipSamples) return nullptr;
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

namespace {

// The Vorbis identification header in the first Ogg page: refused before any decoder
// sees the file when its counts are out of range.
bool OggHeaderOk(const std::string& bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 27 || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return false;
  const size_t segments = p[26];
  if (27 + segments > n) return false;
  size_t packet = 0;
  for (size_t i = 0; i < segments; ++i) {
    packet += p[27 + i];
    if (p[27 + i] < 255) break;
  }
  const size_t at = 27 + segments;
  if (packet < 30 || at + 30 > n) return false;
  const uint8_t* id = p + at;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || Le32(id + 7) != 0) return false;
  const int channels = id[11];
  const uint32_t rate = Le32(id + 12);
  const int small = id[28] & 15, large = id[28] >> 4;
  return channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000 && small >= 6 && large <= 13 &&
         small <= large && (id[29] & 1);
}

}  // namespace

std::shared_ptr<Clip> DecodeOgg(const std::string& bytes) {
  if (!OggHeaderOk(bytes)) return nullptr;
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = DecodeVorbisMemory(bytes, &channels, &rate, &out);
  if (frames < 0 || !out || channels < 1 || rate <= 0 || size_t(frames) * size_t(channels) > kMaxClipSamples) {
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

#ifndef __EMSCRIPTEN__
namespace {

// Ogg Vorbis through libvorbisfile, reading from memory.
struct OggMemory {
  const std::string& bytes;
  size_t pos = 0;
};

size_t OggRead(void* dst, size_t size, size_t count, void* src) {
  auto* m = static_cast<OggMemory*>(src);
  if (size == 0) return 0;
  const size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
  std::memcpy(dst, m->bytes.data() + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int OggSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<OggMemory*>(src);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->bytes.size());
  const ogg_int64_t to = base + off;
  if (to < 0 || to > ogg_int64_t(m->bytes.size())) return -1;
  m->pos = size_t(to);
  return 0;
}

long OggTell(void* src) { return long(static_cast<OggMemory*>(src)->pos); }

int DecodeVorbisMemory(const std::string& bytes, int* channels, int* rate, short** out) {
  *out = nullptr;
  OggMemory mem{bytes};
  OggVorbis_File vf;
  const ov_callbacks cb{OggRead, OggSeek, nullptr, OggTell};
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) return -1;
  const vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 384000) {
    ov_clear(&vf);
    return -1;
  }
  *channels = vi->channels;
  *rate = int(vi->rate);
  std::vector<int16_t> pcm;
  char buf[16384];
  int section = 0;
  bool ok = true;
  for (;;) {
    const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the stream: the rest still plays
    if (n < 0) {
      ok = false;
      break;
    }
    // A chained stream that changes its layout midway is refused, not played garbled.
    const vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != *channels || now->rate != *rate || pcm.size() + size_t(n) / 2 > kMaxClipSamples) {
      ok = false;
      break;
    }
    const size_t had = pcm.size();
    pcm.resize(had + size_t(n) / 2);
    std::memcpy(pcm.data() + had, buf, size_t(n) / 2 * 2);
  }
  ov_clear(&vf);
  if (!ok || pcm.empty()) return -1;
  pcm.resize(pcm.size() - pcm.size() % size_t(*channels));
  *out = static_cast<short*>(std::malloc(pcm.size() * sizeof(short)));
  if (!*out) return -1;
  std::memcpy(*out, pcm.data(), pcm.size() * sizeof(short));
  return int(pcm.size() / size_t(*channels));
}

}  // namespace
#endif

}  // namespace lr

// Last, so that its one-letter macros cannot reach the code above. Only the browser build
// decodes with it (no Vorbis library there); the desktop uses libvorbisfile.
#ifdef __EMSCRIPTEN__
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
#endif
