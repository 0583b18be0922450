#include "platform/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lr::fontcheck {

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// [off, off + len) inside [0, n), without overflow.
bool Inside(uint64_t off, uint64_t len, uint64_t n) { return off <= n && len <= n - off; }

bool Fail(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}

bool IsFontTag(const uint8_t* p) {
  static const uint8_t kTags[][4] = {{'1', 0, 0, 0}, {'t', 'y', 'p', '1'}, {'O', 'T', 'T', 'O'}, {0, 1, 0, 0},
                                     {'t', 'r', 'u', 'e'}};
  for (const auto& t : kTags)
    if (std::memcmp(p, t, 4) == 0) return true;
  return false;
}

// A view of one table: reads are allowed only within it.
struct View {
  const uint8_t* p;
  uint32_t len;
  bool Has(uint64_t off, uint64_t n) const { return Inside(off, n, len); }
  uint16_t U(uint64_t off) const { return U16(p + off); }
};

View Of(const uint8_t* d, const Table& t) { return {d + t.off, t.len}; }

// One character map subtable at `off` of the cmap table, as the reader walks it.
bool CmapSubtableOk(View c, uint32_t off, std::string* why) {
  if (!c.Has(off, 4)) return Fail(why, "a character map lies outside its table");
  const uint16_t format = c.U(off);
  const uint64_t room = c.len - off;
  switch (format) {
    case 0: {
      const uint32_t bytes = c.U(off + 2);
      if (bytes > room || bytes < 6) return Fail(why, "a character map (format 0) is longer than its table");
      return true;
    }
    case 4: {
      if (room < 16) return Fail(why, "a character map (format 4) is cut short");
      const uint32_t segs = c.U(off + 6) >> 1;
      const uint32_t range = c.U(off + 8) >> 1, shift = c.U(off + 12) >> 1;
      // The reader's binary search trusts these three; keep every step inside the segments.
      if (segs == 0 || shift + (range ? range : 1) > segs)
        return Fail(why, "a character map (format 4) has a broken search header");
      const uint64_t arrays = 16 + uint64_t(segs) * 8;
      if (arrays > room) return Fail(why, "a character map (format 4) has more segments than bytes");
      for (uint32_t i = 0; i < segs; ++i) {
        const uint32_t end = c.U(off + 14 + 2 * i), start = c.U(off + 16 + 2 * segs + 2 * i);
        const uint64_t rangeAt = off + 16 + 6 * uint64_t(segs) + 2 * i;
        const uint32_t rangeOff = c.U(rangeAt);
        if (rangeOff == 0 || start > end) continue;
        if (!c.Has(rangeAt + rangeOff, 2 * (uint64_t(end - start) + 1)))
          return Fail(why, "a character map (format 4) points past its table");
      }
      return true;
    }
    case 6: {
      if (room < 10) return Fail(why, "a character map (format 6) is cut short");
      if (!c.Has(off + 10, 2 * uint64_t(c.U(off + 8)))) return Fail(why, "a character map (format 6) is cut short");
      return true;
    }
    case 12:
    case 13: {
      if (room < 16) return Fail(why, "a character map (format 12) is cut short");
      if (!c.Has(off + 16, 12 * uint64_t(U32(c.p + off + 12))))
        return Fail(why, "a character map (format 12) has more groups than bytes");
      return true;
    }
    default:
      return true;  // the reader maps nothing through other formats
  }
}

// Coverage and class tables of the pair kerning, as the reader searches them.
bool CoverageOk(View g, uint64_t at, uint32_t* maxIndex) {
  if (!g.Has(at, 4)) return false;
  const uint32_t count = g.U(at + 2);
  *maxIndex = 0;
  switch (g.U(at)) {
    case 1:
      if (!g.Has(at + 4, 2 * uint64_t(count))) return false;
      *maxIndex = count ? count - 1 : 0;
      return true;
    case 2:
      if (!g.Has(at + 4, 6 * uint64_t(count))) return false;
      for (uint32_t i = 0; i < count; ++i) {
        const uint64_t r = at + 4 + 6 * uint64_t(i);
        const uint32_t start = g.U(r), end = g.U(r + 2), first = g.U(r + 4);
        if (end >= start && first + (end - start) > *maxIndex) *maxIndex = first + (end - start);
      }
      return true;
    default:
      return true;  // not searched
  }
}

