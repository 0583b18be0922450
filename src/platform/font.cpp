#include "platform/font.h"

// A damaged font must not stop the game: every read of the reader below is bounded
// (font_check.h and InitFace), and its asserts would only turn a refusal into an abort.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/font_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace lr {

// ---------------------------------------------------------------------------
// UTF-8

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i. Malformed sequences (bad lead,
// truncated, overlong, surrogates, > U+10FFFF) consume one byte and yield U+FFFD.
uint32_t DecodeOne(const std::string& s, size_t& i, bool* ok) {
  // Plain char may be signed; the range and mask tests below need values from 0 to 255.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = byte(i);
  *ok = true;
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  uint32_t cp = 0, min = 0;
  // The lead byte gives the length and the top payload bits; min is the smallest code point that
  // needs that length. C0 80 decodes to 0, which is below 0x80, so it is rejected later as
  // overlong.
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    *ok = false;
    ++i;
    return kReplacement;
  }
  // Checked before the loop, so byte(i + k) stays inside the string.
  if (i + len > s.size()) {
    *ok = false;
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    uint8_t cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) {
      *ok = false;
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    *ok = false;
    // Only the lead byte is consumed, so the continuation bytes after it fail in turn as bad
    // leads: ED A0 80, a surrogate, yields three U+FFFD.
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  // Every decode consumes at least one byte, so the byte count is an upper bound on the code
  // points.
  out.reserve(s.size());
  bool ok;
  for (size_t i = 0; i < s.size();) out.push_back(DecodeOne(s, i, &ok));
  return out;
}

std::string EncodeUtf8(uint32_t cp) {
  // Values that UTF-8 cannot carry are replaced first, so the result is valid whatever is passed
  // in.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example 0xE9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

bool IsValidUtf8(const std::string& s) {
  bool ok;
  for (size_t i = 0; i < s.size();) {
    // Validity comes from the flag, not the returned value, so a correctly encoded U+FFFD in the
    // text still passes.
    DecodeOne(s, i, &ok);
    if (!ok) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Character classes for line breaking

namespace {

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }  // NBSP deliberately absent

// Characters that may break on either side without a space: kana, ideographs,
// CJK punctuation, full-width forms. Hangul is word-spaced, so it is not here.
bool IsCjkBreakable(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x303F) ||   // radicals, CJK symbols and punctuation
         (cp >= 0x3040 && cp <= 0x30FF) ||   // hiragana, katakana
         (cp >= 0x31F0 && cp <= 0x31FF) ||   // katakana extensions
         (cp >= 0x3400 && cp <= 0x4DBF) ||   // ideographs ext A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||   // unified ideographs
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFF60) ||   // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

// Must not begin a line.
bool IsClosing(uint32_t cp) {
  // Besides closing punctuation this lists small kana, iteration marks and the long vowel mark,
  // which belong to the character before them. Layout then looks for a break further left.
  switch (cp) {
    case '!': case '?': case ',': case '.': case ':': case ';': case ')': case ']': case '}':
    case 0x3001: case 0x3002: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3009:
    case 0x300B: case 0x3017: case 0x3019: case 0x301F: case 0x30FB: case 0x30FC: case 0x2026:
    case 0x2025: case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE:
    case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0xFF3D: case 0xFF5D: case 0xFF63: case 0xFF61: case 0xFF64:
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7:
    case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE:
    case 0x201D: case 0x2019:
      return true;
    default:
      return false;
  }
}

// Must not end a line.
bool IsOpening(uint32_t cp) {
  // Only directional quotes appear here and in IsClosing; the ASCII quote marks do not show their
  // side, so they are in neither list.
  switch (cp) {
    case '(': case '[': case '{': case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3008:
    case 0x300A: case 0x3016: case 0x3018: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B:
    case 0xFF62: case 0x201C: case 0x2018:
      return true;
    default:
      return false;
  }
}

// Tab and newline pass because Layout gives them meaning. '\r' counts as a control here, so Layout
// has to convert it to '\n' before asking.
bool IsInvisibleControl(uint32_t cp) { return (cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0x7F || cp == 0x200B || cp == 0xFEFF; }

constexpr int kAtlasStart = 512;  // grows with what is drawn
constexpr int kAtlasMax = 4096;
// Empty pixels kept on each side of a glyph, so filtered sampling at its edge does not pick up a
// neighbour.
constexpr int kPad = 1;
// Larger text is drawn by scaling up a bitmap of this size. The value must also fit the 16 bits
// that the key in Bitmap reserves for it.
constexpr int kMaxRasterPx = 512;
constexpr int kFaceCount = 4;

struct GlyphBitmap {
  int x = 0, y = 0, w = 0, h = 0;  // atlas rect (without padding); w == 0 means nothing to draw
  int xoff = 0, yoff = 0;          // bitmap offset from the pen at the baseline, at raster px
};

// A horizontal strip of the atlas filled from left to right: x is the next free column, and h is
// fixed by the first rect placed on it.
struct Shelf {
  int y, h, x;
};

const char* const kDefaultPaths[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    "/usr/local/share/fonts/NotoSansCJK-Regular.ttc",
};

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return false;
  std::streamoff n = f.tellg();
  // Covers both an empty file and the -1 that tellg returns on failure.
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  f.seekg(0);
  return static_cast<bool>(f.read(reinterpret_cast<char*>(out->data()), n));
}

// The collection's bytes, mapped read-only where possible: the CJK collection is about
// 19 MB and only the tables and glyphs actually drawn need to be in memory.
class FontBytes {
 public:
  FontBytes() = default;
  FontBytes(const FontBytes&) = delete;
  FontBytes& operator=(const FontBytes&) = delete;
  ~FontBytes() { Reset(); }
  bool Open(const std::string& path) {
    Reset();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
          map_ = m;
          size_ = static_cast<size_t>(st.st_size);
        }
      }
      ::close(fd);
      if (map_) return true;
    }
    if (!ReadFile(path, &copy_)) return false;  // no mapping here: read it whole
    size_ = copy_.size();
    return true;
  }
  void Adopt(std::vector<uint8_t> bytes) {
    Reset();
    copy_ = std::move(bytes);
    size_ = copy_.size();
  }
  const unsigned char* data() const {
    return map_ ? static_cast<const unsigned char*>(map_) : copy_.data();
  }
  size_t size() const { return size_; }

 private:
  void Reset() {
    // Must run while size_ still holds the mapped length.
    if (map_) munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
    copy_.clear();
  }
  void* map_ = nullptr;
  size_t size_ = 0;
  std::vector<uint8_t> copy_;
};

