#pragma once
// Checks of a font file before the TrueType reader sees it: the reader trusts every
// offset and count in the file, so each table it reads, and each structure inside the
// tables it walks, is checked against the file's size here. A check that fails names
// what is wrong; the font (or, for kerning, the table) is then not used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lr::fontcheck {

struct Table {
  uint32_t off = 0, len = 0;  // len 0: absent
  bool present() const { return len != 0; }
};

struct Face {
  uint32_t start = 0;
  Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff, kern, gpos, name;
  uint32_t numGlyphs = 0;
  int locFormat = 0;  // 0 short, 1 long offsets (glyf fonts)
};

// Where each face of a collection (or the single font) starts; false with the reason.
bool Directory(const uint8_t* d, size_t n, std::vector<uint32_t>* starts, std::string* why);
// The face's tables lie inside the file and hold what the reader takes from them (the
// header fields, the metrics for every glyph, glyph locations, every character map the
// reader may choose). False with the reason.
bool CheckFace(const uint8_t* d, size_t n, uint32_t start, Face* f, std::string* why);
// Whether the kerning tables can be walked safely; a table that cannot is left unused.
bool KernOk(const uint8_t* d, const Face& f);
bool GposOk(const uint8_t* d, const Face& f);
// A TrueType outline (glyf) lies within its table, and so do the parts of a composite
// glyph, to a bounded depth (a glyph made of itself is refused).
bool GlyfGlyphOk(const uint8_t* d, const Face& f, uint32_t glyph);
// Whether an index (count, offset size, offsets) lies whole within [0, size) at pos.
bool CffIndexWhole(const uint8_t* base, size_t size, size_t pos);
// The family name (name id 1, Windows Unicode) as ASCII, "" when absent or out of bounds.
std::string FamilyName(const uint8_t* d, const Face& f);

}  // namespace lr::fontcheck
