#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/image_file.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

// A 2x1 RGBA PNG: one opaque red pixel, one half-transparent green one.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x08\x1b\x00\x10\x79"
    "\x03\x7e\x7d\x63\xce\xd7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    72);

// Appends the low n bytes of v, least significant first, as RIFF fields need on any host. For
// example 22050 (0x5622) with n = 2 becomes 0x22 0x56.
void Le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xff);
}

// A RIFF PCM file; extra chunks before "data" exercise chunk skipping (with odd-size padding).
std::string MakeWav(int channels, int rate, int bits, const std::string& data, bool extraChunk = false) {
  // The fields must stay in this order, because RejectsGarbage patches bytes by offset: the chunk
  // size lands at 16 to 19 and the format tag at 20.
  std::string fmt;
  Le(fmt, 1, 2);
  Le(fmt, channels, 2);
  Le(fmt, rate, 4);
  Le(fmt, rate * channels * bits / 8, 4);
  Le(fmt, channels * bits / 8, 2);
  Le(fmt, bits, 2);
  std::string body = "WAVE";
  body += "fmt ";
  Le(body, fmt.size(), 4);
  body += fmt;
  if (extraChunk) {
    body += "LIST";
    // The size field says 3 although 4 bytes follow: RIFF pads odd chunks to an even length
    // without counting the pad. A reader that skips only 3 bytes would miss the "data" tag.
    Le(body, 3, 4);
    body += std::string("abc") + '\0';
  }
  body += "data";
  Le(body, data.size(), 4);
  body += data;
  std::string out = "RIFF";
  // The RIFF size counts what follows it, so it includes the "WAVE" tag but not these first 8
  // bytes.
  Le(out, body.size(), 4);
  return out + body;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique suffix into this buffer, so it has to be a writable array and not
    // a string literal.
    char tmpl[] = "/tmp/lr-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/assets/01_Item");
    fs::create_directories(root_ + "/assets/03_SE");
    fs::create_directories(root_ + "/assets/05_Story");
    Put("assets/01_Item/Book.png", kPng);
    // These two lie next to assets, not in it. They really exist, so a path that escaped the
    // folder would find something to load.
    Put("secret.png", kPng);
    Put("secret.txt", "outside");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The folder must already exist, since ofstream creates none. The temporary stream closes at the
  // end of the statement, so the bytes are on disk before the next read.
  void Put(const std::string& rel, const std::string& data) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << data;
  }
  std::string Assets() const { return root_ + "/assets"; }
  std::string root_;
};

TEST_F(ResourcesTest, PictureDecodesToRgbaAndIsCached) {
  lr::Resources res(Assets());
  auto pic = res.LoadPicture("01_Item/Book");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->w, 2);
  EXPECT_EQ(pic->h, 1);
  EXPECT_EQ(pic->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
  EXPECT_EQ(res.Loads(), 1u);
  // Equal pointers and an unchanged counter together show that the second request read nothing.
  EXPECT_EQ(res.LoadPicture("01_Item/Book"), pic);
  EXPECT_EQ(res.Loads(), 1u);
  // The same file by its full name is accepted too.
  auto again = res.LoadPicture("01_Item/Book.png");
  ASSERT_TRUE(again);
  // The two spellings give separate pictures with their own ids, so callers should not expect one
  // shared object per file.
  EXPECT_NE(again->id, pic->id);
  EXPECT_NE(pic->id, 0u);
}