// The reader's set-up of a face, from tables font_check.h has checked. CFF outlines are
// read through buffers the size of the CFF table (the reader's own set-up assumes 512 MiB
// after the table's start), so that no outline, subroutine or font dictionary reaches past
// it; each index the reader keeps must lie whole inside the table.
bool InitFace(stbtt_fontinfo* info, const unsigned char* data, const fontcheck::Face& f, std::string* why) {
  *info = stbtt_fontinfo{};
  unsigned char* d = const_cast<unsigned char*>(data);
  info->data = d;
  info->fontstart = int(f.start);
  info->numGlyphs = int(f.numGlyphs);
  info->head = int(f.head.off);
  info->hhea = int(f.hhea.off);
  info->hmtx = int(f.hmtx.off);
  info->svg = 0;  // never drawn from
  // A kerning table the checks cannot walk is left out; the text is still drawn.
  if (f.gpos.present() && fontcheck::GposOk(data, f)) info->gpos = int(f.gpos.off);
  else if (f.gpos.present()) std::fprintf(stderr, "font: the GPOS kerning table is damaged, text is set without it\n");
  if (f.kern.present() && fontcheck::KernOk(data, f)) info->kern = int(f.kern.off);
  // The character map the reader would choose: the last Unicode one listed.
  const unsigned char* cm = data + f.cmap.off;
  for (int i = 0, n = ttUSHORT(d + f.cmap.off + 2); i < n; ++i) {
    const unsigned char* rec = cm + 4 + 8 * i;
    const int platform = rec[0] << 8 | rec[1], encoding = rec[2] << 8 | rec[3];
    if (platform == STBTT_PLATFORM_ID_UNICODE ||
        (platform == STBTT_PLATFORM_ID_MICROSOFT &&
         (encoding == STBTT_MS_EID_UNICODE_BMP || encoding == STBTT_MS_EID_UNICODE_FULL)))
      info->index_map = int(f.cmap.off + ttULONG(d + f.cmap.off + 4 + 8 * i + 4));
  }
  if (f.glyf.present()) {
    info->glyf = int(f.glyf.off);
    info->loca = int(f.loca.off);
    info->indexToLocFormat = f.locFormat;
    return true;
  }
  const unsigned char* cffData = data + f.cff.off;
  info->cff = stbtt__new_buf(cffData, f.cff.len);
  info->fontdicts = stbtt__new_buf(nullptr, 0);
  info->fdselect = stbtt__new_buf(nullptr, 0);
  stbtt__buf b = info->cff;
  auto whole = [&](const stbtt__buf& index) {
    return index.size > 0 && fontcheck::CffIndexWhole(cffData, f.cff.len, size_t(index.data - cffData));
  };
  stbtt__buf_skip(&b, 2);
  stbtt__buf_seek(&b, stbtt__buf_get8(&b));
  const stbtt__buf names = stbtt__cff_get_index(&b);
  const stbtt__buf topIndex = stbtt__cff_get_index(&b);
  if (!whole(names) || !whole(topIndex) || stbtt__cff_index_count(const_cast<stbtt__buf*>(&topIndex)) < 1) {
    *why = "its CFF header or top dictionary is damaged";
    return false;
  }
  stbtt__buf top = stbtt__cff_index_get(topIndex, 0);
  const stbtt__buf strings = stbtt__cff_get_index(&b);
  info->gsubrs = stbtt__cff_get_index(&b);
  if (!whole(strings) || !whole(info->gsubrs)) {
    *why = "its CFF string or subroutine index is damaged";
    return false;
  }
  stbtt_uint32 cstype = 2, charstrings = 0, fdarray = 0, fdselect = 0;
  stbtt__dict_get_ints(&top, 17, 1, &charstrings);
  stbtt__dict_get_ints(&top, 0x100 | 6, 1, &cstype);
  stbtt__dict_get_ints(&top, 0x100 | 36, 1, &fdarray);
  stbtt__dict_get_ints(&top, 0x100 | 37, 1, &fdselect);
  info->subrs = stbtt__get_subrs(b, top);
  if (cstype != 2 || charstrings == 0 || charstrings >= f.cff.len) {
    *why = "its CFF outlines are missing or of an unknown kind";
    return false;
  }
  if (info->subrs.size && !whole(info->subrs)) {
    *why = "its CFF private subroutines are damaged";
    return false;
  }
  if (fdarray) {
    if (!fdselect || fdarray >= f.cff.len || fdselect >= f.cff.len) {
      *why = "its CFF font dictionaries are damaged";
      return false;
    }
    stbtt__buf_seek(&b, int(fdarray));
    info->fontdicts = stbtt__cff_get_index(&b);
    info->fdselect = stbtt__buf_range(&b, int(fdselect), b.size - int(fdselect));
    if (!whole(info->fontdicts)) {
      *why = "its CFF font dictionaries are damaged";
      return false;
    }
  }
  stbtt__buf_seek(&b, int(charstrings));
  info->charstrings = stbtt__cff_get_index(&b);
  if (!whole(info->charstrings) || stbtt__cff_index_count(&info->charstrings) < 1) {
    *why = "its CFF outline index is damaged";
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

struct Font::Impl {
  FontBytes data;
  fontcheck::Face faceCheck[kFaceCount];  // each region's face, its tables checked
  // Filled in by Face on first use; Glyph, Advance and Bitmap index it directly, so Face has to
  // have succeeded for that index first.
  stbtt_fontinfo info[kFaceCount];
  bool faceReady[kFaceCount] = {};
  bool faceFailed[kFaceCount] = {};
  float ascentUnits[kFaceCount] = {};
  float emUnits[kFaceCount] = {};  // ascent - descent, what ScaleForPixelHeight maps to px

  std::unordered_map<uint64_t, int> glyphIndex;           // (face, cp) -> glyph
  std::unordered_map<uint64_t, int> advanceUnits;         // (face, glyph) -> advance
  std::unordered_map<uint64_t, GlyphBitmap> bitmaps;      // (face, glyph, raster px) -> atlas rect

  int atlasSize = kAtlasStart;
  std::vector<uint8_t> atlas;
  // Bumped whenever the pixels or the size change, so the holder of an uploaded copy can tell that
  // it is out of date.
  uint64_t version = 1;
  uint64_t resets = 0;  // bumps when the atlas is cleared and every cached rect is dropped
  std::vector<Shelf> shelves;
  // First row below all shelves, where the next shelf starts.
  int shelfBottom = 0;
  bool warnedFace = false;

  stbtt_fontinfo* Face(int face) {
    if (face < 0 || face >= kFaceCount) face = 0;
    if (!faceReady[face]) {
      if (faceFailed[face]) return face == 0 ? nullptr : Face(0);
      std::string why;
      if (!InitFace(&info[face], data.data(), faceCheck[face], &why)) {
        std::fprintf(stderr, "font: face %d cannot be used (%s), using face 0\n", face, why.c_str());
        faceFailed[face] = true;
        return face == 0 ? nullptr : Face(0);
      }
      int asc, desc, gap;
      stbtt_GetFontVMetrics(&info[face], &asc, &desc, &gap);
      ascentUnits[face] = static_cast<float>(asc);
      emUnits[face] = static_cast<float>(asc - desc);
      if (emUnits[face] <= 0) emUnits[face] = 1;
      faceReady[face] = true;
    }
    return &info[face];
  }

  int Glyph(int face, uint32_t cp) {
    uint64_t key = (static_cast<uint64_t>(face) << 32) | cp;
    auto it = glyphIndex.find(key);
    if (it != glyphIndex.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&info[face], static_cast<int>(cp));
    if (g == 0 && cp != kReplacement) g = stbtt_FindGlyphIndex(&info[face], kReplacement);
    // A map may name glyphs the font does not have; an outline that would not read whole
    // is not drawn either.
    if (g < 0 || g >= info[face].numGlyphs || !fontcheck::GlyfGlyphOk(data.data(), faceCheck[face], uint32_t(g))) g = 0;
    if (g == 0 && !fontcheck::GlyfGlyphOk(data.data(), faceCheck[face], 0)) g = -1;
    glyphIndex.emplace(key, g);
    return g;
  }

  int Advance(int face, int g) {
    if (g < 0) return 0;
    uint64_t key = (static_cast<uint64_t>(face) << 32) | static_cast<uint32_t>(g);
    auto it = advanceUnits.find(key);
    if (it != advanceUnits.end()) return it->second;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info[face], g, &adv, &lsb);
    advanceUnits.emplace(key, adv);
    return adv;
  }

  void Grow(int newSize) {
    // Rows are copied one by one because the stride changes. Glyphs keep their pixel positions, so
    // the cached rects and shelves stay valid, but UVs do not: x = 512 moves from u 0.5 to 0.25
    // when 1024 doubles.
    std::vector<uint8_t> grown(static_cast<size_t>(newSize) * newSize, 0);
    for (int y = 0; y < atlasSize; ++y)
      std::memcpy(&grown[static_cast<size_t>(y) * newSize], &atlas[static_cast<size_t>(y) * atlasSize], atlasSize);
    atlas.swap(grown);
    atlasSize = newSize;
    ++version;
  }

  void Reset() {
    std::fprintf(stderr, "font: glyph atlas full at %dx%d, starting over\n", atlasSize, atlasSize);
    std::fill(atlas.begin(), atlas.end(), 0);
    // Ends the life of any reference Bitmap has handed out. Glyph indices and advances depend on
    // the font alone, so they are kept.
    bitmaps.clear();
    shelves.clear();
    shelfBottom = 0;
    ++resets;
    ++version;
  }

  // Finds space for a w x h rect (padding included) on a shelf; grows or, at the
  // maximum size, clears the atlas when nothing fits.
  bool Allocate(int w, int h, int* outX, int* outY) {
    // Such a rect can never fit; leaving early avoids growing and clearing the atlas for nothing.
    if (w > kAtlasMax || h > kAtlasMax) return false;
    // Four tries cover the longest path from the starting size: full at 1024, at 2048 and at 4096,
    // then once more after the reset.
    for (int attempt = 0; attempt < 4; ++attempt) {
      Shelf* best = nullptr;
      for (Shelf& s : shelves) {
        // Picks the shortest shelf that still holds the rect, to waste the least height. The test
        // below takes it at once only if it is at most half as tall again plus 2: a rect 20 high
        // accepts a shelf of 32 but not 33.
        if (h <= s.h && s.x + w <= atlasSize && (!best || s.h < best->h)) best = &s;
      }
      // Only reuse a shelf that is not much taller than the glyph.
      if (best && best->h <= h + h / 2 + 2) {
        *outX = best->x;
        *outY = best->y;
        best->x += w;
        return true;
      }
      if (shelfBottom + h <= atlasSize && w <= atlasSize) {
        shelves.push_back({shelfBottom, h, w});
        *outX = 0;
        *outY = shelfBottom;
        shelfBottom += h;
        return true;
      }
      if (best) {  // a taller shelf is better than growing
        *outX = best->x;
        *outY = best->y;
        best->x += w;
        return true;
      }
      if (atlasSize < kAtlasMax) {
        Grow(atlasSize * 2);
      } else {
        Reset();
      }
    }
    return false;
  }

  const GlyphBitmap& Bitmap(int face, int g, int rasterPx) {
    uint64_t key = (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(rasterPx) << 32) |
                   static_cast<uint32_t>(g);
    auto it = bitmaps.find(key);
    if (it != bitmaps.end()) return it->second;
    GlyphBitmap bm;
    float scale = static_cast<float>(rasterPx) / emUnits[face];
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info[face], g, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // No glyph of a sound font is many times its size: a box that is comes from damaged
    // outlines, and drawing it would only fill and clear the atlas.
    const int most = 8 * rasterPx + 16;
    if (w > most || h > most) w = h = 0;
    if (w > 0 && h > 0) {
      int ax, ay;
      if (Allocate(w + 2 * kPad, h + 2 * kPad, &ax, &ay)) {
        bm.x = ax + kPad;
        bm.y = ay + kPad;
        bm.w = w;
        bm.h = h;
        bm.xoff = x0;
        bm.yoff = y0;
        stbtt_MakeGlyphBitmap(&info[face], &atlas[static_cast<size_t>(bm.y) * atlasSize + bm.x], w, h, atlasSize,
                              scale, scale, g);
        ++version;
      }
    }
    return bitmaps.emplace(key, bm).first->second;
  }
};

namespace {

// Checks a font file's directory and faces and picks a face per region; "" when it can be
// used, else what is wrong with it.
std::string PickFaces(Font::Impl& m);

}  // namespace

std::unique_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, const std::string& name, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->data.Adopt(std::move(bytes));
  std::string why = PickFaces(*impl);
  if (!why.empty()) {
    if (error) *error = "font: '" + name + "' refused: " + why;
    return nullptr;
  }
  impl->atlas.assign(static_cast<size_t>(kAtlasStart) * kAtlasStart, 0);
  auto font = std::unique_ptr<Font>(new Font());
  font->impl_ = std::move(impl);
  if (error) error->clear();
  return font;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& msg) -> std::unique_ptr<Font> {
    if (error) *error = msg;
    return nullptr;
  };
  auto tryPath = [](const std::string& p, std::string* why) -> std::unique_ptr<Font> {
    auto impl = std::make_unique<Impl>();
    if (!impl->data.Open(p)) {
      struct stat st {};
      const bool empty = ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
      *why = empty ? "font: '" + p + "' refused: the file is empty" : "font: cannot read '" + p + "'";
      return nullptr;
    }
    if (std::string bad = PickFaces(*impl); !bad.empty()) {
      *why = "font: '" + p + "' refused: " + bad;
      return nullptr;
    }
    impl->atlas.assign(static_cast<size_t>(kAtlasStart) * kAtlasStart, 0);
    auto font = std::unique_ptr<Font>(new Font());
    font->impl_ = std::move(impl);
    return font;
  };
  std::string why;
  if (!path.empty()) {
    auto font = tryPath(path, &why);
    if (!font) return fail(why);
    if (error) error->clear();
    return font;
  }
  // LOCKROOM_FONT first (another font, or a test's), then the usual places; a font that
  // is there but damaged is named and the next one tried.
  std::vector<std::string> paths;
  if (const char* env = std::getenv("LOCKROOM_FONT"); env && *env) paths.push_back(env);
  for (const char* p : kDefaultPaths) paths.push_back(p);
  std::string refused;
  for (const std::string& p : paths) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) continue;
    if (auto font = tryPath(p, &why)) {
      if (error) error->clear();
      return font;
    }
    std::fprintf(stderr, "%s\n", why.c_str());
    refused += (refused.empty() ? "" : "; ") + why;
  }
  if (!refused.empty()) return fail(refused);
  return fail("font: NotoSansCJK-Regular.ttc not found in the usual locations (install fonts-noto-cjk)");
}

