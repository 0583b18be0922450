// Station generator. The station description lists areas (boxes with a floor and a ceiling
// height), openings cut through walls, sliding doors, furniture and hull blocks, the
// placeholders for objects that puzzles will bring, lights and the space around it. The
// walls are derived from the areas: a wall between two neighbouring areas fills the gap
// between their boxes; an outer wall gets the default thickness; areas that touch are open
// to each other. Everything the room needs to look right (skins in the area's colours,
// trims, frames around openings, ribs on the hull, roof stripes, lamp fixtures, stars) is
// generated, so the description stays short and reviewable.
//
// Only + - * / and sqrt feed the scene file, so it comes out identical wherever it is built.
#include "gen_room.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "../common/materials.hpp"
#include "../common/orient.hpp"
#include "../common/raster.hpp"
#include "platform/font.h"

namespace genroom {
namespace {

using json = nlohmann::ordered_json;

// The single error type for a bad station description. The readers and builders below throw it
// with a path such as "areas[2] (Hall): x" in the message, and Generate catches it and returns
// that text, so a throw anywhere abandons the whole scene instead of leaving a partial one.
struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ------------------------------------------------------------------ numbers and text

double Round(double v, double scale = 1e5) { return std::round(v * scale) / scale; }

// Fixed decimals, then trailing zeros and a bare point are trimmed, so equal values are written
// the same way: 1.5 becomes "1.50000" and then "1.5", and 2 becomes "2.", then "2".
std::string Num(double v, int decimals = 5) {
  double scale = std::pow(10.0, decimals);
  v = std::round(v * scale) / scale;
  // A tiny negative such as -0.000001 rounds to negative zero, which compares equal to 0; the
  // assignment replaces it with a positive one.
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // Without a decimal point the zeros belong to the number itself, so with zero decimals "100"
  // must not shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// Compact JSON on one line with spaces after separators; "children" lists one per line.
void Write(const json& j, std::string& out, int indent, int decimals);

void WriteInline(const json& j, std::string& out, int decimals) {
  switch (j.type()) {
    case json::value_t::object: {
      out += "{";
      bool first = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        out += json(it.key()).dump() + ": ";
        WriteInline(it.value(), out, it.key() == "mesh" ? 2 : it.key() == "uvs" ? 4 : decimals);
      }
      out += "}";
      break;
    }
    case json::value_t::array: {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) {
        if (i) out += ", ";
        WriteInline(j[i], out, decimals);
      }
      out += "]";
      break;
    }
    case json::value_t::number_float: out += Num(j.get<double>(), decimals); break;
    default: out += j.dump(); break;
  }
}

void Write(const json& j, std::string& out, int indent, int decimals) {
  // The doors' places are the door table's numbers as given (seven digits), since the doors'
  // code moves the leaves to the markers written here.
  if (j.is_object() && j.value("name", std::string()) == "Doors") decimals = std::max(decimals, 7);
  if (!j.is_object() || !j.contains("children")) {
    WriteInline(j, out, decimals);
    return;
  }
  out += "{";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "children") continue;
    if (!first) out += ", ";
    first = false;
    out += json(it.key()).dump() + ": ";
    WriteInline(it.value(), out, decimals);
  }
  out += ", \"children\": [\n";
  const json& c = j["children"];
  std::string pad(size_t(indent + 2), ' ');
  for (size_t i = 0; i < c.size(); ++i) {
    out += pad;
    Write(c[i], out, indent + 2, decimals);
    out += i + 1 < c.size() ? ",\n" : "\n";
  }
  out += std::string(size_t(indent), ' ') + "]}";
}

// ------------------------------------------------------------------ geometry

struct V3 {
  // Lengths are in metres, with y pointing up. The index operators map 0, 1 and 2 to x, y and z,
  // which lets code choose an axis at run time; an index other than 0 or 1 gives z.
  double x = 0, y = 0, z = 0;
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector has no direction, so it yields straight up instead of dividing by zero.
V3 Normalize(V3 a) {
  double l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.0 / l) : V3{0, 1, 0};
}

// Sine and cosine from + - * / only (a Taylor series after reducing the angle), so meshes
// come out the same with any maths library.
double DetSin(double deg) {
  const double pi = 3.14159265358979323846;
  double a = deg - 360.0 * std::floor(deg / 360.0 + 0.5);  // -180..180
  if (a > 90) a = 180 - a;
  if (a < -90) a = -180 - a;
  double x = a * pi / 180, x2 = x * x, term = x, sum = x;
  for (int k = 1; k < 12; ++k) {
    term = -term * x2 / double((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}
double DetCos(double deg) { return DetSin(deg + 90); }

// A vector turned as an object with Euler angles `e` (degrees) turns it: roll, pitch, then yaw.
V3 TurnByEuler(V3 e, V3 v) {
  double cz = DetCos(e.z), sz = DetSin(e.z), cx = DetCos(e.x), sx = DetSin(e.x), cy = DetCos(e.y), sy = DetSin(e.y);
  V3 a{v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
  V3 b{a.x, a.y * cx - a.z * sx, a.y * sx + a.z * cx};
  return {b.x * cy + b.z * sy, b.y, -b.x * sy + b.z * cy};
}

// An axis-aligned box given by its low and high corners. Of sorts each pair, so callers may pass
// the ends in either order; code that fills lo and hi directly has to keep lo below hi itself.
struct Box {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  static Box Of(double x0, double x1, double y0, double y1, double z0, double z1) {
    Box b;
    b.lo[0] = std::min(x0, x1), b.hi[0] = std::max(x0, x1);
    b.lo[1] = std::min(y0, y1), b.hi[1] = std::max(y0, y1);
    b.lo[2] = std::min(z0, z1), b.hi[2] = std::max(z0, z1);
    return b;
  }
  double Size(int a) const { return hi[a] - lo[a]; }
  double Mid(int a) const { return (hi[a] + lo[a]) / 2; }
  // One side thinner than eps is enough to count as empty. The default of 0.1 mm lets Subtract
  // drop slivers left by rounding.
  bool Empty(double eps = 1e-4) const { return Size(0) < eps || Size(1) < eps || Size(2) < eps; }
  Box Grown(double d) const {
    Box b = *this;
    for (int i = 0; i < 3; ++i) b.lo[i] -= d, b.hi[i] += d;
    return b;
  }
};

// Boxes that merely touch do not overlap; they must share more than eps along all three axes. An
// opening that ends exactly at a wall's face therefore leaves that wall in one piece.
bool Overlap(const Box& a, const Box& b, double eps = 1e-7) {
  for (int i = 0; i < 3; ++i)
    if (a.hi[i] <= b.lo[i] + eps || b.hi[i] <= a.lo[i] + eps) return false;
  return true;
}

// a minus h as at most six boxes; the longest axis of a is split first so walls keep long pieces.
std::vector<Box> Subtract(const Box& a, const Box& h) {
  // With no overlap the wall comes back unsplit, so callers can pass the complete list of openings
  // to any wall without chopping it up.
  if (!Overlap(a, h)) return {a};
  // Along the wall first (full-height side pieces), then height, then thickness.
  int longest = a.Size(0) >= a.Size(2) ? 0 : 2;
  // The other horizontal axis is 2 minus the longest one, as 0 and 2 stand for x and z.
  int order[3] = {longest, 1, 2 - longest};
  std::vector<Box> out;
  // "rest" shrinks after each slice, so later slices cannot overlap earlier ones. For a wall x
  // 0..4, y 0..3 and a door x 1..2, y 0..2 through its thickness, the slices are x 0..1 and x 2..4
  // at full height, then x 1..2, y 2..3 above the door. What is left of "rest" is the hole and is
  // dropped.
  Box rest = a;
  for (int k = 0; k < 3; ++k) {
    int ax = order[k];
    if (h.lo[ax] > rest.lo[ax]) {
      Box p = rest;
      p.hi[ax] = h.lo[ax];
      out.push_back(p);
      rest.lo[ax] = h.lo[ax];
    }
    if (h.hi[ax] < rest.hi[ax]) {
      Box p = rest;
      p.lo[ax] = h.hi[ax];
      out.push_back(p);
      rest.hi[ax] = h.hi[ax];
    }
  }
  std::vector<Box> kept;
  for (auto& b : out)
    if (!b.Empty()) kept.push_back(b);
  return kept;
}

std::vector<Box> SubtractAll(const Box& a, const std::vector<Box>& holes) {
  // Each hole is taken from the pieces that the previous holes left, so overlapping holes are
  // harmless. The result can be empty when the holes cover the whole box.
  std::vector<Box> pieces{a};
  for (const Box& h : holes) {
    std::vector<Box> next;
    for (const Box& p : pieces)
      for (const Box& q : Subtract(p, h)) next.push_back(q);
    pieces.swap(next);
  }
  return pieces;
}

// ------------------------------------------------------------------ reading the description

struct Ctx {
  std::string where;
};

// Returns a reference into j, so j has to outlive the result. "where" is the path shown to the
// person editing the description.
const json& Need(const json& j, const char* key, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) throw Bad(where + ": missing \"" + key + "\"");
  return j[key];
}

// Typos in the description should not pass silently.
void Keys(const json& j, std::initializer_list<const char*> known, const std::string& where) {
  // Compares each key with the known list. A new field in the description has to be added to the
  // list at the matching call as well, or the station is refused.
  if (!j.is_object()) throw Bad(where + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known)
      if (it.key() == k) ok = true;
    if (!ok) throw Bad(where + ": unknown field \"" + it.key() + "\"");
  }
}

double NumOf(const json& j, const std::string& where) {
  if (!j.is_number()) throw Bad(where + ": expected a number");
  return j.get<double>();
}

// The count must match exactly, so a missing or extra number is reported here instead of shifting
// the meaning of those after it.
std::vector<double> Nums(const json& j, size_t n, const std::string& where) {
  if (!j.is_array() || j.size() != n) throw Bad(where + ": expected a list of " + std::to_string(n) + " numbers");
  std::vector<double> v;
  for (auto& x : j) v.push_back(NumOf(x, where));
  return v;
}

V3 Vec(const json& j, const std::string& where) {
  auto v = Nums(j, 3, where);
  return {v[0], v[1], v[2]};
}

// Reversed ends are accepted and sorted by Box::Of. The tolerance is finer than the default, so a
// thin plate passes and just a truly flat box is refused.
Box BoxOf(const json& j, const std::string& where) {
  auto v = Nums(j, 6, where + " (box [x0, x1, y0, y1, z0, z1])");
  Box b = Box::Of(v[0], v[1], v[2], v[3], v[4], v[5]);
  if (b.Empty(1e-6)) throw Bad(where + ": the box is empty");
  return b;
}

bool ValidHex(const std::string& s) {
  // The length is tested first, so s[0] is not read from an empty string. Seven characters means
  // no alpha, nine means alpha is included.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

// Expects text that ValidHex has accepted and does no checking of its own. Alpha stays at 255 when
// the text has just six digits.
Rgba ParseHex(const std::string& s) {
  Rgba c;
  auto h = [&](size_t i) { return int(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)); };
  c.r = h(1), c.g = h(3), c.b = h(5);
  if (s.size() == 9) c.a = h(7);
  return c;
}

std::string Hex(Rgba c) {
  char buf[16];
  // An opaque colour is written in the short form, so "#rrggbbff" and "#rrggbb" end up as the same
  // text.
  if (c.a == 255)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return buf;
}

// Scales red, green and blue and keeps alpha. "#808080" with k = 0.5 gives 128 * 0.5 = 64, so
// "#404040"; with k = 2 the result 256 is clamped to 255.
std::string Shade(const std::string& hex, double k) {
  Rgba c = ParseHex(hex);
  auto f = [&](int v) { return std::clamp(int(std::lround(v * k)), 0, 255); };
  c.r = f(c.r), c.g = f(c.g), c.b = f(c.b);
  return Hex(c);
}

// The named colours of the description, flattened into one map with keys such as "hull.wall". Load
// checks each colour up front, so Resolve can return stored text without testing it again.
class Palettes {
 public:
  void Load(const json& j) {
    if (!j.is_object()) throw Bad("palettes: expected an object of palettes");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_object()) throw Bad("palettes." + it.key() + ": expected an object of colours");
      for (auto c = it.value().begin(); c != it.value().end(); ++c) {
        std::string where = "palettes." + it.key() + "." + c.key();
        if (!c.value().is_string() || !ValidHex(c.value().get<std::string>()))
          throw Bad(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        colours_[it.key() + "." + c.key()] = c.value().get<std::string>();
      }
    }
  }
  // "#rrggbb", "palette.key" or "palette.key*0.8" (a darker or lighter shade).
  std::string Resolve(const json& j, const std::string& where) const {
    if (!j.is_string()) throw Bad(where + ": expected a colour or a palette entry");
    std::string s = j.get<std::string>();
    // A literal colour takes no shade factor: "#808080*0.5" fails ValidHex because of its length.
    // Factors apply to palette entries.
    if (!s.empty() && s[0] == '#') {
      if (!ValidHex(s)) throw Bad(where + ": bad colour \"" + s + "\"");
      return s;
    }
    double k = 1;
    auto star = s.find('*');
    if (star != std::string::npos) {
      // atof yields 0 for text that is not a number, so the test below also catches a factor such
      // as "*dark". For "hull.wall*0.8" this leaves k = 0.8 and s = "hull.wall".
      k = std::atof(s.c_str() + star + 1);
      s = s.substr(0, star);
      if (k <= 0) throw Bad(where + ": bad shade factor in \"" + j.get<std::string>() + "\"");
    }
    auto it = colours_.find(s);
    if (it == colours_.end()) throw Bad(where + ": no palette entry \"" + s + "\"");
    return k == 1 ? it->second : Shade(it->second, k);
  }
  std::string Get(const std::string& key, const std::string& where) const { return Resolve(json(key), where); }
  // Used for optional colours, to ask before Get, which throws on a missing entry. It takes the
  // plain "palette.key" form without a factor.
  bool Has(const std::string& key) const { return colours_.count(key) != 0; }

 private:
  std::map<std::string, std::string> colours_;
};

// Defaults in metres, each of which the description may override. skin is the thin inner face of
// walls and ceilings, maxSharedGap the widest gap still treated as one wall between two areas, and
// curb the height that walls rise above an area with an open top.
struct Settings {
  double floorThickness = 0.3, roofThickness = 0.3, wallThickness = 0.3, skin = 0.02, maxSharedGap = 1.5;
  double frame = 0.08, frameDepth = 0.03, ribSpacing = 3.0, curb = 0.3, roofSeams = 2.5;
};

// The order is relied on: it indexes kSideNames, and the loops over sides count from 0 to 3. West
// and east face along x, south and north along z.
enum Side { West, East, South, North };
const char* kSideNames[] = {"West", "East", "South", "North"};

struct Area {
  std::string name, palette;
  double x0, x1, z0, z1, f, c;
  std::map<int, double> thickness;  // outer-wall thickness per side
  bool openTop = false, roof = true, ribs = true;
  std::vector<Box> floorHoles;
  std::vector<std::pair<double, double>> bands;
  std::string coreColor;
  std::string wallMat = "panel", floorMat = "floor", ceilingMat = "ceiling";
  std::set<int> ports;  // outer sides with a row of lit ports in each bay between the ribs
  std::string mark;     // stencilled on its hull in its stripe colour ("SECTOR 4"), with hatches
};

// A stretch of one side with uniform treatment: from a to b along the wall, t thick. "shared"
// means another area lies behind it; "open" means that area touches this one, so no wall is built.
struct Seg {
  double a, b, t;
  bool open, shared;
};

struct Opening {
  std::string name, kind, frame, glass;
  Box box;      // the clear opening
  Box cut;      // what is removed from walls (opening plus frame)
  int n = 0;    // axis through the wall
  int u = 0;    // axis along the wall
  bool duct = false;
  int ductDir = 1;
  double ductLength = 0;
  std::string ductColor;
};

// ------------------------------------------------------------------ scene nodes

json NodeBox(const std::string& name, const Box& b, const std::string& color) {
  json o;
  o["name"] = name;
  // The scene stores a box as centre and size, not as corners: x from 0 to 4 becomes position 2
  // and size 4. Rounding here removes noise such as 0.30000000000000004 before the writer sees it.
  o["pos"] = {Round(b.Mid(0)), Round(b.Mid(1)), Round(b.Mid(2))};
  o["shape"] = "box";
  o["size"] = {Round(b.Size(0)), Round(b.Size(1)), Round(b.Size(2))};
  o["color"] = color;
  return o;
}

json Group(const std::string& name) {
  json o;
  o["name"] = name;
  o["children"] = json::array();
  return o;
}

void AddPieces(json& parent, const std::string& base, const std::vector<Box>& pieces, const std::string& color,
               const std::string& material = "") {
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string n = pieces.size() > 1 ? base + "." + std::to_string(i) : base;
    json o = NodeBox(n, pieces[i], color);
    if (!material.empty()) mats::Use(o, material);
    parent["children"].push_back(o);
  }
}

