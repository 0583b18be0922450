// assets/scene/room1.json: the puzzle objects of room 1 where the site plan puts them.
//
// West wall (face x 138.5, seen by Room1Start): the L/R cabinet (z -48.7), the colour
// cabinet (z -50.4), the meter panel with the shelf under it (z -52.2). East wall (x 144.8,
// seen by Room1Desk): PC 1 on its desk (z -49.9), the clue gauge (z -50.95), the bookshelf
// (z -52). The book lies on the floor in front of the desk; the keypad sits on the left leaf
// of the room door (north wall) and slides with it.
//
// Conventions: every position is a world position unless an object is the child of a
// rotated one. Cabinets face +x (their front face at x 139.0), the east-wall objects face
// -x; for a viewer of the west wall, screen right is +z, for the east wall -z.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../common/room_lang.hpp"
#include "../common/scene_lines.hpp"
#include "art.hpp"

namespace r1 {

namespace {

using J = nlohmann::ordered_json;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

double R(double v) { return std::round(v * 100000.0) / 100000.0 + 0.0; }
J Vec(V3 v) { return J::array({R(v.x), R(v.y), R(v.z)}); }

// Box from world extents.
struct Ext {
  double x0, x1, y0, y1, z0, z1;
  V3 c() const { return {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}; }
  V3 s() const { return {x1 - x0, y1 - y0, z1 - z0}; }
};

J Node(const std::string& name) {
  J j;
  j["name"] = name;
  return j;
}
J& Pos(J& j, V3 p) {
  j["pos"] = Vec(p);
  return j;
}
// A lit box (colour "#rrggbb"), at p (relative to its parent) with size s.
J Box(const std::string& name, V3 p, V3 s, const std::string& color) {
  J j = Node(name);
  j["pos"] = Vec(p);
  j["shape"] = "box";
  j["size"] = Vec(s);
  j["color"] = color;
  return j;
}
// A box from world extents, under a parent standing at `origin` (unrotated).
J BoxE(const std::string& name, Ext e, const std::string& color, V3 origin = {}) {
  return Box(name, e.c() - origin, e.s(), color);
}
J& Tex(J& j, const std::string& pic, bool unlit = false) {
  j["texture"] = "room1_art/" + pic;
  if (unlit) j["unlit"] = true;
  return j;
}
J& Glow(J& j, const std::string& emissive) {
  j["emissive"] = emissive;
  return j;
}
J& Off(J& j) {
  j["active"] = false;
  return j;
}
J& Collider(J& j, V3 size, V3 center = {}) {
  j["collider"] = {{"type", "box"}, {"center", Vec(center)}, {"size", Vec(size)}};
  return j;
}
J& Add(J& parent, J child) {
  parent["children"].push_back(std::move(child));
  return parent["children"].back();
}
J& Beh(J& j, J b) {
  j["behaviours"].push_back(std::move(b));
  return j;
}
// A lock's "no power" sign: off, in the interface language.
J NoPowerSign(J& sign) {
  Off(Tex(sign, roomlang::Named("no_power"), true));
  return Beh(sign, roomlang::Follows());
}
J Paths(const std::vector<std::string>& v) {
  J a = J::array();
  for (auto& s : v) a.push_back(s);
  return a;
}

// An invisible tap target that moves the camera.
J Zoom(const std::string& name, V3 p, V3 colliderSize, const std::string& at, const std::string& to) {
  J j = Node(name);
  j["pos"] = Vec(p);
  Collider(j, colliderSize);
  Beh(j, {{"type", "TapCameraMove"}, {"EnableCameraPositionName", at}, {"MovePositionName", to}});
  return j;
}

const char* kCab = "#d6c4a2";
const char* kCabDark = "#a8916f";
const char* kCabInside = "#6f5f4a";
const char* kPanel = "#615950";
const char* kPanelDark = "#3c3732";
const char* kBezel = "#2a2623";

// ------------------------------------------------------------------ status lamps

// A lock's status lamp on a wall-facing (+x) panel: a round lens in a dark bezel, amber while
// the lock waits and green once it opens (the judge swaps its Before for its After).
J LampBezel(V3 at) {
  J b = Box("LampBezel", at, {0.044, 0.006, 0.044}, kBezel);
  b["shape"] = "cylinder";
  b["rot"] = Vec({0, 0, 90});
  return b;
}
void StatusLamp(J& before, J& after, V3 at) {
  for (int k = 0; k < 2; ++k) {
    J l = Box("StatusLamp", at + V3{0.004, 0, 0}, {0.032, 0.006, 0.032}, k ? "#59f29a" : "#ffb347");
    l["shape"] = "cylinder";
    l["rot"] = Vec({0, 0, 90});
    l["unlit"] = true;
    Add(k ? after : before, l);
  }
}

// ------------------------------------------------------------------ west-wall cabinets

// The body of a cabinet with a compartment under its control panel; zc is its centre,
// the compartment spans z c0..c1 and y 0.72..1.02, 0.3 deep.
void CabinetBody(J& g, double zc, double c0, double c1, const char* kCab) {
  const double x0 = 138.512, x1 = 139.0, zA = zc - 0.6, zB = zc + 0.6;
  Add(g, BoxE("Lower", {x0, x1, 0, 0.72, zA, zB}, kCab));
  Add(g, BoxE("Upper", {x0, x1, 1.02, 1.9, zA, zB}, kCab));
  Add(g, BoxE("PillarL", {x0, x1, 0.72, 1.02, zA, c0}, kCab));
  Add(g, BoxE("PillarR", {x0, x1, 0.72, 1.02, c1, zB}, kCab));
  Add(g, BoxE("Inside", {x0, 138.7, 0.72, 1.02, c0, c1}, kCabInside));
  Add(g, BoxE("InsideFloor", {138.7, x1, 0.72, 0.726, c0, c1}, "#8d7b62"));
  Add(g, BoxE("Plinth", {x1, x1 + 0.006, 0, 0.08, zA, zB}, kCabDark));
  Add(g, BoxE("Cap", {x0, x1 + 0.02, 1.9, 1.93, zA - 0.02, zB + 0.02}, kCabDark));
  Add(g, BoxE("Trim", {x1, x1 + 0.006, 0.66, 0.68, zA + 0.04, zB - 0.04}, kCabDark));
  // The control panel the buttons sit on.
  Add(g, BoxE("Bezel", {x1, x1 + 0.012, 1.04, 1.33, zc - 0.175, zc + 0.175}, kPanel));
  Add(g, BoxE("Panel", {x1 + 0.012, x1 + 0.024, 1.055, 1.315, zc - 0.16, zc + 0.16}, kPanelDark));
  Add(g, LampBezel({x1 + 0.027, 1.285, zc + 0.125}));
}

// Closed compartment door (Before) and the same door swung open on its south hinge (After).
void CompartmentDoors(J& before, J& after, double c0, double c1) {
  J door = BoxE("Door", {139.0, 139.018, 0.724, 1.016, c0 + 0.004, c1 - 0.004}, "#e6d8bb");
  Add(door, Box("Lock", {0.011, 0.0, 0.0}, {0.004, 0.07, 0.07}, "#d9b25c"));
  Tex(door["children"][0], "lock");
  Add(door, Box("Handle", {0.016, 0.0, (c1 - c0) / 2 - 0.05}, {0.018, 0.12, 0.022}, kPanel));
  Add(before, door);
  const double w = c1 - c0 - 0.008;
  J open = BoxE("DoorOpen", {139.0, 139.0 + w, 0.724, 1.016, c0 - 0.022, c0 - 0.004}, "#e6d8bb");
  Add(open, Box("Inner", {0, 0, 0.0095}, {w - 0.02, 0.27, 0.002}, "#cdbd9c"));
  Add(after, open);
}

// A clue card leaning back in a compartment, so that it faces a viewer who looks down; lit
// from behind, so that the dark compartment does not hide it.
J ClueCard(double z, const std::string& pic) {
  const double tilt = 35.0, h = 0.22, a = tilt * M_PI / 180.0;  // the picture's 3:2, below the keys
  J card = Box("ClueCard", {138.93 - std::sin(a) * h / 2, 0.725 + std::cos(a) * h / 2, z}, {0.004, h, 0.33}, "#ffffff");
  card["rot"] = Vec({0, 0, tilt});
  return Tex(card, pic, true);
}

J LRCabinet() {
  const double zc = -48.7, c0 = -48.98, c1 = -48.3;
  J g = Node("LRCabinet");
  Beh(g, {{"type", "LRBtn_Judge"},
          {"Before", "Room1/LRCabinet/Before"},
          {"After", "Room1/LRCabinet/After"},
          {"Card3", "Room1/LRCabinet/Card3"},
          {"NoBtn", "Room1/NoBtnLock"},
          {"NoBtnAr3", "Room1/NoBtnLock/Keypad/Key3"}});
  CabinetBody(g, zc, c0, c1, kCab);
  // The route icon shared with the PC screen.
  J icon = Box("RouteIcon", {139.026, 1.282, zc}, {0.004, 0.046, 0.046}, "#ffffff");
  Add(g, Tex(icon, "rover", true));
  // L enters 1, R enters 2; each a key in a dark bezel, pushed in when tapped.
  const struct {
    const char* name;
    int idx;
    double dz;
    const char* pic;
  } keys[] = {{"L", 1, -0.075, "lr_left"}, {"R", 2, 0.075, "lr_right"}};
  for (auto& k : keys) {
    Add(g, BoxE(std::string("Bezel") + k.name, {139.024, 139.03, 1.112, 1.218, zc + k.dz - 0.053, zc + k.dz + 0.053}, kBezel));
    J key = Box(k.name, {139.048, 1.165, zc + k.dz}, {0.09, 0.09, 0.036}, "#ffffff");
    key["rot"] = Vec({0, 90, 0});
    Tex(key, k.pic);
    Collider(key, {0.1, 0.1, 0.05});
    Beh(key, {{"type", "LRBtn_Tap"},
              {"EnableCameraPositionName", "LRBtn_Before"},
              {"Idx", k.idx},
              {"Btns", J::array()},
              {"JudgeClass", "Room1/LRCabinet"}});
    Add(g, key);
  }
  // The compartment: the keypad clue card on its back wall, card piece 3 on its floor.
  Add(g, ClueCard(-48.78, "clue_keypad_a"));
  J card = Node("Card3");
  Pos(card, {138.93, 0.728, -48.42});
  card["rot"] = Vec({0, 270, 0});
  card["shape"] = "box";
  card["size"] = Vec({0.1, 0.004, 0.1});
  card["color"] = "#fffffffd";
  card["texture"] = "01_Item/Card3";
  Collider(card, {0.14, 0.05, 0.14});
  Beh(card, {{"type", "TapItemGet"}, {"EnableCameraPositionName", "LRBtn_After"}, {"item_Name", "Card3"}});
  Add(g, Off(card));

  J before = Node("Before");
  J after = Node("After");
  CompartmentDoors(before, after, c0, c1);
  StatusLamp(before, after, {139.027, 1.285, zc + 0.125});
  Add(before, Zoom("Zoom", {139.05, 0.95, zc}, {0.12, 1.5, 1.12}, "Room1Start", "LRBtn_Before"));
  Add(after, Zoom("Zoom", {139.05, 0.95, zc}, {0.12, 1.5, 1.12}, "Room1Start", "LRBtn_After"));
  Add(g, before);
  Add(g, Off(after));
  return g;
}

J ColorCabinet() {
  const double zc = -50.4, c0 = -50.7, c1 = -50.1;
  J g = Node("ColorCabinet");
  Beh(g, {{"type", "ColorBtn_Judge"},
          {"Before", "Room1/ColorCabinet/Before"},
          {"After", "Room1/ColorCabinet/After"},
          {"NoBtn", "Room1/NoBtnLock"},
          {"NoBtnAr1", "Room1/NoBtnLock/Keypad/Key1"},
          {"NoPower", "Room1/ColorCabinet/NoPower"}});
  CabinetBody(g, zc, c0, c1, "#cdd2d6");
  const char* colours[5] = {"#8a8f98", "#d84c40", "#46b45a", "#3f7fd8", "#e8c040"};
  // A soft glow: a stronger one would wash out the caps' marks.
  const char* glows[5] = {"#000000", "#2a0a08", "#081c0c", "#07142a", "#2a2004"};
  for (int i = 0; i < 4; ++i) {
    const double z = zc - 0.1125 + 0.075 * i;
    J key = Box("Btn" + std::to_string(i), {139.036, 1.165, z}, {0.072, 0.072, 0.024}, kBezel);
    key["rot"] = Vec({0, 90, 0});
    Collider(key, {0.075, 0.075, 0.05});
    std::vector<std::string> states;
    for (int s = 0; s < 5; ++s) {
      // A lit cap carries its colour's mark (the same as its lamp's in the bookshelf).
      J cap = Box("S" + std::to_string(s), {0, 0, 0.014}, {0.058, 0.058, 0.006}, s > 0 ? "#ffffff" : colours[s]);
      if (s > 0) Tex(cap, "colour_mark_" + std::to_string(s - 1));
      if (s > 0) Glow(cap, glows[s]);
      if (s > 0) Off(cap);
      Add(key, cap);
      states.push_back("Room1/ColorCabinet/Btn" + std::to_string(i) + "/S" + std::to_string(s));
    }
    Beh(key, {{"type", "ColorBtn_Tap"},
              {"EnableCameraPositionName", "ColorBtn_Before"},
              {"Idx", i},
              {"Btns", Paths(states)},
              {"JudgeClass", "Room1/ColorCabinet"}});
    Add(g, key);
  }
  Add(g, ClueCard(zc, "clue_keypad_b"));
  // Above the keys beside the lamp, while the colours are in before the bookshelf is sorted.
  J sign = Box("NoPower", {139.027, 1.24, zc - 0.02}, {0.004, 0.05, 0.2}, "#ffffff");  // on the panel
  Add(g, NoPowerSign(sign));

  J before = Node("Before");
  J after = Node("After");
  CompartmentDoors(before, after, c0, c1);
  StatusLamp(before, after, {139.027, 1.285, zc + 0.125});
  Add(before, Zoom("Zoom", {139.05, 0.95, zc}, {0.12, 1.5, 1.12}, "Room1Start", "ColorBtn_Before"));
  Add(after, Zoom("Zoom", {139.05, 0.95, zc}, {0.12, 1.5, 1.12}, "Room1Start", "ColorBtn_After"));
  Add(g, before);
  Add(g, Off(after));
  return g;
}

// Three meters in a row; tapping one moves its needle a step to the right, from the far
// left (state 0) round to the far right (state 6) and back.
J MeterPanel() {
  J g = Node("MeterPanel");
  Beh(g, {{"type", "MeterBtn_Judge"},
          {"Before", "Room1/MeterPanel/Before"},
          {"After", "Room1/MeterPanel/After"},
          {"Pie", "Room1/MeterPanel/Pie"},
          {"NoPower", "Room1/MeterPanel/NoPower"}});
  Add(g, BoxE("Plate", {138.508, 138.62, 0.98, 1.56, -52.5, -51.9}, kPanel));
  Add(g, BoxE("Face", {138.62, 138.628, 1.0, 1.54, -52.48, -51.92}, "#887d70"));
  Add(g, LampBezel({138.631, 1.5025, -52.21}));
  // A work light's hood on the panel's top, its lit underside toward the dials.
  Add(g, BoxE("LampHood", {138.508, 138.7, 1.56, 1.6, -52.42, -52.0}, "#3a3f47"));
  J glow = BoxE("LampGlow", {138.62, 138.7, 1.555, 1.56, -52.4, -52.02}, "#fff0dc");
  Glow(glow, "#fff0dc");
  Add(g, glow);
  const double zs[3] = {-52.41, -52.21, -52.01};
  for (int i = 0; i < 3; ++i) {
    const std::string base = "Room1/MeterPanel/Meter" + std::to_string(i);
    J m = Node("Meter" + std::to_string(i));
    Pos(m, {138.628, 1.27, zs[i]});
    Collider(m, {0.03, 0.19, 0.19}, {0.006, 0, 0});
    J face = Box("Dial", {0.0025, 0, 0}, {0.005, 0.18, 0.18}, "#ffffff");
    Add(m, Tex(face, "meter_face_" + std::to_string(i)));
    // The picture's pivot, 48 px under the centre of its 256 px.
    const V3 pivot{0.005, -0.18 * 48.0 / 256.0, 0};
    std::vector<std::string> states;
    for (int k = 0; k < 7; ++k) {
      const double a = (-90.0 + 30.0 * k) * M_PI / 180.0, half = 0.031;
      J n = Box("N" + std::to_string(k), pivot + V3{0.002, half * std::cos(a), half * std::sin(a)}, {0.004, 2 * half, 0.007},
                "#2b2b2b");
      n["rot"] = Vec({-90.0 + 30.0 * k, 0, 0});
      if (k) Off(n);
      Add(m, n);
      states.push_back(base + "/N" + std::to_string(k));
    }
    const char* hubs[3] = {"#d84c40", "#46b45a", "#3f7fd8"};
    J hub = Box("Hub", pivot + V3{0.008, 0, 0}, {0.008, 0.022, 0.022}, hubs[i]);
    Add(m, hub);
    // Under the dial, on the panel's face, the meter's colour and its mark (as on its needle
    // in the gauge).
    J tag = Box("Mark", {0.003, -0.125, 0}, {0.006, 0.05, 0.05}, "#ffffff");
    Add(m, Tex(tag, "colour_mark_" + std::to_string(i)));
    Beh(m, {{"type", "MeterBtn_Tap"},
            {"EnableCameraPositionName", "MeterBtn_Before"},
            {"Idx", i},
            {"Btns", Paths(states)},
            {"JudgeClass", "Room1/MeterPanel"}});
    Add(g, m);
  }
  // Over the dials, a moment after their answer is in while the door keypad is still locked.
  J sign = Box("NoPower", {138.63, 1.42, -52.21}, {0.004, 0.09, 0.36}, "#ffffff");
  Add(g, NoPowerSign(sign));
  Add(g, Zoom("ZoomMeters", {138.66, 1.27, -52.2}, {0.08, 0.6, 0.62}, "MeterBtn_Area", "MeterBtn_Before"));
  Add(g, Zoom("ZoomArea", {138.75, 1.05, -52.2}, {0.4, 1.2, 1.0}, "Room1Start", "MeterBtn_Area"));

  // The shelf under the meters: a flap that opens on the pie piece.
  Add(g, BoxE("ShelfBottom", {138.5, 138.9, 0.55, 0.57, -52.7, -51.7}, kCab));
  Add(g, BoxE("ShelfTop", {138.5, 138.92, 0.83, 0.85, -52.7, -51.7}, kCab));
  Add(g, BoxE("ShelfSideA", {138.5, 138.9, 0.57, 0.83, -52.7, -52.68}, kCab));
  Add(g, BoxE("ShelfSideB", {138.5, 138.9, 0.57, 0.83, -51.72, -51.7}, kCab));
  Add(g, BoxE("ShelfBack", {138.5, 138.52, 0.57, 0.83, -52.68, -51.72}, kCabInside));
  Add(g, BoxE("ShelfFloor", {138.52, 138.9, 0.57, 0.575, -52.68, -51.72}, "#8d7b62"));
  J before = Node("Before");
  J flap = BoxE("Flap", {138.9, 138.916, 0.572, 0.828, -52.678, -51.722}, "#e6d8bb");
  J flapLock = Box("Lock", {0.009, 0, 0}, {0.004, 0.07, 0.07}, "#d9b25c");
  Add(flap, Tex(flapLock, "lock"));
  Add(before, flap);
  J after = Node("After");
  StatusLamp(before, after, {138.631, 1.5025, -52.21});
  Add(after, BoxE("FlapOpen", {138.9, 139.156, 0.556, 0.572, -52.678, -51.722}, "#e6d8bb"));
  Add(g, before);
  Add(g, Off(after));

  // The pie piece: a wedge lying in the shelf, its top the item's picture.
  J pie = Node("Pie");
  Pos(pie, {138.71, 0.575, -52.2});
  {
    // Triangle in the picture's frame: apex (0.5, 0.2), base corners (0.17, 0.78), (0.83, 0.78);
    // laid on the floor with the apex toward the wall (-x).
    const double S = 0.22;
    auto P = [&](double u, double v) { return V3{(v - 0.5) * S, 0, (u - 0.5) * S}; };
    const double uv[3][2] = {{0.5, 0.2}, {0.83, 0.78}, {0.17, 0.78}};
    J pos = J::array(), idx = J::array(), uvs = J::array();
    auto push = [&](V3 p, double u, double v) {
      pos.push_back(R(p.x)), pos.push_back(R(p.y)), pos.push_back(R(p.z));
      uvs.push_back(R(u)), uvs.push_back(R(v));
      return unsigned(pos.size() / 3 - 1);
    };
    const double h = 0.035;
    // Top (textured) and bottom.
    unsigned t[3], b[3];
    for (int k = 0; k < 3; ++k) {
      V3 p = P(uv[k][0], uv[k][1]);
      t[k] = push(p + V3{0, h, 0}, uv[k][0], 1 - uv[k][1]);
    }
    for (int k = 0; k < 3; ++k) b[k] = push(P(uv[k][0], uv[k][1]), 0.5, 0.5);
    idx.push_back(t[0]), idx.push_back(t[2]), idx.push_back(t[1]);
    idx.push_back(b[0]), idx.push_back(b[1]), idx.push_back(b[2]);
    // Sides: the crust colour from the picture's lower band.
    for (int k = 0; k < 3; ++k) {
      int n = (k + 1) % 3;
      V3 a = P(uv[k][0], uv[k][1]), c = P(uv[n][0], uv[n][1]);
      unsigned q0 = push(a, 0.5, 0.2), q1 = push(c, 0.5, 0.2), q2 = push(c + V3{0, h, 0}, 0.5, 0.2),
               q3 = push(a + V3{0, h, 0}, 0.5, 0.2);
      idx.push_back(q0), idx.push_back(q2), idx.push_back(q1);
      idx.push_back(q0), idx.push_back(q3), idx.push_back(q2);
    }
    pie["shape"] = "mesh";
    pie["mesh"] = {{"positions", pos}, {"indices", idx}, {"uvs", uvs}};
    pie["color"] = "#ffffff";
    pie["texture"] = "01_Item/Pie";
    pie["doubleSided"] = true;
  }
  Collider(pie, {0.24, 0.08, 0.24}, {0, 0.03, 0});
  Beh(pie, {{"type", "TapItemGet"}, {"EnableCameraPositionName", "MeterBtn_Area"}, {"item_Name", "Pie"}});
  Add(g, Off(pie));
  return g;
}

// ------------------------------------------------------------------ east wall

J MeterClue() {
  J g = Node("MeterClue");
  Add(g, BoxE("Frame", {144.74, 144.8, 1.77, 2.23, -51.18, -50.72}, kPanel));
  J face = BoxE("Face", {144.734, 144.74, 1.79, 2.21, -51.16, -50.74}, "#ffffff");
  Add(g, Tex(face, "gauge_clue"));
  for (int i = 0; i < 4; ++i) {
    double y = i < 2 ? 1.785 : 2.215, z = i % 2 ? -50.735 : -51.165;
    Add(g, Box("Bolt" + std::to_string(i), {144.736, y, z}, {0.008, 0.012, 0.012}, "#c9c1b2"));
  }
  // Wider than the meter and reaching up and away from the bookshelf, so that a fingertip fits.
  Add(g, Zoom("Zoom", {144.74, 2.1, -50.85}, {0.1, 0.8, 0.8}, "Room1Desk", "Meter2"));
  return g;
}

J PC1() {
  J g = Node("PC1");
  Add(g, BoxE("DeskTop", {144.1, 144.8, 0.70, 0.75, -50.7, -49.1}, "#b5a488"));
  for (int i = 0; i < 4; ++i) {
    double x = i < 2 ? 144.14 : 144.76, z = i % 2 ? -49.14 : -50.66;
    Add(g, BoxE("Leg" + std::to_string(i), {x - 0.025, x + 0.025, 0, 0.70, z - 0.025, z + 0.025}, "#7f735f"));
  }
  Add(g, BoxE("Base", {144.58, 144.72, 0.75, 0.765, -50.0, -49.8}, "#3a3f47"));
  // A wide screen: the rover's route reads from the desk's close-up, before zooming in.
  Add(g, BoxE("Stand", {144.63, 144.67, 0.765, 0.96, -49.92, -49.88}, "#3a3f47"));
  Add(g, BoxE("Monitor", {144.56, 144.7, 0.96, 1.44, -50.2, -49.6}, "#3a3f47"));
  J screen = BoxE("Screen", {144.553, 144.56, 1.0, 1.4, -50.17, -49.63}, "#ffffff");
  Add(g, Tex(screen, "pc_route", true));
  Add(g, BoxE("PowerLed", {144.555, 144.56, 0.975, 0.985, -49.64, -49.62}, "#7fe0a0"));
  Glow(g["children"].back(), "#2f9a5a");
  Add(g, BoxE("Keyboard", {144.2, 144.36, 0.75, 0.768, -50.12, -49.68}, "#4a4f58"));
  Add(g, BoxE("Mug", {144.25, 144.31, 0.75, 0.84, -50.5, -50.44}, "#d8895c"));
  Add(g, Zoom("Zoom", {144.45, 0.95, -49.9}, {0.75, 0.8, 1.6}, "Room1Desk", "PC1Area"));
  Add(g, Zoom("ZoomScreen", {144.55, 1.2, -49.9}, {0.05, 0.5, 0.62}, "PC1Area", "PC1"));
  return g;
}

// The bookshelf: four slots on the board at y 0.97, slot 0 on the left as the player faces
// it (+z), and above them a compartment whose cover opens on four coloured lamps.
J Bookshelf() {
  const double zs[4] = {-51.805, -51.935, -52.065, -52.195};
  const double y0 = 0.97, tall = 0.28, lift = 0.09, pull = -0.05;
  J g = Node("Bookshelf");
  std::vector<std::string> defs, acts;
  for (int i = 0; i < 4; ++i) {
    defs.push_back("Room1/Bookshelf/Slot" + std::to_string(i) + "/Def");
    acts.push_back("Room1/Bookshelf/Slot" + std::to_string(i) + "/Act");
  }
  Beh(g, {{"type", "PutBook_Judge"},
          {"Status", "1034"},
          {"Defs", Paths(defs)},
          {"Acts", Paths(acts)},
          {"Before", "Room1/Bookshelf/Before"},
          {"After", "Room1/Bookshelf/After"},
          {"Color", "Room1/ColorCabinet"},
          {"ColorAr3", "Room1/ColorCabinet/Btn3"}});
  const char* wood = "#b5a488";
  Add(g, BoxE("SideA", {144.45, 144.788, 0, 2.0, -52.7, -52.66}, wood));
  Add(g, BoxE("SideB", {144.45, 144.788, 0, 2.0, -51.34, -51.3}, wood));
  Add(g, BoxE("Back", {144.768, 144.788, 0, 2.0, -52.66, -51.34}, "#a19279"));
  for (auto [n, b0, b1] : {std::tuple{"Board0", 0.0, 0.06}, {"Board1", 0.44, 0.47}, {"Board2", y0 - 0.02, y0},
                           {"Board3", 1.37, 1.39}, {"Board4", 1.53, 1.56}, {"Top", 1.97, 2.0}})
    Add(g, BoxE(n, {144.45, 144.768, b0, b1, -52.66, -51.34}, wood));
  // The compartment between boards 3 and 4: a cover over four lamps.
  Add(g, BoxE("LampPlate", {144.46, 144.768, 1.39, 1.53, -52.32, -51.68}, kPanelDark));
  J before = Node("Before");
  J cover = BoxE("Cover", {144.44, 144.458, 1.393, 1.527, -52.3, -51.7}, "#e6d8bb");
  Add(cover, Box("Lock", {-0.011, 0, 0}, {0.004, 0.07, 0.07}, "#d9b25c"));
  Tex(cover["children"][0], "lock");
  Add(before, cover);
  J after = Node("After");
  // The cover swung up on its top hinge.
  Add(after, BoxE("CoverOpen", {144.32, 144.458, 1.512, 1.53, -52.3, -51.7}, "#e6d8bb"));
  // As the player reads them: blue, green, red, yellow, each with its colour's mark.
  const int hue[4] = {2, 1, 0, 3};
  const char* glow[4] = {"#0f2750", "#103d1a", "#50120c", "#503d08"};  // lit, the marks still plain
  for (int i = 0; i < 4; ++i) {
    J l = BoxE("Lamp" + std::to_string(i), {144.452, 144.46, 1.43, 1.49, zs[i] - 0.03, zs[i] + 0.03}, "#ffffff");
    Tex(l, "colour_mark_" + std::to_string(hue[i]));
    Add(after, Glow(l, glow[i]));
  }
  Add(g, before);
  Add(g, Off(after));
  // Plain folders on the lower boards.
  const char* folders[5] = {"#7d9ab0", "#c27b53", "#7d9ab0", "#8ea48b", "#c9b697"};
  for (int i = 0; i < 5; ++i) {
    double z = -51.5 - 0.09 * i;
    Add(g, BoxE("Folder" + std::to_string(i), {144.5, 144.76, 0.47, 0.76 - 0.02 * (i % 2), z - 0.035, z + 0.035}, folders[i]));
    Add(g, BoxE("Binder" + std::to_string(i), {144.52, 144.76, 0.06, 0.38 - 0.03 * (i % 3), z - 0.12 - 0.04, z - 0.12 + 0.04},
                folders[(i + 2) % 5]));
  }
  // Slots: the tap target on the slot, the standing looks (Def) and the lifted ones (Act).
  for (int i = 0; i < 4; ++i) {
    const std::string base = "Room1/Bookshelf/Slot" + std::to_string(i);
    const V3 o{144.62, y0 + (tall + lift) / 2, zs[i]};
    J slot = Node("Slot" + std::to_string(i));
    Pos(slot, o);
    Collider(slot, {0.3, tall + lift + 0.02, 0.128}, {-0.04, 0.0, 0});
    Beh(slot, {{"type", "PutBook_Tap"}, {"EnableCameraPositionName", "PutBook"}, {"Idx", i}, {"JudgeClass", "Room1/Bookshelf"}});
    for (int lifted = 0; lifted < 2; ++lifted) {
      J set = Node(lifted ? "Act" : "Def");
      std::vector<std::string> looks;
      const double dy = lifted ? lift : 0.0, dx = lifted ? pull : 0.0;
      J empty = Node("Empty");
      if (!lifted) Add(empty, Box("Gap", V3{144.62, y0 + 0.002, zs[i]} - o, {0.22, 0.004, 0.1}, "#5b534a"));
      Add(set, empty);
      looks.push_back(base + "/" + (lifted ? "Act" : "Def") + "/Empty");
      for (int b = 1; b <= 4; ++b) {
        J book = Node("B" + std::to_string(b));
        const double yc = y0 + tall / 2 + dy;
        Add(book, Box("Body", V3{144.63 + dx, yc, zs[i]} - o, {0.22, tall, 0.11}, "#4b3f9c"));
        Add(book, Box("Pages", V3{144.64 + dx, yc + tall / 2, zs[i]} - o, {0.19, 0.004, 0.1}, "#f1ead8"));
        J spine = Box("Spine", V3{144.518 + dx, yc, zs[i]} - o, {0.004, tall, 0.11}, "#ffffff");
        Add(book, Tex(spine, "spine_" + std::to_string(b)));
        Add(set, book);
        looks.push_back(base + "/" + (lifted ? "Act" : "Def") + "/B" + std::to_string(b));
      }
      Beh(set, {{"type", "Obj_Set"}, {"Objs", Paths(looks)}});
      // Every look off except what the shelf starts with: books 1, -, 3, 4.
      const int standing[4] = {1, 0, 3, 4};
      for (int k = 0; k < 5; ++k)
        if (lifted || k != standing[i]) Off(set["children"][size_t(k)]);
      Add(slot, set);
    }
    Add(g, slot);
  }
  // Short of the shelf's top, where a doll sits in the bonus stage.
  Add(g, Zoom("Zoom", {144.6, 0.9, -52.0}, {0.4, 1.8, 1.4}, "Room1Desk", "PutBook"));
  return g;
}

// The book lying on the floor in front of the desk.
J FloorBook() {
  J g = Node("Book");
  Pos(g, {143.3, 0.0, -50.7});
  g["rot"] = Vec({0, 124, 0});
  Add(g, Box("BackCover", {0, 0.003, 0}, {0.21, 0.006, 0.29}, "#3f3597"));
  Add(g, Box("Pages", {0.004, 0.02, 0}, {0.2, 0.028, 0.28}, "#f1ead8"));
  Add(g, Box("SpineBack", {-0.109, 0.02, 0}, {0.008, 0.04, 0.29}, "#3a3088"));
  J cover = Box("Cover", {0, 0.037, 0}, {0.21, 0.006, 0.29}, "#ffffff");
  Add(g, Tex(cover, "book2_cover"));
  Collider(g, {0.3, 0.1, 0.36}, {0, 0.04, 0});
  Beh(g, {{"type", "TapItemGet"}, {"EnableCameraPositionName", "Book"}, {"item_Name", "Book"}});
  Add(g, Zoom("Zoom", {0, 0.15, 0.1}, {1.0, 0.45, 0.9}, "Room1Desk", "Book"));
  return g;
}

// ------------------------------------------------------------------ the door keypad

J NoBtnLock() {
  J g = Node("NoBtnLock");
  std::vector<std::string> meters;
  for (int i = 0; i < 3; ++i) meters.push_back("Room1/MeterPanel/Meter" + std::to_string(i));
  Beh(g, {{"type", "NoBtn_Judge"},
          {"Before", "Room1/NoBtnLock/Before"},
          {"After", "Room1/NoBtnLock/After"},
          {"MoveR", "Doors/Door0/MoveR"},
          {"MoveL", "Doors/Door0/MoveL"},
          {"Meter", "Room1/MeterPanel"},
          {"MeterAr", Paths(meters)},
          {"NoPower", "Room1/NoBtnLock/Keypad/NoPower"}});
  // The keypad, on the left leaf (it follows the leaf when the door slides).
  const V3 k{140.17, 1.34, -46.105};
  J pad = Node("Keypad");
  Pos(pad, k);
  // The keypad and its two lamps (which the judge switches) slide with the left leaf.
  Beh(pad, {{"type", "Room1Follow"},
            {"Target", "Doors/Door0/MoveL"},
            {"Also", Paths({"Room1/NoBtnLock/Before/Lamp", "Room1/NoBtnLock/After/Lamp"})}});
  Add(pad, Box("Bracket", {0.055, 0, 0.0515}, {0.15, 0.3, 0.069}, kBezel));
  Add(pad, Box("Frame", {0, 0, 0.002}, {0.31, 0.45, 0.03}, "#8e97a3"));
  Add(pad, Box("Plate", {0, 0, -0.018}, {0.29, 0.43, 0.01}, "#3e4652"));
  Add(pad, Box("Window", {0, 0.065, -0.0245}, {0.27, 0.11, 0.004}, "#0b1713"));
  for (int i = 0; i < 4; ++i) {
    const std::string base = "Room1/NoBtnLock/Keypad/Key" + std::to_string(i);
    J key = Node("Key" + std::to_string(i));
    Pos(key, {-0.1035 + 0.069 * i, 0, -0.026});
    Collider(key, {0.064, 0.28, 0.03}, {0, -0.02, 0});
    std::vector<std::string> digits;
    for (int d = 0; d <= 9; ++d) {
      J dig = Box("D" + std::to_string(d), {0, 0.065, -0.0005}, {0.054, 0.085, 0.002}, "#ffffff");
      Tex(dig, "digit_" + std::to_string(d), true);
      if (d) Off(dig);
      Add(key, dig);
      digits.push_back(base + "/D" + std::to_string(d));
    }
    J def = Box("Def", {0, -0.1, -0.006}, {0.062, 0.093, 0.016}, "#ffffff");
    Add(key, Tex(def, "key_" + std::to_string(i)));
    J act = Box("Act", {0, -0.1, -0.001}, {0.062, 0.093, 0.006}, "#ffffff");
    Tex(act, "key_" + std::to_string(i) + "_lit");
    Glow(act, "#4a3a08");
    Add(key, Off(act));
    Beh(key, {{"type", "NoBtn_Tap"},
              {"EnableCameraPositionName", "NoBtn"},
              {"Idx", i},
              {"Btns", Paths(digits)},
              {"Def", base + "/Def"},
              {"Act", base + "/Act"},
              {"JudgeClass", "Room1/NoBtnLock"}});
    Add(pad, key);
  }
  // Over the digits' window, while the code is in before both cabinets are open.
  J sign = Box("NoPower", {0, 0.065, -0.0275}, {0.26, 0.065, 0.004}, "#ffffff");
  Add(pad, NoPowerSign(sign));
  Add(g, pad);

  // The lamp on the keypad (red while locked, green once open); the ways in: the keypad
  // and the door close-ups while it is locked, through the doorway once it is open.
  const V3 lampAt = k + V3{0.095, 0.18, -0.026};
  J before = Node("Before");
  J red = Box("Lamp", lampAt, {0.045, 0.03, 0.012}, "#ff5a4e");
  Glow(red, "#c02818");
  Add(before, red);
  // Beyond the keypad and in front of the door's target, so that a fingertip on the keypad reaches it.
  Add(before, Zoom("ZoomKeypad", k + V3{0, 0, -0.08}, {0.56, 0.78, 0.12}, "Room1Door", "NoBtn"));
  Add(before, Zoom("ZoomDoor", {141.05, 1.2, -46.06}, {1.8, 2.3, 0.04}, "Room1Door", "Door0_Before"));
  J after = Node("After");
  J green = Box("Lamp", lampAt, {0.045, 0.03, 0.012}, "#59f29a");
  Glow(green, "#20b058");
  Add(after, green);
  J in = Node("WalkIn");
  Pos(in, {141.05, 1.2, -46.1});
  Collider(in, {1.7, 2.2, 0.2});
  Beh(in, {{"type", "TapFadeCameraMove"},
           {"EnableCameraPositionName", "Room1Door;Door0_Before"},
           {"MovePositionName", Paths({"Sector1Door"})}});
  Add(after, in);
  J back = Node("WalkBack");
  Pos(back, {141.05, 1.2, -45.95});
  Collider(back, {1.7, 2.2, 0.2});
  Beh(back, {{"type", "TapFadeCameraMove"},
             {"EnableCameraPositionName", "Sector1Back"},
             {"MovePositionName", Paths({"Room1Start"})}});
  Add(after, back);
  Add(g, before);
  Add(g, Off(after));
  return g;
}

}  // namespace

std::string SceneJson() {
  J root = Node("Room1");
  root["note"] = "room 1's puzzle objects (generated by tools/gen_room1_art; do not edit by hand)";
  Add(root, LRCabinet());
  Add(root, ColorCabinet());
  Add(root, MeterPanel());
  Add(root, MeterClue());
  Add(root, PC1());
  Add(root, Bookshelf());
  Add(root, FloorBook());
  Add(root, NoBtnLock());
  J doc;
  doc["objects"] = J::array({root});
  return lr_tools::SceneLines(doc);
}

}  // namespace r1