namespace {

std::string PickFaces(Font::Impl& m) {
  const uint8_t* d = m.data.data();
  const size_t n = m.data.size();
  std::vector<uint32_t> starts;
  std::string why;
  if (!fontcheck::Directory(d, n, &starts, &why)) return why;
  std::vector<fontcheck::Face> faces;
  std::string firstBad;
  for (uint32_t start : starts) {
    fontcheck::Face f;
    if (fontcheck::CheckFace(d, n, start, &f, &why)) faces.push_back(f);
    else if (firstBad.empty()) firstBad = why;
  }
  if (faces.empty()) return firstBad;
  if (!firstBad.empty()) std::fprintf(stderr, "font: a face is left out: %s\n", firstBad.c_str());

  // Map region faces by their family names; collections may order them differently.
  static const char* const kRegion[kFaceCount] = {"JP", "KR", "SC", "TC"};
  bool found[kFaceCount] = {};
  for (const fontcheck::Face& f : faces) {
    std::string name = fontcheck::FamilyName(d, f);
    if (name.find("Mono") != std::string::npos) continue;
    for (int r = 0; r < kFaceCount; ++r) {
      size_t k = std::strlen(kRegion[r]);
      if (!found[r] && name.size() >= k && name.compare(name.size() - k, k, kRegion[r]) == 0) {
        m.faceCheck[r] = f;
        found[r] = true;
      }
    }
  }
  // Unnamed faces (a plain single font, or an unknown collection): fall back to
  // position, then to the first font.
  for (int r = 0; r < kFaceCount; ++r)
    if (!found[r]) m.faceCheck[r] = faces[size_t(r) < faces.size() ? size_t(r) : 0];
  stbtt_fontinfo probe;
  if (!InitFace(&probe, d, m.faceCheck[0], &why)) return why;
  if (!m.Face(0)) return "its first face cannot be read";
  return "";
}

}  // namespace

