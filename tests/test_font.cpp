#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/font.h"

namespace lr {
namespace {

// ---------------------------------------------------------------------------
// UTF-8

TEST(Utf8, RoundTripsAcrossEncodedLengths) {
  // Values sit on both sides of each change in encoded length, 0x7F and 0x80, 0x7FF and 0x800,
  // 0xFFFD and 0x10000, and on both sides of the surrogate range, 0xD7FF and 0xE000. 0x10FFFF is
  // the highest code point there is.
  const uint32_t cps[] = {0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0x3042, 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
  std::string all;
  for (uint32_t cp : cps) {
    std::string s = EncodeUtf8(cp);
    EXPECT_TRUE(IsValidUtf8(s)) << std::hex << cp;
    ASSERT_EQ(DecodeUtf8(s), std::vector<uint32_t>{cp}) << std::hex << cp;
    all += s;
  }
  // Decoding the joined string shows that the decoder finds each character's end itself, with one
  // to four byte forms side by side.
  EXPECT_EQ(DecodeUtf8(all), std::vector<uint32_t>(std::begin(cps), std::end(cps)));
}

TEST(Utf8, EncodeRejectsSurrogatesAndOutOfRange) {
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they are written as U+FFFD
  // and the output stays decodable.
  EXPECT_EQ(EncodeUtf8(0xD800), EncodeUtf8(0xFFFD));
  EXPECT_EQ(EncodeUtf8(0x110000), EncodeUtf8(0xFFFD));
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> expected;
  };
  // Each rejected byte gives its own U+FFFD, and decoding resumes at the next byte. The truncated
  // E3 81 therefore yields two of them, and after C3 the z is kept and not swallowed as a
  // continuation.
  const Case cases[] = {
      {"stray continuation", "a\x80z", {'a', 0xFFFD, 'z'}},
      {"bad lead byte", "\xFF", {0xFFFD}},
      {"truncated at end", "ok\xE3\x81", {'o', 'k', 0xFFFD, 0xFFFD}},
      {"lead without continuation", "\xC3z", {0xFFFD, 'z'}},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.name;
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain ascii"));
}

// ---------------------------------------------------------------------------
// Font

TEST(FontLoad, MissingPathReturnsNullWithError) {
  std::string error;
  auto font = Font::Load("/nonexistent/dir/NoSuchFont.ttc", &error);
  EXPECT_EQ(font, nullptr);
  // The message names the file, and an explicit path that is missing does not fall back to the
  // default font.
  EXPECT_NE(error.find("NoSuchFont.ttc"), std::string::npos) << error;
}

TEST(FontLoad, NonFontFileReturnsNullWithError) {
  const std::string path = ::testing::TempDir() + "not_a_font.ttc";
  // The file exists and can be read, so the failure has to come from its content.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("this is not a font at all", f);
  std::fclose(f);
  std::string error;
  EXPECT_EQ(Font::Load(path, &error), nullptr);
  EXPECT_FALSE(error.empty());
  std::remove(path.c_str());
}

// Holds one Font for the whole suite. Glyphs laid out by earlier tests are still in its atlas, so
// a test here must not assume an empty atlas or a particular version number.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    // An empty path asks for the default font. Ownership passes to the raw static pointer, and
    // TearDownTestSuite deletes it.
    font_ = Font::Load("", &error).release();
    auto t1 = std::chrono::steady_clock::now();
    if (font_) {
      auto layout = font_->Layout("Lockroom 鍵の部屋 열쇠 钥匙 鑰匙!", 0, 32, 1000, 100, 0, true);
      auto t2 = std::chrono::steady_clock::now();
      // The same call again, now with every glyph already in the atlas. The timings are printed
      // for information and nothing is asserted on them.
      auto again = font_->Layout("Lockroom 鍵の部屋 열쇠 钥匙 鑰匙!", 0, 32, 1000, 100, 0, true);
      auto t3 = std::chrono::steady_clock::now();
      using ms = std::chrono::duration<double, std::milli>;
      std::printf("[ timing ] load %.2f ms, first layout %.3f ms, cached layout %.3f ms (%zu quads)\n",
                  ms(t1 - t0).count(), ms(t2 - t1).count(), ms(t3 - t2).count(), again.quads.size());
    } else {
      std::printf("font not available: %s\n", error.c_str());
    }
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the tests can use font_ without a
    // null check.
    if (!font_) GTEST_SKIP() << "Noto Sans CJK not installed";
  }

