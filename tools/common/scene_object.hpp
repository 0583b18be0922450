// The scene-object builder the room's generators share: an object under construction with
// its shape, picture, collider and behaviours, written out as the scene file's JSON.
// Conventions of the room: left-handed, y up, yaw 0 looks to +z; a plane faces +y, its
// picture's top toward local +z.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sceneobj {

using J = nlohmann::ordered_json;

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline J Arr(V3 v) {
  auto r = [](double a) { return std::round(a * 100000.0) / 100000.0; };
  return J::array({r(v.x), r(v.y), r(v.z)});
}

// A scene object under construction.
struct O {
  J j;
  explicit O(const std::string& name) { j["name"] = name; }
  O& pos(V3 p) { j["pos"] = Arr(p); return *this; }
  O& rot(V3 r) { j["rot"] = Arr(r); return *this; }
  O& off() { j["active"] = false; return *this; }
  O& note(const std::string& n) { j["note"] = n; return *this; }
  O& shape(const char* s, V3 size, const std::string& color) {
    j["shape"] = s;
    j["size"] = Arr(size);
    j["color"] = color;
    return *this;
  }
  O& box(V3 size, const std::string& color) { return shape("box", size, color); }
  O& cyl(double d, double h, const std::string& color) { return shape("cylinder", {d, h, d}, color); }
  O& sphere(double d, const std::string& color) { return shape("sphere", {d, d, d}, color); }
  // A picture on a plane (w across, d along the picture's up); nearly opaque so that the
  // picture's own transparency is blended.
  O& picture(double w, double d, const std::string& tex, const std::string& color = "#fffffffd") {
    shape("plane", {w, 0, d}, color);
    j["texture"] = tex;
    j["unlit"] = true;
    return *this;
  }
  O& mesh(const J& m, const std::string& color) {
    j["shape"] = "mesh";
    j["mesh"] = m;
    j["color"] = color;
    j["doubleSided"] = true;
    return *this;
  }
  O& emissive(const std::string& c) { j["emissive"] = c; return *this; }
  O& unlit() { j["unlit"] = true; return *this; }
  O& hidden() { j["visible"] = false; return *this; }
  O& collider() { j["collider"] = "box"; return *this; }
  O& collider(V3 center, V3 size, bool enabled = true) {
    J c{{"type", "box"}, {"center", Arr(center)}, {"size", Arr(size)}};
    if (!enabled) c["enabled"] = false;
    j["collider"] = c;
    return *this;
  }
  O& meshCollider() { j["collider"] = "mesh"; return *this; }
  O& beh(J b) { j["behaviours"].push_back(std::move(b)); return *this; }
  O& add(const O& c) { j["children"].push_back(c.j); return *this; }
};

// Faces of wall pictures: rotation of a plane facing the direction of yaw `facing`
// (picture upright, its right the viewer's right).
inline V3 Facing(double facing) { return {-90, facing - 180, 0}; }
// Inside a parent of yaw 180 (or 270), a plane facing the parent's local +z.
inline const V3 kFaceLocalZ{-90, 180, 0};

inline J Zoom(const std::string& at, const std::string& to) {
  return J{{"type", "TapCameraMove"}, {"EnableCameraPositionName", at}, {"MovePositionName", to}};
}
inline J ItemGet(const std::string& at, const std::string& item) {
  return J{{"type", "TapItemGet"}, {"EnableCameraPositionName", at}, {"item_Name", item}};
}
inline J Strs(const std::vector<std::string>& v) { return J(v); }

}  // namespace sceneobj