// ------------------------------------------------------------------ deterministic noise

struct Rng {
  // The state moves on with each draw, so the sequence of calls is part of the result: an extra
  // draw anywhere changes everything drawn after it. The mixing is SplitMix64, written out here
  // because the standard library's distributions may differ between platforms.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Exact in binary: 53 random bits over 2^53.
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double a, double b) { return a + (b - a) * Unit(); }
};

double HashCorner(int x, int y, int z, uint32_t seed) {
  // Negative coordinates wrap to large unsigned values, which is well defined, so the noise works
  // on both sides of zero. The result depends on nothing but the corner and the seed, so
  // neighbouring cells agree on the corners they share.
  uint64_t h = uint64_t(uint32_t(x)) * 0x8da6b343ull ^ uint64_t(uint32_t(y)) * 0xd8163841ull ^
               uint64_t(uint32_t(z)) * 0xcb1ab31full ^ uint64_t(seed) * 0x9E3779B9ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  // The low 24 bits divided by their largest value give a number from 0 to 1, both ends included.
  return double(h & 0xffffff) / double(0xffffff);
}

double ValueNoise(double x, double y, double z, uint32_t seed) {
  // floor is needed instead of a plain cast: -0.3 must fall in cell -1 with fraction 0.7, where
  // truncation would give cell 0 and a negative fraction.
  int ix = int(std::floor(x)), iy = int(std::floor(y)), iz = int(std::floor(z));
  double fx = x - ix, fy = y - iy, fz = z - iz;
  // Smoothstep has zero slope at 0 and 1, so the cell borders do not show as creases: 0.25 becomes
  // 0.0625 * 2.5 = 0.15625.
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  double ux = s(fx), uy = s(fy), uz = s(fz);
  double v = 0;
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        // The eight corner weights add up to 1, so the blend stays within the range of the corner
        // values, 0 to 1.
        double w = (dx ? ux : 1 - ux) * (dy ? uy : 1 - uy) * (dz ? uz : 1 - uz);
        v += w * HashCorner(ix + dx, iy + dy, iz + dz, seed);
      }
  return v;
}

// Adds layers of noise, each about twice as fine and half as strong as the one before. Dividing by
// the sum of the weights keeps the result within 0 to 1; three octaves give 0.5 + 0.25 + 0.125 =
// 0.875. At least one octave is required, or this divides zero by zero.
double Fbm(double x, double y, double z, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each layer gets its own seed, so the finer ones are not shrunken copies of the first.
    sum += amp * ValueNoise(x, y, z, seed + uint32_t(i) * 131);
    norm += amp;
    x *= 2.03, y *= 2.03, z *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// The planet's colour in the direction (dx, dy, dz) from its centre, in its own frame: oceans,
// continents with deserts and forests, polar ice and swirling cloud. `cloudOut` (if given)
// gets the cloud cover, `landOut` how far above the sea the ground stands (0 at sea).
void EarthColour(double dx, double dy, double dz, uint32_t seed, double* rgb, double* cloudOut = nullptr,
                 double* landOut = nullptr, double zoom = 1) {
  auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
  double lat = std::fabs(dy);
  dx *= zoom, dy *= zoom, dz *= zoom;
  double land = Fbm(dx * 1.7 + 5, dy * 1.7 + 5, dz * 1.7 + 5, seed, 6);
  double dry = Fbm(dx * 3 + 11, dy * 3 + 11, dz * 3 + 11, seed + 7, 4);
  double cloud = Fbm(dx * 2.6 + 23, dy * 5.2 + 23, dz * 2.6 + 23, seed + 19, 5);
  const double sea = 0.52;
  double d = std::clamp((sea - land) / 0.14, 0.0, 1.0);
  double r = mix(46, 20, d), g = mix(120, 62, d), b = mix(178, 128, d);
  double hgt = std::clamp((land - sea) / 0.2, 0.0, 1.0);
  double desert = std::clamp((dry - 0.48) / 0.12, 0.0, 1.0) * (lat < 0.55 ? 1.0 : 0.3);
  double lr = mix(72, 118, hgt), lg = mix(128, 116, hgt), lb = mix(62, 74, hgt);
  lr = mix(lr, 202, desert * 0.8), lg = mix(lg, 176, desert * 0.8), lb = mix(lb, 118, desert * 0.8);
  // The coast over a narrow band, so that a picture seen large has no stepped shore.
  double shore = std::clamp((land - sea) / 0.012 + 0.5, 0.0, 1.0);
  shore = shore * shore * (3 - 2 * shore);
  r = mix(r, lr, shore), g = mix(g, lg, shore), b = mix(b, lb, shore);
  double ice = std::clamp((lat - 0.86) / 0.06, 0.0, 1.0);
  r = mix(r, 236, ice), g = mix(g, 242, ice), b = mix(b, 248, ice);
  double cl = std::clamp((cloud - 0.54) / 0.16, 0.0, 1.0) * 0.85;
  r = mix(r, 248, cl), g = mix(g, 250, cl), b = mix(b, 252, cl);
  rgb[0] = r, rgb[1] = g, rgb[2] = b;
  if (cloudOut) *cloudOut = cl;
  if (landOut) *landOut = std::max(0.0, land - sea);
}

// The planet as a latitude-longitude picture (rows from the north pole down).
Picture EarthPicture(const std::string& file, int w, int h, uint32_t seed) {
  Picture p;
  p.file = file;
  p.w = w;
  p.h = h;
  p.rgba.resize(size_t(w) * h * 4);
  const double pi = 3.14159265358979323846;
  for (int py = 0; py < h; ++py) {
    double v = 1.0 - (py + 0.5) / h;
    double phi = pi * (v - 0.5);
    for (int px = 0; px < w; ++px) {
      double u = (px + 0.5) / w;
      double a = 2 * pi * u;
      double c[3];
      EarthColour(std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a), seed, c);
      unsigned char* o = &p.rgba[(size_t(py) * w + px) * 4];
      // Coarse steps keep the picture small; the sphere is seen from far away.
      auto q = [](double c) { return (unsigned char)std::clamp(int(std::lround(c / 4)) * 4, 0, 255); };
      o[0] = q(c[0]), o[1] = q(c[1]), o[2] = q(c[2]), o[3] = 255;
    }
  }
  return p;
}

// ------------------------------------------------------------------ meshes

// A latitude-longitude sphere of radius r about the origin, laid out as the scene's own sphere
// (u round from +x toward +z, v from the south pole up), with `seg` columns and `rings` rows:
// the silhouette of a planet seen large needs many more than the shared sphere has. `keep`
// picks the quads to write from their corners' directions (the far side of a planet is never
// seen); `inward` turns the faces to the inside.
template <class Keep>
json SphereMesh(double r, int seg, int rings, bool uvs, bool inward, Keep keep) {
  std::vector<V3> dir;
  std::vector<double> uv;
  for (int j = 0; j <= rings; ++j) {
    double v = double(j) / rings, phi = 180.0 * (v - 0.5);
    for (int i = 0; i <= seg; ++i) {
      double u = double(i) / seg, a = 360.0 * u;
      dir.push_back({DetCos(phi) * DetCos(a), DetSin(phi), DetCos(phi) * DetSin(a)});
      uv.push_back(u), uv.push_back(v);
    }
  }
  const int row = seg + 1;
  std::vector<int> tris;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      int b0 = j * row + i, b1 = b0 + 1, t0 = b0 + row, t1 = t0 + 1;
      if (!keep(dir[size_t(b0)]) && !keep(dir[size_t(b1)]) && !keep(dir[size_t(t0)]) && !keep(dir[size_t(t1)])) continue;
      if (j != 0) tris.insert(tris.end(), {b0, t0, b1});
      if (j != rings - 1) tris.insert(tris.end(), {b1, t0, t1});
    }
  if (inward)
    for (size_t k = 0; k < tris.size(); k += 3) std::swap(tris[k + 1], tris[k + 2]);
  std::map<int, int> index;
  json pos = json::array(), tex = json::array(), idx = json::array();
  for (int t : tris) {
    auto [it, fresh] = index.emplace(t, int(index.size()));
    if (fresh) {
      V3 p = dir[size_t(t)] * r;
      pos.push_back(Round(p.x, 1e2)), pos.push_back(Round(p.y, 1e2)), pos.push_back(Round(p.z, 1e2));
      tex.push_back(Round(uv[size_t(t) * 2], 1e4)), tex.push_back(Round(uv[size_t(t) * 2 + 1], 1e4));
    }
    idx.push_back(it->second);
  }
  json m = {{"positions", pos}};
  if (uvs) m["uvs"] = tex;
  m["indices"] = idx;
  return m;
}

// ------------------------------------------------------------------ the generator

class Generator {
 public:
  // Keeps a reference, not a copy, so the parsed description must outlive the generator.
  explicit Generator(const json& src) : src_(src) {}

