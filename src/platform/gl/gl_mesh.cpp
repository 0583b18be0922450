#include "platform/gl/gl_mesh.h"

#include <cmath>

namespace lr::gl {
namespace {

constexpr float kPi = 3.14159265358979f;

void AddQuad(MeshData& m, vec3 c, vec3 right, vec3 up) {
  // Face centre c with half axes as a viewer in front sees them; in a left-handed world the
  // front normal is cross(up, right), so the triangles go a, c, b to face it.
  vec3 n = glm::normalize(glm::cross(up, right));
  // Indices count from the start of the whole mesh, so the size is read before the four corners
  // are added. For a second quad base is 4 and the triangles are 4, 6, 5 and 4, 7, 6.
  unsigned base = unsigned(m.positions.size());
  m.positions.insert(m.positions.end(), {c - right - up, c + right - up, c + right + up, c - right + up});
  m.normals.insert(m.normals.end(), {n, n, n, n});
  m.uvs.insert(m.uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
  m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // The right axes are chosen so that cross(up, right) points out of the box: here up +y and right
  // +x give -z.
  AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0});
  AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0});
  AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0});
  AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0});
  AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h});
  AddQuad(m, {0, -h, 0}, {-h, 0, 0}, {0, 0, h});
  return m;
}

}  // namespace

MeshData MakeCylinderMesh(int seg) {
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  // Side: ring of vertices at the bottom and top.
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * i / seg;
    vec3 n(std::cos(a), 0, std::sin(a));
    m.positions.push_back({r * n.x, -h, r * n.z});
    m.positions.push_back({r * n.x, h, r * n.z});
    m.normals.push_back(n);
    m.normals.push_back(n);
    float u = float(i) / seg;
    m.uvs.push_back({u, 0});
    m.uvs.push_back({u, 1});
  }
  for (int i = 0; i < seg; ++i) {
    unsigned b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // Angle grows from +x toward +z; outward winding goes b0, t0, b1.
    m.indices.insert(m.indices.end(), {b0, t0, b1, b1, t0, t1});
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? h : -h;
    vec3 n(0, cap ? 1.0f : -1.0f, 0);
    unsigned centre = unsigned(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i <= seg; ++i) {
      float a = 2 * kPi * i / seg;
      float c = std::cos(a), s = std::sin(a);
      m.positions.push_back({r * c, y, r * s});
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < seg; ++i) {
      unsigned a = centre + 1 + i, b = a + 1;
      if (cap)
        m.indices.insert(m.indices.end(), {centre, b, a});
      else
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
  return m;
}

MeshData MakeSphereMesh(int seg, int rings) {
  MeshData m;
  const float r = 0.5f;
  for (int j = 0; j <= rings; ++j) {
    float v = float(j) / rings;  // 0 bottom, 1 top
    float phi = kPi * (v - 0.5f);
    for (int i = 0; i <= seg; ++i) {
      float u = float(i) / seg;
      float a = 2 * kPi * u;
      vec3 n(std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a));
      m.positions.push_back(n * r);
      m.normals.push_back(n);
      m.uvs.push_back({u, v});
    }
  }
  const unsigned row = seg + 1;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      unsigned b0 = j * row + i, b1 = b0 + 1, t0 = b0 + row, t1 = t0 + 1;
      // Same orientation as the cylinder side: b0, t0, b1 faces outward.
      if (j != 0) m.indices.insert(m.indices.end(), {b0, t0, b1});
      if (j != rings - 1) m.indices.insert(m.indices.end(), {b1, t0, t1});
    }
  return m;
}

namespace {

MeshData Sphere() { return MakeSphereMesh(32, 16); }

MeshData Plane() {
  MeshData m;
  AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});  // faces +y; u along +x, v along +z
  return m;
}

}  // namespace

MeshData MakePrimMesh(Prim prim) {
  switch (prim) {
    case Prim::Box: return Box();
    case Prim::Cylinder: return MakeCylinderMesh(32);
    case Prim::Sphere: return Sphere();
    case Prim::Plane: return Plane();
    default: return {};
  }
}

bool PrepareMesh(const MeshData& in, MeshData& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const size_t n = in.positions.size();
  if (n == 0) return fail("mesh has no vertices");
  if (!in.normals.empty() && in.normals.size() != n) return fail("mesh normals do not match its vertices");
  if (!in.uvs.empty() && in.uvs.size() != n) return fail("mesh UVs do not match its vertices");
  out.positions = in.positions;
  if (in.indices.empty()) {
    if (n % 3 != 0) return fail("mesh without indices needs a multiple of 3 vertices");
    out.indices.resize(n);
    for (size_t i = 0; i < n; ++i) out.indices[i] = unsigned(i);
  } else {
    if (in.indices.size() % 3 != 0) return fail("mesh index count is not a multiple of 3");
    for (unsigned i : in.indices)
      if (i >= n) return fail("mesh index " + std::to_string(i) + " out of range (" + std::to_string(n) + " vertices)");
    out.indices = in.indices;
  }
  out.uvs = in.uvs.empty() ? std::vector<vec2>(n, vec2(0)) : in.uvs;
  if (!in.uvs2.empty() && in.uvs2.size() != n) return fail("mesh light-map UVs do not match its vertices");
  out.uvs2 = in.uvs2;
  if (!in.normals.empty()) {
    out.normals = in.normals;
  } else {
    // Area-weighted smooth normals from the front sides of the triangles.
    out.normals.assign(n, vec3(0));
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
      unsigned a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
      vec3 fn = glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
      out.normals[a] += fn;
      out.normals[b] += fn;
      out.normals[c] += fn;
    }
    for (auto& nn : out.normals) {
      float l = glm::length(nn);
      nn = l > 1e-12f ? nn / l : vec3(0, 1, 0);
    }
  }
  return true;
}

}  // namespace lr::gl