  static int LineCount(const TextLayout& l) { return l.lines; }

  // Distinct rows of glyph tops, a proxy for which line each glyph landed on.
  static std::vector<float> RowBaselines(const TextLayout& l) {
    std::vector<float> rows;
    for (const GlyphQuad& q : l.quads) {
      bool seen = false;
      // Lower edges within 8 pixels count as one row. Lines are 1.2 sizes apart, 28.8 pixels at
      // size 24, so neighbouring lines stay distinct while small differences between glyphs do not
      // split a row.
      for (float r : rows) seen |= std::fabs(r - q.y1) < 8;
      if (!seen) rows.push_back(q.y1);
    }
    return rows;
  }

  static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, LatinWrapsAtSpaces) {
  // A very wide box without wrapping gives the natural width, from which the test derives its box
  // and so avoids depending on the font's exact metrics.
  const float hello = font_->Layout("Hello", 0, 32, 10000, 100, 0, false).width;
  ASSERT_GT(hello, 0);
  const float box = hello + 8;  // "Hello" fits, "Hello World" does not

  TextLayout one = font_->Layout("Hello", 0, 32, box, 200, 0, true);
  TextLayout two = font_->Layout("Hello World", 0, 32, box, 200, 0, true);
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(two.lines, 2);
  EXPECT_EQ(two.quads.size(), 10u);  // the space has no quad
  EXPECT_LE(two.width, box);
  // Two lines take one line step plus one font size: 38.4 + 32 = 70.4. The last line adds no extra
  // spacing.
  EXPECT_FLOAT_EQ(two.height, 32 * 1.2f + 32);

  // Without wrapping the same text stays on one line.
  EXPECT_EQ(font_->Layout("Hello World", 0, 32, box, 200, 0, false).lines, 1);
}

TEST_F(FontTest, LongWordBreaksByCharacter) {
  TextLayout l = font_->Layout("Incomprehensibilities", 0, 20, 60, 500, 0, true);
  EXPECT_GT(l.lines, 2);
  EXPECT_EQ(l.quads.size(), 21u);  // no glyph is lost at the breaks
  // One pixel of slack allows for antialiased edges that spill just past the advance width.
  for (const GlyphQuad& q : l.quads) EXPECT_LE(q.x1, 60 + 1);
}

TEST_F(FontTest, CjkWrapsBetweenCharacters) {
  const std::string text = "こんにちは世界";
  const float full = font_->Layout(text, 0, 24, 10000, 100, 0, false).width;
  ASSERT_GT(full, 0);
  // Seven characters of equal width at 0.6 of the full width leave room for 4.2, so four go on
  // line one and three on line two.
  TextLayout l = font_->Layout(text, 0, 24, full * 0.6f, 200, 0, true);
  EXPECT_EQ(l.lines, 2);
  EXPECT_EQ(l.quads.size(), 7u);
  EXPECT_LE(l.width, full * 0.6f);
  EXPECT_EQ(RowBaselines(l).size(), 2u);
}

TEST_F(FontTest, ClosingPunctuationDoesNotStartALine) {
  // Box fits exactly four ideographs; the full stop would begin line two.
  const float cell = font_->Layout("世", 0, 24, 10000, 100, 0, false).width;
  // Four characters would fit, but then the full stop would open line two. The fourth moves down
  // with it, giving three characters and then four, and those four still fit the box.
  TextLayout l = font_->Layout("世界世界。世界", 0, 24, cell * 4 + 1, 200, 0, true);
  ASSERT_EQ(l.lines, 2);
  // Line two starts with the ideograph before the full stop, so line one holds three.
  int firstRow = 0;
  for (const GlyphQuad& q : l.quads) firstRow += q.y1 < l.quads[0].y1 + 8;
  EXPECT_EQ(firstRow, 3);
}

TEST_F(FontTest, KoreanWrapsAtSpacesOnly) {
  const float word = font_->Layout("안녕하세요", 1, 24, 10000, 100, 0, false).width;
  // The box has only 4 pixels beyond the first word, so the second has to go to line two, and the
  // break falls at the space.
  TextLayout l = font_->Layout("안녕하세요 세계", 1, 24, word + 4, 200, 0, true);
  ASSERT_EQ(l.lines, 2);
  // The first word stays whole on line one.
  int firstRow = 0;
  for (const GlyphQuad& q : l.quads) firstRow += q.y1 < l.quads[0].y1 + 8;
  EXPECT_EQ(firstRow, 5);
}

TEST_F(FontTest, NewlinesAlwaysBreak) {
  struct Case {
    const char* text;
    bool wrap;
    int lines;
  };
  // A carriage return with its newline is one break, not two. A trailing newline opens an empty
  // second line, while an empty string has no lines at all.
  const Case cases[] = {
      {"a\nb", false, 2}, {"a\nb", true, 2}, {"a\r\nb", false, 2}, {"a\n\nb", false, 3}, {"a\n", false, 2}, {"", false, 0},
  };
  for (const Case& c : cases) {
    TextLayout l = font_->Layout(c.text, 0, 20, 1000, 1000, 0, c.wrap);
    EXPECT_EQ(l.lines, c.lines) << c.text;
  }
  TextLayout l = font_->Layout("a\nb", 0, 20, 1000, 1000, 0, false);
  ASSERT_EQ(l.quads.size(), 2u);
  // Both letters stand on the baseline, so the distance between their lower edges is the line
  // step, 24 pixels at size 20.
  EXPECT_NEAR(l.quads[1].y1 - l.quads[0].y1, 20 * 1.2f, 1.0f);
}

TEST_F(FontTest, AlignmentPlacesTextExtentInTheBox) {
  const float boxW = 400, boxH = 200;
  const std::string text = "Hello 世界";
  // Alignment 0 puts the text at the top left, so the shift of the first glyph against this layout
  // is exactly the offset an alignment adds.
  TextLayout ref = font_->Layout(text, 2, 30, boxW, boxH, 0, true);
  ASSERT_FALSE(ref.quads.empty());
  struct Case {
    int align;
    float fx, fy;  // fraction of the free space before the text
  };
  // Alignments run row by row: the value modulo 3 picks left, centre or right, and the value
  // divided by 3 picks top, middle or bottom. For example, 5 is right and middle, so all the free
  // width and half the free height lie before the text.
  const Case cases[] = {{1, 0.5f, 0}, {2, 1, 0}, {3, 0, 0.5f}, {4, 0.5f, 0.5f}, {5, 1, 0.5f},
                        {6, 0, 1},    {7, 0.5f, 1}, {8, 1, 1}};
  for (const Case& c : cases) {
    TextLayout l = font_->Layout(text, 2, 30, boxW, boxH, c.align, true);
    ASSERT_EQ(l.quads.size(), ref.quads.size());
    float dx = l.quads[0].x0 - ref.quads[0].x0;
    float dy = l.quads[0].y0 - ref.quads[0].y0;
    EXPECT_NEAR(dx, (boxW - ref.width) * c.fx, 1.0f) << c.align;
    EXPECT_NEAR(dy, (boxH - ref.height) * c.fy, 1.0f) << c.align;
  }
  // Centre: the text box centre lands on the box centre.
  TextLayout center = font_->Layout(text, 2, 30, boxW, boxH, 4, true);
  float left = center.quads[0].x0 - ref.quads[0].x0;
  float top = center.quads[0].y0 - ref.quads[0].y0;
  // The reference begins at the box's left edge, so its shift is where the text now starts; adding
  // half the width must give 200, the middle of the box.
  EXPECT_NEAR(left + center.width / 2, boxW / 2, 1.0f);
  EXPECT_NEAR(top + center.height / 2, boxH / 2, 1.0f);
  // BottomRight: the ink ends at the corner.
  TextLayout br = font_->Layout(text, 2, 30, boxW, boxH, 8, true);
  float maxX = 0, maxY = 0;
  for (const GlyphQuad& q : br.quads) maxX = std::max(maxX, q.x1), maxY = std::max(maxY, q.y1);
  // The ink may stop a little short of the advance width, hence the wider tolerance. Vertically
  // only an upper bound holds, as glyphs need not reach the bottom of their line.
  EXPECT_NEAR(maxX, boxW, 3.0f);
  EXPECT_LE(maxY, boxH + 1);
}

TEST_F(FontTest, EveryVisibleGlyphHasCoverageInTheAtlas) {
  const std::string text = "Key かぎ カギ 열쇠 钥匙 鑰匙 ?";
  for (int face = 0; face < 4; ++face) {
    TextLayout l = font_->Layout(text, face, 28, 2000, 100, 0, false);
    size_t visible = 0;
    for (uint32_t cp : DecodeUtf8(text)) visible += cp != ' ';
    ASSERT_EQ(l.quads.size(), visible) << "face " << face;
    // Read again for each face, because the layout above may have enlarged the atlas, and the
    // quads' texture coordinates are fractions of the current size.
    const int size = font_->AtlasSize();
    const auto& px = font_->AtlasPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(size) * size);
    for (const GlyphQuad& q : l.quads) {
      // Rounding the start down and the end up covers every texel the quad touches, even when the
      // fractions do not land exactly on whole texels.
      int x0 = static_cast<int>(q.u0 * size), x1 = static_cast<int>(std::ceil(q.u1 * size));
      int y0 = static_cast<int>(q.v0 * size), y1 = static_cast<int>(std::ceil(q.v1 * size));
      ASSERT_LT(x0, x1);
      ASSERT_LT(y0, y1);
      int covered = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += px[static_cast<size_t>(y) * size + x] > 0;
      EXPECT_GT(covered, 0) << "face " << face;
    }
  }
}