TEST_F(ResourcesTest, MissingResourceWarnsOnceAndStaysNull) {
  lr::Resources res(Assets());
  testing::internal::CaptureStderr();
  EXPECT_EQ(res.LoadPicture("01_Item/Foo"), nullptr);
  EXPECT_EQ(res.LoadPicture("01_Item/Foo"), nullptr);
  EXPECT_EQ(res.LoadClip("03_SE/Nothing"), nullptr);
  EXPECT_EQ(res.LoadText("05_Story/None"), nullptr);
  EXPECT_EQ(res.LoadText("05_Story/None"), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // Five requests give three lines: the repeated picture and text names stay silent. The exact
  // comparison also fixes the wording and the order.
  EXPECT_EQ(err,
            "warning: missing picture \"01_Item/Foo\"\n"
            "warning: missing sound \"03_SE/Nothing\"\n"
            "warning: missing text \"05_Story/None\"\n");
  // A file that was not found does not count as a load, unlike one that was found but could not be
  // decoded.
  EXPECT_EQ(res.Loads(), 0u);
}

TEST_F(ResourcesTest, PathsCannotLeaveTheAssetsFolder) {
  lr::Resources res(Assets());
  // The null pointer ends the loop below, so new paths go before it.
  const char* bad[] = {"../secret", "01_Item/../../secret", "..", "/etc/passwd", (const char*)nullptr};
  testing::internal::CaptureStderr();
  for (int i = 0; bad[i]; ++i) {
    EXPECT_EQ(res.LoadPicture(bad[i]), nullptr) << bad[i];
    EXPECT_EQ(res.LoadText(bad[i]), nullptr) << bad[i];
    // The empty suffix tries the name as written, which matters for "/etc/passwd", a real file
    // that needs no extension.
    EXPECT_EQ(res.Resolve(bad[i], {"", ".png", ".txt"}), "") << bad[i];
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("refused picture path \"../secret\""), std::string::npos) << err;
  EXPECT_EQ(res.Loads(), 0u);
  // Names that merely contain dots are fine.
  Put("assets/05_Story/a..b.txt", "ok");
  EXPECT_TRUE(res.LoadText("05_Story/a..b"));
}

TEST_F(ResourcesTest, TextTriesExactThenJsonThenTxt) {
  Put("assets/05_Story/Page", "exact");
  Put("assets/05_Story/Page.json", "json");
  Put("assets/05_Story/Other.json", "{}");
  Put("assets/05_Story/Other.txt", "txt");
  Put("assets/05_Story/Plain.txt", "plain");
  lr::Resources res(Assets());
  // Page also has a .json file, so this proves the exact name wins; Other has .json and .txt, and
  // .json wins.
  EXPECT_EQ(*res.LoadText("05_Story/Page"), "exact");
  EXPECT_EQ(*res.LoadText("05_Story/Other"), "{}");
  EXPECT_EQ(*res.LoadText("05_Story/Plain"), "plain");
  EXPECT_EQ(res.Loads(), 3u);
  res.LoadText("05_Story/Plain");
  EXPECT_EQ(res.Loads(), 3u);
}

TEST_F(ResourcesTest, ClipFallsBackToWavAndBrokenFilesGiveNull) {
  std::string pcm;
  // The four bytes serve twice: as two mono samples in Click.wav and as a single stereo frame in
  // Broken.wav.
  Le(pcm, uint16_t(-32768), 2);
  Le(pcm, 1000, 2);
  Put("assets/03_SE/Click.wav", MakeWav(1, 22050, 16, pcm));
  Put("assets/03_SE/Broken.ogg", "OggS garbage");
  Put("assets/03_SE/Broken.wav", MakeWav(2, 44100, 16, pcm));
  lr::Resources res(Assets());
  auto clip = res.LoadClip("03_SE/Click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, (std::vector<int16_t>{-32768, 1000}));
  // A broken .ogg is reported and the .wav beside it is used.
  testing::internal::CaptureStderr();
  auto fallback = res.LoadClip("03_SE/Broken");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->channels, 2);
  EXPECT_NE(err.find("cannot decode sound \"03_SE/Broken.ogg\""), std::string::npos) << err;
  // Click.wav, the broken .ogg and its .wav substitute make three, so a failed decode is counted
  // too.
  EXPECT_EQ(res.Loads(), 3u);
}

TEST(WavDecoder, DecodesPcmVariants) {
  std::string s16;
  // Zero, both 16-bit extremes and -1 would expose a sign or byte-order mistake.
  for (int v : {0, 32767, -1, -32768}) Le(s16, uint16_t(v), 2);
  auto stereo = lr::DecodeWav(MakeWav(2, 44100, 16, s16, true));
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->rate, 44100);
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{0, 32767, -1, -32768}));
  // Length is counted in frames, not samples: four samples in two channels are 2 frames.
  EXPECT_DOUBLE_EQ(stereo->Seconds(), 2.0 / 44100);

  auto u8 = lr::DecodeWav(MakeWav(1, 8000, 8, std::string("\x00\x80\xff", 3)));
  ASSERT_TRUE(u8);
  // Eight-bit WAV is unsigned with its middle at 128, so a sample is (byte - 128) * 256: 0 gives
  // -32768, 0x80 gives 0 and 0xff gives 32512.
  EXPECT_EQ(u8->samples, (std::vector<int16_t>{-32768, 0, 127 * 256}));

  // A partial last frame is dropped; a data size larger than the file is clipped.
  std::string odd = MakeWav(2, 8000, 16, std::string("\x01\x00\x02\x00\x03", 5));
  auto partial = lr::DecodeWav(odd);
  ASSERT_TRUE(partial);
  // A stereo 16-bit frame takes 4 bytes, so the fifth byte starts a frame that never completes and
  // is left out.
  EXPECT_EQ(partial->samples, (std::vector<int16_t>{1, 2}));
}