// Defined here, where Impl is complete, because destroying the owned Impl needs its full type.
Font::~Font() = default;

bool Font::HasGlyph(uint32_t cp, int face) const {
  stbtt_fontinfo* info = impl_->Face(face);
  return info && stbtt_FindGlyphIndex(info, static_cast<int>(cp)) != 0;
}

int Font::AtlasSize() const { return impl_->atlasSize; }
// One coverage byte per pixel with rows of AtlasSize() bytes. This is the live buffer: a later
// Layout may write to it or enlarge it, so read the size again along with it.
const std::vector<uint8_t>& Font::AtlasPixels() const { return impl_->atlas; }
uint64_t Font::AtlasVersion() const { return impl_->version; }

namespace {

struct Placed {
  uint32_t cp;
  // Stays -1 for tabs and newlines, which have no bitmap.
  int glyph;
  float advance;  // in layout pixels, kerning with the previous glyph folded into pen
  float kern;     // adjustment applied before this glyph
};

struct Line {
  size_t begin, end;  // [begin, end) into the placed glyphs, trailing spaces excluded
  float width;
};

}  // namespace

TextLayout Font::Layout(const std::string& utf8, int face, float px, float boxW, float boxH, int align, bool wrap,
                        float lineSpacing) {
  TextLayout out;
  Impl& m = *impl_;
  if (!std::isfinite(px) || px <= 0) return out;
  if (!std::isfinite(lineSpacing) || lineSpacing <= 0) lineSpacing = 1.2f;
  if (!std::isfinite(boxW)) boxW = 0;
  if (!std::isfinite(boxH)) boxH = 0;
  if (align < 0 || align > 8) align = 0;
  if (face < 0 || face >= kFaceCount) {
    if (!m.warnedFace) std::fprintf(stderr, "font: face %d out of range, using 0\n", face);
    m.warnedFace = true;
    face = 0;
  }
  if (!m.Face(face) || m.faceFailed[face]) face = 0;
  if (!m.Face(face)) return out;
  const bool wrapping = wrap && boxW > 0;

  const float scale = px / m.emUnits[face];
  const int rasterPx = std::clamp(static_cast<int>(std::lround(px)), 1, kMaxRasterPx);
  const float rasterToLayout = px / static_cast<float>(rasterPx);

  // Measure every code point once.
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  std::vector<Placed> glyphs;
  glyphs.reserve(cps.size());
  int spaceGlyph = m.Glyph(face, ' ');
  float spaceAdv = m.Advance(face, spaceGlyph) * scale;
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t cp = cps[i];
    if (cp == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') continue;
    if (cp == '\r') cp = '\n';
    if (IsInvisibleControl(cp)) continue;
    Placed p{cp, -1, 0, 0};
    if (cp == '\n') {
      glyphs.push_back(p);
      continue;
    }
    if (cp == '\t') {
      p.advance = spaceAdv * 4;
    } else {
      p.glyph = m.Glyph(face, cp);
      p.advance = m.Advance(face, p.glyph) * scale;
      // Kerning only between Latin-range glyphs; CJK is set solid.
      if (!glyphs.empty() && cp < 0x2E80 && glyphs.back().cp < 0x2E80 && glyphs.back().glyph >= 0 &&
          !IsSpace(cp) && !IsSpace(glyphs.back().cp)) {
        p.kern = stbtt_GetGlyphKernAdvance(&m.info[face], glyphs.back().glyph, p.glyph) * scale;
      }
    }
    glyphs.push_back(p);
  }

  // Break lines greedily.
  std::vector<Line> lines;
  auto trimmedEnd = [&](size_t b, size_t e) {
    while (e > b && IsSpace(glyphs[e - 1].cp)) --e;
    return e;
  };
  auto widthOf = [&](size_t b, size_t e) {
    float w = 0;
    for (size_t k = b; k < e; ++k) w += (k > b ? glyphs[k].kern : 0) + glyphs[k].advance;
    return w;
  };
  auto emit = [&](size_t b, size_t e) {
    size_t te = trimmedEnd(b, e);
    lines.push_back({b, te, widthOf(b, te)});
  };
  auto canBreakBefore = [&](size_t k, size_t lineStart) {
    if (k <= lineStart || k >= glyphs.size()) return false;
    uint32_t prev = glyphs[k - 1].cp, cur = glyphs[k].cp;
    if (IsSpace(cur)) return false;  // spaces hang at the end of the line
    if (IsSpace(prev)) return true;
    if (IsClosing(cur) || IsOpening(prev)) return false;
    return IsCjkBreakable(prev) || IsCjkBreakable(cur);
  };

  size_t lineStart = 0;
  size_t k = 0;
  float pen = 0;
  // Skip leading spaces on wrapped (not hard-broken) lines.
  auto skipSpaces = [&](size_t from) {
    while (from < glyphs.size() && IsSpace(glyphs[from].cp)) ++from;
    return from;
  };
  while (k < glyphs.size()) {
    const Placed& g = glyphs[k];
    if (g.cp == '\n') {
      emit(lineStart, k);
      lineStart = ++k;
      pen = 0;
      continue;
    }
    float next = pen + (k > lineStart ? g.kern : 0) + g.advance;
    if (wrapping && next > boxW + 0.01f && k > lineStart && !IsSpace(g.cp)) {
      size_t brk = 0;
      for (size_t b = k; b > lineStart; --b) {
        if (canBreakBefore(b, lineStart)) {
          brk = b;
          break;
        }
      }
      if (brk == 0) brk = k;  // nothing breakable: split the word by character
      emit(lineStart, brk);
      lineStart = skipSpaces(brk);
      k = lineStart;
      pen = 0;
      continue;
    }
    pen = next;
    ++k;
  }
  if (!glyphs.empty()) emit(lineStart, glyphs.size());  // "a\n" ends with an empty line
  if (lines.empty()) return out;

  const float lineH = px * lineSpacing;
  out.lines = static_cast<int>(lines.size());
  out.height = lineH * (out.lines - 1) + px;
  for (const Line& l : lines) out.width = std::max(out.width, l.width);

  const int col = align % 3, row = align / 3;
  const float top = row == 0 ? 0.f : row == 1 ? (boxH - out.height) * 0.5f : boxH - out.height;
  const float baseline0 = top + m.ascentUnits[face] * scale;
  out.top = top;
  out.lineHeight = lineH;
  out.px = px;

  // Rasterise everything first: a growing atlas changes every UV, so UVs are
  // computed only once the atlas has settled. A reset mid-way drops rects, so
  // the pass is retried once.
  struct Pending {
    float pen, baseline;
    int glyph, line;
  };
  std::vector<Pending> pending;
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t resetsBefore = m.resets;
    pending.clear();
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& l = lines[li];
      float x = col == 0 ? 0.f : col == 1 ? (boxW - l.width) * 0.5f : boxW - l.width;
      float baseline = baseline0 + lineH * static_cast<float>(li);
      for (size_t gi = l.begin; gi < l.end; ++gi) {
        const Placed& g = glyphs[gi];
        if (gi > l.begin) x += g.kern;
        if (g.glyph >= 0 && !IsSpace(g.cp)) {
          m.Bitmap(face, g.glyph, rasterPx);
          pending.push_back({x, baseline, g.glyph, static_cast<int>(li)});
        }
        x += g.advance;
      }
    }
    if (m.resets == resetsBefore) break;
  }

  const float inv = 1.0f / static_cast<float>(m.atlasSize);
  out.quads.reserve(pending.size());
  for (const Pending& p : pending) {
    const GlyphBitmap& bm = m.Bitmap(face, p.glyph, rasterPx);
    if (bm.w == 0) continue;
    GlyphQuad q;
    q.x0 = p.pen + bm.xoff * rasterToLayout;
    q.y0 = p.baseline + bm.yoff * rasterToLayout;
    q.x1 = q.x0 + bm.w * rasterToLayout;
    q.y1 = q.y0 + bm.h * rasterToLayout;
    q.u0 = bm.x * inv;
    q.v0 = bm.y * inv;
    q.u1 = (bm.x + bm.w) * inv;
    q.v1 = (bm.y + bm.h) * inv;
    q.line = p.line;
    out.quads.push_back(q);
  }
  return out;
}