bool ClassDefOk(View g, uint64_t at) {
  if (!g.Has(at, 4)) return false;
  switch (g.U(at)) {
    case 1: return g.Has(at, 6) && g.Has(at + 6, 2 * uint64_t(g.U(at + 4)));
    case 2: return g.Has(at + 4, 6 * uint64_t(g.U(at + 2)));
    default: return true;
  }
}

bool PairSubtableOk(View g, uint64_t t) {
  if (!g.Has(t, 8)) return false;
  const uint16_t format = g.U(t);
  uint32_t maxCoverage = 0;
  // The reader searches the coverage before it looks at the format.
  if (!CoverageOk(g, t + g.U(t + 2), &maxCoverage)) return false;
  if (format != 1 && format != 2) return true;
  if (g.U(t + 4) != 4 || g.U(t + 6) != 0) return true;  // the reader stops at other value formats
  if (format == 1) {
    if (!g.Has(t, 10)) return false;
    // The reader takes the pair set, and its count, before comparing the index with the
    // number of sets: every set a covered glyph may reach must be whole.
    const uint32_t sets = std::max<uint32_t>(g.U(t + 8), maxCoverage + 1);
    if (!g.Has(t + 10, 2 * uint64_t(sets))) return false;
    for (uint32_t i = 0; i < sets; ++i) {
      const uint64_t set = t + g.U(t + 10 + 2 * i);
      if (!g.Has(set, 2) || !g.Has(set + 2, 4 * uint64_t(g.U(set)))) return false;
    }
    return true;
  }
  if (!g.Has(t, 16)) return false;
  if (!ClassDefOk(g, t + g.U(t + 8)) || !ClassDefOk(g, t + g.U(t + 10))) return false;
  return g.Has(t + 16, 2 * uint64_t(g.U(t + 12)) * g.U(t + 14));
}

}  // namespace

bool Directory(const uint8_t* d, size_t n, std::vector<uint32_t>* starts, std::string* why) {
  starts->clear();
  if (n < 12) return Fail(why, "too short to be a font");
  if (n >= 0x40000000) return Fail(why, "larger than 1 GiB");
  if (IsFontTag(d)) {
    starts->push_back(0);
    return true;
  }
  if (std::memcmp(d, "ttcf", 4) != 0) return Fail(why, "not a TrueType/OpenType font");
  const uint32_t version = U32(d + 4);
  if (version != 0x00010000 && version != 0x00020000) return Fail(why, "unknown collection version");
  const uint32_t count = U32(d + 8);
  if (count == 0 || !Inside(12, 4 * uint64_t(count), n)) return Fail(why, "the collection's font list is cut short");
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = U32(d + 12 + 4 * i);
    if (!Inside(at, 12, n)) return Fail(why, "a font of the collection starts past the end of the file");
    starts->push_back(at);
  }
  return true;
}