TEST_F(FontTest, RegionFacesDrawRegionalGlyphForms) {
  // U+76F4 and U+9AA8 are drawn differently in Japanese, Simplified and Traditional Chinese.
  auto render = [&](int face) {
    // Each face draws the same two code points at the same place into its own cleared buffer, so a
    // difference in the bytes can only come from the glyph shapes.
    std::vector<uint8_t> rgba(96 * 48 * 4, 0);
    TextLayout l = font_->Layout("直骨", face, 40, 96, 48, 0, false);
    font_->DrawInto(rgba, 96, 48, l, 0, 0, 255, 255, 255, 255);
    return rgba;
  };
  auto jp = render(0), sc = render(2), tc = render(3);
  EXPECT_NE(jp, sc);
  EXPECT_NE(sc, tc);
  EXPECT_NE(jp, tc);
}

TEST_F(FontTest, AtlasVersionChangesOnlyWhenPixelsChange) {
  font_->Layout("Version test ア", 0, 33, 1000, 100, 0, false);
  // Read after the first layout, which may itself add glyphs. The repeat must then leave the
  // version alone, since a caller can use it to decide when to upload the texture again.
  uint64_t v = font_->AtlasVersion();
  font_->Layout("Version test ア", 0, 33, 1000, 100, 0, false);
  EXPECT_EQ(font_->AtlasVersion(), v);
  // No other test of this suite uses size 33, so these glyphs are new to the shared atlas whatever
  // order the tests run in.
  font_->Layout("新しい字", 0, 33, 1000, 100, 0, false);
  EXPECT_NE(font_->AtlasVersion(), v);
}

