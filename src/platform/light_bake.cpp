#include "platform/light_bake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/json_text.h"

namespace lr::bake {
namespace {

constexpr char kMagic[8] = {'L', 'R', 'L', 'I', 'G', 'H', 'T', '3'};
constexpr char kMagicOneSize[8] = {'L', 'R', 'L', 'I', 'G', 'H', 'T', '2'};  // every page of pageSize

struct Writer {
  std::string s;
  void U16(uint16_t v) { s.push_back(char(v & 0xff)), s.push_back(char(v >> 8)); }
  void U32(uint32_t v) { U16(uint16_t(v & 0xffff)), U16(uint16_t(v >> 16)); }
  void U64(uint64_t v) { U32(uint32_t(v)), U32(uint32_t(v >> 32)); }
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void Str(const std::string& t) {
    U16(uint16_t(t.size()));
    s += t;
  }
};

struct Reader {
  const std::string& s;
  size_t at = 0;
  bool bad = false;
  bool Need(size_t n) {
    if (at + n > s.size()) bad = true;
    return !bad;
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
    at += 2;
    return v;
  }
  uint32_t U32() {
    uint32_t lo = U16();
    return lo | uint32_t(U16()) << 16;
  }
  uint64_t U64() {
    uint64_t lo = U32();
    return lo | uint64_t(U32()) << 32;
  }
  float F32() {
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  std::string Str() {
    size_t n = U16();
    if (!Need(n)) return {};
    std::string t = s.substr(at, n);
    at += n;
    return t;
  }
};

std::shared_ptr<const Bake>& Current() {
  static std::shared_ptr<const Bake> b;
  return b;
}

}  // namespace

int FaceOf(vec3 n) {
  vec3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z) return n.x < 0 ? 0 : 1;
  if (a.y >= a.z) return n.y < 0 ? 2 : 3;
  return n.z < 0 ? 4 : 5;
}

void FaceAxes(int f, int* a, int* b, int* c) {
  *a = f / 2;
  *b = *a == 0 ? 2 : 0;
  *c = *a == 1 ? 2 : 1;
}

vec2 FaceUv(const FaceRect& r, int f, vec3 p, int pageSize) {
  int a, b, c;
  FaceAxes(f, &a, &b, &c);
  float s = std::clamp(p[b] + 0.5f, 0.0f, 1.0f), t = std::clamp(p[c] + 0.5f, 0.0f, 1.0f);
  float x = r.x + 0.5f + s * float(r.w - 1), y = r.y + 0.5f + t * float(r.h - 1);
  return {x / float(pageSize), y / float(pageSize)};
}

std::string Encode(const Bake& b) {
  Writer w;
  w.s.append(kMagic, 8);
  w.U32(uint32_t(b.pageSize));
  w.U32(uint32_t(b.pages));
  for (int i = 0; i < b.pages; ++i) w.U32(uint32_t(b.PageSize(i)));
  w.U64(b.inputs);
  w.U32(uint32_t(b.files.size()));
  for (auto& f : b.files) w.Str(f);
  w.U32(uint32_t(b.areas.size()));
  for (auto& a : b.areas)
    for (float v : {a.lo.x, a.lo.y, a.lo.z, a.hi.x, a.hi.y, a.hi.z, a.ambient.x, a.ambient.y, a.ambient.z}) w.F32(v);
  w.U32(uint32_t(b.boxes.size()));
  for (auto& e : b.boxes) {
    w.Str(e.path);
    w.U16(e.page);
    for (auto& r : e.face) w.U16(r.x), w.U16(r.y), w.U16(r.w), w.U16(r.h);
  }
  return w.s;
}

bool Decode(const std::string& bytes, Bake& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  const bool sized = bytes.size() >= 8 && std::memcmp(bytes.data(), kMagic, 8) == 0;
  if (!sized && (bytes.size() < 8 || std::memcmp(bytes.data(), kMagicOneSize, 8) != 0))
    return fail("not a light bake (bad header)");
  Reader r{bytes, 8};
  Bake b;
  b.pageSize = int(r.U32());
  b.pages = int(r.U32());
  if (b.pageSize <= 0 || b.pageSize > 8192 || b.pages < 0 || b.pages > 64) return fail("bad page size or count");
  if (sized)
    for (int i = 0; i < b.pages && !r.bad; ++i) {
      b.pageSizes.push_back(int(r.U32()));
      if (b.pageSizes.back() <= 0 || b.pageSizes.back() > 8192) return fail("bad page size or count");
    }
  b.inputs = r.U64();
  uint32_t nf = r.U32();
  if (r.bad || nf > 1000) return fail("damaged file list");
  for (uint32_t i = 0; i < nf && !r.bad; ++i) b.files.push_back(r.Str());
  uint32_t na = r.U32();
  if (r.bad || na > 10000) return fail("damaged area table");
  for (uint32_t i = 0; i < na && !r.bad; ++i) {
    AreaLight a;
    a.lo = {r.F32(), r.F32(), r.F32()};
    a.hi = {r.F32(), r.F32(), r.F32()};
    a.ambient = {r.F32(), r.F32(), r.F32()};
    b.areas.push_back(a);
  }
  uint32_t nb = r.U32();
  if (r.bad || nb > 1000000) return fail("damaged box table");
  b.boxes.reserve(nb);
  for (uint32_t i = 0; i < nb && !r.bad; ++i) {
    BoxEntry e;
    e.path = r.Str();
    e.page = r.U16();
    for (auto& f : e.face) {
      f.x = r.U16(), f.y = r.U16(), f.w = r.U16(), f.h = r.U16();
    }
    if (e.page >= b.pages) return fail("a box names a page that is not there");
    for (auto& f : e.face)
      if (f.w < 2 || f.h < 2 || f.x + f.w > b.PageSize(e.page) || f.y + f.h > b.PageSize(e.page))
        return fail("a face lies outside its page");
    b.boxes.push_back(std::move(e));
  }
  if (r.bad) return fail("the file is cut short");
  out = std::move(b);
  return true;
}

uint64_t HashFiles(const std::vector<std::string>& paths) {
  uint64_t h = 1469598103934665603ull;
  for (auto& p : paths) {
    // Only regular files: a FIFO among the scene files must not hang the start.
    for (unsigned char ch : Device::ReadFile(p).value_or("")) h = (h ^ ch) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;  // file boundary
  }
  return h;
}

int Apply(Scene& scene, const Bake& b, std::vector<std::string>* warnings, bool onlyUnlit) {
  std::map<std::string, GameObject*> byPath;
  std::map<std::string, int> seen;
  scene.ForEach([&](GameObject* g) {
    if (!g->renderer || g->renderer->prim != Prim::Box || g->rect) return;
    std::string p = g->Path();
    if (++seen[p] == 1) byPath[p] = g;
    else byPath.erase(p);
  });
  // One unit box, shared by the entries: positions, normals and face UVs.
  static const MeshData unit = [] {
    MeshData m;
    const float h = 0.5f;
    auto quad = [&](vec3 c, vec3 right, vec3 up) {
      vec3 n = glm::normalize(glm::cross(up, right));
      unsigned base = unsigned(m.positions.size());
      m.positions.insert(m.positions.end(), {c - right - up, c + right - up, c + right + up, c - right + up});
      m.normals.insert(m.normals.end(), {n, n, n, n});
      m.uvs.insert(m.uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
      m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    quad({0, 0, -h}, {h, 0, 0}, {0, h, 0});
    quad({0, 0, h}, {-h, 0, 0}, {0, h, 0});
    quad({-h, 0, 0}, {0, 0, -h}, {0, h, 0});
    quad({h, 0, 0}, {0, 0, h}, {0, h, 0});
    quad({0, h, 0}, {h, 0, 0}, {0, 0, h});
    quad({0, -h, 0}, {-h, 0, 0}, {0, 0, h});
    return m;
  }();
  int applied = 0, missing = 0;
  for (const BoxEntry& e : b.boxes) {
    auto it = byPath.find(e.path);
    if (it == byPath.end()) {
      ++missing;
      continue;
    }
    Renderer& r = *it->second->renderer;
    if (r.material.unlit || (onlyUnlit && r.lightMesh)) continue;
    auto m = std::make_shared<MeshData>(unit);
    m->uvs2.resize(m->positions.size());
    // A tiled material is laid out in metres of the box's own frame, offset by where the box
    // stands, so that the seams of neighbouring wall pieces run on.
    const float tile = r.material.tile;
    vec3 at = glm::inverse(it->second->WorldRotation()) * it->second->WorldPosition();
    if (tile > 0) at -= glm::floor(at / tile) * tile;  // small coordinates keep their precision
    for (size_t i = 0; i < m->positions.size(); ++i) {
      int f = FaceOf(m->normals[i]);
      m->uvs2[i] = FaceUv(e.face[f], f, m->positions[i], b.PageSize(e.page));
      if (tile > 0) {
        int a, u, v;
        FaceAxes(f, &a, &u, &v);
        vec3 q = m->positions[i] * r.size + at;
        m->uvs[i] = vec2(q[u], q[v]) / tile;
      }
    }
    r.lightMesh = m;
    r.lightMap = PagePath(e.page);
    ++applied;
  }
  if (missing && warnings)
    warnings->push_back(std::to_string(missing) + " baked boxes are not in the scene (bake again: build/tools/bake_light)");
  return applied;
}

int ApplyLoaded(Scene& scene, const std::string& assetsDir, bool more) {
  const std::shared_ptr<const Bake> b = Current();
  if (!b) return 0;
  std::vector<std::string> warnings;
  const int n = Apply(scene, *b, more ? nullptr : &warnings, true);
  if (!more) {
    std::vector<std::string> sceneFiles;
    for (auto& name : b->files) sceneFiles.push_back(assetsDir + "/" + name);
    if (HashFiles(sceneFiles) != b->inputs)
      warnings.insert(warnings.begin(), "the scene changed since the light was baked (bake again: build/tools/bake_light)");
  }
  for (auto& w : warnings) std::fprintf(stderr, "lockroom: %s: %s\n", (assetsDir + "/" + TablePath()).c_str(), w.c_str());
  return n;
}

int ApplyFromAssets(Scene& scene, const std::string& assetsDir, const std::string& indexFile, bool more) {
  Current().reset();
  std::string path = assetsDir + "/" + TablePath();
  auto table = Device::ReadFile(path);
  if (!table) return 0;
  auto b = std::make_shared<Bake>();
  std::string why;
  if (!Decode(*table, *b, &why)) {
    std::fprintf(stderr, "lockroom: %s: %s; the room is lit live instead\n", path.c_str(), why.c_str());
    return 0;
  }
  {
    nlohmann::json j;
    jsontext::ReadFile(assetsDir + "/scene/" + indexFile, &j, nullptr);
    std::vector<std::string> listed;
    if (j.is_object() && j.contains("files") && j["files"].is_array())
      for (auto& x : j["files"])
        if (x.is_string()) listed.push_back(x.get<std::string>());
    for (auto& name : b->files)
      if (name.rfind("scene/", 0) == 0 && std::find(listed.begin(), listed.end(), name.substr(6)) == listed.end())
        return 0;  // baked for other scenes
  }
  Current() = b;
  return ApplyLoaded(scene, assetsDir, more);
}

vec3 AmbientAt(const Bake& b, vec3 p, vec3 fallback) {
  for (auto& a : b.areas)
    if (p.x >= a.lo.x && p.x <= a.hi.x && p.y >= a.lo.y && p.y <= a.hi.y && p.z >= a.lo.z && p.z <= a.hi.z)
      return a.ambient;
  return fallback;
}

const Bake* Loaded() { return Current().get(); }

}  // namespace lr::bake
