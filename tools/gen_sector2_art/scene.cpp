// Builds sector2.json: the corridor's block tray, map, door-2 and door-3 passages and socket;
// sector 2's window buttons, star dial, flight-plan poster, hexagon panel with its door
// buttons, PC 2 with its camera and keypads; the camera pair's viewfinder and the code on
// sector 4's roof; sector 3's arm mechanism, PC 3 with the arm note, the ladder to the lower
// deck. Every object stands where the site plan puts it; the viewpoint table's close-ups
// frame them. Orientations are computed from the directions an object faces (Orient), so
// that a face, its picture's top and a key's press direction are stated, not guessed.
#include "scene.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/lock_sign.hpp"
#include "../common/room_lang.hpp"
#include "../common/scene_object.hpp"
#include "art.hpp"
#include "platform/lrmath.h"

namespace s2art {
namespace {

using namespace sceneobj;
using J = nlohmann::ordered_json;
using lr::vec3;

V3 Of(vec3 v) { return {v.x, v.y, v.z}; }
vec3 To(V3 v) { return vec3(float(v.x), float(v.y), float(v.z)); }

// The Euler angles of a rotation whose local +y points along `y` and local +z along `z`
// (z is made square to y).
V3 Orient(vec3 y, vec3 z) {
  y = glm::normalize(y);
  z = glm::normalize(z - y * glm::dot(z, y));
  vec3 x = glm::cross(y, z);
  lr::quat q = glm::quat_cast(glm::mat3(x, y, z));
  return Of(lr::QuatToEuler(q));
}
// A plane (faces its local +y) facing `normal`, its picture's top toward `top`.
V3 PlaneFacing(vec3 normal, vec3 top) { return Orient(normal, top); }
// A world point and a world turn in the frame of a parent at `pos`, turned by `rot`: for a
// part of a rotated group that stands elsewhere in the room.
vec3 LocalPoint(V3 pos, V3 rot, vec3 world) { return glm::inverse(lr::EulerToQuat(To(rot))) * (world - To(pos)); }
V3 LocalTurn(V3 rot, V3 worldRot) {
  return Of(lr::QuatToEuler(glm::inverse(lr::EulerToQuat(To(rot))) * lr::EulerToQuat(To(worldRot))));
}
// A key or plate whose local +z points out of its face toward the viewer, local +y along `up`.
V3 Facing(vec3 out, vec3 up) {
  vec3 z = glm::normalize(out);
  vec3 y = glm::normalize(up - z * glm::dot(up, z));
  return Orient(y, z);
}
// Inside such a key, a plane on its face (normal local +z, picture top local +y).
const V3 kOnFace = Orient({0, 0, 1}, {0, 1, 0});

const vec3 kUp{0, 1, 0}, kNorth{0, 0, 1}, kSouth{0, 0, -1}, kEast{1, 0, 0}, kWest{-1, 0, 0};

// Palette: each area's base from the station's palettes, dark device panels, one signal colour.
const std::string kPanel = "#2c3446", kPanelDark = "#1b2130", kSteel = "#8c95a1", kSteelLight = "#c9d3e3",
                  kLampOff = "#3b4458", kRed = "#e2574c", kGreen = "#4cc27a", kAmber = "#f0a536",
                  kCyan = "#4fd6ff", kS2 = "#adbed2", kS3 = "#c9b8c8", kCorr = "#a8b0bb", kLadder = "#e6b43c";
const std::string kBlockCol[4] = {"#a9b7c7", "#35c0e4", "#f0a536", "#e2574c"};

// A picture on a key's face (planes read from the front of the key).
O Face(const std::string& name, double w, double h, const std::string& tex, double lift = 0.0) {
  O f(name);
  f.pos({0, 0, lift}).rot(kOnFace).picture(w, h, tex);
  return f;
}

// ---------------------------------------------------------------- the corridor
// A block in the tray or in the hand: a cube of its colour, its number on the top and on the
// side toward `viewer` (the direction its close-up looks from), both upright for that viewer.
O BlockCube(const std::string& name, int n, double s, vec3 viewer = kEast) {
  O b(name);
  b.box({s, s, s}, kBlockCol[n]);
  const std::string pic = "sector2_art/block_" + std::to_string(n);
  b.add(O("Top").pos({0, s / 2 + 0.001, 0}).rot(PlaneFacing(kUp, -viewer)).picture(s * 0.96, s * 0.96, pic));
  b.add(O("Front").pos(Of(viewer * float(s / 2 + 0.001))).rot(PlaneFacing(viewer, kUp)).picture(s * 0.96, s * 0.96, pic));
  return b;
}

O BlockTray() {
  const std::string P = "Corridor/BlockTray/";
  const double top = 0.95, s = 0.15;
  O g("BlockTray");
  g.pos({142.95, 0, -34.55}).note("the tray where blocks 1, 2 and 3 are stacked into door 3's key, 1 at the bottom");
  g.add(O("Stand").pos({0, 0.45, 0}).box({0.7, 0.9, 0.7}, kCorr));
  g.add(O("Plate").pos({0, top - 0.025, 0}).box({0.8, 0.05, 0.8}, kPanel));
  g.add(O("Socket").pos({0, top + 0.002, 0}).box({s + 0.04, 0.006, s + 0.04}, kAmber).emissive(kAmber));
  g.add(O("Pad").pos({0, top + 0.0055, 0}).box({s + 0.005, 0.002, s + 0.005}, "#2a3142"));
  const double base = top + 0.0065;  // the bottom block stands on the pad, not sunk into the socket
  // The label lies on the plate beyond the socket, read from the corridor.
  g.add(O("Label").pos({-0.26, top + 0.001, 0}).rot(PlaneFacing(kUp, kWest)).picture(0.36, 0.18, "sector2_art/label_tray"));
  // One object per arrangement: the top block of it, at its height in the stack.
  const char* keys[15] = {"1", "12", "123", "13", "132", "2", "21", "213", "23", "231", "3", "31", "312", "32", "321"};
  O stack("Stack");
  std::vector<std::string> blocks;
  for (const char* k : keys) {
    std::string key = k;
    int n = key.back() - '0';
    O b = BlockCube("S" + key, n, s);
    b.pos({0, base + s * (key.size() - 1) + s / 2, 0}).off();
    stack.add(b);
    blocks.push_back(P + "Stack/S" + key);
  }
  g.add(stack);
  O acts("Acts");
  std::vector<std::string> actPaths = {P + "Acts/None"};
  acts.add(O("None").off());
  for (int n = 1; n <= 3; ++n) {
    O b = BlockCube("Put" + std::to_string(n), n, s);
    b.pos({0, top + 0.5, 0}).off();
    acts.add(b);
    actPaths.push_back(P + "Acts/Put" + std::to_string(n));
  }
  g.add(acts);
  g.add(O("Tap").pos({0, top + 0.25, 0}).collider({0, 0, 0}, {0.8, 0.5, 0.8})
            .beh({{"type", "Block_Tap"}, {"EnableCameraPositionName", "Block"}, {"Before", P + "Stack"},
                  {"Blocks", blocks}, {"Acts", actPaths}}));
  g.add(O("Zoom").pos({0, 0.6, 0}).collider({0, 0, 0}, {0.9, 1.6, 1.1}).beh(Zoom("Rouka12", "Block")));
  return g;
}

O StationMap() {
  O g("Map");
  g.pos({142.3, 1.85, -32.5}).note("the station plan: sector 2's window lamps (2, 0, 2) and door 3's key stacked 1, 2, 3");
  g.add(O("Frame").pos({0.01, 0, 0}).box({0.02, 0.8, 0.8}, kPanelDark));
  g.add(O("Face").pos({0.022, 0, 0}).rot(PlaneFacing(kEast, kUp)).picture(0.74, 0.74, roomlang::Named("sector2_art/station_map")).beh(roomlang::Follows()));
  g.add(O("Zoom").collider({0.05, 0, 0}, {0.1, 1.2, 1.2}).beh(Zoom("Rouka12", "Map")));
  return g;
}

O Door(const std::string& name, int idx, V3 at, const std::string& view, const std::string& leaves) {
  O d(name);
  d.pos(at).collider({0, 0, 0}, {1.9, 2.4, 0.1})
      .beh({{"type", "Door_Tap"}, {"EnableCameraPositionName", view}, {"Idx", idx},
            {"MoveL", leaves + "/MoveL"}, {"MoveR", leaves + "/MoveR"}});
  return d;
}

O Passages() {
  O g("Passages");
  g.note("the corridor's close-ups of doors 2 and 3 and the door 2 passage; door 3's passage is part of its socket");
  // The side doors' targets reach into the corridor: seen along the wall from its ends, a door is a sliver.
  g.add(O("Door2Zoom").pos({145.557, 1.25, -31.4}).collider({0, 0, 0}, {2.0, 2.5, 1.4}).beh(Zoom("Rouka12", "Door2")));
  g.add(Door("Door2", 2, {145.557, 1.2, -31.34}, "Door2", "Doors/Door2"));
  g.add(O("Door3Zoom").pos({165.404, 2.1, -35.66}).collider({0, 0, 0}, {2.1, 1.2, 1.4}).beh(Zoom("Rouka345", "Door3")));
  return g;
}

// Door 3's key as it goes into the socket: the three blocks joined, 1 at the bottom.
O BlockKey(double s) {
  O k("BlockKey");
  for (int n = 1; n <= 3; ++n) k.add(O("B" + std::to_string(n)).pos({0, s * (n - 2), 0}).box({s, s, s}, kBlockCol[n]));
  return k;
}

// The socket west of door 3 and the lamp above the door: red until the key is in.
O Door3Socket() {
  const std::string P = "Corridor/Door3Socket/";
  O g("Door3Socket");
  g.note("door 3's lock: the assembled block goes in; the lamp above the door turns green and the door opens");
  O sock("Socket");
  sock.pos({162.55, 1.2, -35.73}).rot(Facing(kNorth, kUp));
  sock.add(O("Plate").box({0.36, 0.36, 0.03}, kPanel));
  // A slot as tall as the three-block key.
  sock.add(O("Rim").pos({0, 0, 0.016}).box({0.11, 0.25, 0.004}, kAmber).emissive(kAmber));
  sock.add(O("Hole").pos({0, 0, 0.019}).box({0.075, 0.21, 0.004}, "#0c1018"));
  sock.add(O("Act0").off().pos({0, 0, 0.09}).add(BlockKey(0.06)));
  O seated("After1");
  seated.off().add(O("Key").pos({0, 0, 0.03}).add(BlockKey(0.06)));
  seated.add(O("Lamp").pos({0, 0.15, 0.017}).box({0.2, 0.02, 0.004}, kGreen).emissive(kGreen).unlit());
  sock.add(seated);
  sock.collider({0, 0, 0.05}, {0.4, 0.4, 0.12})
      .beh({{"type", "SetBlock_Tap"}, {"EnableCameraPositionName", "Door3Set"}, {"Act0", P + "Socket/Act0"},
            {"After1", P + "Socket/After1"}, {"Before", P + "LampRed"}, {"After2", P + "Open"},
            {"MoveL", "Doors/Door3/MoveL"}, {"MoveR", "Doors/Door3/MoveR"}});
  g.add(sock);
  // Seen from the corridor's end the socket lies in front of door 3: its target reaches into the
  // corridor and down to the knees, door 3's takes the door's upper half.
  g.add(O("SocketZoom").pos({162.55, 1.05, -35.23}).collider({0, 0, 0}, {0.6, 1.2, 1.0}).beh(Zoom("Rouka345", "Door3Set")));
  // The lamp over the door: a lit lens in a dark housing on the wall, so that it reads as a
  // signal (red: locked, green: open) rather than a stray coloured strip.
  g.add(O("LampHousing").pos({165.404, 3.08, -35.735}).box({0.68, 0.18, 0.03}, kPanelDark));
  g.add(O("LampRed").pos({165.404, 3.08, -35.713}).box({0.6, 0.1, 0.014}, kRed).unlit());
  O open("Open");
  open.off().note("door 3 unlocked: its green lamp, and the door itself passes the player through");
  open.add(O("LampGreen").pos({165.404, 3.08, -35.713}).box({0.6, 0.1, 0.014}, kGreen).unlit());
  open.add(Door("Door3", 3, {165.404, 1.2, -35.7}, "Door3", "Doors/Door3"));
  g.add(open);
  return g;
}

// Number plates over the five doors, so that "door 3" means something from the hubs.
O DoorPlates() {
  O g("DoorPlates");
  g.note("the sector number over each corridor door, in its sector's colour");
  struct P {
    int n;
    vec3 at, facing;
  } plates[5] = {{1, {145.557f, 2.72f, -35.735f}, kNorth}, {2, {145.557f, 2.72f, -31.315f}, kSouth},
                 {3, {165.404f, 2.72f, -35.735f}, kNorth}, {4, {165.885f, 2.72f, -31.315f}, kSouth},
                 {5, {168.245f, 2.72f, -33.445f}, kWest}};
  for (const P& p : plates)
    g.add(O("Door" + std::to_string(p.n)).pos(Of(p.at)).rot(PlaneFacing(p.facing, kUp))
              .picture(0.6, 0.3, roomlang::Named("sector2_art/door_" + std::to_string(p.n)))
              .beh(roomlang::Follows())
              .add(O("Backing").pos({0, -0.007, 0}).box({0.62, 0.012, 0.32}, kPanelDark)));  // from the wall to the sign
  return g;
}

// ---------------------------------------------------------------- sector 2
// The star dial's power lamp on the console top, just behind its row of keys.
const vec3 kDialPowerLamp{150.117f, 0.763f, -15.572f};

O WindowButtons() {
  const std::string P = "Sector2/WindowBtnLock/";
  O g("WindowBtnLock");
  // On the north wall under the window, facing the viewer to the south.
  const V3 at{148.0, 1.36, -13.52}, turn = Facing(kSouth, kUp);
  g.pos(at).rot(turn)
      .note("three keys showing 0 to 3 dots; the station plan in the corridor shows the window's lamps 2, 0, 2")
      .beh({{"type", "WindowBtn_Judge"}, {"After", P + "Power"}, {"Mars", "Sector2/MarsDial"}});
  g.add(O("Plate").pos({0, 0, -0.01}).box({0.28, 0.16, 0.02}, kPanel));
  g.add(O("PowerOff").pos({0, 0.068, 0.001}).box({0.1, 0.014, 0.004}, "#8a5a1c").unlit());
  // Over the plate, what the keys power: the star dial, grey until they do.
  g.add(O("DialLabel").pos({0, 0.125, -0.008}).box({0.22, 0.068, 0.024}, kPanel)  // from the wall, as the plate
            .add(Face("Off", 0.2, 0.06, roomlang::Named("sector2_art/dial_power_off"), 0.0125).beh(roomlang::Follows())));
  // Lit when the keys are solved; with it the star dial's own power lamp on the console,
  // over the dark one the dial shows until then.
  O power("Power");
  power.off().pos({0, 0.068, 0.002}).box({0.1, 0.016, 0.004}, kGreen).emissive(kGreen).unlit();
  g.add(power.add(O("DialPower").pos(Of(LocalPoint(at, turn, kDialPowerLamp + vec3(0, 0.001f, 0)) - vec3(0, 0.068f, 0.002f)))
                      .rot(LocalTurn(turn, {0, 28, 0}))
                      .box({0.4, 0.006, 0.03}, kGreen).emissive(kGreen).unlit())
                 .add(Face("DialLabelOn", 0.2, 0.06, roomlang::Named("sector2_art/dial_power_on"), 0.0045)
                          .pos({0, 0.057, 0.003})
                          .beh(roomlang::Follows())));
  for (int i = 0; i < 3; ++i) {
    // Idx 0 is the viewer's left (the plate's local +x is the viewer's right).
    std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos({-0.085 + 0.085 * i, -0.012, 0}).collider({0, 0, 0.009}, {0.075, 0.075, 0.03});
    key.add(O("Cap").pos({0, 0, 0.002}).box({0.074, 0.074, 0.004}, kPanelDark));
    std::vector<std::string> btns;
    for (int d = 0; d < 4; ++d) {
      O f = Face("P" + std::to_string(d), 0.07, 0.07, "sector2_art/lamps_" + std::to_string(d), 0.006);
      if (d) f.off();
      key.add(f);
      btns.push_back(P + k + "/P" + std::to_string(d));
    }
    key.add(O("Lit").off().pos({0, 0, 0.0025}).box({0.076, 0.076, 0.005}, kCyan).emissive(kCyan).unlit());
    key.beh({{"type", "WindowBtn_Tap"}, {"EnableCameraPositionName", "WindowBtn"}, {"Idx", i}, {"Btns", btns},
             {"Act", P + k + "/Lit"}, {"JudgeClass", "Sector2/WindowBtnLock"}});
    g.add(key);
  }
  g.add(O("Zoom").pos({0, 0, 0.04}).collider({0, 0, 0}, {1.35, 0.95, 0.06}).beh(Zoom("Sector2Left", "WindowBtn")));
  return g;
}

// A flat star with one long point (the pointer along local +y), in the local xy plane.
J StarMesh(double rOut, double rIn, double tip, double t) {
  std::vector<double> p;
  std::vector<unsigned> ix;
  const int k = 5;
  std::vector<std::pair<double, double>> rim;
  for (int i = 0; i < 2 * k; ++i) {
    double a = M_PI * i / k;
    double r = i % 2 ? rIn : (i == 0 ? tip : rOut);
    rim.push_back({r * std::sin(a), r * std::cos(a)});
  }
  for (double z : {-t / 2, t / 2}) {
    p.insert(p.end(), {0, 0, z});
    for (auto& q : rim) p.insert(p.end(), {q.first, q.second, z});
  }
  unsigned n = unsigned(rim.size()), back = 0, front = n + 1;
  for (unsigned i = 0; i < n; ++i) {
    unsigned a = 1 + i, b = 1 + (i + 1) % n;
    ix.insert(ix.end(), {back, b, a, front, front + a, front + b});
    ix.insert(ix.end(), {a, b, front + b, a, front + b, front + a});
  }
  return J{{"positions", p}, {"indices", ix}};
}

// The star dial: the star on a tilted plate among six planets, the five keys in front of it
// (direction, turn 1, 2, 3, reset), and the hatch block 1 rises from.
O MarsDial() {
  const std::string P = "Sector2/MarsDial/";
  const V3 rest{-60.04, -156.841, 6.032};
  const vec3 c{150.4f, 1.0f, -14.3f};
  const double R = 0.24;
  O g("MarsDial");
  g.note("the star turns by sixths; its last four positions are the flight plan on the east wall's poster")
      .beh({{"type", "Mars_Judge"}, {"Switchs", Strs({P + "Keys/Dir/Cw", P + "Keys/Dir/Ccw"})}, {"Star", P + "Star"},
            {"Block1", P + "Block1"}, {"NoPower", P + "Keys/NoPower"}});
  g.add(O("Console").pos({150.5, 0.375, -14.7}).box({2.6, 0.75, 2.2}, kS2));
  g.add(O("Top").pos({150.5, 0.755, -14.7}).box({2.5, 0.01, 2.1}, kPanel));
  // The tilted plate under the star, and the planets around it: mark k is where the star's
  // point stands after k turns of one sixth.
  O face("Face");
  face.pos(Of(c)).rot(rest);
  face.add(O("Plate").pos({0, 0, -0.03}).rot({90, 0, 0}).cyl(0.66, 0.03, "#20364f"));
  face.add(O("Ring").pos({0, 0, -0.014}).rot({90, 0, 0}).cyl(0.58, 0.004, "#3a7bc4"));
  for (int k = 0; k < kPlanets; ++k) {
    vec3 at = lr::EulerToQuat({0, 0, 60.0f * k}) * vec3(0, float(R), 0);
    face.add(O(std::string("Planet_") + PlanetName(k)).pos({at.x, at.y, 0.01}).sphere(k == Sun ? 0.08 : 0.065, PlanetColour(k)));
    if (k == Saturn)
      face.add(O("SaturnRing").pos({at.x, at.y, 0.01}).rot({90, 0, 0}).cyl(0.11, 0.006, "#e6cf8a"));
  }
  face.add(O("Pedestal").pos({0, 0, -0.2}).rot({90, 0, 0}).cyl(0.1, 0.36, kSteel));
  g.add(face);
  g.add(O("Star").pos(Of(c)).rot(rest).mesh(StarMesh(0.11, 0.045, 0.2, 0.02), "#ffd84a").emissive("#b08a10"));
  // The keys along the console's front edge, their labels read from the south.
  O keys("Keys");
  // The row turned to face the MarsBtn close-up (yaw 28), so that it reads straight across.
  keys.pos({150.07, 0.76, -15.66}).rot({0, 28, 0});
  struct KeyDef {
    const char* name;
    int idx;
    const char* tex;
  } defs[5] = {{"Dir", 0, nullptr}, {"Turn1", 1, "sector2_art/turn_1"}, {"Turn2", 2, "sector2_art/turn_2"},
               {"Turn3", 3, "sector2_art/turn_3"}, {"Reset", 9, "sector2_art/reset"}};
  for (int i = 0; i < 5; ++i) {
    O k(defs[i].name);
    // Pressing moves a key down: its local +z points up, its labels' top away from the viewer.
    k.pos({-0.2 + 0.1 * i, 0, 0}).rot(Facing(kUp, kNorth)).collider({0, 0, 0.01}, {0.09, 0.09, 0.04});
    k.add(O("Cap").pos({0, 0, 0.008}).rot({90, 0, 0}).cyl(0.09, 0.016, "#3a4766"));
    if (defs[i].tex) k.add(Face("Label", 0.082, 0.082, defs[i].tex, 0.017));
    else {
      k.add(Face("Cw", 0.082, 0.082, "sector2_art/turn_cw", 0.017));
      O ccw = Face("Ccw", 0.082, 0.082, "sector2_art/turn_ccw", 0.017);
      k.add(ccw.off());
    }
    k.beh({{"type", "Mars_Tap"}, {"EnableCameraPositionName", "MarsBtn"}, {"Idx", defs[i].idx}, {"JudgeClass", "Sector2/MarsDial"}});
    keys.add(k);
  }
  // On the console top behind the keys, by the dial's power lamp: turns made before the dial has power.
  keys.add(locksign::NoPower({0, 0.002, 0.17}, orient::kUp, orient::kNorth, 0.4));
  g.add(keys);
  // The dial's power lamp behind its keys: dark until the window keys give it power (the lit
  // one belongs to them).
  g.add(O("PowerLamp").pos(Of(kDialPowerLamp)).rot({0, 28, 0}).box({0.4, 0.006, 0.03}, "#3b4458"));
  g.add(O("Hatch").pos({150.5779, 0.761, -14.9557}).box({0.2, 0.004, 0.2}, "#0c1018"));
  // A steel rim round the hatch, so it reads as a lid in the console and not a hole in the picture.
  for (int k = 0; k < 4; ++k) {
    const bool alongX = k < 2;
    const double off = (k % 2 ? 1 : -1) * 0.1125;
    g.add(O("HatchRim" + std::to_string(k))
              .pos({150.5779 + (alongX ? 0 : off), 0.762, -14.9557 + (alongX ? off : 0)})
              .box({alongX ? 0.25 : 0.025, 0.006, alongX ? 0.025 : 0.2}, kSteel));
  }
  // It rises out of the hatch on a post that stays under it (sunk, the post is in the console).
  // Block 1 sunk in the console and risen out of it: the places the dial's moves name.
  const V3 sunk{150.5779, 0.6975867, -14.9557};
  g.add(O("Block1Sunk").pos(sunk).note("marker: block 1 sunk in the console"));
  g.add(O("Block1Raised").pos({sunk.x, 1.410387, sunk.z}).note("marker: block 1 risen out of the hatch"));
  g.add(BlockCube("Block1", 1, 0.15).off().pos(sunk).collider({0, 0, 0}, {0.24, 0.24, 0.24})
            .add(O("Lift").pos({0, -0.3625, 0}).box({0.08, 0.575, 0.08}, kSteel))
            .beh({{"type", "TapItemGet"}, {"EnableCameraPositionName", "Mars_After;MarsArea"}, {"item_Name", "Block1"}}));
  g.add(O("Zoom").pos({150.5, 0.9, -14.7}).collider({0, 0, 0}, {3.9, 0.9, 2.3}).beh(Zoom("Sector2Left", "MarsArea")));
  g.add(O("KeysZoom").pos({150.07, 0.8, -15.66}).rot({0, 28, 0}).collider({0, 0, 0}, {0.78, 0.14, 0.22}).beh(Zoom("MarsArea", "MarsBtn")));
  return g;
}

O MarsPoster() {
  O g("MarsPoster");
  // Above the close-up's eye line, so that its last world stays clear of the Back arrow.
  g.pos({154.99, 1.9, -21.0}).note("the star dial's clue: the flight plan Earth, Saturn, Moon, Mars");
  g.add(O("Board").box({0.02, 0.64, 0.49}, kPanelDark));
  g.add(O("Face").pos({-0.012, 0, 0}).rot(PlaneFacing(kWest, kUp)).picture(0.45, 0.6, roomlang::Named("sector2_art/mars_hint")).beh(roomlang::Follows()));
  g.add(O("Zoom").collider({-0.04, 0, 0}, {0.08, 1.2, 0.95}).beh(Zoom("Sector2Right", "MarsHint")));
  return g;
}

// The hexagon panel with its lamp strip (lit by the door buttons) and code screen, and the
// little door of five keys beside it.
O HexaPanel() {
  const std::string P = "Sector2/HexaPanel/";
  O g("HexaPanel");
  g.pos({154.975, 1.56, -23.5}).rot(Facing(kWest, kUp))
      .note("seven cells light 0 to 7 lamps; all dark shows PC 2's code; the five keys beside it count up by their dots")
      .beh({{"type", "Hexa_Judge"}, {"Before", P + "ScreenDark"}, {"After", P + "ScreenCode"},
            {"HexaBtn", "Sector2/PC2/HexaKeys"}, {"HexaBtnAr3", "Sector2/PC2/HexaKeys/Key3"},
            {"NoPower", P + "NoPower"}});
  g.add(O("Plate").pos({0, 0.03, -0.0125}).box({0.56, 0.8, 0.025}, kPanel));
  // The power strip, labelled with its start-up order (one to five dots): dark, then lit by
  // the door buttons.
  g.add(O("StripOff").pos({0, 0.35, 0.001}).add(Face("Face", 0.5, 0.1, "sector2_art/strip_off")));
  g.add(O("StripOn").off().pos({0, 0.35, 0.002}).add(Face("Face", 0.5, 0.1, "sector2_art/strip_on")));
  // Over the dark strip, while every cell is dark before the door keys have given power.
  g.add(locksign::NoPower({0, 0.35, 0.004}, orient::kNorth, orient::kUp, 0.4));
  // The code screen sits just under the cells, clear of the Back arrow in the close-up.
  g.add(O("ScreenDark").pos({0, -0.215, 0.002}).add(Face("Face", 0.36, 0.1125, "sector2_art/hexa_dark")));
  g.add(O("ScreenCode").off().pos({0, -0.215, 0.0025}).add(Face("Face", 0.36, 0.1125, "sector2_art/hexa_code")));
  const double r = 0.075, step = r * 1.8;
  const int start[7] = {5, 1, 2, 0, 4, 3, 4};  // the cells as the room is launched ("5120434")
  for (int i = 0; i < 7; ++i) {
    double x = 0, y = 0.07;
    if (i < 6) {
      double a = M_PI / 3 * i;
      x = step * std::sin(a), y += step * std::cos(a);
    }
    std::string name = "Cell" + std::to_string(i);
    O cell(name);
    cell.pos({x, y, 0.002}).collider({0, 0, 0.005}, {0.12, 0.12, 0.02});
    std::vector<std::string> btns;
    for (int s = 0; s < kHexStates; ++s) {
      O f = Face("S" + std::to_string(s), 2 * r, 2 * r, "sector2_art/hex_" + std::to_string(s));
      if (s != start[i]) f.off();
      cell.add(f);
      btns.push_back(P + name + "/S" + std::to_string(s));
    }
    cell.beh({{"type", "Hexa_Tap"}, {"EnableCameraPositionName", "Hexa"}, {"Idx", i}, {"Btns", btns},
              {"JudgeClass", "Sector2/HexaPanel"}});
    g.add(cell);
  }
  g.add(O("Zoom").collider({0, 0, 0.04}, {0.6, 0.75, 0.06}).beh(Zoom("HexaArea", "Hexa")));
  return g;
}

O DoorButtons() {
  const std::string P = "Sector2/DoorBtnLock/";
  O g("DoorBtnLock");
  g.pos({154.975, 1.2, -24.8}).rot(Facing(kWest, kUp))
      .note("five keys behind a little door, pressed in the order of their dots; the hexagon panel's lamp strip lights")
      .beh({{"type", "DoorBtn_Judge"}, {"Before", "Sector2/HexaPanel/StripOff"}, {"After", "Sector2/HexaPanel/StripOn"},
            {"Hexa", "Sector2/HexaPanel"}, {"HexaAr0", "Sector2/HexaPanel/Cell0"}});
  g.add(O("Frame").pos({0, 0, -0.012}).box({0.5, 0.2, 0.02}, kSteel));
  g.add(O("Recess").pos({0, 0, -0.001}).box({0.46, 0.14, 0.004}, kPanelDark));
  g.add(O("Door").pos({0, 0.085, 0.045}).rot({-70, 0, 0}).box({0.46, 0.1, 0.01}, "#6f8096"));
  const int dots[5] = {3, 1, 5, 2, 4};
  for (int i = 0; i < 5; ++i) {
    std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos({-0.18 + 0.09 * i, 0, 0.001}).collider({0, 0, 0.008}, {0.08, 0.08, 0.03});
    key.add(O("Cap").pos({0, 0, 0.006}).rot({90, 0, 0}).cyl(0.075, 0.012, "#3a4766"));
    key.add(Face("Face", 0.07, 0.07, "sector2_art/pips_" + std::to_string(dots[i]), 0.0125));
    key.beh({{"type", "DoorBtn_Tap"}, {"EnableCameraPositionName", "DoorBtn"}, {"Idx", dots[i]},
             {"JudgeClass", "Sector2/DoorBtnLock"}});
    g.add(key);
  }
  g.add(O("Zoom").collider({0, 0, 0.04}, {0.55, 0.3, 0.06}).beh(Zoom("HexaArea", "DoorBtn")));
  return g;
}

O HexaArea() {
  O z("HexaAreaZoom");
  z.pos({154.93, 1.4, -24.1}).collider({0, 0, 0}, {0.1, 1.1, 1.7}).beh(Zoom("Sector2Right", "HexaArea"));
  return z;
}

// A keypad of four digit keys on PC 2's desk, read from the west (the desk's user).
O Keypad(const std::string& name, const std::string& lock, double zc, const std::string& label, bool light,
         std::vector<std::pair<std::string, std::string>> judgeFields) {
  const std::string P = "Sector2/PC2/" + name + "/";
  O g(name);
  g.pos({154.6, 0.752, zc});
  J judge{{"type", lock + "_Judge"}};
  for (auto& [k, v] : judgeFields) judge[k] = v;
  judge["NoPower"] = P + "NoPower";
  g.beh(judge);
  g.add(O("Base").pos({0, 0.01, 0}).box({0.16, 0.02, 0.42}, kPanel));
  g.add(O("Label").pos({-0.125, 0.004, 0}).rot(PlaneFacing(kUp, kEast)).picture(0.2, 0.1, label));
  for (int i = 0; i < 4; ++i) {
    // Idx 0 is the viewer's left: the user faces east, so left is north (+z).
    std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos({0, 0.03, 0.135 - 0.09 * i}).rot(Facing(kUp, kEast)).collider({0, 0, 0.005}, {0.08, 0.08, 0.03});
    key.add(O("Cap").pos({0, 0, 0.0}).rot({90, 0, 0}).cyl(0.08, 0.014, "#3a4766"));
    std::vector<std::string> btns;
    for (int d = 0; d <= 9; ++d) {
      O f = Face("D" + std::to_string(d), 0.065, 0.065, "sector1_art/digit_" + std::to_string(d), 0.0075);
      if (d) f.off();
      key.add(f);
      btns.push_back(P + k + "/D" + std::to_string(d));
    }
    J tap{{"type", lock + "_Tap"}, {"EnableCameraPositionName", lock}, {"Idx", i}, {"Btns", btns}, {"JudgeClass", "Sector2/PC2/" + name}};
    if (light) {
      key.add(O("Lit").off().pos({0, 0, 0.0072}).rot({90, 0, 0}).cyl(0.084, 0.002, kCyan).emissive(kCyan).unlit());
      tap["Act"] = P + k + "/Lit";
    }
    key.beh(tap);
    g.add(key);
  }
  // Over the label in front of the keys, while the code is in before the keypad has power.
  g.add(locksign::NoPower({-0.125, 0.006, 0}, orient::kUp, orient::kEast, 0.3));
  g.add(O("Zoom").pos({0, 0.04, 0}).collider({0, 0, 0}, {0.2, 0.24, 0.58}).beh(Zoom("PC2Area", lock)));
  return g;
}

O PC2() {
  const std::string P = "Sector2/PC2/";
  O g("PC2");
  g.note("PC 2: the hexagon code keypad lights its screen; the camera on top looks out from the mast; the camera "
         "keypad takes the number painted on sector 4's roof and opens the box with block 2");
  O mon("Monitor");
  mon.pos({154.82, 1.2, -18.7});
  mon.add(O("Case").box({0.08, 0.5, 0.72}, kPanelDark));
  mon.add(O("Stand").pos({0.01, -0.35, 0}).box({0.05, 0.2, 0.1}, kSteel));  // from the desk top to the case
  mon.add(O("Off").pos({-0.041, 0, 0}).rot(PlaneFacing(kWest, kUp)).picture(0.66, 0.44, "sector2_art/pc2_off"));
  mon.add(O("On").off().pos({-0.042, 0, 0}).rot(PlaneFacing(kWest, kUp)).picture(0.66, 0.44, roomlang::Named("sector2_art/pc2_on")).beh(roomlang::Follows()));
  g.add(mon);
  g.add(Keypad("HexaKeys", "HexaBtn", -18.15, "sector2_art/label_hexa", true, {{"After", P + "Monitor/On"}}));
  g.add(Keypad("CameraKeys", "CameraBtn", -19.25, "sector2_art/label_camera", false,
               {{"Before", P + "BlockBox/Shut"}, {"After", P + "BlockBox/Open"}, {"Block2", P + "BlockBox/Block2"}}));
  // The little box behind the camera keypad that holds block 2: in both close-ups of the desk
  // on the narrowest phone. Its lid hinges at the back.
  O box("BlockBox");
  // As wide as the block it holds; the lid swings up on the wall side, clear of the block.
  box.pos({154.86, 0.752, -19.15});
  box.add(O("Body").pos({0, 0.04, 0}).box({0.17, 0.08, 0.2}, "#6f8096"));
  box.add(O("Shut").add(O("Lid").pos({0, 0.085, 0}).box({0.18, 0.01, 0.21}, "#8796ab")));
  box.add(O("Open").off().add(O("Lid").pos({0.102, 0.166, 0}).rot({0, 0, 80}).box({0.18, 0.01, 0.21}, "#8796ab")));
  box.add(BlockCube("Block2", 2, 0.15, kWest).off().pos({0, 0.156, 0}).collider({0, 0.09, 0}, {0.26, 0.36, 0.26})
              .beh({{"type", "TapItemGet"}, {"EnableCameraPositionName", "CameraBtn;PC2Area"}, {"item_Name", "Block2"}}));
  g.add(box);
  // The camera on top of the monitor: a look through it from the mast.
  O cam("Camera");
  cam.pos({154.8, 1.455, -18.7}).collider({0, 0.04, 0}, {0.2, 0.26, 0.3})
      .beh({{"type", "Camera_Tap"}, {"EnableCameraPositionName", "PC2Area"}, {"Panel", "CameraPair/Viewfinder"},
            {"CameraBtn", P + "CameraKeys"}, {"CameraBtnAr3", P + "CameraKeys/Key3"}});
  cam.add(O("Body").pos({0, 0.04, 0}).box({0.14, 0.09, 0.12}, "#dfe4ea"));
  cam.add(O("Lens").pos({-0.09, 0.04, 0}).rot({0, 0, 90}).cyl(0.07, 0.04, kPanelDark));
  cam.add(O("Led").pos({-0.071, 0.075, 0.045}).sphere(0.015, kRed).emissive(kRed).unlit());
  g.add(cam);
  // Above the doll that hides under the desk in the bonus stage.
  g.add(O("Zoom").pos({154.6, 1.17, -18.7}).collider({0, 0, 0}, {0.6, 0.86, 1.8}).beh(Zoom("Sector2Center", "PC2Area")));
  return g;
}

// ---------------------------------------------------------------- the camera pair
O CameraPair() {
  O g("CameraPair");
  g.note("the view from the mast camera: its viewfinder, and the module number painted on sector 4's roof");
  const vec3 at{171.92f, 9.09f, -24.54f};
  O vf("Viewfinder");
  vf.off().pos(Of(at));
  for (auto [name, yaw] : {std::pair<const char*, float>{"Right", 285.0f}, {"Left", 241.0f}}) {
    lr::quat q = lr::EulerToQuat({5, yaw, 0});
    vec3 fwd = q * vec3(0, 0, 1), up = q * vec3(0, 1, 0);
    vf.add(O(name).pos(Of(fwd * 0.3f)).rot(PlaneFacing(-fwd, up)).picture(0.17, 0.34, "sector2_art/viewfinder", "#ffffffe0"));
  }
  g.add(vf);
  // A survey board on posts at the south edge of sector 4's roof, turned to the mast: upright,
  // it reads far better through the camera than paint seen at a grazing angle, and it stands
  // high enough to clear the arrows of CameraLeft on every screen.
  const double roof = 4.1, bottom = 5.65, w = 2.4, h = 1.2;
  const vec3 foot{161.23f, float(roof), -29.99f};
  const vec3 board{foot.x, float(bottom + h / 2), foot.z};
  const vec3 toMast = glm::normalize(at - board);
  vec3 side = glm::normalize(glm::cross(kUp, toMast));
  O sign("RoofSign");
  sign.note("the camera module's number, 1021, beside a camera sign: read through the mast camera");
  for (int s : {-1, 1}) {
    // Just behind the board, which leans toward the mast.
    vec3 p = foot + side * float(s * (w / 2 - 0.15)) + vec3(0, float((bottom - roof) / 2 + 0.1), 0) -
             glm::normalize(vec3(toMast.x, 0, toMast.z)) * 0.016f;
    sign.add(O(s < 0 ? "PostA" : "PostB").pos(Of(p)).box({0.08, bottom - roof + 0.2, 0.08}, kSteel));
  }
  // The board's back on the posts, the picture on its face.
  sign.add(O("Board").pos(Of(board - toMast * 0.034f)).rot(PlaneFacing(toMast, kUp)).box({w + 0.08, 0.04, h + 0.08}, kPanelDark));
  sign.add(O("RoofCode").pos(Of(board - toMast * 0.0125f)).rot(PlaneFacing(toMast, kUp)).picture(w, h, "sector2_art/roof_code"));
  g.add(sign);
  return g;
}

// ---------------------------------------------------------------- sector 3
O Arm(const std::string& name, int arm) {
  O a(name);
  const std::string col = "#efe6ea";
  // One part each: the hub a boss on the bar, the tip on the shaft's end.
  const O hub = O("Hub").rot({90, 0, 0}).cyl(0.07, 0.03, "#7a4f7a");
  if (arm == 0) {
    a.add(O("Shaft").pos({0.1, 0, 0}).box({0.2, 0.05, 0.02}, col)
              .add(O("Tip").pos({0.115, 0, 0}).rot({0, 0, 45}).box({0.075, 0.075, 0.022}, kRed))
              .add(O(hub).pos({-0.1, 0, 0})));
  } else {
    a.add(O("Bar").box({0.4, 0.055, 0.02}, col).add(hub));
  }
  return a;
}

O Mecha() {
  const std::string P = "Sector3/MechaLock/";
  O g("MechaLock");
  g.note("three keys each turn two of four arms a quarter turn; the note on PC 3 shows the pose that opens the mecha door")
      .beh({{"type", "Mecha_Judge"},
            {"Arms", Strs({P + "Arms/Arm0", P + "Arms/Arm1", P + "Arms/Arm2", P + "Arms/Arm3"})},
            {"After", P + "LampOpen"}, {"MoveL", "Doors/Mecha/MoveL"}, {"MoveR", "Doors/Mecha/MoveR"}});
  g.add(O("Panel").pos({165.35, 1.4, -50.6}).box({2.1, 2.8, 0.4}, kS3));
  g.add(O("Face").pos({165.35, 1.3, -50.395}).box({1.3, 1.4, 0.01}, "#4a3f52"));
  // The arms turn in the panel's face: their frame stands upright, facing north.
  const vec3 frameRot{90, 0, 0};
  const vec3 centre{165.35f, 1.42f, -50.375f};  // the hubs' backs on the face
  O arms("Arms");
  arms.pos(Of(centre)).rot(Of(frameRot));
  lr::quat F = lr::EulerToQuat(frameRot);
  static const V3 rest[4] = {{90, 0, -49}, {-90, 0, 90}, {-90, 0, 0}, {-90, 0, 90}};
  for (int i = 0; i < 4; ++i) {
    // Arm 0 top left as the viewer sees it (the viewer looks south: left is +x).
    vec3 off{i % 2 ? -0.26f : 0.26f, i < 2 ? 0.27f : -0.27f, 0};
    vec3 local = glm::inverse(F) * off;
    O a = Arm("Arm" + std::to_string(i), i);
    a.pos(Of(local)).rot(rest[i]);
    vec3 axis = F * (lr::EulerToQuat(To(rest[i])) * vec3(0, 0, 1));
    if (std::fabs(std::fabs(axis.z) - 1) > 1e-3) std::fprintf(stderr, "gen_sector2_art: arm %d does not turn in the panel's face\n", i);
    arms.add(a);
  }
  // The solved pose of arms 0 to 2 (arm 3 keeps its rest angle): what a continue shows.
  static const V3 solved[3] = {{90, 0, 131}, {-90, 0, 0}, {-90, 0, -90}};
  for (int i = 0; i < 3; ++i) {
    vec3 off{i % 2 ? -0.26f : 0.26f, i < 2 ? 0.27f : -0.27f, 0};
    arms.add(O("Arm" + std::to_string(i) + "Solved").pos(Of(glm::inverse(F) * off)).rot(solved[i])
                 .note("marker: arm " + std::to_string(i) + " in the solved pose"));
  }
  g.add(arms);
  O keys("Keys");
  keys.pos({165.35, 0.84, -50.39});
  for (int i = 0; i < 3; ++i) {
    std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos({0.34 - 0.34 * i, 0, 0}).rot(Facing(kNorth, kUp)).collider({0, 0, 0.01}, {0.22, 0.22, 0.04});
    key.add(O("Cap").pos({0, 0, 0.012}).rot({90, 0, 0}).cyl(0.2, 0.024, "#3a4766"));
    key.add(O("Lit").off().pos({0, 0, 0.026}).rot({90, 0, 0}).cyl(0.17, 0.004, kCyan).emissive(kCyan).unlit());
    key.add(Face("Label", 0.15, 0.15, "sector1_art/digit_" + std::to_string(i + 1), 0.027));
    key.beh({{"type", "Mecha_Tap"}, {"EnableCameraPositionName", "Mecha"}, {"Idx", i}, {"Act", P + "Keys/" + k + "/Lit"},
             {"JudgeClass", "Sector3/MechaLock"}});
    keys.add(key);
  }
  g.add(keys);
  // A lit lens in a dark housing, as over the corridor's doors; green covers red once open.
  g.add(O("LampHousing").pos({165.35, 2.2, -50.395}).box({0.58, 0.18, 0.01}, kPanelDark));
  g.add(O("LampShut").pos({165.35, 2.2, -50.385}).box({0.5, 0.1, 0.01}, kRed).unlit());
  g.add(O("LampOpen").off().pos({165.35, 2.2, -50.375}).box({0.5, 0.1, 0.01}, kGreen).unlit());
  g.add(O("Zoom").pos({165.35, 1.4, -50.3}).collider({0, 0, 0}, {2.2, 2.9, 0.2}).beh(Zoom("Sector3Center", "Mecha")));
  return g;
}

O PC3() {
  O g("PC3");
  g.note("PC 3 on its desk island, with the note of the arm pose on its screen's edge");
  g.add(O("Case").pos({171.3, 1.12, -50}).box({0.08, 0.46, 0.7}, kPanelDark));
  g.add(O("Stand").pos({171.31, 0.82, -50}).box({0.05, 0.14, 0.1}, kSteel));
  g.add(O("Screen").pos({171.258, 1.12, -50}).rot(PlaneFacing(kWest, kUp)).picture(0.64, 0.4, "sector2_art/pc2_off"));
  // Stuck on the screen's upper corner, where the PC3 close-up shows it whole.
  g.add(O("Note").pos({171.256, 1.27, -49.93}).rot(PlaneFacing(kWest, kUp)).picture(0.18, 0.18, "sector2_art/mecha_note"));
  g.add(O("NoteZoom").pos({171.22, 1.27, -49.93}).collider({0, 0, 0}, {0.05, 0.2, 0.2}).beh(Zoom("PC3", "MechaHint")));
  g.add(O("Zoom").pos({171.2, 1.1, -50}).collider({0, 0, 0}, {0.1, 0.5, 0.75}).beh(Zoom("PC3Area", "PC3")));
  // Reaching toward the middle of the hub's view: on a narrow screen the desk is at its edge.
  g.add(O("AreaZoom").pos({170.63, 0.75, -50.23}).collider({0, 0, 0}, {2.05, 1.5, 2.35}).beh(Zoom("Sector3Left", "PC3Area")));
  return g;
}

O Deck() {
  O g("Deck");
  g.note("the ladder down to the lower deck, and the big monitor above it");
  O l("Ladder");
  // Against the lower deck's east wall, under the rim of the hole, on the deck's floor.
  l.pos({161.963, -1.35, -54.2}).rot({0, 90, 0});
  // Safety-yellow rails that stand up over the rim, so the way down reads from the hub.
  for (double x : {-0.25, 0.25}) l.add(O(x < 0 ? "RailA" : "RailB").pos({x, 0.175, 0}).box({0.05, 5.05, 0.05}, kLadder));
  l.add(O("Grip").pos({0, 2.725, 0}).box({0.55, 0.05, 0.05}, kLadder));
  for (int i = 0; i < 12; ++i) l.add(O("Rung" + std::to_string(i)).pos({0, -1.7 + 0.35 * i, 0}).box({0.45, 0.03, 0.03}, kSteelLight));
  g.add(l);
  g.add(O("LadderZoom").pos({161.7, 0.4, -54.2}).collider({0, 0, 0}, {0.5, 1.6, 0.8}).beh(Zoom("Sector3Right", "Battery2")));
  g.add(O("MonitorZoom").pos({157.65, 2.3, -54.5}).collider({0, 0, 0}, {0.1, 2.0, 3.0}).beh(Zoom("Sector3Right", "Monitor")));
  return g;
}

}  // namespace

J Sector2Scene() {
  O corridor("Corridor");
  corridor.note("the corridor's block tray, station map, door 2 and 3 passages and door 3's socket");
  corridor.add(BlockTray()).add(StationMap()).add(Passages()).add(Door3Socket()).add(DoorPlates());
  O s2("Sector2");
  s2.note("sector 2's window buttons, star dial, flight-plan poster, hexagon panel, door buttons and PC 2");
  s2.add(WindowButtons()).add(MarsDial()).add(MarsPoster()).add(HexaPanel()).add(DoorButtons()).add(HexaArea()).add(PC2());
  O s3("Sector3");
  s3.note("sector 3's arm mechanism, PC 3 with the arm note, the ladder and the monitor's close-up");
  s3.add(Mecha()).add(PC3()).add(Deck());
  return J{{"objects", J::array({corridor.j, s2.j, CameraPair().j, s3.j})}};
}

}  // namespace s2art