TEST(FontAtlas, GrowsAndKeepsEarlierGlyphs) {
  std::string error;
  auto font = Font::Load("", &error);
  if (!font) GTEST_SKIP() << error;
  ASSERT_EQ(font->AtlasSize(), 512);
  TextLayout first = font->Layout("A", 0, 64, 1000, 100, 0, false);
  ASSERT_EQ(first.quads.size(), 1u);
  // Many large distinct ideographs overflow the first canvas.
  std::string many;
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + 1200; ++cp) many += EncodeUtf8(cp);
  TextLayout big = font->Layout(many, 0, 64, 100000, 100, 0, false);
  EXPECT_GT(font->AtlasSize(), 512);
  EXPECT_EQ(big.quads.size(), 1200u);
  // "A" is cached where it was; its UVs scale with the canvas.
  TextLayout again = font->Layout("A", 0, 64, 1000, 100, 0, false);
  ASSERT_EQ(again.quads.size(), 1u);
  float ratio = 512.0f / font->AtlasSize();
  EXPECT_NEAR(again.quads[0].u0, first.quads[0].u0 * ratio, 1e-6);
  EXPECT_NEAR(again.quads[0].v1, first.quads[0].v1 * ratio, 1e-6);
}

TEST_F(FontTest, BadArgumentsFallBackSafely) {
  EXPECT_TRUE(font_->Layout("abc", 0, 0, 100, 100, 0, true).quads.empty());
  // NaN compares false with everything, so a plain size <= 0 check would let it through.
  EXPECT_TRUE(font_->Layout("abc", 0, NAN, 100, 100, 0, true).quads.empty());
  EXPECT_EQ(font_->Layout("abc", 99, 20, 100, 100, 0, true).quads.size(), 3u);   // face clamps to 0
  EXPECT_EQ(font_->Layout("abc", 0, 20, 100, 100, 42, true).quads.size(), 3u);   // align falls back
  EXPECT_EQ(font_->Layout("a\x80z", 0, 20, 100, 100, 0, true).quads.size(), 3u); // U+FFFD drawn
  EXPECT_EQ(font_->Layout("abc def", 0, 20, 0, 100, 0, true).lines, 1);          // no box: no wrap
}