// Blends a layout into a straight-alpha RGBA buffer, shifted by (ox, oy) and clipped to the
// target. The UVs are read against the current atlas, so draw before another Layout grows or
// clears it.
void Font::DrawInto(std::vector<uint8_t>& rgba, int w, int h, const TextLayout& layout, float ox, float oy,
                    uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
    std::fprintf(stderr, "font: DrawInto target %dx%d does not match a buffer of %zu bytes\n", w, h, rgba.size());
    return;
  }
  const Impl& m = *impl_;
  const int as = m.atlasSize;
  const uint8_t* atlas = m.atlas.data();
  for (const GlyphQuad& q : layout.quads) {
    float qw = q.x1 - q.x0, qh = q.y1 - q.y0;
    if (qw <= 0 || qh <= 0) continue;
    // Rounds outwards to cover every touched pixel and clips to the buffer, which keeps the index
    // into rgba in range.
    int px0 = std::max(0, static_cast<int>(std::floor(q.x0 + ox)));
    int py0 = std::max(0, static_cast<int>(std::floor(q.y0 + oy)));
    int px1 = std::min(w, static_cast<int>(std::ceil(q.x1 + ox)));
    int py1 = std::min(h, static_cast<int>(std::ceil(q.y1 + oy)));
    for (int y = py0; y < py1; ++y) {
      // Sample the atlas at the pixel centre (nearest); quads are usually 1:1.
      float ty = (y + 0.5f - oy - q.y0) / qh;
      // Rounding outwards adds edge pixels whose centre lies outside the quad; they are skipped.
      // The half-open range stops two adjoining quads from both drawing a shared edge.
      if (ty < 0 || ty >= 1) continue;
      // The clamp keeps float rounding at the atlas border from indexing past the last row.
      int ay = std::clamp(static_cast<int>((q.v0 + (q.v1 - q.v0) * ty) * as), 0, as - 1);
      for (int x = px0; x < px1; ++x) {
        float tx = (x + 0.5f - ox - q.x0) / qw;
        if (tx < 0 || tx >= 1) continue;
        int ax = std::clamp(static_cast<int>((q.u0 + (q.u1 - q.u0) * tx) * as), 0, as - 1);
        uint32_t cov = atlas[static_cast<size_t>(ay) * as + ax];
        if (cov == 0) continue;
        // Source alpha = coverage * colour alpha; "over" compositing.
        float sa = cov * a / (255.0f * 255.0f);
        uint8_t* d = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        float da = d[3] / 255.0f;
        float oa = sa + da * (1 - sa);
        if (oa <= 0) continue;
        auto mix = [&](uint8_t src, uint8_t dst) {
          // Stored colours are not premultiplied, so the weighted sum is divided by the resulting
          // alpha. White at sa 0.5 over opaque black gives 128; over a fully transparent pixel it
          // gives the source colour unchanged.
          float v = (src * sa + dst * da * (1 - sa)) / oa;
          return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        };
        d[0] = mix(r, d[0]);
        d[1] = mix(g, d[1]);
        d[2] = mix(b, d[2]);
        d[3] = static_cast<uint8_t>(std::clamp(std::lround(oa * 255.0f), 0L, 255L));
      }
    }
  }
}

}  // namespace lr