bool CheckFace(const uint8_t* d, size_t n, uint32_t start, Face* f, std::string* why) {
  *f = Face{};
  f->start = start;
  if (!Inside(start, 12, n) || !IsFontTag(d + start)) return Fail(why, "a face has no font header");
  const uint32_t tables = U16(d + start + 4);
  if (!Inside(start + 12, 16 * uint64_t(tables), n)) return Fail(why, "the table directory is cut short");
  struct Want {
    const char* tag;
    Table* t;
  } want[] = {{"cmap", &f->cmap}, {"head", &f->head}, {"hhea", &f->hhea}, {"hmtx", &f->hmtx},
              {"maxp", &f->maxp}, {"loca", &f->loca}, {"glyf", &f->glyf}, {"CFF ", &f->cff},
              {"kern", &f->kern}, {"GPOS", &f->gpos}, {"name", &f->name}};
  bool seen[sizeof want / sizeof want[0]] = {};
  for (uint32_t i = 0; i < tables; ++i) {
    const uint8_t* rec = d + start + 12 + 16 * i;
    const uint32_t off = U32(rec + 8), len = U32(rec + 12);
    if (!Inside(off, len, n))
      return Fail(why, "table '" + std::string(reinterpret_cast<const char*>(rec), 4) + "' runs past the end of the file");
    // The reader takes the first table of a tag, empty or not: so does this check.
    for (size_t k = 0; k < sizeof want / sizeof want[0]; ++k)
      if (!seen[k] && std::memcmp(rec, want[k].tag, 4) == 0) {
        seen[k] = true;
        *want[k].t = {off, len};
      }
  }
  // Tables the reader takes fields from at fixed places, with the bytes it reads.
  if (f->cmap.len < 4) return Fail(why, "no character map");
  if (f->head.len < 54) return Fail(why, "no font header table (head)");
  if (f->hhea.len < 36) return Fail(why, "no horizontal header (hhea)");
  if (f->maxp.len < 6) return Fail(why, "no glyph count (maxp)");
  if (!f->glyf.present() && !f->cff.present()) return Fail(why, "no outlines (neither glyf nor CFF)");
  f->numGlyphs = U16(d + f->maxp.off + 4);
  if (f->numGlyphs == 0) return Fail(why, "no glyphs");

  const uint32_t longMetrics = U16(d + f->hhea.off + 34);
  if (longMetrics == 0) return Fail(why, "no horizontal metrics");
  const uint64_t metricBytes =
      4 * uint64_t(longMetrics) + (f->numGlyphs > longMetrics ? 2 * uint64_t(f->numGlyphs - longMetrics) : 0);
  if (f->hmtx.len < metricBytes) return Fail(why, "the horizontal metrics (hmtx) are cut short");

  if (f->glyf.present()) {
    f->locFormat = int16_t(U16(d + f->head.off + 50));
    if (f->locFormat != 0 && f->locFormat != 1) return Fail(why, "unknown glyph location format");
    const uint64_t entry = f->locFormat ? 4 : 2;
    if (f->loca.len < entry * (uint64_t(f->numGlyphs) + 1)) return Fail(why, "the glyph locations (loca) are cut short");
    const uint8_t* l = d + f->loca.off;
    uint64_t prev = 0;
    for (uint32_t g = 0; g <= f->numGlyphs; ++g) {
      const uint64_t at = f->locFormat ? U32(l + 4 * g) : 2 * uint64_t(U16(l + 2 * g));
      if (at < prev || at > f->glyf.len) return Fail(why, "a glyph lies outside the outline table (glyf)");
      prev = at;
    }
  }

  // Every character map the reader may pick: Windows Unicode BMP or full, any Unicode one.
  View c = Of(d, f->cmap);
  const uint32_t maps = c.U(2);
  if (!c.Has(4, 8 * uint64_t(maps))) return Fail(why, "the character map list is cut short");
  bool any = false;
  for (uint32_t i = 0; i < maps; ++i) {
    const uint16_t platform = c.U(4 + 8 * i), encoding = c.U(6 + 8 * i);
    if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
    if (!CmapSubtableOk(c, U32(c.p + 8 + 8 * i), why)) return false;
    any = true;
  }
  if (!any) return Fail(why, "no Unicode character map");
  return true;
}

bool KernOk(const uint8_t* d, const Face& f) {
  if (!f.kern.present()) return true;
  View k = Of(d, f.kern);
  return k.Has(0, 12) && k.Has(18, 6 * uint64_t(k.U(10)));
}

bool GposOk(const uint8_t* d, const Face& f) {
  if (!f.gpos.present()) return true;
  View g = Of(d, f.gpos);
  if (!g.Has(0, 10)) return false;
  if (g.U(0) != 1 || g.U(2) != 0) return true;  // the reader reads no other version
  const uint64_t list = g.U(8);
  if (!g.Has(list, 2)) return false;
  const uint32_t lookups = g.U(list);
  if (!g.Has(list + 2, 2 * uint64_t(lookups))) return false;
  for (uint32_t i = 0; i < lookups; ++i) {
    const uint64_t lookup = list + g.U(list + 2 + 2 * i);
    if (!g.Has(lookup, 6)) return false;
    if (g.U(lookup) != 2) continue;
    const uint32_t subtables = g.U(lookup + 4);
    if (!g.Has(lookup + 6, 2 * uint64_t(subtables))) return false;
    for (uint32_t s = 0; s < subtables; ++s)
      if (!PairSubtableOk(g, lookup + g.U(lookup + 6 + 2 * s))) return false;
  }
  return true;
}

