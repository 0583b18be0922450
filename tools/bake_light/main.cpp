// bake_light: computes the station's light once, into light maps for every box of the room.
//
//   bake_light --assets DIR                writes DIR/light/station.bin and page*.png
//   bake_light --assets DIR --check        exit 1 when the bake is older than the scene
//   bake_light --assets DIR --out DIR --threads N
//   bake_light --assets DIR --if-changed RECORD   bakes only when the inputs' bytes or the
//                                                 baker differ from those RECORD names
//
// The build runs it over build/assets with --if-changed (tools/CMakeLists.txt): a
// generator that rewrites the scene files with the same bytes costs no bake. It links the
// engine only: the game's behaviours are not its inputs (their fields are skipped, the
// geometry and lights are the scene's own).
//
// Light at a texel: each lamp and the sun with soft shadows (a few rays to points spread
// over the lamp), then a hemisphere of rays for the ambient light with its occlusion in
// corners and under furniture and one bounce of the direct light off what the rays hit.
// The area's ambient comes from "ambient" of its entry in assets/room/station.json, else
// from the camera. Every texel draws its own random numbers from its place, so the result
// does not depend on the threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/image_file.h"
#include "platform/light_bake.h"
#include "platform/scene_loader.h"

using namespace lr;
using nlohmann::json;

namespace {

constexpr float kDensity = 6.0f;     // texels per unit
constexpr int kMaxTexels = 128;      // per face side
constexpr int kPage = 2048;      // the largest page
constexpr int kHemisphere = 32;      // ambient and bounce rays per texel
constexpr int kShadowRays = 5;       // per light
constexpr float kAoRange = 0.45f;    // nearer hits darken the ambient light
constexpr float kBounceRange = 8.0f;
constexpr float kLampRadius = 0.18f;
constexpr float kSunSpread = 0.035f;  // radians

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool WriteAll(const std::string& path, const std::string& data) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(data.data(), std::streamsize(data.size()));
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float Unit() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) * (1.0f / 16777216.0f);
  }
};

// ------------------------------------------------------------------ what blocks light

struct Occluder {
  enum Kind { Box, Sphere } kind = Box;
  mat4 inv{1.0f};      // world to unit box
  vec3 centre{0};      // sphere
  float radius = 0;
  vec3 lo{0}, hi{0};   // world bounds
  int entry = -1;      // the baked box it is, for the bounce
  vec3 albedo{0.5f};
};

struct Node {
  vec3 lo, hi;
  int left = -1, right = -1, first = 0, count = 0;
};

struct Hit {
  float t = 1e30f;
  int occ = -1;
};

class Bvh {
 public:
  std::vector<Occluder> occ;
  void Build() {
    idx_.resize(occ.size());
    for (size_t i = 0; i < occ.size(); ++i) idx_[i] = int(i);
    nodes_.clear();
    nodes_.reserve(occ.size() * 2);
    if (!occ.empty()) Split(0, int(occ.size()));
  }
  // Nearest hit up to tMax; any hit when `any`.
  bool Trace(vec3 o, vec3 d, float tMax, bool any, Hit* hit) const {
    if (nodes_.empty()) return false;
    vec3 inv(1.0f / (std::fabs(d.x) > 1e-9f ? d.x : 1e-9f), 1.0f / (std::fabs(d.y) > 1e-9f ? d.y : 1e-9f),
             1.0f / (std::fabs(d.z) > 1e-9f ? d.z : 1e-9f));
    int stack[64], sp = 0;
    stack[sp++] = 0;
    bool found = false;
    float best = tMax;
    while (sp) {
      const Node& n = nodes_[size_t(stack[--sp])];
      if (!SlabHit(n.lo, n.hi, o, inv, best)) continue;
      if (n.left < 0) {
        for (int k = n.first; k < n.first + n.count; ++k) {
          float t;
          if (Intersect(occ[size_t(idx_[size_t(k)])], o, d, best, &t)) {
            found = true;
            best = t;
            if (hit) hit->t = t, hit->occ = idx_[size_t(k)];
            if (any) return true;
          }
        }
      } else if (sp < 62) {
        stack[sp++] = n.left;
        stack[sp++] = n.right;
      }
    }
    return found;
  }

 private:
  std::vector<Node> nodes_;
  std::vector<int> idx_;

