#pragma once
// Text shaping for the interface: Noto Sans CJK via stb_truetype, one face per
// language region (0 JP, 1 KR, 2 SC, 3 TC), line wrapping, a glyph atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lr {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels relative to the layout origin (top-left of the box), y down
  float u0, v0, u1, v1;  // atlas coordinates 0..1
  int line = 0;          // the line it is set on
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0, height = 0;  // extent of the laid-out text
  int lines = 0;
  float top = 0, lineHeight = 0, px = 0;  // where the first line starts, line to line, the size
  // Whether a line lies wholly inside a box of that height (a text clipped to its box
  // shows only those).
  bool LineInside(int line, float boxH) const {
    const float y = top + lineHeight * float(line);
    return y >= -0.5f && y + px <= boxH + 0.5f;
  }
};

class Font {
 public:
  // Loads the font collection; path "" searches the usual Debian locations
  // (fonts-noto-cjk: /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc).
  // Path "" tries $LOCKROOM_FONT first. A file that is not a font, or whose tables do not
  // hold together, is refused with its name (and for "" the next location is tried).
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  // The same from bytes in memory (name only for the messages).
  static std::unique_ptr<Font> FromBytes(std::vector<uint8_t> bytes, const std::string& name, std::string* error);
  ~Font();

  // Lay out UTF-8 text in a box (w, h pixels) with alignment 0..8
  // (TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight).
  // wrap: break at spaces, and between any CJK characters; "\n" always breaks.
  TextLayout Layout(const std::string& utf8, int face, float px, float boxW, float boxH, int align, bool wrap,
                    float lineSpacing = 1.2f);

  // Whether the face draws the code point itself (not the replacement mark).
  bool HasGlyph(uint32_t cp, int face) const;

  // Single-channel coverage atlas (grows as glyphs are added).
  int AtlasSize() const;
  const std::vector<uint8_t>& AtlasPixels() const;
  uint64_t AtlasVersion() const;  // changes whenever pixels change

  // Draw text into an RGBA picture (tools: generated interface pictures).
  void DrawInto(std::vector<uint8_t>& rgba, int w, int h, const TextLayout& layout, float ox, float oy,
                uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// UTF-8 helpers.
std::vector<uint32_t> DecodeUtf8(const std::string& s);
std::string EncodeUtf8(uint32_t cp);
bool IsValidUtf8(const std::string& s);

}  // namespace lr