namespace {

struct GlyfWalk {
  const uint8_t* d;
  const Face& f;
  int budget = 4096;  // glyph parts visited, at most

  bool Range(uint32_t glyph, uint64_t* off, uint64_t* len) const {
    const uint8_t* l = d + f.loca.off;
    const uint64_t a = f.locFormat ? U32(l + 4 * glyph) : 2 * uint64_t(U16(l + 2 * glyph));
    const uint64_t b = f.locFormat ? U32(l + 4 * glyph + 4) : 2 * uint64_t(U16(l + 2 * glyph + 2));
    *off = f.glyf.off + a;
    *len = b - a;  // CheckFace made the locations ascending and inside the table
    return true;
  }

  // The points' extent after the reader's transforms (it keeps them in 16 bits).
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void Add(double x, double y) {
      if (!any) x0 = x1 = x, y0 = y1 = y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      any = true;
    }
  };

  bool Ok(uint32_t glyph, int depth, Box* box) {
    if (glyph >= f.numGlyphs || depth > 8 || --budget < 0) return false;
    uint64_t off, len;
    Range(glyph, &off, &len);
    if (len == 0) return true;  // an empty glyph draws nothing
    if (len < 10) return false;
    const uint8_t* p = d + off;
    const int contours = int16_t(U16(p));
    if (contours >= 0) {
      uint64_t q = 10 + 2 * uint64_t(contours);
      if (q + 2 > len) return false;
      // Contours end at rising points, the last one of two points at least: the reader
      // looks one point past a contour's first, and past the end at a last one of one.
      for (int c = 1; c < contours; ++c)
        if (U16(p + 10 + 2 * c) <= U16(p + 8 + 2 * c)) return false;
      if (contours == 1 && U16(p + 10) < 1) return false;
      if (contours > 1 && U16(p + 8 + 2 * contours) - U16(p + 6 + 2 * contours) < 2) return false;
      const uint32_t points = contours ? uint32_t(U16(p + q - 2)) + 1 : 0;
      q += 2 + U16(p + q);  // instructions
      std::vector<uint8_t> flags;
      flags.reserve(points);
      while (flags.size() < points) {
        if (q >= len) return false;
        const uint8_t fl = p[q++];
        uint32_t repeat = 1;
        if (fl & 8) {
          if (q >= len) return false;
          repeat += p[q++];
        }
        for (uint32_t k = 0; k < repeat && flags.size() < points; ++k) flags.push_back(fl);
      }
      // One axis of the points: a byte with its sign in `same`, a repeat of the last value, or
      // a signed word; x and y differ only in their flag bits.
      auto axis = [&](uint8_t shortBit, uint8_t sameBit, std::vector<int16_t>& out) {
        int32_t at = 0;
        for (uint32_t i = 0; i < points; ++i) {
          if (flags[i] & shortBit) {
            if (q + 1 > len) return false;
            at += (flags[i] & sameBit) ? p[q] : -int(p[q]);
            q += 1;
          } else if (!(flags[i] & sameBit)) {
            if (q + 2 > len) return false;
            at += int16_t(U16(p + q));
            q += 2;
          }
          out[i] = int16_t(at);
        }
        return true;
      };
      std::vector<int16_t> xs(points), ys(points);
      if (!axis(2, 16, xs) || !axis(4, 32, ys)) return false;
      box->Add(0, 0);  // a straight segment's control point stays at the origin
      for (uint32_t i = 0; i < points; ++i) box->Add(xs[i], ys[i]);
      return true;
    }
    uint64_t q = 10;
    for (;;) {
      if (q + 4 > len) return false;
      const uint16_t flags = U16(p + q), part = U16(p + q + 2);
      q += 4;
      double m[6] = {1, 0, 0, 1, 0, 0};
      auto f2dot14 = [&](uint64_t at) { return int16_t(U16(p + at)) / 16384.0; };
      const uint64_t args = (flags & 1) ? 4 : 2;
      if (q + args > len) return false;
      if (flags & 2) {
        m[4] = (flags & 1) ? int16_t(U16(p + q)) : int8_t(p[q]);
        m[5] = (flags & 1) ? int16_t(U16(p + q + 2)) : int8_t(p[q + 1]);
      }
      q += args;
      const uint64_t scale = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
      if (q + scale > len) return false;
      if (flags & 8) m[0] = m[3] = f2dot14(q);
      else if (flags & 0x40) m[0] = f2dot14(q), m[3] = f2dot14(q + 2);
      else if (flags & 0x80) m[0] = f2dot14(q), m[1] = f2dot14(q + 2), m[2] = f2dot14(q + 4), m[3] = f2dot14(q + 6);
      q += scale;
      Box part_box;
      if (!Ok(part, depth + 1, &part_box)) return false;
      if (part_box.any) {
        // The reader's transform, as it computes it; each corner must land in 16 bits.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        for (double x : {part_box.x0, part_box.x1})
          for (double y : {part_box.y0, part_box.y1}) {
            const double tx = sx * (m[0] * x + m[2] * y + m[4]), ty = sy * (m[1] * x + m[3] * y + m[5]);
            if (std::fabs(tx) > 32000 || std::fabs(ty) > 32000) return false;
            box->Add(tx, ty);
          }
      }
      if (!(flags & 0x20)) return true;
    }
  }
};

}  // namespace

