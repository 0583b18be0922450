#pragma once
// Baked light: the light maps that tools/bake_light computes for the room's boxes, and how
// the game hangs them on its objects. A box's six faces each own a rectangle of texels in
// one of the pages; the texel centres on a rectangle's rim lie on the face's edges, so
// bilinear filtering never reads a neighbour's texels. Texels hold sqrt(light / 2).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

namespace lr::bake {

constexpr int kFaces = 6;  // -x, +x, -y, +y, -z, +z

struct FaceRect {
  uint16_t x = 0, y = 0, w = 0, h = 0;  // texels; w, h >= 2
};

struct BoxEntry {
  std::string path;  // object path from its root
  uint16_t page = 0;
  FaceRect face[kFaces];
};

struct AreaLight {
  vec3 lo{0, 0, 0}, hi{0, 0, 0};
  vec3 ambient{0, 0, 0};  // for the objects that move, which take live light
};

struct Bake {
  int pageSize = 1024;              // of every page not in pageSizes
  int pages = 0;
  std::vector<int> pageSizes;       // each page's side, when they differ (a page per area)
  int PageSize(int page) const {
    return page >= 0 && size_t(page) < pageSizes.size() ? pageSizes[size_t(page)] : pageSize;
  }
  std::vector<std::string> files;  // what it was baked from, relative to the assets folder
  uint64_t inputs = 0;             // and the hash of their bytes
  std::vector<BoxEntry> boxes;
  std::vector<AreaLight> areas;
};

// The face a unit-box vertex belongs to, from its normal.
int FaceOf(vec3 normal);
// For face f: the axis through it and the two axes across it (u along b, v along c).
void FaceAxes(int f, int* a, int* b, int* c);
// Light-map coordinate of a point on face f of the unit box (coordinates -0.5..0.5).
vec2 FaceUv(const FaceRect& r, int f, vec3 unitPos, int pageSize);

std::string Encode(const Bake& b);
bool Decode(const std::string& bytes, Bake& out, std::string* error);

// FNV-1a over the files' bytes, in order; what the bake records and the game compares.
uint64_t HashFiles(const std::vector<std::string>& paths);

// Resource paths of the bake's parts.
inline std::string TablePath() { return "light/station.bin"; }
inline std::string PagePath(int i) { return "light/page" + std::to_string(i); }

// Hangs the light maps on the scene's boxes (by path; a path used twice is skipped), with
// `onlyUnlit` only on those that have none yet (files loaded since). Returns how many boxes
// took one; problems (a missing object) go to warnings.
int Apply(Scene& scene, const Bake& b, std::vector<std::string>* warnings, bool onlyUnlit = false);
// Reads <assets>/light/station.bin when it is there and the scene index holds every file it
// was baked from, and applies it; quiet when there is none or it is for other scenes. With
// `more` (scene files still to come) the checks wait for ApplyLoaded(..., false).
int ApplyFromAssets(Scene& scene, const std::string& assetsDir, const std::string& indexFile, bool more = false);
// Applies the bake of ApplyFromAssets to what has loaded since; the last time (`more` false)
// it warns of a bake older than its scene files or of boxes it did not find.
int ApplyLoaded(Scene& scene, const std::string& assetsDir, bool more);
// The bake applied last, if any (its area ambients light the objects that move).
const Bake* Loaded();

// The area ambient at a point, or `fallback` outside every area.
vec3 AmbientAt(const Bake& b, vec3 p, vec3 fallback);

}  // namespace lr::bake