  static bool SlabHit(vec3 lo, vec3 hi, vec3 o, vec3 inv, float tMax) {
    float t0 = 0, t1 = tMax;
    for (int a = 0; a < 3; ++a) {
      float ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    return true;
  }

  // A ray that starts inside a box passes out of it: texels buried in a neighbour are
  // never seen, and texels on a contact line are not darkened by the box they touch.
  static bool Intersect(const Occluder& c, vec3 o, vec3 d, float tMax, float* t) {
    if (c.kind == Occluder::Sphere) {
      vec3 oc = o - c.centre;
      float b = glm::dot(oc, d), cc = glm::dot(oc, oc) - c.radius * c.radius;
      if (cc < 0) return false;
      float disc = b * b - cc;
      if (disc < 0) return false;
      float tt = -b - std::sqrt(disc);
      if (tt <= 0 || tt >= tMax) return false;
      *t = tt;
      return true;
    }
    vec3 lo = vec3(c.inv * vec4(o, 1)), ld = vec3(c.inv * vec4(d, 0));
    float t0 = -1e30f, t1 = 1e30f;
    for (int a = 0; a < 3; ++a) {
      if (std::fabs(ld[a]) < 1e-12f) {
        if (lo[a] < -0.5f || lo[a] > 0.5f) return false;
        continue;
      }
      float ta = (-0.5f - lo[a]) / ld[a], tb = (0.5f - lo[a]) / ld[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    if (t0 <= 1e-5f || t0 >= tMax) return false;
    *t = t0;
    return true;
  }

  int Split(int first, int count) {
    Node n;
    n.lo = vec3(1e30f), n.hi = vec3(-1e30f);
    vec3 clo(1e30f), chi(-1e30f);
    for (int k = first; k < first + count; ++k) {
      const Occluder& c = occ[size_t(idx_[size_t(k)])];
      n.lo = glm::min(n.lo, c.lo), n.hi = glm::max(n.hi, c.hi);
      vec3 m = (c.lo + c.hi) * 0.5f;
      clo = glm::min(clo, m), chi = glm::max(chi, m);
    }
    int me = int(nodes_.size());
    nodes_.push_back(n);
    if (count <= 4) {
      nodes_[size_t(me)].first = first, nodes_[size_t(me)].count = count;
      return me;
    }
    vec3 ext = chi - clo;
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
    int mid = first + count / 2;
    std::nth_element(idx_.begin() + first, idx_.begin() + mid, idx_.begin() + first + count, [&](int a, int b) {
      const Occluder &p = occ[size_t(a)], &q = occ[size_t(b)];
      float pa = p.lo[axis] + p.hi[axis], qa = q.lo[axis] + q.hi[axis];
      return pa != qa ? pa < qa : a < b;
    });
    int l = Split(first, mid - first);
    int r = Split(mid, first + count - mid);
    nodes_[size_t(me)].left = l, nodes_[size_t(me)].right = r;
    return me;
  }
};

// ------------------------------------------------------------------ what is baked

struct Face {
  int w = 2, h = 2;
  size_t offset = 0;  // into the texel arrays
};

struct Entry {
  GameObject* obj = nullptr;
  std::string path;
  mat4 m{1.0f};       // unit box to world
  glm::mat3 nm{1.0f}; // normals
  vec3 albedo{1};
  Face face[bake::kFaces];
  bake::BoxEntry out;
};

struct LightSrc {
  bool directional = false;
  vec3 pos{0}, dir{0, -1, 0}, color{1};
  float range = 6;
};

struct AreaBox {
  vec3 lo, hi, ambient;
};

vec3 UnitPoint(int f, float s, float t) {
  int a, b, c;
  bake::FaceAxes(f, &a, &b, &c);
  vec3 p(0);
  p[a] = (f % 2) ? 0.5f : -0.5f;
  p[b] = s - 0.5f;
  p[c] = t - 0.5f;
  return p;
}

vec3 UnitNormal(int f) {
  vec3 n(0);
  n[f / 2] = (f % 2) ? 1.0f : -1.0f;
  return n;
}

// Cosine-weighted direction around n.
vec3 Hemisphere(vec3 n, float u1, float u2) {
  float r = std::sqrt(u1), phi = 6.2831853f * u2;
  float x = r * std::cos(phi), y = r * std::sin(phi), z = std::sqrt(std::max(0.0f, 1 - u1));
  vec3 t = std::fabs(n.y) < 0.9f ? glm::normalize(glm::cross(n, vec3(0, 1, 0))) : glm::normalize(glm::cross(n, vec3(1, 0, 0)));
  vec3 b = glm::cross(n, t);
  return glm::normalize(t * x + b * y + n * z);
}

template <class Fn>
void Parallel(int threads, size_t n, Fn fn) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([&] {
      for (size_t k; (k = next.fetch_add(1)) < n;) fn(k);
    });
  for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, out, index = "index.json";
  int threads = 2;
  bool check = false;
  std::string record;  // --if-changed
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bake_light: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--assets") assets = next();
    else if (a == "--out") out = next();
    else if (a == "--index") index = next();
    else if (a == "--threads") threads = std::max(1, std::atoi(next().c_str()));
    else if (a == "--check") check = true;
    else if (a == "--if-changed") record = next();
    else {
      std::fprintf(stderr, "usage: bake_light [--check] [--assets DIR] [--out DIR] [--index FILE] [--threads N] [--if-changed RECORD]\n");
      return 2;
    }
  }
  if (assets.empty()) {
    std::fprintf(stderr, "usage: bake_light --assets DIR [--check] [--out DIR] [--index FILE] [--threads N]\n");
    return 2;
  }
  if (out.empty()) out = assets;

  // The scene files of the index that hold geometry (the interface files hold none).
  std::string indexText;
  if (!ReadAll(assets + "/scene/" + index, indexText)) {
    std::fprintf(stderr, "bake_light: cannot read %s/scene/%s\n", assets.c_str(), index.c_str());
    return 1;
  }
  json ix = json::parse(indexText, nullptr, false);
  if (!ix.is_object() || !ix.contains("files")) {
    std::fprintf(stderr, "bake_light: %s/scene/%s: expected {\"files\": [...]}\n", assets.c_str(), index.c_str());
    return 1;
  }
  Scene scene;
  LoadErrors errs;
  std::vector<std::string> files;
  for (auto& f : ix["files"]) {
    std::string name = f.get<std::string>();
    size_t roots = scene.Roots().size();
    LoadSceneFile(scene, assets + "/scene/" + name, errs);
    bool geometry = false;
    for (size_t r = roots; r < scene.Roots().size(); ++r)
      scene.ForEach([&](GameObject* g) {
        if (g->renderer && !g->rect) {
          for (GameObject* q = g; q; q = q->parent)
            if (q == scene.Roots()[r]) geometry = true;
        }
      });
    if (geometry) files.push_back("scene/" + name);
  }
  ResolveReferences(scene, errs);
  files.push_back("room/station.json");  // the areas' ambient light
  std::vector<std::string> paths;
  for (auto& f : files) paths.push_back(assets + "/" + f);
  uint64_t inputs = bake::HashFiles(paths);

  if (check) {
    std::string old;
    bake::Bake b;
    if (!ReadAll(out + "/" + bake::TablePath(), old) || !bake::Decode(old, b, nullptr) || b.inputs != inputs) {
      std::fprintf(stderr, "bake_light: %s/%s is out of date\n", out.c_str(), bake::TablePath().c_str());
      return 1;
    }
    return 0;
  }

  // The baker's own bytes stand for its code: a rebuilt baker bakes again.
  std::string self;
  uint64_t selfHash = 1469598103934665603ull;
  bool selfRead = ReadAll("/proc/self/exe", self) && !self.empty();
  for (unsigned char ch : self) selfHash = (selfHash ^ ch) * 1099511628211ull;
  std::string recorded = std::to_string(inputs) + " " + std::to_string(selfHash) + "\n";
  if (!record.empty() && selfRead) {
    std::string old, table;
    bake::Bake b;
    bool pagesThere = ReadAll(out + "/" + bake::TablePath(), table) && bake::Decode(table, b, nullptr);
    for (int i = 0; pagesThere && i < b.pages; ++i) pagesThere = std::ifstream(out + "/" + bake::PagePath(i) + ".png").good();
    if (pagesThere && b.inputs == inputs && ReadAll(record, old) && old == recorded) {
      std::printf("bake_light: %s is up to date\n", (out + "/light").c_str());
      return 0;
    }
  }

  // Areas and their ambient light.
  vec3 camAmbient(0.32f, 0.33f, 0.38f);
  scene.ForEach([&](GameObject* g) {
    if (auto* c = g->Get<Camera>()) camAmbient = c->ambient;
  });
  std::vector<AreaBox> areas;
  {
    std::string st;
    ReadAll(assets + "/room/station.json", st);
    json sj = json::parse(st, nullptr, false, true);
    if (sj.is_object() && sj.contains("areas"))
      for (auto& a : sj["areas"]) {
        AreaBox b;
        b.lo = {a["x"][0].get<float>(), a["y"][0].get<float>(), a["z"][0].get<float>()};
        b.hi = {a["x"][1].get<float>(), a["y"][1].get<float>(), a["z"][1].get<float>()};
        b.ambient = camAmbient;
        if (a.contains("ambient") && a["ambient"].is_array() && a["ambient"].size() == 3)
          b.ambient = {a["ambient"][0].get<float>(), a["ambient"][1].get<float>(), a["ambient"][2].get<float>()};
        areas.push_back(b);
      }
  }
  auto ambientAt = [&](vec3 p) {
    for (auto& a : areas)
      if (p.x >= a.lo.x - 0.05f && p.x <= a.hi.x + 0.05f && p.y >= a.lo.y - 0.05f && p.y <= a.hi.y + 0.05f &&
          p.z >= a.lo.z - 0.05f && p.z <= a.hi.z + 0.05f)
        return a.ambient;
    return camAmbient;
  };

  // Boxes to bake (unique paths), occluders and lights.
  std::vector<Entry> entries;
  std::map<std::string, int> seen;
  scene.ForEach([&](GameObject* g) {
    if (g->rect || !g->renderer || g->renderer->prim != Prim::Box || g->renderer->material.unlit) return;
    ++seen[g->Path()];
  });
  Bvh bvh;
  std::vector<LightSrc> lights;
  scene.ForEach([&](GameObject* g) {
    if (g->rect) return;
    bool active = g->activeInHierarchy();
    if (g->light && active) {
      LightSrc l;
      mat4 w = g->WorldMatrix();
      l.directional = g->light->kind == Light::Directional;
      l.pos = vec3(w[3]);
      l.dir = glm::normalize(vec3(w * vec4(0, 0, 1, 0)));
      l.color = g->light->color * g->light->intensity;
      l.range = g->light->range;
      lights.push_back(l);
    }
    if (!g->renderer || !g->renderer->visible) return;
    Renderer& r = *g->renderer;
    mat4 m = g->WorldMatrix() * glm::scale(mat4(1.0f), r.size);
    int entry = -1;
    if (r.prim == Prim::Box && !r.material.unlit && seen[g->Path()] == 1) {
      Entry e;
      e.obj = g;
      e.path = g->Path();
      e.m = m;
      e.nm = glm::transpose(glm::inverse(glm::mat3(m)));
      e.albedo = vec3(r.material.color);
      for (int f = 0; f < bake::kFaces; ++f) {
        int a, b, c;
        bake::FaceAxes(f, &a, &b, &c);
        float lb = glm::length(vec3(m[b])), lc = glm::length(vec3(m[c]));
        e.face[f].w = std::clamp(int(std::ceil(lb * kDensity)) + 1, 2, kMaxTexels);
        e.face[f].h = std::clamp(int(std::ceil(lc * kDensity)) + 1, 2, kMaxTexels);
      }
      entry = int(entries.size());
      e.out.path = e.path;
      entries.push_back(e);
    }
    // Glass, lamps and the sky let light through.
    if (!active || r.material.unlit || r.material.color.a < 0.999f) return;
    if (r.prim != Prim::Box && r.prim != Prim::Cylinder && r.prim != Prim::Sphere) return;
    Occluder o;
    o.entry = entry;
    o.albedo = vec3(r.material.color);
    if (r.prim == Prim::Sphere) {
      o.kind = Occluder::Sphere;
      o.centre = vec3(m[3]);
      o.radius = 0.5f * std::max({glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))});
      if (o.radius > 40) return;  // the sky and the planets far outside
      o.lo = o.centre - vec3(o.radius), o.hi = o.centre + vec3(o.radius);
    } else {
      o.inv = glm::inverse(m);
      o.lo = vec3(1e30f), o.hi = vec3(-1e30f);
      for (int k = 0; k < 8; ++k) {
        vec3 p = vec3(m * vec4((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f, 1));
        o.lo = glm::min(o.lo, p), o.hi = glm::max(o.hi, p);
      }
    }
    bvh.occ.push_back(o);
  });
  bvh.Build();