bool GlyfGlyphOk(const uint8_t* d, const Face& f, uint32_t glyph) {
  if (!f.glyf.present()) return true;
  GlyfWalk w{d, f};
  GlyfWalk::Box box;
  return w.Ok(glyph, 0, &box);
}

bool CffIndexWhole(const uint8_t* base, size_t size, size_t pos) {
  if (!Inside(pos, 2, size)) return false;
  const uint32_t count = U16(base + pos);
  if (count == 0) return true;
  if (!Inside(pos + 2, 1, size)) return false;
  const uint32_t offSize = base[pos + 2];
  if (offSize < 1 || offSize > 4) return false;
  const uint64_t offsets = pos + 3;
  if (!Inside(offsets, uint64_t(count + 1) * offSize, size)) return false;
  auto at = [&](uint32_t i) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < offSize; ++k) v = v << 8 | base[offsets + uint64_t(i) * offSize + k];
    return v;
  };
  const uint64_t data = offsets + uint64_t(count + 1) * offSize - 1;  // offsets count from 1
  uint32_t prev = 1;
  for (uint32_t i = 0; i <= count; ++i) {
    const uint32_t v = at(i);
    if (v < prev || (i == 0 && v != 1)) return false;
    prev = v;
  }
  return Inside(data, prev, size);
}

std::string FamilyName(const uint8_t* d, const Face& f) {
  if (!f.name.present()) return "";
  View v = Of(d, f.name);
  if (!v.Has(0, 6)) return "";
  const uint32_t count = v.U(2), strings = v.U(4);
  if (!v.Has(6, 12 * uint64_t(count))) return "";
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t r = 6 + 12 * uint64_t(i);
    if (v.U(r) != 3 || v.U(r + 2) != 1 || v.U(r + 4) != 0x409 || v.U(r + 6) != 1) continue;
    const uint32_t len = v.U(r + 8), at = v.U(r + 10);
    if (!v.Has(uint64_t(strings) + at, len)) return "";
    std::string out;
    const uint8_t* s = v.p + strings + at;
    for (uint32_t k = 0; k + 1 < len; k += 2)
      if (s[k] == 0) out += char(s[k + 1]);  // UTF-16BE, ASCII only
    return out;
  }
  return "";
}

}  // namespace lr::fontcheck