TEST_F(FontTest, DrawIntoBlendsColourInsideTheBuffer) {
  const int w = 64, h = 40;
  std::vector<uint8_t> rgba(w * h * 4, 0);
  // Blue under red text makes coverage visible: full coverage leaves pure red, partial coverage a
  // mix of both, and none leaves the blue.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 2] = 255, rgba[i + 3] = 255;  // opaque blue
  TextLayout l = font_->Layout("口", 0, 32, w, h, 4, false);
  font_->DrawInto(rgba, w, h, l, 0, 0, 255, 0, 0, 255);
  int red = 0, mixed = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // Blending over an opaque pixel has to keep it opaque, at the glyph edges too.
    EXPECT_EQ(rgba[i + 3], 255);
    if (rgba[i] == 255 && rgba[i + 2] == 0) ++red;
    else if (rgba[i] > 0) ++mixed;
  }
  EXPECT_GT(red, 20);  // the strokes of the box are solid
  EXPECT_GT(mixed, 0);  // antialiased edges blend

  // Offsets far outside clip without touching memory out of range.
  font_->DrawInto(rgba, w, h, l, -1000, 5000, 0, 255, 0, 255);
  // Ten bytes are far fewer than the 10240 that 64 by 40 RGBA pixels need, so the call has to
  // leave the buffer as it is.
  std::vector<uint8_t> tooSmall(10);
  font_->DrawInto(tooSmall, w, h, l, 0, 0, 0, 255, 0, 255);
  EXPECT_EQ(tooSmall, std::vector<uint8_t>(10));
}

}  // namespace
}  // namespace lr

namespace lr {
namespace {

// Uses its own font, as filling the atlas would throw away glyphs that other tests rely on.
TEST(FontAtlas, FullAtlasStartsOverAndStaysUsable) {
  std::string error;
  auto font = Font::Load("", &error);
  if (!font) GTEST_SKIP() << error;
  // Enough large ideographs to overflow even the largest canvas, in chunks as a
  // game would lay them out frame by frame.
  for (uint32_t base = 0x4E00; base < 0x4E00 + 900; base += 100) {
    std::string chunk;
    for (uint32_t cp = base; cp < base + 100; ++cp) chunk += EncodeUtf8(cp);
    font->Layout(chunk, 0, 200, 1e6f, 300, 0, false);
  }
  // The atlas stays at its largest size after starting over and does not shrink back to 1024.
  EXPECT_EQ(font->AtlasSize(), 4096);
  // Whatever the history, a fresh layout points at real coverage.
  TextLayout l = font->Layout("鍵A", 0, 200, 1000, 300, 0, false);
  ASSERT_EQ(l.quads.size(), 2u);
  const int size = font->AtlasSize();
  for (const GlyphQuad& q : l.quads) {
    int covered = 0;
    for (int y = static_cast<int>(q.v0 * size); y < static_cast<int>(q.v1 * size); ++y)
      for (int x = static_cast<int>(q.u0 * size); x < static_cast<int>(q.u1 * size); ++x)
        covered += font->AtlasPixels()[static_cast<size_t>(y) * size + x] > 0;
    // Glyphs this large cover far more than 100 texels, so a quad pointing at an empty or wrong
    // spot would fall short.
    EXPECT_GT(covered, 100);
  }
}

}  // namespace
}  // namespace lr