  // Pack the faces into pages: a page per area (and one for what lies in none), as small as
  // holds it, so that the game holds the light of the rooms in view only. Within a page the
  // faces go tallest first, on shelves; an area too large for one page goes on several, and
  // a box whose faces would span two pages stays lit live.
  struct Slot {
    int e, f;
  };
  size_t texels = 0;
  // Group 0, page 0: outside every area (the hull the title shows); then the areas in order.
  std::vector<std::vector<Slot>> groups(areas.size() + 1);
  for (size_t i = 0; i < entries.size(); ++i) {
    vec3 c = vec3(entries[i].m[3]);
    size_t g = 0;
    for (size_t a = 0; a < areas.size(); ++a)
      if (glm::all(glm::greaterThanEqual(c, areas[a].lo - 0.05f)) && glm::all(glm::lessThanEqual(c, areas[a].hi + 0.05f))) {
        g = a + 1;
        break;
      }
    for (int f = 0; f < bake::kFaces; ++f) {
      groups[g].push_back({int(i), f});
      entries[i].face[f].offset = texels;
      texels += size_t(entries[i].face[f].w) * entries[i].face[f].h;
    }
  }
  std::vector<std::vector<int>> facePage(entries.size(), std::vector<int>(bake::kFaces, 0));
  std::vector<int> pageSizes;
  for (auto& slots : groups) {
    if (slots.empty()) continue;
    std::stable_sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
      return entries[size_t(a.e)].face[a.f].h > entries[size_t(b.e)].face[b.f].h;
    });
    // The smallest side whose one page holds the whole group; else pages of the largest.
    auto pagesAt = [&](int side, bool place) {
      int page = 0, x = 0, y = 0, shelf = 0;
      for (auto& s : slots) {
        Face& fc = entries[size_t(s.e)].face[s.f];
        if (x + fc.w > side) x = 0, y += shelf + 1, shelf = 0;
        if (y + fc.h > side) ++page, x = 0, y = 0, shelf = 0;
        if (place) {
          bake::FaceRect& r = entries[size_t(s.e)].out.face[s.f];
          r.x = uint16_t(x), r.y = uint16_t(y), r.w = uint16_t(fc.w), r.h = uint16_t(fc.h);
          facePage[size_t(s.e)][size_t(s.f)] = int(pageSizes.size()) + page;
        }
        x += fc.w + 1;
        shelf = std::max(shelf, fc.h);
      }
      return page + 1;
    };
    int side = kPage;
    for (int s : {128, 192, 256, 384, 512, 768, 1024, 1536})
      if (pagesAt(s, false) == 1) {
        side = s;
        break;
      }
    int n = pagesAt(side, true);
    for (int i = 0; i < n; ++i) pageSizes.push_back(side);
  }
  const int page = int(pageSizes.size()) - 1;

  std::printf("bake_light: %zu boxes, %zu occluders, %zu lights, %zu texels\n", entries.size(), bvh.occ.size(),
              lights.size(), texels);

  // Direct light.
  std::vector<vec3> direct(texels, vec3(0)), indirect(texels, vec3(0)), total(texels, vec3(0));
  auto texelPoint = [&](const Entry& e, int f, int i, int j, vec3* p, vec3* n) {
    const Face& fc = e.face[f];
    vec3 u = UnitPoint(f, float(i) / float(fc.w - 1), float(j) / float(fc.h - 1));
    *p = vec3(e.m * vec4(u, 1));
    *n = glm::normalize(e.nm * UnitNormal(f));
  };
  std::vector<Slot> work;
  for (size_t i = 0; i < entries.size(); ++i)
    for (int f = 0; f < bake::kFaces; ++f) work.push_back({int(i), f});
  Parallel(threads, work.size(), [&](size_t k) {
    const Entry& e = entries[size_t(work[k].e)];
    int f = work[k].f;
    const Face& fc = e.face[f];
    for (int j = 0; j < fc.h; ++j)
      for (int i = 0; i < fc.w; ++i) {
        vec3 p, n;
        texelPoint(e, f, i, j, &p, &n);
        vec3 o = p + n * 2e-3f;
        Rng rng(uint64_t(work[k].e) * 7919 + uint64_t(f) * 104729 + uint64_t(j) * 131 + uint64_t(i));
        vec3 sum(0);
        for (const LightSrc& l : lights) {
          if (l.directional) {
            vec3 L = -l.dir;
            float ndl = glm::dot(n, L);
            if (ndl <= 0) continue;
            int lit = 0;
            for (int s = 0; s < kShadowRays; ++s) {
              vec3 d = glm::normalize(L + vec3(rng.Unit() - 0.5f, rng.Unit() - 0.5f, rng.Unit() - 0.5f) * (2 * kSunSpread));
              if (!bvh.Trace(o, d, 500.0f, true, nullptr)) ++lit;
            }
            sum += l.color * ndl * (float(lit) / kShadowRays);
          } else {
            vec3 dv = l.pos - p;
            float dist = glm::length(dv);
            float xr = 1.0f - dist * dist / std::max(l.range * l.range, 1e-6f);
            if (xr <= 0) continue;
            vec3 L = dv / std::max(dist, 1e-4f);
            float ndl = glm::dot(n, L);
            if (ndl <= 0) continue;
            int lit = 0;
            for (int s = 0; s < kShadowRays; ++s) {
              vec3 q = l.pos + vec3(rng.Unit() - 0.5f, rng.Unit() - 0.5f, rng.Unit() - 0.5f) * (2 * kLampRadius);
              vec3 d = q - o;
              float len = glm::length(d);
              if (!bvh.Trace(o, d / len, len - 0.05f, true, nullptr)) ++lit;
            }
            sum += l.color * ndl * (xr * xr) * (float(lit) / kShadowRays);
          }
        }
        direct[fc.offset + size_t(j) * fc.w + i] = sum;
      }
  });

  // Ambient with occlusion, and one bounce.
  auto directAt = [&](const Occluder& c, vec3 hitP) -> vec3 {
    if (c.entry < 0) return vec3(0);
    const Entry& e = entries[size_t(c.entry)];
    vec3 u = vec3(glm::inverse(e.m) * vec4(hitP, 1));
    vec3 a = glm::abs(u);
    int f = a.x >= a.y && a.x >= a.z ? (u.x < 0 ? 0 : 1) : a.y >= a.z ? (u.y < 0 ? 2 : 3) : (u.z < 0 ? 4 : 5);
    int ax, b, cc;
    bake::FaceAxes(f, &ax, &b, &cc);
    const Face& fc = e.face[f];
    int i = std::clamp(int(std::lround((u[b] + 0.5f) * float(fc.w - 1))), 0, fc.w - 1);
    int j = std::clamp(int(std::lround((u[cc] + 0.5f) * float(fc.h - 1))), 0, fc.h - 1);
    return direct[fc.offset + size_t(j) * fc.w + i];
  };
  Parallel(threads, work.size(), [&](size_t k) {
    const Entry& e = entries[size_t(work[k].e)];
    int f = work[k].f;
    const Face& fc = e.face[f];
    for (int j = 0; j < fc.h; ++j)
      for (int i = 0; i < fc.w; ++i) {
        vec3 p, n;
        texelPoint(e, f, i, j, &p, &n);
        vec3 o = p + n * 2e-3f;
        Rng rng(uint64_t(work[k].e) * 15485863 + uint64_t(f) * 32452843 + uint64_t(j) * 977 + uint64_t(i) + 17);
        float open = 0;
        vec3 bounce(0);
        for (int s = 0; s < kHemisphere; ++s) {
          vec3 d = Hemisphere(n, rng.Unit(), rng.Unit());
          Hit h;
          if (bvh.Trace(o, d, kBounceRange, false, &h)) {
            open += std::min(h.t / kAoRange, 1.0f);
            const Occluder& c = bvh.occ[size_t(h.occ)];
            bounce += c.albedo * directAt(c, o + d * h.t);
          } else {
            open += 1;
          }
        }
        size_t at = fc.offset + size_t(j) * fc.w + i;
        indirect[at] = ambientAt(p) * (open / kHemisphere) + bounce * (1.0f / kHemisphere);
      }
  });

  // The rays leave grain: a box filter within each face, wider for the indirect light.
  Parallel(threads, work.size(), [&](size_t k) {
    const Entry& e = entries[size_t(work[k].e)];
    const Face& fc = e.face[work[k].f];
    auto blur = [&](const std::vector<vec3>& src, int r, int i, int j) {
      vec3 sum(0);
      int n = 0;
      for (int dj = -r; dj <= r; ++dj)
        for (int di = -r; di <= r; ++di) {
          int ii = i + di, jj = j + dj;
          if (ii < 0 || jj < 0 || ii >= fc.w || jj >= fc.h) continue;
          sum += src[fc.offset + size_t(jj) * fc.w + ii];
          ++n;
        }
      return sum / float(n);
    };
    for (int j = 0; j < fc.h; ++j)
      for (int i = 0; i < fc.w; ++i)
        total[fc.offset + size_t(j) * fc.w + i] = blur(direct, 1, i, j) + blur(indirect, 2, i, j);
  });

  // Pages.
  bake::Bake result;
  result.pageSize = kPage;
  result.inputs = inputs;
  result.files = files;
  for (auto& a : areas) result.areas.push_back({a.lo, a.hi, a.ambient});
  int pages = page + 1;
  // A box's faces must share a page (the pages are large against a box; one that spans
  // two stays lit live).
  {
    for (size_t i = 0; i < entries.size(); ++i) {
      int p0 = facePage[i][0];
      bool same = true;
      for (int f = 1; f < bake::kFaces; ++f) same = same && facePage[i][size_t(f)] == p0;
      if (!same) {
        std::fprintf(stderr, "bake_light: %s spans two pages; it is lit live\n", entries[i].path.c_str());
        continue;
      }
      entries[i].out.page = uint16_t(p0);
      result.boxes.push_back(entries[i].out);
    }
  }
  result.pages = pages;
  result.pageSizes = pageSizes;
  std::vector<std::vector<uint8_t>> px;
  for (int side : pageSizes) px.emplace_back(size_t(side) * side * 4, 0);
  for (size_t ei = 0; ei < entries.size(); ++ei) {
    const Entry& e = entries[ei];
    for (int f = 0; f < bake::kFaces; ++f) {
      const Face& fc = e.face[f];
      const bake::FaceRect& r = e.out.face[f];
      auto& img = px[size_t(facePage[ei][size_t(f)])];
      for (int j = 0; j < fc.h; ++j)
        for (int i = 0; i < fc.w; ++i) {
          vec3 c = total[fc.offset + size_t(j) * fc.w + i];
          const size_t side = size_t(pageSizes[size_t(facePage[ei][size_t(f)])]);
          uint8_t* o = &img[(size_t(r.y + j) * side + size_t(r.x + i)) * 4];
          for (int ch = 0; ch < 3; ++ch)
            o[ch] = uint8_t(std::clamp(int(std::lround(std::sqrt(std::max(c[ch], 0.0f) * 0.5f) * 255)), 0, 255));
          o[3] = 255;
        }
    }
  }
  std::string dir = out + "/light";
  std::string mk = "mkdir -p '" + dir + "'";
  if (std::system(mk.c_str()) != 0) {
    std::fprintf(stderr, "bake_light: cannot make %s\n", dir.c_str());
    return 1;
  }
  for (int i = 0; i < pages; ++i) {
    std::string png;
    EncodePng(pageSizes[size_t(i)], pageSizes[size_t(i)], 4, px[size_t(i)].data(), &png, 6);
    if (!WriteAll(out + "/" + bake::PagePath(i) + ".png", png)) {
      std::fprintf(stderr, "bake_light: cannot write page %d\n", i);
      return 1;
    }
  }
  if (!WriteAll(out + "/" + bake::TablePath(), bake::Encode(result))) {
    std::fprintf(stderr, "bake_light: cannot write %s/%s\n", out.c_str(), bake::TablePath().c_str());
    return 1;
  }
  std::printf("bake_light: wrote %d pages and %zu boxes into %s\n", pages, result.boxes.size(), dir.c_str());
  if (!record.empty() && !WriteAll(record, recorded)) {
    std::fprintf(stderr, "bake_light: cannot write %s\n", record.c_str());
    return 1;
  }
  return 0;
}