  json Run(std::vector<Picture>* pictures) {
    Keys(src_, {"settings", "palettes", "areas", "zones", "openings", "doors", "Placeholders", "Dressing", "Hull",
                "lights", "space", "title"},
         "station");
    if (src_.contains("settings"))
      Keys(src_["settings"], {"floorThickness", "roofThickness", "wallThickness", "skin", "maxSharedGap", "frame",
                              "frameDepth", "ribSpacing", "curb", "roofSeams"},
           "settings");
    ReadSettings();
    pal_.Load(Need(src_, "palettes", "station"));
    ReadAreas();
    ReadOpenings();
    json root;
    root["objects"] = json::array();
    // Nearest things first for the views inside: furniture, doors and frames, then the
    // rooms' surfaces, then the hull behind them, the sky last.
    json station = Group("Station"), exterior = Group("Exterior");
    for (auto& a : areas_) {
      auto [in, out] = BuildArea(a);
      station["children"].push_back(in);
      exterior["children"].push_back(out);
    }
    if (src_.contains("Placeholders"))
      root["objects"].push_back(BuildItems("Placeholders", src_["Placeholders"], "Placeholder_"));
    if (src_.contains("Dressing")) root["objects"].push_back(BuildItems("Dressing", src_["Dressing"], ""));
    root["objects"].push_back(BuildDoors());
    root["objects"].push_back(BuildOpenings());
    root["objects"].push_back(station);
    root["objects"].push_back(exterior);
    if (src_.contains("Hull")) root["objects"].push_back(BuildItems("Hull", src_["Hull"], ""));
    root["objects"].push_back(BuildLights());
    if (src_.contains("space")) root["objects"].push_back(BuildSpace(pictures));
    if (src_.contains("title")) root["objects"].push_back(BuildTitle(pictures));
    DrawDecals(pictures);
    CheckUniqueNames(root["objects"], "");
    return root;
  }

 private:
  const json& src_;
  Settings set_;
  Palettes pal_;
  std::vector<Area> areas_;
  std::vector<Opening> openings_;

  std::string Color(const json& j, const std::string& where) const { return pal_.Resolve(j, where); }

  void ReadSettings() {
    if (!src_.contains("settings")) return;
    const json& s = src_["settings"];
    // A setting that is absent keeps the default already stored in set_.
    auto rd = [&](const char* k, double& v) {
      if (s.contains(k)) v = NumOf(s[k], std::string("settings.") + k);
    };
    rd("floorThickness", set_.floorThickness);
    rd("roofThickness", set_.roofThickness);
    rd("wallThickness", set_.wallThickness);
    rd("skin", set_.skin);
    rd("maxSharedGap", set_.maxSharedGap);
    rd("frame", set_.frame);
    rd("frameDepth", set_.frameDepth);
    rd("ribSpacing", set_.ribSpacing);
    rd("curb", set_.curb);
    rd("roofSeams", set_.roofSeams);
  }