TEST(WavDecoder, RejectsGarbage) {
  std::string pcm(4, '\0');
  std::string wav = MakeWav(1, 8000, 16, pcm);
  std::string floatFmt = wav;
  floatFmt[20] = 3;  // IEEE float format tag
  std::string bits24 = MakeWav(1, 8000, 24, std::string(6, '\0'));
  std::string noChannels = MakeWav(0, 8000, 16, pcm);
  std::string zeroRate = MakeWav(1, 0, 16, pcm);
  std::string hugeChunk = wav;
  // The fmt chunk now claims 0x7fffffff bytes, far past the end of the file. Adding that to an
  // offset in 32-bit signed arithmetic would overflow.
  hugeChunk[16] = '\xff';
  hugeChunk[17] = '\xff';
  hugeChunk[18] = '\xff';
  hugeChunk[19] = '\x7f';
  const std::string cases[] = {"",
                               "RIFF",
                               "RIFF\x10\0\0\0WAVE",
                               "garbage garbage garbage garbage",
                               std::string("RIFF\0\0\0\0WAVEdata\4\0\0\0abcd", 24),  // data before fmt
                               wav.substr(0, 30),                                      // cut inside fmt
                               floatFmt,
                               bits24,
                               noChannels,
                               zeroRate,
                               hugeChunk};
  for (const auto& c : cases) EXPECT_EQ(lr::DecodeWav(c), nullptr) << testing::PrintToString(c);
}

TEST(Decoders, RejectGarbagePicturesAndOgg) {
  EXPECT_EQ(lr::DecodePng(""), nullptr);
  EXPECT_EQ(lr::DecodePng("not a png at all"), nullptr);
  // Forty bytes hold the signature and the whole header chunk (8 + 25 = 33) but stop before any
  // pixel data, so a valid header alone must not pass.
  EXPECT_EQ(lr::DecodePng(kPng.substr(0, 40)), nullptr);
  EXPECT_EQ(lr::DecodeOgg(""), nullptr);
  EXPECT_EQ(lr::DecodeOgg("OggS\0\0\0\0 nothing"), nullptr);
}

TEST_F(ResourcesTest, UndecodablePictureWarnsAndIsNull) {
  Put("assets/01_Item/Bad.png", "not a png");
  lr::Resources res(Assets());
  testing::internal::CaptureStderr();
  EXPECT_EQ(res.LoadPicture("01_Item/Bad"), nullptr);
  EXPECT_EQ(res.LoadPicture("01_Item/Bad"), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // One line for two requests: the failure is remembered, and the counter below stays at 1 because
  // the file is not read again.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("cannot decode picture \"01_Item/Bad\""), std::string::npos) << err;
  EXPECT_EQ(res.Loads(), 1u);
}

// The one PNG writer of the tools, the tests and screenshots: pixels survive a file round trip
// at either level, and bad requests fail rather than write a broken file.
TEST_F(ResourcesTest, PngFilesRoundTripAndBadRequestsFail) {
  // The third pixel has colour 1, 2, 3 under zero alpha, so a writer that premultiplied or cleared
  // invisible pixels would fail the comparison.
  const std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 128, 1, 2, 3, 0, 9, 8, 7, 6};
  for (int level : {lr::kPngDefaultLevel, 9}) {
    SCOPED_TRACE(level);
    const std::string path = root_ + "/out.png";
    ASSERT_TRUE(lr::WritePng(path, 2, 2, rgba, level));
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(lr::ReadImage(path, &w, &h, &back));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, rgba);
    // The same bytes as a file and in memory, and the engine's decoder reads them too.
    std::string png;
    ASSERT_TRUE(lr::EncodePng(2, 2, 4, rgba.data(), &png, level));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), png);
    auto pic = lr::DecodePng(png);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->rgba, rgba);
  }
  const std::vector<uint8_t> rgb{10, 20, 30, 40, 50, 60};
  ASSERT_TRUE(lr::WritePng(root_ + "/rgb.png", 2, 1, 3, rgb.data()));
  int w = 0, h = 0;
  std::vector<uint8_t> back;
  // The last argument asks for three channels, matching the tightly packed RGB input.
  ASSERT_TRUE(lr::ReadImage(root_ + "/rgb.png", &w, &h, &back, 3));
  EXPECT_EQ(back, rgb);

  // A 2x2 RGBA picture needs 16 bytes, so 15 is one short and must be refused before anything is
  // left on disk.
  EXPECT_FALSE(lr::WritePng(root_ + "/short.png", 2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(lr::WritePng(root_ + "/empty.png", 0, 2, rgba));
  EXPECT_FALSE(lr::WritePng(root_ + "/no/such/dir.png", 2, 2, rgba));
  EXPECT_FALSE(fs::exists(root_ + "/short.png"));
  // The -1 is a marker that shows a failed read leaves the width alone. The pixel vector behaves
  // differently: it still holds the RGB bytes from above and must come back empty.
  w = h = -1;
  EXPECT_FALSE(lr::ReadImage(root_ + "/missing.png", &w, &h, &back));
  EXPECT_FALSE(lr::ReadImage(root_ + "/secret.txt", &w, &h, &back));
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(back.empty());
}

}  // namespace

