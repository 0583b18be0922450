#pragma once
// Resources by path ("01_Item/Book", "03_SE/Clear"): pictures, clips, texts, cached.
// A missing resource gives an empty result and one warning line on stderr.
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lr {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // w*h*4, top row first
  uint64_t id = 0;            // unique per loaded picture (texture cache key)
};

struct Clip {
  int rate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved
  double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
};

class Resources {
 public:
  explicit Resources(std::string root);  // the assets folder
  ~Resources();  // waits for decodes still running
  const std::string& Root() const { return root_; }
  // Path without extension; ".png" is tried. Null when missing or undecodable.
  std::shared_ptr<const Picture> LoadPicture(const std::string& path);
  // Whether the picture exists and is a picture, reading only its header (no pixels are
  // decoded). Missing ones warn as LoadPicture does.
  bool HasPicture(const std::string& path);
  // Drops the cached pixels of a picture (a renderer that uploaded them keeps its own
  // copy); the next LoadPicture decodes it again.
  void ForgetPicture(const std::string& path);
  size_t CachedPictures() const { return pictures_.size(); }
  // Starts decoding pictures on a few worker threads; LoadPicture then takes each result,
  // waiting for it if it is not done yet. Paths already loaded or on their way are skipped.
  // A hint only: where there are no threads it does nothing.
  void PrefetchPictures(const std::vector<std::string>& paths);
  // Forgets the prefetched pictures nobody took (their pixels go when their decode ends).
  void DropPrefetched() { pendingPictures_.clear(); }
  bool Prefetching(const std::string& path) const { return pendingPictures_.count(path) > 0; }
  // The same for one sound; ClipReady says whether LoadClip would answer without waiting.
  void PrefetchClip(const std::string& path);
  bool ClipReady(const std::string& path) const;
  // ".ogg" then ".wav".
  std::shared_ptr<const Clip> LoadClip(const std::string& path);
  // Exact path, then ".json", then ".txt". Empty optional → null.
  std::shared_ptr<const std::string> LoadText(const std::string& path);
  // Full file path for a resource path if it exists with one of the extensions.
  std::string Resolve(const std::string& path, const std::vector<std::string>& exts) const;
  size_t Loads() const { return loads_; }  // files actually read (for cache tests)

  // Data still arriving (a page that streams its packs): the check names the files (as
  // Resolve builds them, extension included) that exist but are not here yet. Such a
  // picture or sound loads as null without a warning and is not remembered as missing,
  // HasPicture says yes, ClipReady says no, and the load is listed by TakeAwaited. One
  // check for every instance (a restart makes a new one); none: nothing is on its way.
  static void SetNotArrivedCheck(std::function<bool(const std::string& file)> check);
  bool NotArrived(const std::string& path) const;
  bool Awaiting() const { return !awaited_.empty(); }
  std::vector<std::string> TakeAwaited();

 private:
  void Warn(const std::string& kind, const std::string& path);
  std::string root_;
  std::shared_ptr<const Picture> DecodePictureFile(const std::string& path) const;
  std::shared_ptr<const Clip> DecodeClipFile(const std::string& path) const;
  std::map<std::string, std::shared_ptr<const Picture>> pictures_;
  std::map<std::string, std::shared_future<std::shared_ptr<const Picture>>> pendingPictures_;
  std::map<std::string, std::shared_future<std::shared_ptr<const Clip>>> pendingClips_;
  std::vector<std::future<void>> workers_;
  std::map<std::string, bool> pictureKnown_;  // HasPicture answers
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::map<std::string, std::shared_ptr<const std::string>> texts_;
  std::set<std::string> warned_;
  std::set<std::string> awaited_;  // loads of files not arrived yet, since TakeAwaited
  size_t loads_ = 0;
};

// Decoders (also used by tools and tests).
// Each checks the file's header first (sizes, counts, formats) and refuses what is out of
// range before decoding; null on any fault (for pictures, *why says which).
std::shared_ptr<Picture> DecodePng(const std::string& bytes, std::string* why = nullptr);
bool PngHeader(const std::string& bytes, int* w, int* h, std::string* why);
std::shared_ptr<Clip> DecodeWav(const std::string& bytes);
std::shared_ptr<Clip> DecodeOgg(const std::string& bytes);

}  // namespace lr