  void ReadAreas() {
    const json& list = Need(src_, "areas", "station");
    if (!list.is_array() || list.empty()) throw Bad("areas: expected a list of areas");
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string where = "areas[" + std::to_string(i) + "]";
      Area a;
      // "ambient" is the baked light's, read by tools/bake_light.
      Keys(j, {"name", "sheet", "palette", "x", "z", "y", "band", "thickness", "openTop", "roof", "ribs", "floorHoles",
               "core", "ambient", "materials", "ports", "mark"}, where);
      if (!Need(j, "name", where).is_string()) throw Bad(where + ": \"name\" must be text");
      a.name = j["name"].get<std::string>();
      where += " (" + a.name + ")";
      if (!names.insert(a.name).second) throw Bad(where + ": the name is used twice");
      a.palette = Need(j, "palette", where).get<std::string>();
      for (const char* k : {"floor", "wall", "ceiling"})
        if (!pal_.Has(a.palette + "." + k)) throw Bad(where + ": palette \"" + a.palette + "\" has no \"" + k + "\"");
      auto x = Nums(Need(j, "x", where), 2, where + ": x");
      auto z = Nums(Need(j, "z", where), 2, where + ": z");
      auto y = Nums(Need(j, "y", where), 2, where + ": y (floor, ceiling)");
      a.x0 = std::min(x[0], x[1]), a.x1 = std::max(x[0], x[1]);
      a.z0 = std::min(z[0], z[1]), a.z1 = std::max(z[0], z[1]);
      a.f = y[0], a.c = y[1];
      if (a.x1 - a.x0 < 0.1 || a.z1 - a.z0 < 0.1 || a.c - a.f < 0.5) throw Bad(where + ": the area is too small");
      if (j.contains("thickness")) {
        for (auto it = j["thickness"].begin(); it != j["thickness"].end(); ++it) {
          int side = -1;
          for (int s = 0; s < 4; ++s)
            if (it.key() == std::string(kSideNames[s])) side = s;
          if (side < 0) throw Bad(where + ": thickness: unknown side \"" + it.key() + "\" (West, East, South, North)");
          a.thickness[side] = NumOf(it.value(), where + ": thickness." + it.key());
        }
      }
      a.openTop = j.value("openTop", false);
      a.roof = j.value("roof", true) && !a.openTop;
      a.ribs = j.value("ribs", true);
      if (j.contains("mark")) {
        if (!j["mark"].is_string() || j["mark"].get<std::string>().empty()) throw Bad(where + ": mark: expected a text");
        a.mark = j["mark"].get<std::string>();
      }
      if (j.contains("floorHoles"))
        for (auto& h : j["floorHoles"]) {
          auto v = Nums(h, 4, where + ": floorHoles entry [x0, x1, z0, z1]");
          a.floorHoles.push_back(Box::Of(v[0], v[1], a.f - 10, a.f + 10, v[2], v[3]));
        }
      if (j.contains("band")) {
        // One [y0, y1] or a list of them.
        const json& b = j["band"];
        std::vector<json> list;
        if (b.is_array() && !b.empty() && b[0].is_array())
          for (auto& x : b) list.push_back(x);
        else
          list.push_back(b);
        for (auto& x : list) {
          auto v = Nums(x, 2, where + ": band [y0, y1]");
          if (v[1] <= v[0]) throw Bad(where + ": band must go up");
          a.bands.push_back({v[0], v[1]});
        }
      }
      if (j.contains("materials")) {
        const json& m = j["materials"];
        Keys(m, {"wall", "floor", "ceiling"}, where + ": materials");
        for (auto [k, v] : {std::pair<const char*, std::string*>{"wall", &a.wallMat}, {"floor", &a.floorMat},
                            {"ceiling", &a.ceilingMat}})
          if (m.contains(k)) {
            *v = m[k].get<std::string>();
            if (!mats::Find(*v)) throw Bad(where + ": materials: no material \"" + *v + "\"");
          }
      }
      if (j.contains("ports"))
        for (auto& sd : j["ports"]) {
          int side = -1;
          for (int k = 0; k < 4; ++k)
            if (sd.is_string() && sd.get<std::string>() == kSideNames[k]) side = k;
          if (side < 0) throw Bad(where + ": ports: expected a list of sides (West, East, South, North)");
          a.ports.insert(side);
        }
      a.coreColor = j.contains("core") ? Color(j["core"], where + ": core") : pal_.Get("hull.wall", where);
      areas_.push_back(a);
    }
  }

  void ReadOpenings() {
    if (!src_.contains("openings")) return;
    const json& list = src_["openings"];
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string where = "openings[" + std::to_string(i) + "]";
      Opening o;
      Keys(j, {"name", "kind", "box", "frame", "glass", "duct"}, where);
      o.name = Need(j, "name", where).get<std::string>();
      where += " (" + o.name + ")";
      o.kind = j.value("kind", std::string("door"));
      if (o.kind != "door" && o.kind != "window" && o.kind != "slot" && o.kind != "pass")
        throw Bad(where + ": kind must be door, window, slot or pass");
      o.box = BoxOf(Need(j, "box", where), where);
      // The thinner horizontal side is taken as the way through the wall. A box of x 4..4.3 and z
      // 1..2 gives n = 0 and u = 2. Equal sides count as facing along x, so an opening's box
      // should be shallower than it is wide.
      o.n = o.box.Size(0) <= o.box.Size(2) ? 0 : 2;
      o.u = 2 - o.n;
      // A pass is a bare hole without a frame, so nothing extra is cut around it and no frame
      // colour is asked for.
      double m = o.kind == "pass" ? 0 : set_.frame;
      if (o.kind != "pass") o.frame = Color(Need(j, "frame", where), where + ": frame");
      if (j.contains("glass")) o.glass = Color(j["glass"], where + ": glass");
      // The cut makes room for the frame as well. With a frame of 0.08, a door of x 4..4.3, y
      // 0..2.1, z 1..2 cuts x 3.95..4.35, y 0..2.18, z 0.92..2.08.
      o.cut = o.box;
      o.cut.lo[o.u] -= m, o.cut.hi[o.u] += m;
      o.cut.hi[1] += m;
      // Windows and slots have a sill and need room below the opening. A door stands on the floor
      // and gets a threshold instead, so its cut stops at its lower edge.
      if (o.kind == "window" || o.kind == "slot") o.cut.lo[1] -= m;
      // Through the skins and trims on both faces.
      o.cut.lo[o.n] -= 0.05, o.cut.hi[o.n] += 0.05;
      // The chute has to leave through the wall, so its direction must lie along the same axis as
      // n; "+z" on a wall that faces along x is refused.
      if (j.contains("duct")) {
        const json& d = j["duct"];
        std::string dir = Need(d, "dir", where + ": duct").get<std::string>();
        if (dir.size() != 2 || (dir[0] != '+' && dir[0] != '-') || (dir[1] != 'x' && dir[1] != 'z') ||
            (dir[1] == 'x') != (o.n == 0))
          throw Bad(where + ": duct.dir must be +x/-x or +z/-z across the wall");
        o.duct = true;
        o.ductDir = dir[0] == '+' ? 1 : -1;
        o.ductLength = NumOf(Need(d, "length", where + ": duct"), where + ": duct.length");
        o.ductColor = Color(Need(d, "color", where + ": duct"), where + ": duct.color");
      }
      openings_.push_back(o);
    }
  }

  // ---- walls

  std::vector<Seg> Segments(const Area& A, int side) const {
    // Splits one side into stretches according to what lies behind it. If z runs 0..10 and a
    // neighbour covers 2..5 at a gap of 0.2, the cuts are 0, 2, 5, 10: the middle stretch is
    // shared and 0.2 thick, and the outer two get the outer-wall thickness.
    bool alongZ = side == West || side == East;
    double ua = alongZ ? A.z0 : A.x0, ub = alongZ ? A.z1 : A.x1;
    struct Cand {
      double a, b, gap;
    };
    std::vector<Cand> cands;
    for (const Area& B : areas_) {
      if (&B == &A) continue;
      // Areas that do not overlap in height, such as a room above another, do not count as
      // neighbours across a wall.
      if (std::min(A.c, B.c) - std::max(A.f, B.f) < 0.01) continue;
      double gap;
      switch (side) {
        case West: gap = A.x0 - B.x1; break;
        case East: gap = B.x0 - A.x1; break;
        case South: gap = A.z0 - B.z1; break;
        default: gap = B.z0 - A.z1; break;
      }
      // A clearly negative gap means B reaches past this face or lies on the other side of A, so
      // it is not behind this wall. A gap above maxSharedGap leaves both areas with outer walls of
      // their own.
      if (gap < -1e-6 || gap > set_.maxSharedGap + 1e-9) continue;
      double ba = alongZ ? B.z0 : B.x0, bb = alongZ ? B.z1 : B.x1;
      double a = std::max(ua, ba), b = std::min(ub, bb);
      if (b - a < 1e-6) continue;
      cands.push_back({a, b, std::max(0.0, gap)});
    }
    std::vector<double> cuts{ua, ub};
    for (auto& c : cands) cuts.push_back(c.a), cuts.push_back(c.b);
    std::sort(cuts.begin(), cuts.end());
    // Neighbours often end at the same place or at the wall's end. Removing near-equal cuts avoids
    // stretches of no length; unique needs the list sorted first.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double p, double q) { return std::fabs(p - q) < 1e-7; }),
               cuts.end());
    double outer = A.thickness.count(side) ? A.thickness.at(side) : set_.wallThickness;
    std::vector<Seg> segs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
      // The cuts include both ends of each candidate, so a candidate covers a stretch completely
      // or not at all, and testing the midpoint is enough.
      double m = (cuts[i] + cuts[i + 1]) / 2;
      double best = 1e9;
      for (auto& c : cands)
        if (c.a <= m && m <= c.b) best = std::min(best, c.gap);
      Seg s{cuts[i], cuts[i + 1], outer, false, false};
      if (best < 1e8) {
        s.shared = true;
        s.t = best;
        // A gap below 1 mm counts as touching, and the two areas are then open to each other.
        s.open = best < 1e-3;
      }
      // Stretches that came out alike are joined again, so a cut made by a farther neighbour does
      // not split the wall into extra pieces and names.
      if (!segs.empty() && segs.back().open == s.open && segs.back().shared == s.shared &&
          std::fabs(segs.back().t - s.t) < 1e-9)
        segs.back().b = s.b;
      else
        segs.push_back(s);
    }
    return segs;
  }

  // ---------------------------------------------------------------- hull decals
  // Painted on the hull between its ribs, in the area's stripe colour: the area's name in
  // stencil mid-wall, service hatches outlined in the bays around it. Pictures with clear
  // backgrounds on planes just off the plating, lit like it; kept off openings and fittings.
  struct Decal {
    std::string mark, colour;
  };
  void AddHullDecals(json& x, const Area& A, int side, const Seg& sg, const std::string& tag, int n, double step,
                     const std::vector<Box>& cuts, const std::string& colour) {
    const lr::vec3 normals[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    const sceneobj::V3 rot = orient::PlaneFacing(normals[side], orient::kUp);
    const std::string key = A.name;
    decals_[key] = {A.mark, colour};
    int hatch = 0;
    for (int k = 0; k < n; ++k) {
      const double u = sg.a + (k + 0.5) * step;
      const bool label = k == n / 2;
      if (!label && (k + side) % 3 != 1) continue;
      const double w = label ? 2.2 : 0.8, y0 = A.f + (label ? 1.0 : 0.3), y1 = y0 + (label ? 0.88 : 1.0);
      if (w > step - 0.3) continue;
      Box b = SideBox(A, side, u - w / 2, u + w / 2, sg.t + 0.002, sg.t + 0.004, y0, y1);
      if (ClashesOnHull(b, cuts)) continue;
      json o;
      o["name"] = tag + (label ? ".Mark" : ".Hatch" + std::to_string(hatch++));
      o["pos"] = {Round(b.Mid(0)), Round(b.Mid(1)), Round(b.Mid(2))};
      o["rot"] = {Round(rot.x, 1e3), Round(rot.y, 1e3), Round(rot.z, 1e3)};
      o["shape"] = "plane";
      o["size"] = {w, 0, y1 - y0};
      o["color"] = "#fffffffd";
      o["texture"] = "room/hull_" + key + (label ? "_mark" : "_hatch");
      x["children"].push_back(o);
    }
  }
  // What is painted or fitted on the hull keeps clear of openings and the hull's fittings.
  bool ClashesOnHull(const Box& b, const std::vector<Box>& cuts) {
    for (auto& c : cuts)
      if (Overlap(b.Grown(0.1), c)) return true;
    for (auto& hb : HullBoxes())
      if (Overlap(b.Grown(0.05), hb)) return true;
    return false;
  }
  // The two pictures of each marked area.
  void DrawDecals(std::vector<Picture>* pictures) {
    if (!pictures || decals_.empty()) return;
    std::string err;
    auto font = lr::Font::Load("", &err);
    if (!font) throw Bad("hull decals: no font: " + err);
    auto hex = [](const std::string& c) {
      auto h = [&](int i) { return float(std::stoi(c.substr(size_t(i), 2), nullptr, 16)) / 255.0f; };
      return gi::Col{h(1), h(3), h(5), 1.0f};
    };
    const gi::Col ink{0.16f, 0.18f, 0.21f, 0.85f}, pale{0.93f, 0.94f, 0.95f, 0.9f};
    // Worn paint: a fixed speckle takes a little of every mark, and a stencil's bridge cuts
    // across the lettering.
    auto wear = [](std::vector<uint8_t>& px, int w, int h, int by0, int by1) {
      uint32_t r = 2463534242u;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          r ^= r << 13, r ^= r >> 17, r ^= r << 5;
          uint8_t& a = px[(size_t(y) * w + x) * 4 + 3];
          if (y >= by0 && y < by1) a = 0;
          else if (r % 100 < 7) a = uint8_t(a / 3);
        }
    };
    for (auto& [key, d] : decals_) {
      // A little paler than the stripe, so that it still reads on plating in shadow.
      gi::Col c = hex(d.colour);
      c = {c.r + (1 - c.r) * 0.3f, c.g + (1 - c.g) * 0.3f, c.b + (1 - c.b) * 0.3f, 1.0f};
      {
        gi::Canvas cv(640, 256);
        cv.Fill(gi::Rect(24, 196, 616, 220, 4), c);
        for (float xx : {36.0f, 604.0f})
          for (float yy : {30.0f, 234.0f}) cv.Fill(gi::Circle({xx, yy}, 7), ink);
        gi::TextLabel(cv, font.get(), d.mark, {320, 110}, 132, c, 4, 0, c);
        auto px = cv.Rgba8();
        wear(px, 640, 256, 104, 113);
        pictures->push_back({"room/hull_" + key + "_mark.png", 640, 256, std::move(px)});
      }
      {
        gi::Canvas cv(256, 320);
        cv.Stroke(gi::Rect(18, 18, 238, 302, 20), 9, ink);
        cv.Stroke(gi::Rect(34, 34, 222, 286, 12), 3, gi::Col{ink.r, ink.g, ink.b, 0.5f});
        cv.Fill(gi::Rect(96, 236, 160, 256, 9), ink);
        for (float yy : {70.0f, 250.0f}) cv.Fill(gi::Rect(8, yy - 22, 20, yy + 22, 3), ink);
        // Its area's number on it, and a band of the area's colour.
        const std::string code = d.mark.substr(d.mark.find_last_of(' ') + 1);
        gi::TextLabel(cv, font.get(), code, {128, 118}, 110, c, 3, 0, c);
        cv.Fill(gi::Rect(52, 186, 204, 200, 3), c);
        gi::TextLabel(cv, font.get(), "ACCESS", {128, 218}, 26, pale, 1, 0, pale);
        auto px = cv.Rgba8();
        wear(px, 256, 320, 114, 121);
        pictures->push_back({"room/hull_" + key + "_hatch.png", 256, 320, std::move(px)});
      }
    }
  }

  // Thickness of a side at one of its ends (0 when open there).
  double EndThickness(const Area& A, int side, bool atStart) const {
    auto segs = Segments(A, side);
    // The list has at least one entry, since ReadAreas refuses areas narrower than 0.1 m and the
    // two ends of the side are therefore distinct cuts.
    const Seg& s = atStart ? segs.front() : segs.back();
    return s.open ? 0 : s.t;
  }

  // Returns the cuts of the whole station. Walls far from an opening pass through Subtract
  // unchanged, so nobody has to record which wall an opening belongs to.
  std::vector<Box> Cuts() const {
    std::vector<Box> v;
    for (auto& o : openings_) v.push_back(o.cut);
    return v;
  }

  // A slab of a side: n from the face outward (d0..d1), u over [a, b], y over [y0, y1].
  static Box SideBox(const Area& A, int side, double a, double b, double d0, double d1, double y0, double y1) {
    // Distances count outward from the area, so the same d0 and d1 work for the four sides: with
    // x0 = 0 and x1 = 5, 0.02..0.3 gives x -0.3..-0.02 in the west and 5.02..5.3 in the east.
    // Negative distances reach into the room, which is how the trims stand in front of the skin.
    switch (side) {
      case West: return Box::Of(A.x0 - d1, A.x0 - d0, y0, y1, a, b);
      case East: return Box::Of(A.x1 + d0, A.x1 + d1, y0, y1, a, b);
      case South: return Box::Of(a, b, y0, y1, A.z0 - d1, A.z0 - d0);
      default: return Box::Of(a, b, y0, y1, A.z1 + d0, A.z1 + d1);
    }
  }

  // The boxes of the hull's fittings (what ports keep clear of).
  const std::vector<Box>& HullBoxes() {
    if (!hullBoxes_.empty() || !src_.contains("Hull")) return hullBoxes_;
    for (auto& j : src_["Hull"]) {
      if (j.contains("box")) hullBoxes_.push_back(BoxOf(j["box"], "Hull"));
      // A group of plates placed at "pos": its parts' boxes, moved there.
      if (j.contains("pos") && j.contains("parts") && j["pos"].is_array() && j["pos"].size() == 3)
        for (auto& part : j["parts"])
          if (part.contains("box")) {
            Box b = BoxOf(part["box"], "Hull");
            for (int i = 0; i < 3; ++i) b.lo[i] += j["pos"][i].get<double>(), b.hi[i] += j["pos"][i].get<double>();
            hullBoxes_.push_back(b);
          }
    }
    return hullBoxes_;
  }
  std::vector<Box> hullBoxes_;
  std::map<std::string, Decal> decals_;  // the marked areas whose hull got decals, by name

  // What faces the room goes in the first group, the hull (cores, roof, ribs, seams) in the
  // second; the scene draws in file order, so surfaces behind the skins then fail the depth
  // test instead of being shaded first.
  std::pair<json, json> BuildArea(const Area& A) {
    json g = Group(A.name), x = Group(A.name);
    std::string where = "areas (" + A.name + ")";
    std::string wall = pal_.Get(A.palette + ".wall", where);
    std::string floorC = pal_.Get(A.palette + ".floor", where);
    std::string ceil = pal_.Get(A.palette + ".ceiling", where);
    auto opt = [&](const char* k) { return pal_.Has(A.palette + "." + k) ? pal_.Get(A.palette + "." + k, where) : ""; };
    std::string base = opt("base"), band = opt("band"), cove = opt("cove"), stripe = opt("stripe");
    std::string roofC = opt("roof").empty() ? pal_.Get("hull.roof", where) : opt("roof");
    std::string ribC = pal_.Has("hull.rib") ? pal_.Get("hull.rib", where) : Shade(A.coreColor, 0.85);
    const double s = set_.skin, ft = set_.floorThickness, rt = set_.roofThickness;
    std::vector<Box> cuts = Cuts();
    // Cores stay behind every area's skins, so no core face lies in the plane of a skin's
    // inner face (they would fight for the same pixels). The kerb round a pit stands in the
    // area above it on purpose.
    std::vector<Box> coreCuts = cuts;
    for (const Area& B : areas_) {
      if (A.openTop && std::fabs(B.f - A.c) < 1e-6) continue;
      coreCuts.push_back(Box::Of(B.x0 - s, B.x1 + s, B.f, B.c, B.z0 - s, B.z1 + s));
    }

    // Floor (with pits), ceiling skin and roof.
    Box floor = Box::Of(A.x0, A.x1, A.f - ft, A.f, A.z0, A.z1);
    AddPieces(g, "Floor", SubtractAll(floor, A.floorHoles), floorC, A.floorMat);
    double top = A.openTop ? A.c + set_.curb : A.c + rt;
    if (!A.openTop) {
      json ceiling = NodeBox("Ceiling", Box::Of(A.x0, A.x1, A.c, A.c + s, A.z0, A.z1), ceil);
      g["children"].push_back(mats::Use(ceiling, A.ceilingMat));
      if (A.roof) {
        json roof = NodeBox("Roof", Box::Of(A.x0, A.x1, A.c + s, A.c + rt, A.z0, A.z1), roofC);
        x["children"].push_back(mats::Use(roof, "hull"));
        // Seams between the hull plates of the roof, seen from the shots above the station.
        if (set_.roofSeams > 0.5) {
          double y0 = A.c + rt, y1 = y0 + 0.01, w = 0.035;
          int k = 0;
          for (double z = A.z0 + set_.roofSeams; z < A.z1 - 0.5; z += set_.roofSeams)
            x["children"].push_back(NodeBox("RoofSeam" + std::to_string(k++),
                                            Box::Of(A.x0, A.x1, y0, y1, z - w / 2, z + w / 2), ribC));
          for (double u = A.x0 + set_.roofSeams; u < A.x1 - 0.5; u += set_.roofSeams)
            x["children"].push_back(NodeBox("RoofSeam" + std::to_string(k++),
                                            Box::Of(u - w / 2, u + w / 2, y0, y1, A.z0, A.z1), ribC));
        }
        if (!stripe.empty()) {
          bool alongX = A.x1 - A.x0 >= A.z1 - A.z0;
          double w = 0.5, inset = 0.6;
          Box st = alongX ? Box::Of(A.x0 + inset, A.x1 - inset, A.c + rt, A.c + rt + 0.015, (A.z0 + A.z1) / 2 - w / 2,
                                    (A.z0 + A.z1) / 2 + w / 2)
                          : Box::Of((A.x0 + A.x1) / 2 - w / 2, (A.x0 + A.x1) / 2 + w / 2, A.c + rt, A.c + rt + 0.015,
                                    A.z0 + inset, A.z1 - inset);
          x["children"].push_back(NodeBox("RoofStripe", st, stripe));
        }
      }
    }

    for (int side = 0; side < 4; ++side) {
      auto segs = Segments(A, side);
      bool alongZ = side == West || side == East;
      double ua = alongZ ? A.z0 : A.x0, ub = alongZ ? A.z1 : A.x1;
      std::string sn = kSideNames[side];
      int idx = 0;
      for (const Seg& sg : segs) {
        if (sg.open) continue;
        std::string tag = sn + (segs.size() > 1 ? std::to_string(idx) : "");
        ++idx;
        // Core: closes the corners (the ends of north and south walls run over the side walls).
        double a = sg.a, b = sg.b;
        if (!alongZ) {
          if (std::fabs(a - ua) < 1e-9) a -= EndThickness(A, West, side == South ? true : false);
          if (std::fabs(b - ub) < 1e-9) b += EndThickness(A, East, side == South ? true : false);
        } else {
          if (std::fabs(a - ua) < 1e-9) a -= s;
          if (std::fabs(b - ub) < 1e-9) b += s;
        }
        // Hull plating outside; a pit's kerb shows inside the room above it and keeps its paint.
        if (sg.t > s + 1e-6)
          AddPieces(x, tag + ".Wall", SubtractAll(SideBox(A, side, a, b, s, sg.t, A.f - ft, top), coreCuts),
                    A.coreColor, A.openTop ? "" : "hull");
        AddPieces(g, tag + ".Skin", SubtractAll(SideBox(A, side, sg.a, sg.b, 0, s, A.f, A.c), cuts), wall, A.wallMat);
        if (!base.empty())
          AddPieces(g, tag + ".Base", SubtractAll(SideBox(A, side, sg.a, sg.b, -0.012, 0, A.f, A.f + 0.1), cuts),
                    base);
        if (!band.empty())
          for (size_t bi = 0; bi < A.bands.size(); ++bi)
            AddPieces(g, tag + ".Band" + (bi ? std::to_string(bi) : std::string()),
                      SubtractAll(SideBox(A, side, sg.a, sg.b, -0.008, 0, A.bands[bi].first, A.bands[bi].second), cuts),
                      band);
        if (!cove.empty() && !A.openTop)
          AddPieces(g, tag + ".Cove", SubtractAll(SideBox(A, side, sg.a, sg.b, -0.012, 0, A.c - 0.06, A.c), cuts),
                    cove);
        // Ribs on the hull where the wall faces space.
        if (!sg.shared && A.ribs && sg.b - sg.a > 1.5) {
          int n = std::max(1, int(std::floor((sg.b - sg.a) / set_.ribSpacing)));
          double step = (sg.b - sg.a) / n;
          int r = 0;
          // Lit ports mid-bay, 2.3 m up, where nothing else is on the hull.
          if (A.ports.count(side) && step > 2.8)
            for (int k = 0; k < n; ++k) {
              double u = sg.a + (k + 0.5) * step;
              Box pb = SideBox(A, side, u - 1.2, u + 1.2, sg.t, sg.t + 0.02, A.f + 2.15, A.f + 2.45);
              if (ClashesOnHull(pb, cuts)) continue;
              json o = NodeBox(tag + ".Ports" + std::to_string(k), pb, pal_.Get("hull.port", where));
              mats::Use(o, "ports");
              o["unlit"] = true;
              x["children"].push_back(o);
            }
          // The area's stripe colour in a band along its hull under the roof, as on its roof:
          // from outside, which sector is which reads at a glance (the ribs run over it).
          if (!stripe.empty() && !A.openTop) {
            std::vector<Box> holes = cuts;
            for (auto& hb : HullBoxes()) holes.push_back(hb.Grown(0.03));
            AddPieces(x, tag + ".HullBand", SubtractAll(SideBox(A, side, sg.a, sg.b, sg.t, sg.t + 0.012, top - 0.55, top - 0.35), holes),
                      stripe, "metal");
          }
          if (!A.mark.empty() && !stripe.empty()) AddHullDecals(x, A, side, sg, tag, n, step, cuts, stripe);
          for (int k = 1; k < n; ++k) {
            double u = sg.a + k * step;
            Box rib = SideBox(A, side, u - 0.07, u + 0.07, sg.t, sg.t + 0.05, A.f - ft, top);
            bool clash = false;
            for (auto& c : cuts)
              if (Overlap(rib.Grown(0.1), c)) clash = true;
            if (clash) continue;
            json o = NodeBox(tag + ".Rib" + std::to_string(r++), rib, ribC);
            x["children"].push_back(mats::Use(o, "metal"));
          }
        }
      }
    }
    // Trims stand in front of the skins: first.
    json inner = Group(A.name);
    for (const char* pass : {".Base", ".Band", ".Cove", ".Skin", ""}) {
      for (auto& c : g["children"]) {
        std::string n = c["name"].get<std::string>();
        bool isTrim = n.find(".Base") != std::string::npos || n.find(".Band") != std::string::npos ||
                      n.find(".Cove") != std::string::npos;
        bool isSkin = n.find(".Skin") != std::string::npos;
        bool match = *pass ? n.find(pass) != std::string::npos : !isTrim && !isSkin;
        if (match && (std::string(pass) != ".Skin" || isSkin)) inner["children"].push_back(c);
      }
    }
    return {inner, x};
  }

  // ---- openings: frames, glass, thresholds, ducts

  json BuildOpenings() {
    json root = Group("Openings");
    const double m = set_.frame, p = set_.frameDepth;
    for (auto& o : openings_) {
      if (o.kind == "pass") continue;
      json g = Group(o.name);
      // Takes ranges along the wall, in height and through the wall, and stores them on the right
      // axes, so the same code serves walls facing along x and along z. It does not sort the ends,
      // as Box::Of would.
      auto slab = [&](double u0, double u1, double y0, double y1, double n0, double n1) {
        Box b;
        b.lo[o.u] = u0, b.hi[o.u] = u1;
        b.lo[1] = y0, b.hi[1] = y1;
        b.lo[o.n] = n0, b.hi[o.n] = n1;
        return b;
      };
      const Box& h = o.box;
      // The frame stands out of the wall by frameDepth on both faces.
      double n0 = h.lo[o.n] - p, n1 = h.hi[o.n] + p;
      bool sill = o.kind != "door";
      double yb = sill ? h.lo[1] - m : h.lo[1];
      // The jambs reach 5 mm into the opening: an open leaf's edge stops at the opening's
      // edge and would otherwise share the jamb's face.
      const double lip = 0.005;
      g["children"].push_back(NodeBox("JambA", slab(h.lo[o.u] - m, h.lo[o.u] + lip, yb, h.hi[1] + m, n0, n1), o.frame));
      g["children"].push_back(NodeBox("JambB", slab(h.hi[o.u] - lip, h.hi[o.u] + m, yb, h.hi[1] + m, n0, n1), o.frame));
      // The head fits between the jambs, which run up to the frame's top edge and so form the
      // corners.
      g["children"].push_back(NodeBox("Head", slab(h.lo[o.u], h.hi[o.u], h.hi[1], h.hi[1] + m, n0, n1), o.frame));
      if (sill)
        g["children"].push_back(NodeBox("Sill", slab(h.lo[o.u], h.hi[o.u], h.lo[1] - m, h.lo[1], n0, n1), o.frame));
      else
        g["children"].push_back(
            NodeBox("Threshold", slab(h.lo[o.u], h.hi[o.u], h.lo[1] - 0.02, h.lo[1] + 0.008, n0, n1), o.frame));
      if (!o.glass.empty()) {
        // The pane is 2 cm thick and sits in the middle of the wall's depth, clear of the frame's
        // faces.
        double mid = h.Mid(o.n);
        g["children"].push_back(NodeBox("Glass", slab(h.lo[o.u], h.hi[o.u], h.lo[1], h.hi[1], mid - 0.01, mid + 0.01),
                                        o.glass));
      }
      if (o.duct) {
        // A closed chute behind the slot: four sides and an end, as deep as asked.
        double face = o.ductDir > 0 ? h.hi[o.n] : h.lo[o.n];
        double d0 = face, d1 = face + o.ductDir * o.ductLength;
        double e = 0.08;
        // The chute's inner faces lie one frame width outside the opening. For a window or slot
        // that is the outline cut from the wall, so the chute surrounds the whole hole.
        double ua = h.lo[o.u] - m, ub = h.hi[o.u] + m, ya = h.lo[1] - m, yb2 = h.hi[1] + m;
        g["children"].push_back(NodeBox("DuctTop", slab(ua - e, ub + e, yb2, yb2 + e, d0, d1), o.ductColor));
        g["children"].push_back(NodeBox("DuctBottom", slab(ua - e, ub + e, ya - e, ya, d0, d1), o.ductColor));
        g["children"].push_back(NodeBox("DuctSideA", slab(ua - e, ua, ya, yb2, d0, d1), o.ductColor));
        g["children"].push_back(NodeBox("DuctSideB", slab(ub, ub + e, ya, yb2, d0, d1), o.ductColor));
        // The end plate also covers the thickness of the four sides, so no gap shows along its
        // edges.
        g["children"].push_back(
            NodeBox("DuctEnd", slab(ua - e, ub + e, ya - e, yb2 + e, d1, d1 + o.ductDir * e), o.ductColor));
      }
      root["children"].push_back(g);
    }
    return root;
  }

  // ---- sliding doors

  json BuildDoors() {
    json root = Group("Doors");
    if (!src_.contains("doors")) return root;
    const json& list = src_["doors"];
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string where = "doors[" + std::to_string(i) + "]";
      Keys(j, {"name", "model", "axis", "closedL", "closedR", "openL", "openR", "width", "height", "thickness", "offset",
               "bottom", "overlap", "trimL", "trimR", "color", "stripe"}, where);
      std::string name = Need(j, "name", where).get<std::string>();
      where += " (" + name + ")";
      std::string model = j.value("model", std::string("edge"));
      if (model != "edge" && model != "centre") throw Bad(where + ": model must be edge or centre");
      std::string axisS = Need(j, "axis", where).get<std::string>();
      if (axisS != "x" && axisS != "z") throw Bad(where + ": axis must be x or z");
      int ax = axisS == "x" ? 0 : 2, th = 2 - ax;
      V3 cl = Vec(Need(j, "closedL", where), where + ": closedL");
      V3 cr = Vec(Need(j, "closedR", where), where + ": closedR");
      V3 ol = Vec(Need(j, "openL", where), where + ": openL");
      V3 orr = Vec(Need(j, "openR", where), where + ": openR");
      double width = j.contains("width") ? NumOf(j["width"], where + ": width") : std::fabs(cr[ax] - cl[ax]) / 2;
      double height = NumOf(Need(j, "height", where), where + ": height");
      double thick = j.contains("thickness") ? NumOf(j["thickness"], where + ": thickness") : 0.08;
      double offset = j.contains("offset") ? NumOf(j["offset"], where + ": offset") : 0;
      double bottom = j.contains("bottom") ? NumOf(j["bottom"], where + ": bottom") : 0;
      // Centre leaves reach this far past their origin, so leaves whose closed origins are a
      // hair apart still meet.
      double overlap = j.contains("overlap") ? NumOf(j["overlap"], where + ": overlap") : 0;
      std::string color = Color(Need(j, "color", where), where + ": color");
      std::string stripe = j.contains("stripe") ? Color(j["stripe"], where + ": stripe") : "";
      // A leaf may stop short of its end in the wall's pocket by "trimL"/"trimR", where another
      // door's pocket crosses it; the part the opening shows stays as it is.
      double trim[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        const char* key = k ? "trimR" : "trimL";
        if (!j.contains(key)) continue;
        trim[k] = NumOf(j[key], where + ": " + key);
        if (trim[k] < 0 || trim[k] >= width) throw Bad(where + ": " + key + " must lie between 0 and the leaf's width");
      }
      json g = Group(name);
      struct LeafDef {
        const char* name;
        V3 closed, open, partner;
      } leaves[2] = {{"MoveL", cl, ol, cr}, {"MoveR", cr, orr, cl}};
      for (auto& lf : leaves) {
        double dir;
        if (model == "edge") {
          dir = lf.partner[ax] > lf.closed[ax] ? 1 : -1;
        } else {
          double d = lf.open[ax] - lf.closed[ax];
          if (std::fabs(d) < 1e-6) throw Bad(where + ": open and closed positions of " + lf.name + " are the same");
          dir = d > 0 ? 1 : -1;
        }
        json leaf;
        leaf["name"] = lf.name;
        leaf["pos"] = {lf.closed.x, lf.closed.y, lf.closed.z};
        leaf["children"] = json::array();
        auto local = [&](double a0, double a1, double y0, double y1, double t0, double t1) {
          Box b;
          b.lo[ax] = std::min(a0, a1), b.hi[ax] = std::max(a0, a1);
          b.lo[1] = y0, b.hi[1] = y1;
          b.lo[th] = t0, b.hi[th] = t1;
          return b;
        };
        double y0 = bottom - lf.closed.y, y1 = y0 + height;
        // From the meeting edge to the pocket end: an edge leaf's pocket end is its origin, a
        // centre leaf's lies `width` away from it.
        const double cut = trim[&lf - leaves];
        double from = model == "centre" ? -dir * overlap : dir * cut;
        double to = model == "centre" ? dir * (width - cut) : dir * width;
        leaf["children"].push_back(
            NodeBox("Panel", local(from, to, y0, y1, offset - thick / 2, offset + thick / 2), color));
        if (!stripe.empty()) {
          // A coloured band near the edge where the leaves meet, on both faces.
          double meet = model == "edge" ? dir * width : 0;
          double in = model == "edge" ? -dir : dir;
          double a0 = meet + in * 0.1, a1 = meet + in * 0.22;
          leaf["children"].push_back(NodeBox(
              "Stripe", local(a0, a1, y0 + 0.35, y1 - 0.35, offset - thick / 2 - 0.004, offset + thick / 2 + 0.004),
              stripe));
        }
        g["children"].push_back(leaf);
      }
      // The leaves' places as marker objects beside them: the doors' code moves the leaves
      // to these, so the door table above is their only source.
      for (auto& lf : leaves) {
        const std::string side = std::string(lf.name).substr(4);
        for (const auto& [tag, at] : {std::pair<const char*, V3>{"Closed", lf.closed}, {"Open", lf.open}}) {
          json m;
          m["name"] = tag + side;
          m["pos"] = {at.x, at.y, at.z};
          g["children"].push_back(m);
        }
      }
      root["children"].push_back(g);
    }
    return root;
  }

  // ---- furniture, hull and placeholders

  json Item(const json& j, const std::string& where, const std::string& prefix, bool top) {
    Keys(j, {"name", "group", "box", "at", "size", "pos", "rot", "shape", "color", "emissive", "unlit", "face",
             "faceColor", "faceEmissive", "buttons", "buttonColor", "buttonDepth", "table", "parts", "material"},
         where);
    std::string name = Need(j, "name", where).get<std::string>();
    std::string w = where + " (" + name + ")";
    json o;
    o["name"] = (top ? prefix : "") + name;
    std::string shape = j.value("shape", std::string("box"));
    bool hasShape = false;
    double sx = 0, sy = 0, sz = 0;
    if (j.contains("box")) {
      Box b = BoxOf(j["box"], w);
      o["pos"] = {Round(b.Mid(0)), Round(b.Mid(1)), Round(b.Mid(2))};
      sx = b.Size(0), sy = b.Size(1), sz = b.Size(2);
      hasShape = true;
    } else if (j.contains("at")) {
      V3 p = Vec(j["at"], w + ": at");
      o["pos"] = {p.x, p.y, p.z};
      V3 sz3 = Vec(Need(j, "size", w), w + ": size");
      sx = sz3.x, sy = sz3.y, sz = sz3.z;
      hasShape = true;
    } else if (j.contains("pos")) {
      V3 p = Vec(j["pos"], w + ": pos");
      o["pos"] = {p.x, p.y, p.z};
    }
    if (j.contains("rot")) {
      V3 r = Vec(j["rot"], w + ": rot");
      o["rot"] = {r.x, r.y, r.z};
    }
    std::string color;
    json kids = json::array();
    bool table = j.value("table", false);
    // Furniture is powder-coated metal unless it says otherwise ("material": "" for none).
    std::string material = j.value("material", std::string(table ? "metal" : ""));
    if (!material.empty() && !mats::Find(material)) throw Bad(w + ": no material \"" + material + "\"");
    if (hasShape) {
      if (shape != "box" && shape != "cylinder" && shape != "sphere") throw Bad(w + ": shape must be box, cylinder or sphere");
      color = Color(Need(j, "color", w), w + ": color");
      auto box = [&](const std::string& n, double x0, double x1, double y0, double y1, double z0, double z1,
                     const std::string& c) {
        json b = NodeBox(n, Box::Of(x0, x1, y0, y1, z0, z1), c);
        if (!material.empty()) mats::Use(b, material);
        kids.push_back(b);
      };
      if (table) {
        // A top on four legs, so what stands under it shows.
        if (shape != "box") throw Bad(w + ": a table is a box");
        double t = 0.05, l = 0.06, in = 0.04;
        box("Top", -sx / 2, sx / 2, sy / 2 - t, sy / 2, -sz / 2, sz / 2, color);
        std::string lc = Shade(color, 0.7);
        int k = 0;
        for (double fx : {-1.0, 1.0})
          for (double fz : {-1.0, 1.0}) {
            double cx = fx * (sx / 2 - in - l / 2), cz = fz * (sz / 2 - in - l / 2);
            box("Leg" + std::to_string(k++), cx - l / 2, cx + l / 2, -sy / 2, sy / 2 - t, cz - l / 2, cz + l / 2, lc);
          }
      } else {
        o["shape"] = shape;
        o["size"] = {Round(sx), Round(sy), Round(sz)};
        o["color"] = color;
        if (!material.empty() && shape == "box") mats::Use(o, material);
        if (j.contains("emissive")) o["emissive"] = Color(j["emissive"], w + ": emissive");
        if (j.value("unlit", false)) o["unlit"] = true;
      }
    }
    if (j.contains("face")) {
      if (!hasShape || shape != "box" || table) throw Bad(w + ": face needs a box");
      std::string f = j["face"].get<std::string>();
      if (f.size() != 2 || (f[0] != '+' && f[0] != '-') || (f[1] != 'x' && f[1] != 'y' && f[1] != 'z'))
        throw Bad(w + ": face must be +x, -x, +y, -y, +z or -z");
      int axis = f[1] == 'x' ? 0 : f[1] == 'y' ? 1 : 2;
      double sgn = f[0] == '+' ? 1 : -1;
      double size[3] = {sx, sy, sz};
      double pos[3] = {0, 0, 0}, ps[3];
      for (int k = 0; k < 3; ++k) ps[k] = size[k] * 0.78;
      ps[axis] = 0.012;
      pos[axis] = sgn * (size[axis] / 2 + 0.006);
      std::string fc = j.contains("faceColor") ? Color(j["faceColor"], w + ": faceColor") : Shade(color, 0.62);
      json plate;
      plate["name"] = "Face";
      plate["pos"] = {Round(pos[0]), Round(pos[1]), Round(pos[2])};
      plate["shape"] = "box";
      plate["size"] = {Round(ps[0]), Round(ps[1]), Round(ps[2])};
      plate["color"] = fc;
      if (j.contains("faceEmissive")) plate["emissive"] = Color(j["faceEmissive"], w + ": faceEmissive");
      kids.push_back(plate);
      if (j.contains("buttons")) {
        // A grid of buttons on the face: [columns, rows] across the face as its viewer sees it.
        auto g = Nums(j["buttons"], 2, w + ": buttons [columns, rows]");
        int cols = std::max(1, int(g[0])), rows = std::max(1, int(g[1]));
        int pa = axis == 1 ? 0 : 2 - axis;  // across
        int qa = axis == 1 ? 2 : 1;         // up (or along z on a top face)
        double cw = ps[pa] / cols, ch = ps[qa] / rows;
        double bs = std::min(cw, ch) * 0.55;
        double depth = j.contains("buttonDepth") ? NumOf(j["buttonDepth"], w + ": buttonDepth") : 0.025;
        std::string bc = j.contains("buttonColor") ? Color(j["buttonColor"], w + ": buttonColor") : "#d9dee6";
        int k = 0;
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < cols; ++c) {
            double bp[3], bsz[3];
            bp[axis] = sgn * (size[axis] / 2 + 0.012 + depth / 2);
            bsz[axis] = depth;
            bp[pa] = -ps[pa] / 2 + cw * (c + 0.5);
            bp[qa] = ps[qa] / 2 - ch * (r + 0.5);
            bsz[pa] = bs, bsz[qa] = bs;
            json b;
            b["name"] = "Button" + std::to_string(k++);
            b["pos"] = {Round(bp[0]), Round(bp[1]), Round(bp[2])};
            b["shape"] = "box";
            b["size"] = {Round(bsz[0]), Round(bsz[1]), Round(bsz[2])};
            b["color"] = bc;
            kids.push_back(b);
          }
      }
    } else if (j.contains("buttons")) {
      throw Bad(w + ": buttons need a face");
    }
    if (j.contains("parts")) {
      const json& parts = j["parts"];
      if (!parts.is_array()) throw Bad(w + ": parts must be a list");
      for (size_t i = 0; i < parts.size(); ++i) kids.push_back(Item(parts[i], w + ": parts[" + std::to_string(i) + "]", "", false));
    }
    if (!kids.empty()) o["children"] = kids;
    if (!o.contains("pos") && !hasShape && kids.empty()) throw Bad(w + ": needs a box, at + size, or parts");
    return o;
  }

  json BuildItems(const std::string& rootName, const json& list, const std::string& prefix) {
    json root = Group(rootName);
    if (!list.is_array()) throw Bad(rootName + ": expected a list");
    // Maps a group name to its index in the root's children. An index stays valid when the list
    // grows, where a pointer or reference to the group could be left dangling.
    std::map<std::string, size_t> groups;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string where = rootName + "[" + std::to_string(i) + "]";
      json o = Item(j, where, prefix, true);
      if (j.contains("group")) {
        std::string gname = j["group"].get<std::string>();
        // A group is created at its first item and keeps that place in the order; later items with
        // the same group name join it even when other items lie between.
        if (!groups.count(gname)) {
          groups[gname] = root["children"].size();
          root["children"].push_back(Group(gname));
        }
        root["children"][groups[gname]]["children"].push_back(o);
      } else {
        root["children"].push_back(o);
      }
    }
    return root;
  }

  // ---- lights

  const Area* AreaAt(V3 p) const {
    // The bounds are inclusive, so a point on the border of two areas belongs to both, and the one
    // listed first is returned.
    for (auto& a : areas_)
      if (p.x >= a.x0 && p.x <= a.x1 && p.z >= a.z0 && p.z <= a.z1 && p.y >= a.f && p.y <= a.c) return &a;
    return nullptr;
  }

  json BuildLights() {
    json root = Group("Lights");
    if (!src_.contains("lights")) return root;
    const json& list = src_["lights"];
    for (size_t i = 0; i < list.size(); ++i) {
      const json& j = list[i];
      std::string where = "lights[" + std::to_string(i) + "]";
      Keys(j, {"name", "kind", "rot", "at", "color", "intensity", "range", "fixture", "fixtureColor"}, where);
      std::string name = Need(j, "name", where).get<std::string>();
      where += " (" + name + ")";
      std::string kind = j.value("kind", std::string("point"));
      json o;
      o["name"] = name;
      json l;
      l["kind"] = kind;
      l["color"] = Color(Need(j, "color", where), where + ": color");
      l["intensity"] = NumOf(Need(j, "intensity", where), where + ": intensity");
      if (kind == "directional") {
        V3 r = Vec(Need(j, "rot", where), where + ": rot");
        o["rot"] = {r.x, r.y, r.z};
      } else if (kind == "point") {
        V3 p = Vec(Need(j, "at", where), where + ": at");
        o["pos"] = {p.x, p.y, p.z};
        l["range"] = NumOf(Need(j, "range", where), where + ": range");
        if (j.contains("fixture")) {
          auto fx = Nums(j["fixture"], 2, where + ": fixture [width x, depth z]");
          const Area* a = AreaAt(p);
          if (!a) throw Bad(where + ": a fixture needs the light inside an area");
          // A metal housing with a louvred diffuser set into it, a hand's width proud of the ceiling.
          json h;
          h["name"] = "Housing";
          h["pos"] = {0.0, Round(a->c - 0.03 - p.y), 0.0};
          h["shape"] = "box";
          h["size"] = {Round(fx[0] + 0.12), 0.06, Round(fx[1] + 0.12)};
          h["color"] = "#8d949e";
          mats::Use(h, "metal");
          json f;
          f["name"] = "Fixture";
          f["pos"] = {0.0, Round(a->c - 0.062 - p.y), 0.0};
          f["shape"] = "box";
          f["size"] = {fx[0], 0.01, fx[1]};
          f["color"] = j.contains("fixtureColor") ? Color(j["fixtureColor"], where + ": fixtureColor") : l["color"].get<std::string>();
          f["texture"] = mats::Path("louvre");
          f["unlit"] = true;
          o["children"] = json::array({h, f});
        }
      } else {
        throw Bad(where + ": kind must be point or directional");
      }
      o["light"] = l;
      // Keep "children" last for the writer.
      if (o.contains("children")) {
        json c = o["children"];
        o.erase("children");
        o["children"] = c;
      }
      root["children"].push_back(o);
    }
    return root;
  }

  // ---- space: sky dome, stars, the Earth

  json BuildSpace(std::vector<Picture>* pictures) {
    const json& sp = src_["space"];
    std::string where = "space";
    Keys(sp, {"center", "radius", "seed", "bandNormal", "bandShare", "bandWidth", "stars", "earth", "bodies"}, where);
    // The sky itself is the camera's background colour: a dome round everything would shade
    // every pixel of space once more for the same colour.
    json root = Group("Space");
    V3 c = Vec(Need(sp, "center", where), where + ": center");
    double R = NumOf(Need(sp, "radius", where), where + ": radius");

    uint64_t seed = uint64_t(sp.value("seed", 1));
    Rng rng(seed);
    V3 bandN = sp.contains("bandNormal") ? Normalize(Vec(sp["bandNormal"], where + ": bandNormal")) : V3{0, 1, 0};
    double bandShare = sp.value("bandShare", 0.0), bandWidth = sp.value("bandWidth", 0.15);
    const json& classes = Need(sp, "stars", where);
    for (size_t k = 0; k < classes.size(); ++k) {
      const json& sc = classes[k];
      std::string w = where + ": stars[" + std::to_string(k) + "]";
      int count = int(NumOf(Need(sc, "count", w), w + ": count"));
      double size = NumOf(Need(sc, "size", w), w + ": size");
      // Stars go in patches by direction (a 2x2 grid on each face of a cube round the sky),
      // so that a view draws the patches in front of it, not the whole sky.
      constexpr int kGrid = 2, kPatches = 6 * kGrid * kGrid;
      json pos[kPatches], idx[kPatches];
      for (auto& p : pos) p = json::array();
      for (auto& p : idx) p = json::array();
      auto patchOf = [&](V3 d) {
        const double a[3] = {d.x, d.y, d.z};
        int axis = 0;
        for (int i = 1; i < 3; ++i)
          if (std::fabs(a[i]) > std::fabs(a[axis])) axis = i;
        const int face = 2 * axis + (a[axis] < 0);
        const double u = a[(axis + 1) % 3] / std::fabs(a[axis]), v = a[(axis + 2) % 3] / std::fabs(a[axis]);
        auto cell = [&](double t) { return std::clamp(int((t + 1) * 0.5 * kGrid), 0, kGrid - 1); };
        return (face * kGrid + cell(u)) * kGrid + cell(v);
      };
      for (int i = 0; i < count; ++i) {
        V3 d;
        for (;;) {
          d = {rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1)};
          double l2 = Dot(d, d);
          if (l2 > 0.01 && l2 <= 1) break;
        }
        d = Normalize(d);
        if (rng.Unit() < bandShare) {
          // Pull toward the band's great circle.
          double along = Dot(d, bandN);
          d = Normalize(d - bandN * along + bandN * (rng.Range(-1, 1) * bandWidth));
        }
        V3 up = std::fabs(d.y) > 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
        V3 t1 = Normalize(Cross(d, up)), t2 = Cross(d, t1);
        double s = size * (0.7 + 0.6 * rng.Unit());
        V3 p = c + d * (R * 0.985);
        // A small diamond: reads as a point of light rather than a shape.
        V3 v[4] = {p + t2 * s, p + t1 * (s * 0.8), p - t2 * s, p - t1 * (s * 0.8)};
        const int patch = patchOf(d);
        json& ps = pos[patch];
        const int b = int(ps.size() / 3);
        for (auto& q : v) ps.push_back(Round(q.x, 1e2)), ps.push_back(Round(q.y, 1e2)), ps.push_back(Round(q.z, 1e2));
        for (int k : {0, 1, 2, 0, 2, 3}) idx[patch].push_back(b + k);
      }
      for (int patch = 0; patch < kPatches; ++patch) {
        if (idx[patch].empty()) continue;
        json stars;
        stars["name"] = "Stars" + std::to_string(k) + "_" + std::to_string(patch);
        stars["shape"] = "mesh";
        stars["color"] = Color(Need(sc, "color", w), w + ": color");
        stars["unlit"] = true;
        stars["doubleSided"] = true;
        stars["background"] = true;
        stars["mesh"] = {{"positions", pos[patch]}, {"indices", idx[patch]}};
        root["children"].push_back(stars);
      }
    }

    if (sp.contains("bodies"))
      for (size_t i = 0; i < sp["bodies"].size(); ++i) {
        const json& b = sp["bodies"][i];
        std::string w = where + ": bodies[" + std::to_string(i) + "]";
        Keys(b, {"name", "pos", "radius", "color"}, w);
        V3 p = Vec(Need(b, "pos", w), w + ": pos");
        double r = NumOf(Need(b, "radius", w), w + ": radius");
        json o;
        o["name"] = Need(b, "name", w).get<std::string>();
        o["pos"] = {p.x, p.y, p.z};
        o["shape"] = "sphere";
        o["size"] = {2 * r, 2 * r, 2 * r};
        o["color"] = Color(Need(b, "color", w), w + ": color");
        o["background"] = true;
        root["children"].push_back(o);
      }
    if (sp.contains("earth")) {
      const json& e = sp["earth"];
      std::string w = where + ": earth";
      Keys(e, {"pos", "radius", "rot", "texture", "picture", "atmosphere", "emissive", "facing", "unlit"}, w);
      V3 p = Vec(Need(e, "pos", w), w + ": pos");
      double r = NumOf(Need(e, "radius", w), w + ": radius");
      std::string tex = Need(e, "texture", w).get<std::string>();
      json earth;
      earth["name"] = "Earth";
      earth["pos"] = {p.x, p.y, p.z};
      if (e.contains("rot")) {
        V3 rr = Vec(e["rot"], w + ": rot");
        earth["rot"] = {rr.x, rr.y, rr.z};
      }
      V3 rot = e.contains("rot") ? Vec(e["rot"], w + ": rot") : V3{};
      // The side that faces the station (and a margin round it) is all any view sees.
      V3 toStation = Normalize(Vec(Need(e, "facing", w), w + ": facing") - p);
      auto facing = [&](V3 n) { return Dot(TurnByEuler(rot, n), toStation); };
      earth["shape"] = "mesh";
      earth["color"] = "#ffffff";
      earth["texture"] = tex;
      earth["background"] = true;
      if (e.contains("emissive")) earth["emissive"] = Color(e["emissive"], w + ": emissive");
      if (e.value("unlit", false)) earth["unlit"] = true;
      earth["mesh"] = SphereMesh(r, 80, 40, true, false, [&](V3 n) { return facing(n) > -0.25; });
      if (e.contains("atmosphere")) {
        // Thin shells turned inward: only their far side shows, so they light a rim round the
        // limb and leave the face of the planet clear.
        const json& at = e["atmosphere"];
        if (!at.is_array() || at.empty()) throw Bad(w + ": atmosphere: expected a list of [height, colour]");
        earth["children"] = json::array();
        for (size_t k = 0; k < at.size(); ++k) {
          std::string wk = w + ": atmosphere[" + std::to_string(k) + "]";
          if (!at[k].is_array() || at[k].size() != 2) throw Bad(wk + ": expected [height, colour]");
          double hgt = NumOf(at[k][0], wk + ": height");
          json shell;
          shell["name"] = k ? "Atmosphere" + std::to_string(k) : "Atmosphere";
          shell["shape"] = "mesh";
          shell["color"] = Color(at[k][1], wk + ": colour");
          shell["unlit"] = true;
          shell["background"] = true;
          shell["mesh"] = SphereMesh(r + hgt, 80, 40, false, true, [&](V3 n) { return std::fabs(facing(n)) < 0.45; });
          earth["children"].push_back(shell);
        }
      }
      root["children"].push_back(earth);
      if (pictures) {
        auto px = Nums(Need(e, "picture", w), 2, w + ": picture [w, h]");
        pictures->push_back(EarthPicture(tex + ".png", int(px[0]), int(px[1]), uint32_t(seed)));
      }
    }
    return root;
  }

  // ---- the title: a planet's horizon and a model of the station in front of the title camera

  // The title camera looks at the station from far off, where it runs off the frame. The title
  // shows its own scene instead, placed for that camera: a horizon of the planet across the
  // lower part of the frame (it hides the station behind it) and a small model of the station
  // over the limb, between the game's name and its buttons.
  json BuildTitle(std::vector<Picture>* pictures) {
    const json& t = src_["title"];
    std::string where = "title";
    Keys(t, {"camera", "earth", "station"}, where);
    const json& cam = Need(t, "camera", where);
    Keys(cam, {"pos", "rot"}, where + ": camera");
    V3 C = Vec(Need(cam, "pos", where), where + ": camera.pos"), E = Vec(Need(cam, "rot", where), where + ": camera.rot");
    json root = Group("TitleScene");
    root["children"].push_back(BuildTitleStation(Need(t, "station", where), C, E));
    root["children"].push_back(BuildHorizon(Need(t, "earth", where), C, E, pictures));
    return root;
  }

  // The horizon, in the camera's own frame (x right, y up, z ahead): a sphere whose limb
  // stands `limb` degrees above the view axis, `angle` degrees round the direction to its
  // centre, `distance` away. The mesh covers what the frame can show of it, in rings that
  // close in on the limb, so the limb is a smooth curve on every screen.
  struct HorizonShape {
    double theta, span, from;
    V3 a, b1, b2, O;
    double c2;
    int rings, cols;
    V3 Dir(double rho, double phi) const {
      return a * DetCos(rho) + (b1 * DetCos(phi) + b2 * DetSin(phi)) * DetSin(rho);
    }
    double Rho(double v) const { return from + (theta - from) * (1 - (1 - v) * std::sqrt(1 - v)); }
    double Phi(double u) const { return -span + 2 * span * u; }
    // Distance along d to the sphere (the tangent point's where the ray only grazes it).
    double Hit(V3 d) const {
      double b = Dot(d, O);
      return b - std::sqrt(std::max(0.0, b * b - c2));
    }
  };

  json BuildHorizon(const json& e, V3 C, V3 E, std::vector<Picture>* pictures) {
    std::string w = "title: earth";
    Keys(e, {"distance", "angle", "limb", "from", "span", "picture", "seed", "turn", "glow", "glowWidth", "haze", "zoom"}, w);
    double D = NumOf(Need(e, "distance", w), w + ": distance");
    HorizonShape h;
    h.theta = NumOf(Need(e, "angle", w), w + ": angle");
    double limb = NumOf(Need(e, "limb", w), w + ": limb");
    h.from = NumOf(Need(e, "from", w), w + ": from");
    h.span = NumOf(Need(e, "span", w), w + ": span");
    if (h.theta <= h.from || h.theta >= 89 || h.from <= 0 || h.span <= 0 || h.span >= 89 || D <= 0)
      throw Bad(w + ": needs 0 < from < angle < 89, 0 < span < 89 and a distance");
    double ea = limb - h.theta;
    h.a = {0, DetSin(ea), DetCos(ea)};
    h.b1 = {0, DetCos(ea), -DetSin(ea)};
    h.b2 = {1, 0, 0};
    h.O = h.a * D;
    double R = D * DetSin(h.theta);
    h.c2 = D * D - R * R;
    h.rings = 12, h.cols = 64;
    json g = Group("Horizon");
    g["pos"] = {C.x, C.y, C.z};
    g["rot"] = {E.x, E.y, E.z};

    auto grid = [&](int rows, auto place) {
      json pos = json::array(), uv = json::array(), idx = json::array();
      for (int k = 0; k <= rows; ++k)
        for (int i = 0; i <= h.cols; ++i) {
          double u = double(i) / h.cols, v = double(k) / rows;
          V3 p = place(u, v);
          pos.push_back(Round(p.x, 1e3)), pos.push_back(Round(p.y, 1e3)), pos.push_back(Round(p.z, 1e3));
          uv.push_back(Round(u, 1e4)), uv.push_back(Round(v, 1e4));
        }
      const int row = h.cols + 1;
      for (int k = 0; k < rows; ++k)
        for (int i = 0; i < h.cols; ++i) {
          int p0 = k * row + i;
          for (int q : {p0, p0 + 1, p0 + row, p0 + 1, p0 + row + 1, p0 + row}) idx.push_back(q);
        }
      return json{{"positions", pos}, {"uvs", uv}, {"indices", idx}};
    };
    std::string tex = "room/title_earth", glowTex = "room/title_glow";
    json earth;
    earth["name"] = "Earth";
    earth["shape"] = "mesh";
    earth["color"] = "#ffffff";
    earth["texture"] = tex;
    earth["unlit"] = true;  // its light is in its picture
    earth["doubleSided"] = true;
    earth["mesh"] = grid(h.rings, [&](double u, double v) {
      V3 d = h.Dir(h.Rho(v), h.Phi(u));
      return d * h.Hit(d);
    });
    g["children"].push_back(earth);

    // The glow of the air over the limb: a band a little in front of it, faint within the
    // limb (softening its edge) and fading out into space.
    double gw = e.contains("glowWidth") ? NumOf(e["glowWidth"], w + ": glowWidth") : 2.0;
    const double inner = 0.35;
    double glowAt = std::sqrt(h.c2) * 0.85;
    json glow;
    glow["name"] = "Glow";
    glow["shape"] = "mesh";
    glow["color"] = Color(Need(e, "glow", w), w + ": glow");
    glow["texture"] = glowTex;
    glow["unlit"] = true;
    glow["doubleSided"] = true;
    glow["mesh"] = grid(1, [&](double u, double v) { return h.Dir(h.theta - inner + (inner + gw) * v, h.Phi(u)) * glowAt; });
    g["children"].push_back(glow);

    if (pictures) {
      auto px = Nums(Need(e, "picture", w), 2, w + ": picture [w, h]");
      uint32_t seed = uint32_t(e.value("seed", 1));
      V3 turn = e.contains("turn") ? Vec(e["turn"], w + ": turn") : V3{};
      double haze = e.contains("haze") ? NumOf(e["haze"], w + ": haze") : 0.7;
      // The frame shows a small part of the planet: its land and cloud drawn finer.
      double zoom = e.contains("zoom") ? NumOf(e["zoom"], w + ": zoom") : 1;
      pictures->push_back(HorizonPicture(tex + ".png", int(px[0]), int(px[1]), h, SunInView(E), turn, haze, zoom, seed));
      pictures->push_back(GlowPicture(glowTex + ".png", inner / (inner + gw)));
    }
    return g;
  }

  // Where the sun is, seen from a camera turned by E: the first directional light's.
  V3 SunInView(V3 E) const {
    V3 toSun{0, 1, 0};
    if (src_.contains("lights"))
      for (auto& l : src_["lights"])
        if (l.value("kind", std::string()) == "directional") {
          toSun = TurnByEuler(Vec(l["rot"], "lights: rot"), V3{0, 0, -1});
          break;
        }
    V3 r = TurnByEuler(E, {1, 0, 0}), u = TurnByEuler(E, {0, 1, 0}), f = TurnByEuler(E, {0, 0, 1});
    return Normalize({Dot(toSun, r), Dot(toSun, u), Dot(toSun, f)});
  }

  // The horizon's picture: the planet's colours where each texel's ray meets the sphere, lit
  // by the sun, bluer and paler toward the limb where the view passes through more air.
  static Picture HorizonPicture(const std::string& file, int w, int hgt, const HorizonShape& h, V3 sun, V3 turn,
                                double haze, double zoom, uint32_t seed) {
    Picture p;
    p.file = file, p.w = w, p.h = hgt;
    p.rgba.resize(size_t(w) * hgt * 4);
    double R = std::sqrt(Dot(h.O, h.O) - h.c2);
    for (int py = 0; py < hgt; ++py) {
      double v = 1.0 - (py + 0.5) / hgt;
      for (int px = 0; px < w; ++px) {
        double u = (px + 0.5) / w;
        V3 d = h.Dir(h.Rho(v), h.Phi(u));
        V3 n = (d * h.Hit(d) - h.O) * (1.0 / R);
        V3 q = TurnByEuler(turn, n);
        double c[3], cloud = 0, land = 0;
        EarthColour(q.x, q.y, q.z, seed, c, &cloud, &land, zoom);
        double mu = std::max(0.0, -Dot(n, d));  // 1 facing the camera, 0 at the limb
        double lit = 0.22 + 0.9 * std::max(0.0, Dot(n, sun));
        // Sunlight off the sea.
        V3 half = Normalize(sun - d);
        double glint = land <= 0 ? std::pow(std::max(0.0, Dot(n, half)), 40) * 0.5 * (1 - cloud) : 0;
        double air = std::pow(1 - mu, 2.2) * haze;
        const double sky[3] = {150, 198, 255};
        unsigned char* o = &p.rgba[(size_t(py) * w + px) * 4];
        for (int k = 0; k < 3; ++k) {
          double x = c[k] * lit + 255 * glint;
          x = x + (sky[k] * (0.55 + 0.45 * lit) - x) * air;
          o[k] = (unsigned char)std::clamp(int(std::lround(x)), 0, 255);
        }
        o[3] = 255;
      }
    }
    return p;
  }

  // The glow band's picture: white, its opacity rising to the limb (at `limbAt` of the way
  // out) and falling away into space.
  static Picture GlowPicture(const std::string& file, double limbAt) {
    Picture p;
    p.file = file, p.w = 4, p.h = 128;
    p.rgba.resize(size_t(p.w) * p.h * 4);
    for (int py = 0; py < p.h; ++py) {
      double v = 1.0 - (py + 0.5) / p.h;
      double a = v < limbAt ? v / limbAt : std::exp(-(v - limbAt) / (1 - limbAt) * 3.2) * (1 - std::pow(v, 8));
      a = a * a * (3 - 2 * a) * (v < limbAt ? 0.8 : 1.0);
      for (int px = 0; px < p.w; ++px) {
        unsigned char* o = &p.rgba[(size_t(py) * p.w + px) * 4];
        o[0] = o[1] = o[2] = 255;
        o[3] = (unsigned char)std::clamp(int(std::lround(a * 255)), 0, 255);
      }
    }
    return p;
  }

  // The model: the areas as blocks of hull (each as far out as its outer walls, meeting its
  // neighbours halfway across the walls they share), their roof stripes, and the larger parts
  // of the hull (wings, trusses, radiators), in the station's own axes, scaled down and placed
  // `at` in the camera's frame.
  json BuildTitleStation(const json& s, V3 C, V3 E) {
    std::string w = "title: station";
    Keys(s, {"at", "scale", "yaw", "minPart", "bright", "plates", "ports"}, w);
    V3 at = Vec(Need(s, "at", w), w + ": at");
    double scale = NumOf(Need(s, "scale", w), w + ": scale");
    double yaw = s.contains("yaw") ? NumOf(s["yaw"], w + ": yaw") : 0;
    double minPart = s.contains("minPart") ? NumOf(s["minPart"], w + ": minPart") : 1.2;
    // Paint a shade lighter than the station's own: the model is lit from far off.
    double bright = s.contains("bright") ? NumOf(s["bright"], w + ": bright") : 1;
    double plates = s.contains("plates") ? NumOf(s["plates"], w + ": plates") : mats::Find("hull")->tile;
    std::vector<int> portSides;
    if (s.contains("ports"))
      for (auto& sd : s["ports"])
        for (int k = 0; k < 4; ++k)
          if (sd.is_string() && sd.get<std::string>() == kSideNames[k]) portSides.push_back(k);
    Box all;
    for (int k = 0; k < 3; ++k) all.lo[k] = 1e9, all.hi[k] = -1e9;
    for (auto& A : areas_) {
      all.lo[0] = std::min(all.lo[0], A.x0), all.hi[0] = std::max(all.hi[0], A.x1);
      all.lo[1] = std::min(all.lo[1], A.f), all.hi[1] = std::max(all.hi[1], A.c);
      all.lo[2] = std::min(all.lo[2], A.z0), all.hi[2] = std::max(all.hi[2], A.z1);
    }
    V3 mid{all.Mid(0), all.Mid(1), all.Mid(2)};
    V3 P = C + TurnByEuler(E, at);
    json g = Group("Station");
    g["pos"] = {Round(P.x), Round(P.y), Round(P.z)};
    g["rot"] = {0.0, yaw, 0.0};
    g["scale"] = scale;
    auto local = [&](const Box& b) {
      Box o = b;
      for (int k = 0; k < 3; ++k) o.lo[k] -= mid[k], o.hi[k] -= mid[k];
      return o;
    };
    const double ft = set_.floorThickness, rt = set_.roofThickness;
    for (auto& A : areas_) {
      std::string where = "areas (" + A.name + ")";
      double ext[4];
      for (int side = 0; side < 4; ++side) {
        auto segs = Segments(A, side);
        double shared = 1e9;
        for (auto& sg : segs)
          if (sg.shared) shared = std::min(shared, sg.t / 2);
        ext[side] = shared < 1e8 ? shared : (A.thickness.count(side) ? A.thickness.at(side) : set_.wallThickness);
      }
      double top = A.openTop ? A.c + set_.curb : A.c + rt;
      std::string roofC = pal_.Has(A.palette + ".roof") ? pal_.Get(A.palette + ".roof", where) : pal_.Get("hull.roof", where);
      json b = NodeBox(A.name, local(Box::Of(A.x0 - ext[West], A.x1 + ext[East], A.f - ft, top, A.z0 - ext[South],
                                             A.z1 + ext[North])),
                       Shade(roofC, bright));
      mats::Use(b, "hull");
      b["tile"] = plates;  // plates large enough to read at the model's size
      g["children"].push_back(b);
      // A row of lit ports on each outer side the camera sees, large enough to read as lit
      // windows at the model's size.
      for (int side : portSides) {
        bool alongZ = side == West || side == East;
        double a0 = alongZ ? A.z0 : A.x0, a1 = alongZ ? A.z1 : A.x1;
        if (A.openTop || a1 - a0 < 6 || ext[side] < set_.wallThickness - 1e-6) continue;
        double m = (a0 + a1) / 2;
        Box pb = SideBox(A, side, m - 2.4, m + 2.4, ext[side], ext[side] + 0.05, A.f + 1.9, A.f + 2.5);
        json o = NodeBox(A.name + "Ports" + kSideNames[side], local(pb), pal_.Get("hull.port", where));
        mats::Use(o, "ports");
        o["unlit"] = true;
        g["children"].push_back(o);
      }
      if (pal_.Has(A.palette + ".stripe") && A.roof) {
        bool alongX = A.x1 - A.x0 >= A.z1 - A.z0;
        double sw = 0.5, inset = 0.6, cx = (A.x0 + A.x1) / 2, cz = (A.z0 + A.z1) / 2;
        Box st = alongX ? Box::Of(A.x0 + inset, A.x1 - inset, top, top + 0.08, cz - sw / 2, cz + sw / 2)
                        : Box::Of(cx - sw / 2, cx + sw / 2, top, top + 0.08, A.z0 + inset, A.z1 - inset);
        g["children"].push_back(NodeBox(A.name + "Stripe", local(st), pal_.Get(A.palette + ".stripe", where)));
      }
    }
    if (src_.contains("Hull"))
      for (size_t i = 0; i < src_["Hull"].size(); ++i) {
        const json& j = src_["Hull"][i];
        // The larger parts only: not the small fittings, nor the seams and lines, which the
        // model's size would shrink under a pixel.
        double d[3] = {0, 0, 0};
        if (j.contains("box")) {
          Box b = BoxOf(j["box"], "Hull");
          d[0] = b.Size(0), d[1] = b.Size(1), d[2] = b.Size(2);
        } else if (j.contains("size")) {
          V3 sz = Vec(j["size"], "Hull: size");
          d[0] = sz.x, d[1] = sz.y, d[2] = sz.z;
        }
        std::sort(d, d + 3);
        if (d[2] < minPart || d[1] < 0.1) continue;
        json o = Item(j, "Hull[" + std::to_string(i) + "]", "", true);
        o["pos"] = {Round(o["pos"][0].get<double>() - mid.x), Round(o["pos"][1].get<double>() - mid.y),
                    Round(o["pos"][2].get<double>() - mid.z)};
        g["children"].push_back(o);
      }
    return g;
  }

  // Names have to be unique among siblings, not across the scene, so each area can have its own
  // "Floor". The slash is refused because it joins names into paths such as "Station/Hall/Floor",
  // which would become ambiguous.
  void CheckUniqueNames(const json& list, const std::string& path) {
    std::set<std::string> seen;
    for (auto& o : list) {
      std::string n = o["name"].get<std::string>();
      if (n.empty() || n.find('/') != std::string::npos) throw Bad("object name \"" + n + "\" under \"" + path + "\" is not a plain name");
      if (!seen.insert(n).second) throw Bad("two objects named \"" + n + "\" under \"" + (path.empty() ? "(top)" : path) + "\"");
      if (o.contains("children")) CheckUniqueNames(o["children"], path.empty() ? n : path + "/" + n);
    }
  }
};

}  // namespace

bool Generate(const std::string& stationText, Output& out, std::string& error, bool withPictures) {
  json src;
  try {
    src = json::parse(stationText, nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    error = std::string("station description is not valid JSON: ") + e.what();
    return false;
  }
  try {
    Generator g(src);
    out.pictures.clear();
    json scene = g.Run(withPictures ? &out.pictures : nullptr);
    if (withPictures)
      for (auto& m : mats::MakeAll()) out.pictures.push_back({mats::Path(m.name) + ".png", m.w, m.h, std::move(m.rgba)});
    std::string text =
        "{\"note\": \"Generated by tools/gen_room from assets/room/station.json; edit that file, not this one.\",\n"
        " \"objects\": [\n";
    const json& objs = scene["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
      text += "  ";
      Write(objs[i], text, 2, 5);
      text += i + 1 < objs.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    out.roomJson = text;
    return true;
  } catch (const Bad& e) {
    error = e.what();
    return false;
  } catch (const json::exception& e) {
    error = std::string("station description: ") + e.what();
    return false;
  }
}

}  // namespace genroom