// Decoding on a worker thread answers exactly as loading in place: the same pixels and
// samples, the same warnings for missing and broken files, and nothing lost when the
// prefetched pictures are dropped before anyone takes them.
TEST_F(ResourcesTest, PrefetchedResourcesAnswerAsLoadedOnes) {
  Put("assets/05_Story/Broken.png", "\x89PNG not really");
  std::string pcm;
  Le(pcm, 1234, 2);
  Put("assets/03_SE/Click.wav", MakeWav(1, 22050, 16, pcm));
  struct Case {
    const char* path;
    bool found;
    const char* warning;  // "" none
  } cases[] = {
      {"01_Item/Book", true, ""},
      {"01_Item/Foo", false, "warning: missing picture \"01_Item/Foo\"\n"},
      {"05_Story/Broken", false, "warning: cannot decode picture \"05_Story/Broken\""},
      {"../secret", false, "warning: refused picture path \"../secret\""},
  };
  for (bool drop : {false, true}) {
    lr::Resources res(Assets());
    std::vector<std::string> paths;
    for (const Case& c : cases) paths.push_back(c.path);
    paths.push_back("01_Item/Book");  // asked twice: decoded once
    res.PrefetchPictures(paths);
    res.PrefetchClip("03_SE/Click");
    if (drop) res.DropPrefetched();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (drop ? " (dropped)" : ""));
      testing::internal::CaptureStderr();
      auto pic = res.LoadPicture(c.path);
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_EQ(pic != nullptr, c.found);
      if (pic) EXPECT_EQ(pic->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
      EXPECT_EQ(err.rfind(c.warning, 0), 0u) << err;
      EXPECT_EQ(res.LoadPicture(c.path), pic) << "cached after the first answer";
    }
    EXPECT_EQ(res.Loads(), 2u) << "the good picture and the broken one were read";
    auto clip = res.LoadClip("03_SE/Click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples, std::vector<int16_t>{1234});
    EXPECT_TRUE(res.ClipReady("03_SE/Click"));
  }
}

// A page streaming its data: files still on their way load as nothing, without a warning
// and without being remembered, and load once they are there; files the check does not
// name are missing as ever.
TEST_F(ResourcesTest, FilesOnTheirWayAreAwaitedNotMissing) {
  std::set<std::string> coming = {Assets() + "/01_Item/Late.png", Assets() + "/03_SE/Late.ogg"};
  lr::Resources::SetNotArrivedCheck([&](const std::string& file) { return coming.count(file) > 0 && !fs::exists(file); });
  struct Reset {
    ~Reset() { lr::Resources::SetNotArrivedCheck(nullptr); }
  } reset;
  lr::Resources res(Assets());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(res.NotArrived("01_Item/Late"));
  EXPECT_FALSE(res.NotArrived("01_Item/Book"));
  EXPECT_FALSE(res.NotArrived("01_Item/Foo"));
  EXPECT_TRUE(res.HasPicture("01_Item/Late"));
  EXPECT_EQ(res.LoadPicture("01_Item/Late"), nullptr);
  EXPECT_FALSE(res.ClipReady("03_SE/Late"));
  EXPECT_EQ(res.LoadClip("03_SE/Late"), nullptr);
  EXPECT_TRUE(res.Awaiting());
  EXPECT_EQ(res.TakeAwaited(), (std::vector<std::string>{"01_Item/Late", "03_SE/Late"}));
  EXPECT_FALSE(res.Awaiting());
  EXPECT_EQ(res.LoadPicture("01_Item/Foo"), nullptr);  // not on its way: missing
  EXPECT_FALSE(res.Awaiting());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: missing picture \"01_Item/Foo\"\n");

  // Arrived: the same resource path loads now (nothing was kept of the wait).
  Put("assets/01_Item/Late.png", kPng);
  Put("assets/03_SE/Late.wav", MakeWav(1, 8000, 16, std::string(4, '\0')));
  EXPECT_FALSE(res.NotArrived("01_Item/Late"));
  auto pic = res.LoadPicture("01_Item/Late");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->w, 2);
  EXPECT_TRUE(res.HasPicture("01_Item/Late"));
  // The sound came as WAV, not as the Ogg that was on its way: that one is no longer awaited.
  coming.erase(Assets() + "/03_SE/Late.ogg");
  EXPECT_TRUE(res.ClipReady("03_SE/Late"));
  EXPECT_TRUE(res.LoadClip("03_SE/Late"));
  EXPECT_FALSE(res.Awaiting());
}