// ---------------------------------------------------------------------------
// Damaged fonts: refused with their name, or read without leaving their bytes.

namespace lr {

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

// The font seeds the build made (tests/fuzz/make_seeds.py).
std::string SeedDir() { return std::string(LOCKROOM_FUZZ_SEEDS) + "/font/"; }

// Lays out and draws in every face; true when any glyph was drawn.
bool DrawsSomething(Font& font) {
  std::vector<uint8_t> rgba(128 * 64 * 4, 0);
  bool any = false;
  for (int face = 0; face < 4; ++face) {
    TextLayout l = font.Layout("AB \xE3\x81\x82", face, 24, 128, 64, 0, true);
    font.DrawInto(rgba, 128, 64, l, 0, 0, 255, 255, 255, 255);
    any = any || !l.quads.empty();
  }
  return any;
}

}  // namespace

TEST(FontDamage, SeedFontsOfEachKindLoadAndDraw) {
  for (const char* name : {"cff.otf", "glyf.ttf", "collection.ttc"}) {
    std::string error;
    auto font = Font::FromBytes(ReadBytes(SeedDir() + name), name, &error);
    ASSERT_NE(font, nullptr) << name << ": " << error;
    EXPECT_TRUE(DrawsSomething(*font)) << name;
  }
}

TEST(FontDamage, CutFlippedOrEmptyFontsAreRefusedByNameOrDrawnSafely) {
  auto real = ReadBytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  ASSERT_GT(real.size(), size_t(2) << 20) << "fonts-noto-cjk is a test dependency";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;  // it must be refused for this reason; "" where either answer is sound
  };
  std::vector<uint8_t> flipped = real;
  for (size_t i = 4096; i < flipped.size(); i += 65521) flipped[i] ^= 0xA5;
  std::vector<Case> cases = {
      {"half", std::vector<uint8_t>(real.begin(), real.begin() + real.size() / 2), "runs past the end of the file"},
      {"one MiB", std::vector<uint8_t>(real.begin(), real.begin() + (1 << 20)), "runs past the end of the file"},
      {"empty", {}, "too short to be a font"},
      {"flipped", flipped, ""},
  };
  const std::pair<const char*, const char*> seeds[] = {
      {"cff_cut_half", "runs past the end of the file"}, {"glyf_cut_half", "runs past the end of the file"},
      {"cff_flipped", ""}, {"glyf_flipped", ""}, {"ttc_huge_count", "the collection's font list is cut short"}};
  for (const auto& [seed, why] : seeds) cases.push_back({seed, ReadBytes(SeedDir() + seed), why});
  for (auto& c : cases) {
    std::string error;
    auto font = Font::FromBytes(c.bytes, c.name, &error);
    if (*c.why) {
      EXPECT_EQ(font, nullptr) << c.name;
      EXPECT_NE(error.find(std::string("'") + c.name + "' refused: "), std::string::npos) << error;
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    if (font) DrawsSomething(*font);  // under the sanitizers: no read outside the bytes
  }
}

TEST(FontDamage, ADamagedFontAtTheFirstPlaceIsNamedAndTheNextOneUsed) {
  const std::string path = ::testing::TempDir() + "cut_font.ttc";
  auto real = ReadBytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  ASSERT_FALSE(real.empty());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(real.data(), 1, real.size() / 2, f);
  std::fclose(f);
  ::setenv("LOCKROOM_FONT", path.c_str(), 1);
  testing::internal::CaptureStderr();
  std::string error;
  auto font = Font::Load("", &error);
  const std::string said = testing::internal::GetCapturedStderr();
  ::unsetenv("LOCKROOM_FONT");
  std::remove(path.c_str());
  ASSERT_NE(font, nullptr) << error;
  EXPECT_NE(said.find(path), std::string::npos) << said;
  EXPECT_NE(said.find("refused"), std::string::npos) << said;
  EXPECT_TRUE(DrawsSomething(*font));
}

}  // namespace lr
