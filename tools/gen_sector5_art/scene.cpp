// Builds sector5.json: sector 5's ship bays with the three ships (their lit ports are the last
// lock's code), the battery holder's display above them, the last lock and the tablet's dock
// under ship 2, battery slot 4 and its routing plate; the battery slots in sectors 1 to 4;
// door 5 and its close-up from the corridor; the twenty dolls of the bonus stage and its sign;
// the ending dioramas. Every object stands where the site plan puts it; the viewpoint table's
// close-ups frame them.
#include "scene.hpp"

#include <cmath>
#include <string>
#include <vector>
#include <utility>

#include "../common/lock_sign.hpp"
#include "../common/room_lang.hpp"
#include "../common/materials.hpp"
#include "../common/orient.hpp"
#include "../common/scene_object.hpp"
#include "art.hpp"
#include "platform/lrmath.h"

namespace s5art {
namespace {

using namespace sceneobj;
using J = nlohmann::ordered_json;
using lr::vec3;

using orient::Of;
V3 FacingOut(vec3 out, vec3 up = {0, 1, 0}) { return orient::KeyFacing(out, up); }
const V3 kOnFace = orient::OnFace();
using orient::kEast;
using orient::kWest;

const std::string kPanel = "#3a302a", kPanelDark = "#231d19", kSteel = "#9a948e", kWarm = "#d4bca7",
                  kShelf = "#c9ae96", kAmber = "#de7a38", kRed = "#e2574c", kGreen = "#4cc27a", kPort = "#ffb83d",
                  kPortOff = "#3b3430", kHull = "#f1f2f4";

O Face(const std::string& name, double w, double h, const std::string& tex, double lift = 0.0) {
  O f(name);
  f.pos({0, 0, lift}).rot(kOnFace).picture(w, h, tex);
  return f;
}

// ---------------------------------------------------------------- batteries and slots
// A battery standing upright: graphite body, its colour band with its number facing out.
O BatteryModel(const std::string& name, int n) {
  O b(name);
  b.add(O("Body").pos({0, 0.11, 0}).cyl(0.09, 0.2, "#2a2522"));
  b.add(O("Band").pos({0, 0.11, 0}).cyl(0.094, 0.09, kBatteryColour[n]).emissive(kBatteryColour[n]));
  b.add(O("Cap").pos({0, 0.225, 0}).cyl(0.05, 0.03, kSteel));
  b.add(O("Number").pos({0, 0.11, 0.049}).rot(kOnFace).picture(0.07, 0.07, "sector5_art/cell_" + std::to_string(n)));
  return b;
}

// One slot of the holder: a socket plate facing the viewer, its four looks (empty, batteries
// 1 to 3; only one shown, none at all until the continue fills them) and the tap.
// `names` overrides a battery's object name where another lock reveals it.
O Slot(int idx, V3 at, vec3 out, const std::string& views, const std::string& path,
       const std::vector<std::string>& names = {}) {
  O s("Slot" + std::to_string(idx));
  s.pos(at).rot(FacingOut(out));
  O plate("Plate");
  plate.pos({0, 0.13, -0.024}).box({0.26, 0.34, 0.038}, kPanel);  // back on the wall trim
  mats::Use(plate.j, "metal");
  s.add(plate);
  s.add(O("Rim").pos({0, 0.13, -0.004}).box({0.18, 0.28, 0.004}, kAmber).emissive("#5a3418"));
  s.add(O("Well").pos({0, 0.13, -0.001}).box({0.14, 0.24, 0.004}, "#120e0c"));
  s.add(O("Foot").pos({0, 0.0, 0.045}).box({0.16, 0.02, 0.1}, kSteel));
  std::vector<std::string> objs = {path + "/Empty"};
  s.add(O("Empty").off());
  for (int n = 1; n <= 3; ++n) {
    std::string nm = n - 1 < int(names.size()) && !names[size_t(n - 1)].empty() ? names[size_t(n - 1)] : "B" + std::to_string(n);
    O b = BatteryModel(nm, n);
    b.pos({0, 0.01, 0.048}).off();  // clear of the well behind it
    s.add(b);
    objs.push_back(path + "/" + nm);
  }
  s.collider({0, 0.13, 0.04}, {0.34, 0.42, 0.18})
      .beh({{"type", "Obj_Set"}, {"Objs", objs}})
      .beh({{"type", "Battery_Tap"}, {"EnableCameraPositionName", views}, {"Idx", idx},
            {"JudgeClass", "Sector5/BatteryHolder"}});
  return s;
}

O BatterySlots() {
  O g("BatterySlots");
  g.note("the holder's five slots, one per sector; sector 5's plate routes batteries 2, 1, -, -, 3");
  const std::string P = "BatterySlots/";
  g.add(Slot(0, {138.55, 0.78, -44.4}, kEast, "Battery0", P + "Slot0"));
  g.add(O("Zoom0").pos({138.6, 0.95, -44.4}).collider({0, 0, 0}, {0.2, 0.95, 0.95}).beh(Zoom("Sector1Back", "Battery0")));
  g.add(Slot(1, {154.152, 0.2, -15.4}, kWest, "BoxArea", P + "Slot1"));
  // Slot 2 stands on the lower deck's console (its plate reaches 4 cm below the origin), behind the antenna buttons' seal: battery 1
  // is the one that lock reveals. Slot 3 likewise behind the hologram buttons: battery 2.
  g.add(Slot(2, {158.9, -2.548, -57.05}, glm::normalize(vec3(0.875f, 0, 0.485f)), "Battery2", P + "Slot2", {"Battery1"}));
  g.add(Slot(3, {168.04, 0.85, -24.3}, kWest, "Battery3", P + "Slot3", {"", "Battery2"}));
  g.add(O("Zoom3").pos({168.0, 1.05, -24.3}).collider({0, 0, 0}, {0.2, 0.8, 0.8}).beh(Zoom("Sector4Left", "Battery3")));
  g.add(Slot(4, {177.45, 0.95, -37.0}, kWest, "Battery4", P + "Slot4"));
  return g;
}

// ---------------------------------------------------------------- sector 5
const double kBayZ[3] = {-31.6, -33.2, -34.8};
// The ports along a ship's side (its own z) and the size of a lit one: about 13 px across from
// the sector's hub on the reference phone, a port's width apart.
const double kPortZ0 = -0.21, kPortStep = 0.105, kLitPort = 0.085;
const char* const kShipAccent[3] = {"#de7a38", "#27a7a0", "#7b5dc7"};

// A flat plate of thickness t across x, its outline `yz` (y, z pairs, in order round it);
// every face with its own corners so that it shades flat.
J PlateYZ(const std::vector<std::pair<double, double>>& yz, double t) {
  std::vector<double> p;
  std::vector<unsigned> ix;
  auto P = [&](double x, double y, double z) {
    p.insert(p.end(), {x, y, z});
    return unsigned(p.size() / 3 - 1);
  };
  const size_t n = yz.size();
  for (int side = 0; side < 2; ++side) {
    double x = side ? t / 2 : -t / 2;
    unsigned first = unsigned(p.size() / 3);
    for (auto& v : yz) P(x, v.first, v.second);
    for (size_t i = 1; i + 1 < n; ++i) {
      if (side) ix.insert(ix.end(), {first, unsigned(first + i), unsigned(first + i + 1)});
      else ix.insert(ix.end(), {first, unsigned(first + i + 1), unsigned(first + i)});
    }
  }
  for (size_t i = 0; i < n; ++i) {
    auto a = yz[i], b = yz[(i + 1) % n];
    unsigned q0 = P(-t / 2, a.first, a.second), q1 = P(-t / 2, b.first, b.second), q2 = P(t / 2, b.first, b.second),
             q3 = P(t / 2, a.first, a.second);
    ix.insert(ix.end(), {q0, q1, q2, q0, q2, q3});
  }
  return J{{"positions", p}, {"indices", ix}};
}

// A small launch ship lying along z, nose north, its row of five ports on the side the
// player sees (west).
O Ship(int i) {
  O s("Ship" + std::to_string(i + 1));
  s.pos({177.2, 1.7, kBayZ[i]});
  // The hull lies along z; the wing is one slab through it, so it hangs from the hull (in
  // the hull's frame: its y is the ship's z, its z the ship's -y) and stops short of the
  // shelf's back. Tail, engine and fin meet the hull at its ends and top, no deeper.
  O body("Body");
  body.rot({90, 0, 0}).cyl(0.26, 0.62, kHull);
  body.add(O("Wings").pos({0, -0.14, 0.06}).box({0.5, 0.26, 0.025}, kShipAccent[i]));
  s.add(body);
  s.add(O("Cradle").pos({0, -0.195, -0.055}).box({0.16, 0.13, 0.29}, kSteel));  // on the bay's deck
  s.add(O("Nose").pos({0, 0, 0.36}).shape("sphere", {0.26, 0.26, 0.36}, kHull));
  s.add(O("Tail").pos({0, 0, -0.34}).rot({90, 0, 0}).cyl(0.2, 0.06, kSteel));
  s.add(O("Engine").pos({0, 0, -0.39}).rot({90, 0, 0}).cyl(0.14, 0.04, "#2a2522"));
  s.add(O("Stripe").pos({0, 0, 0.285}).rot({90, 0, 0}).cyl(0.268, 0.05, kShipAccent[i]));
  // A swept tail fin on the hull's top (the same bounds as a 0.2 m square plate).
  s.add(O("Fin").mesh(PlateYZ({{0.13, -0.3}, {0.13, -0.1}, {0.33, -0.22}, {0.33, -0.3}}, 0.025), kShipAccent[i]));
  s.add(O("Cockpit").pos({0, 0.11, 0.2}).shape("sphere", {0.14, 0.09, 0.18}, "#6a4c3a"));
  // Domes half out of the hull's side, spaced wide enough to count from the sector's hub.
  for (int p = 0; p < kPortsPerShip; ++p)
    s.add(O("Port" + std::to_string(p)).pos({-0.13, 0.03, kPortZ0 + kPortStep * p}).sphere(0.07, kPortOff));
  s.add(O("Zoom").collider({-0.05, 0, 0}, {0.5, 0.62, 0.95}).beh(Zoom("Sector5Left", "Ship" + std::to_string(i + 1))));
  return s;
}

// The bay shelf on the east wall: deck, top, warm-lit back and two dividers.
O Shelf() {
  O g("Shelf");
  // The sector's one warm material: the bays are oiled wood.
  auto wood = [](O o) {
    mats::Use(o.j, "wood");
    return o;
  };
  g.add(wood(O("Deck").pos({177.25, 1.41, -33.2}).box({0.5, 0.06, 4.8}, kShelf)));
  g.add(wood(O("Top").pos({177.25, 2.26, -33.2}).box({0.5, 0.05, 4.8}, kShelf)));
  // Back and dividers fill the height between deck and top; the dividers stop at the back.
  g.add(O("Back").pos({177.48, 1.8375, -33.2}).box({0.03, 0.795, 4.8}, "#a8866c"));
  for (double z : {-30.8, -32.4, -34.0, -35.6})
    g.add(wood(O("Divider" + std::to_string(int(-z * 10))).pos({177.2325, 1.8375, z}).box({0.465, 0.795, 0.04}, kShelf)));
  g.add(O("Lip").pos({177.0, 1.36, -33.2}).box({0.02, 0.04, 4.8}, kAmber).emissive("#6a3a18"));
  return g;
}

// The holder's display above the bays (dark, then powered) and what power lights: the
// ships' ports (3, 1 and 4 of five) and the bays' backs.
O Holder() {
  const std::string P = "Sector5/";
  O g("BatteryHolder");
  g.note("the battery holder: solved when the slots read 2, 1, -, -, 3; it lights the display and the ships' ports");
  std::vector<std::string> slots;
  for (int i = 0; i < 5; ++i) slots.push_back("BatterySlots/Slot" + std::to_string(i));
  g.beh({{"type", "Battery_Judge"}, {"Before", P + "Display/Off"}, {"After", P + "Powered"}, {"Bats", slots}});
  return g;
}

O Display() {
  O d("Display");
  d.pos({177.46, 2.78, -33.2}).rot(FacingOut(kWest));
  d.add(O("Frame").pos({0, 0, -0.02}).box({1.7, 0.88, 0.04}, kPanelDark));
  d.add(Face("Off", 1.6, 0.8, roomlang::Named("sector5_art/display_off"), 0.002).beh(roomlang::Follows()));
  return d;
}

O Powered() {
  O p("Powered");
  p.off().note("the bay powered: display, ports and bay lights");
  O screen("Screen");
  screen.pos({177.46, 2.78, -33.2}).rot(FacingOut(kWest));
  screen.add(Face("On", 1.6, 0.8, roomlang::Named("sector5_art/display_on"), 0.002).beh(roomlang::Follows()));
  p.add(screen);
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < kShipPorts[i]; ++k)
      p.add(O("Ship" + std::to_string(i + 1) + "Port" + std::to_string(k))
                .pos({177.2 - 0.13, 1.73, kBayZ[i] + kPortZ0 + kPortStep * k})
                .sphere(kLitPort, kPort)
                .emissive(kPort)
                .unlit());
    p.add(O("Bay" + std::to_string(i + 1)).pos({177.46, 1.84, kBayZ[i]}).box({0.005, 0.7, 1.45}, "#ffe6c8").emissive("#a06a40"));
  }
  return p;
}

// The last lock: three keys under ship 2, each showing 0 to 9; above them its lamp, red
// until it opens. Beside it the tablet's dock.
O LastLock() {
  const std::string P = "Sector5/LastLock/";
  O g("LastLock");
  g.note("the last lock: each key gives the number of lit ports of the ship above its column; solved 3, 1, 4");
  g.beh({{"type", "LastBtn_Judge"}, {"Before", P + "LampRed"}, {"After", P + "LampGreen"}, {"NoPower", P + "NoPower"}});
  O plate("Plate");
  plate.pos({177.48, 0.98, -32.92}).rot(FacingOut(kWest)).box({1.15, 0.5, 0.03}, kPanel);
  mats::Use(plate.j, "metal");
  g.add(plate);
  g.add(O("LampRed").pos({177.455, 1.15, -33.12}).box({0.02, 0.035, 0.62}, "#c8321f").emissive("#c8321f").unlit());
  g.add(O("LampGreen").off().pos({177.455, 1.15, -33.12}).box({0.02, 0.04, 0.64}, "#2fae5c").emissive("#2fae5c").unlit());
  // On the plate under the keys, a moment after the code is in while the tablet is not docked.
  g.add(locksign::NoPower({177.4635, 0.795, -33.12}, kWest, orient::kUp, 0.48));
  for (int i = 0; i < 3; ++i) {
    // Idx 0 is the viewer's left: the north end, under ship 1.
    std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos({177.445, 0.95, -32.9 - 0.22 * i}).rot(FacingOut(kWest)).box({0.17, 0.17, 0.04}, kPanelDark);
    std::vector<std::string> btns;
    for (int d = 0; d < 10; ++d) {
      O f = Face("D" + std::to_string(d), 0.15, 0.15, "sector5_art/key_" + std::to_string(d), 0.021);
      if (d) f.off();
      key.add(f);
      btns.push_back(P + k + "/D" + std::to_string(d));
    }
    key.collider({0, 0, 0.01}, {0.19, 0.19, 0.06})
        .beh({{"type", "LastBtn_Tap"}, {"EnableCameraPositionName", "LastBtn"}, {"Idx", i}, {"Btns", btns},
              {"JudgeClass", "Sector5/LastLock"}});
    g.add(key);
  }
  g.add(O("Zoom").pos({177.4, 0.98, -33.3}).collider({0, 0, 0}, {0.12, 0.68, 0.9}).beh(Zoom("Sector5Left", "LastBtn")));
  return g;
}

O TabletDock() {
  const std::string P = "Sector5/TabletDock/";
  O d("TabletDock");
  d.pos({177.435, 0.93, -32.52}).rot(FacingOut(kWest));  // the cradle on the lock's plate
  d.note("the launch console's tablet dock: the tablet starts it once the bay is powered");
  d.add(O("Cradle").pos({0, 0, -0.01}).box({0.3, 0.26, 0.04}, kPanelDark));
  d.add(O("Slot").pos({0, -0.1, 0.035}).box({0.28, 0.03, 0.05}, kSteel));
  d.add(O("Led").pos({0, 0.1, 0.011}).box({0.04, 0.015, 0.004}, kAmber).emissive(kAmber).unlit());
  O tab("Tablet");
  tab.off().pos({0, 0.01, 0.03}).box({0.27, 0.19, 0.015}, "#1b1f26");
  tab.add(Face("Sc1", 0.25, 0.16, roomlang::Named("sector5_art/tablet_0"), 0.009).off().beh(roomlang::Follows()));
  tab.add(Face("Load", 0.25, 0.16, roomlang::Named("sector5_art/tablet_1"), 0.010).off().beh(roomlang::Follows()));
  tab.add(Face("Sc2", 0.25, 0.16, roomlang::Named("sector5_art/tablet_2"), 0.011).off().beh(roomlang::Follows()));
  d.add(tab);
  d.collider({0, 0.04, 0.12}, {0.6, 0.6, 0.28})
      .beh({{"type", "Tablet2_Tap"}, {"EnableCameraPositionName", "LastBtn;Sector5Left"}, {"Tablet", P + "Tablet"},
            {"Sc1", P + "Tablet/Sc1"}, {"Load", P + "Tablet/Load"}, {"Sc2", P + "Tablet/Sc2"},
            {"Last", "Sector5/LastLock"}, {"LastAr2", "Sector5/LastLock/Key2"}});
  return d;
}

O Slot4Plate() {
  O p("RoutingPlate");
  p.pos({177.478, 1.68, -37.0}).rot(FacingOut(kWest));  // its back on the wall
  p.add(O("Back").pos({0, 0, -0.012}).box({0.58, 0.58, 0.02}, kPanel));
  p.add(Face("Face", 0.54, 0.54, roomlang::Named("sector5_art/routing_plate"), 0.0).beh(roomlang::Follows()));
  p.add(O("Zoom").collider({0, 0, 0.02}, {0.6, 0.6, 0.06}).beh(Zoom("Battery4", "BatteryHint")));
  return p;
}

O Sector5() {
  O g("Sector5");
  g.note("the ship bays: the holder's display above, the last lock and the tablet dock below ship 2, slot 4 and its plate to the south");
  g.add(Holder());
  g.add(Shelf());
  for (int i = 0; i < 3; ++i) g.add(Ship(i));
  g.add(Display());
  g.add(Powered());
  g.add(LastLock());
  g.add(TabletDock());
  g.add(Slot4Plate());
  g.add(O("Slot4Zoom").pos({177.4, 1.4, -37.0}).collider({0, 0, 0}, {0.15, 1.2, 0.7}).beh(Zoom("Sector5Right", "Battery4")));
  // Doll 20's bracket high in the south-east corner.
  g.add(O("Bracket").pos({177.35, 2.44, -38.5}).box({0.3, 0.04, 0.5}, kShelf));
  return g;
}

// Door 5 at the corridor's east end and its close-up.
O Door5() {
  O g("Door5Passage");
  g.add(O("Zoom").pos({168.16, 1.25, -33.466}).collider({0, 0, 0}, {0.1, 2.5, 2.1}).beh(Zoom("Rouka345", "Door5")));
  g.add(O("Door").pos({168.2, 1.2, -33.466}).collider({0, 0, 0}, {0.1, 2.4, 2.0})
            .beh({{"type", "Door_Tap"}, {"EnableCameraPositionName", "Door5"}, {"Idx", 5},
                  {"MoveL", "Doors/Door5/MoveL"}, {"MoveR", "Doors/Door5/MoveR"}}));
  return g;
}

// ---------------------------------------------------------------- dolls
struct DollLook {
  const char* kind;
  const char* body;
  const char* accent;
};
// Twenty figures, each its own: shape first, then colours.
const DollLook kLooks[20] = {
    {"astronaut", "#f4f4f6", "#f0a536"}, {"robot", "#9fb3c8", "#e2574c"},   {"alien", "#7fd46a", "#2b2150"},
    {"bear", "#b07a4f", "#f3d9b8"},      {"cat", "#f0a536", "#fff3e0"},     {"penguin", "#2b2f3a", "#ffffff"},
    {"rabbit", "#f6e8ee", "#f29bb7"},    {"octopus", "#e36f9a", "#ffd0e0"}, {"duck", "#ffd84d", "#f08a24"},
    {"frog", "#5cbf6a", "#ffffff"},      {"owl", "#8a6a52", "#ffd27a"},     {"pig", "#f4a7b5", "#e07a8f"},
    {"ghost", "#f2f6ff", "#6a7bd8"},     {"snowman", "#ffffff", "#e2574c"}, {"dino", "#6ccad0", "#ffd27a"},
    {"fox", "#e8783a", "#ffffff"},       {"mouse", "#b9bcc6", "#f29bb7"},   {"panda", "#ffffff", "#22252c"},
    {"chick", "#ffe36a", "#f08a24"},     {"star", "#ffcf3f", "#e2574c"},
};

// A doll about 0.3 tall, standing on its origin, facing local +z.
O DollModel(int k) {
  const DollLook& L = kLooks[k];
  const std::string kind = L.kind;
  O d("Figure");
  const std::string eye = "#1b1714";
  auto eyes = [&](double y, double z, double dx = 0.035, double s = 0.028) {
    d.add(O("EyeL").pos({-dx, y, z}).sphere(s, eye));
    d.add(O("EyeR").pos({dx, y, z}).sphere(s, eye));
  };
  if (kind == "astronaut") {
    d.add(O("Body").pos({0, 0.09, 0}).box({0.14, 0.16, 0.1}, L.body));
    d.add(O("Pack").pos({0, 0.1, -0.07}).box({0.11, 0.13, 0.05}, "#c9ced6"));
    d.add(O("Helmet").pos({0, 0.22, 0}).sphere(0.15, L.body));
    d.add(O("Visor").pos({0, 0.225, 0.045}).shape("sphere", {0.11, 0.08, 0.07}, "#2b3550"));
    d.add(O("Badge").pos({0, 0.11, 0.051}).box({0.04, 0.04, 0.004}, L.accent).emissive(L.accent));
  } else if (kind == "robot") {
    d.add(O("Body").pos({0, 0.08, 0}).box({0.15, 0.14, 0.11}, L.body));
    d.add(O("Head").pos({0, 0.2, 0}).box({0.13, 0.1, 0.1}, L.body));
    d.add(O("Antenna").pos({0, 0.27, 0}).box({0.01, 0.05, 0.01}, "#5a6270"));
    d.add(O("Tip").pos({0, 0.3, 0}).sphere(0.03, L.accent).emissive(L.accent));
    d.add(O("Eyes").pos({0, 0.21, 0.051}).box({0.09, 0.025, 0.004}, "#4fd6ff").emissive("#4fd6ff").unlit());
    d.add(O("Dial").pos({0, 0.09, 0.056}).cyl(0.04, 0.004, L.accent));
  } else if (kind == "alien") {
    d.add(O("Body").pos({0, 0.08, 0}).shape("sphere", {0.16, 0.16, 0.14}, L.body));
    d.add(O("Head").pos({0, 0.21, 0}).shape("sphere", {0.18, 0.14, 0.14}, L.body));
    d.add(O("Eye").pos({0, 0.22, 0.06}).sphere(0.07, "#ffffff"));
    d.add(O("Pupil").pos({0, 0.22, 0.092}).sphere(0.03, L.accent));
    d.add(O("StalkL").pos({-0.05, 0.3, 0}).box({0.012, 0.06, 0.012}, L.body));
    d.add(O("StalkR").pos({0.05, 0.3, 0}).box({0.012, 0.06, 0.012}, L.body));
  } else if (kind == "ghost") {
    d.add(O("Body").pos({0, 0.12, 0}).cyl(0.16, 0.2, L.body));
    d.add(O("Head").pos({0, 0.22, 0}).sphere(0.16, L.body));
    eyes(0.23, 0.07, 0.035, 0.035);
    d.add(O("Cheeks").pos({0, 0.19, 0.072}).box({0.1, 0.012, 0.004}, L.accent));
  } else if (kind == "snowman") {
    d.add(O("Base").pos({0, 0.07, 0}).sphere(0.15, L.body));
    d.add(O("Head").pos({0, 0.2, 0}).sphere(0.11, L.body));
    d.add(O("Scarf").pos({0, 0.145, 0}).cyl(0.11, 0.025, L.accent));
    d.add(O("Hat").pos({0, 0.27, 0}).cyl(0.08, 0.06, "#22252c"));
    d.add(O("Nose").pos({0, 0.2, 0.06}).shape("sphere", {0.02, 0.02, 0.05}, "#f08a24"));
    eyes(0.22, 0.045, 0.025, 0.018);
  } else if (kind == "star") {
    d.add(O("Core").pos({0, 0.15, 0}).shape("sphere", {0.16, 0.16, 0.08}, L.body).emissive("#5a4410"));
    for (int a = 0; a < 5; ++a) {
      double ang = a * 72.0 * 3.14159265 / 180.0;
      d.add(O("Arm" + std::to_string(a)).pos({0.09 * std::sin(ang), 0.15 + 0.09 * std::cos(ang), 0}).rot({0, 0, -a * 72.0})
                .box({0.05, 0.1, 0.05}, L.body));
    }
    eyes(0.17, 0.04, 0.025, 0.02);
    d.add(O("Smile").pos({0, 0.125, 0.04}).box({0.04, 0.01, 0.004}, L.accent));
  } else if (kind == "octopus") {
    d.add(O("Head").pos({0, 0.17, 0}).shape("sphere", {0.18, 0.18, 0.16}, L.body));
    for (int a = 0; a < 6; ++a) {
      double ang = a * 60.0 * 3.14159265 / 180.0;
      d.add(O("Leg" + std::to_string(a)).pos({0.07 * std::sin(ang), 0.04, 0.07 * std::cos(ang)}).cyl(0.035, 0.08, L.body));
    }
    eyes(0.19, 0.075, 0.04, 0.03);
  } else {
    // Animals: a round body, a head, ears or a beak by kind.
    const bool bird = kind == "penguin" || kind == "duck" || kind == "owl" || kind == "chick";
    d.add(O("Body").pos({0, 0.085, 0}).shape("sphere", {0.16, 0.17, 0.14}, L.body));
    d.add(O("Belly").pos({0, 0.08, 0.045}).shape("sphere", {0.1, 0.11, 0.06}, L.accent));
    d.add(O("Head").pos({0, 0.215, 0}).sphere(bird ? 0.13 : 0.14, L.body));
    eyes(0.225, 0.06);
    if (bird) {
      d.add(O("Beak").pos({0, 0.2, 0.07}).shape("sphere", {0.05, 0.025, 0.05}, kind == "penguin" ? "#f0a536" : L.accent));
      if (kind == "owl") {
        d.add(O("TuftL").pos({-0.045, 0.29, 0}).box({0.03, 0.05, 0.03}, L.body));
        d.add(O("TuftR").pos({0.045, 0.29, 0}).box({0.03, 0.05, 0.03}, L.body));
      }
      d.add(O("WingL").pos({-0.085, 0.09, 0}).shape("sphere", {0.03, 0.1, 0.08}, kind == "penguin" ? L.body : L.accent));
      d.add(O("WingR").pos({0.085, 0.09, 0}).shape("sphere", {0.03, 0.1, 0.08}, kind == "penguin" ? L.body : L.accent));
    } else {
      double earY = 0.29, earS = 0.05;
      std::string earCol = L.body;
      if (kind == "rabbit") earY = 0.33, earS = 0.035;
      if (kind == "panda") earCol = L.accent;
      if (kind == "rabbit") {
        d.add(O("EarL").pos({-0.035, earY, 0}).shape("sphere", {0.035, 0.12, 0.03}, L.body));
        d.add(O("EarR").pos({0.035, earY, 0}).shape("sphere", {0.035, 0.12, 0.03}, L.body));
      } else if (kind == "cat" || kind == "fox") {
        d.add(O("EarL").pos({-0.045, 0.285, 0}).rot({0, 0, 20}).box({0.04, 0.06, 0.025}, L.body));
        d.add(O("EarR").pos({0.045, 0.285, 0}).rot({0, 0, -20}).box({0.04, 0.06, 0.025}, L.body));
      } else if (kind == "frog") {
        d.add(O("EyeBumpL").pos({-0.04, 0.275, 0.02}).sphere(0.05, L.body));
        d.add(O("EyeBumpR").pos({0.04, 0.275, 0.02}).sphere(0.05, L.body));
      } else if (kind == "dino") {
        d.add(O("Spike0").pos({0, 0.3, -0.02}).box({0.02, 0.04, 0.04}, L.accent));
        d.add(O("Spike1").pos({0, 0.2, -0.08}).box({0.02, 0.04, 0.04}, L.accent));
        d.add(O("Tail").pos({0, 0.05, -0.11}).shape("sphere", {0.05, 0.05, 0.1}, L.body));
      } else if (kind == "pig") {
        d.add(O("Snout").pos({0, 0.2, 0.07}).cyl(0.05, 0.02, L.accent));
        d.add(O("EarL").pos({-0.05, 0.275, 0}).box({0.035, 0.035, 0.02}, L.accent));
        d.add(O("EarR").pos({0.05, 0.275, 0}).box({0.035, 0.035, 0.02}, L.accent));
      } else {
        d.add(O("EarL").pos({-0.055, earY - 0.01, 0}).sphere(earS, earCol));
        d.add(O("EarR").pos({0.055, earY - 0.01, 0}).sphere(earS, earCol));
      }
      if (kind == "fox") d.add(O("Tail").pos({0.08, 0.06, -0.08}).shape("sphere", {0.06, 0.06, 0.14}, L.body));
      if (kind == "mouse") d.add(O("Nose").pos({0, 0.2, 0.07}).sphere(0.025, L.accent));
      if (kind == "panda") {
        d.add(O("PatchL").pos({-0.035, 0.225, 0.055}).sphere(0.04, L.accent));
        d.add(O("PatchR").pos({0.035, 0.225, 0.055}).sphere(0.04, L.accent));
      }
    }
  }
  return d;
}

struct DollPlace {
  V3 at;       // where it stands
  double yaw;  // the direction it faces (toward its viewer)
  const char* views;
  double scale = 1.0;
  double reach = 1.0;  // its tap box, times the usual (a doll seen from across a hall)
};
// Doll n at kPlaces[n - 1]: the site plan's places, and six more in views the player
// already knows (the door frame of room 1, the top of the Earth window, the emptied block
// tray, door 5's lintel, the rim of sector 3's pit, door 3's socket). Doll 18 rides on ship 1's
// back, between its cockpit and fin, whole in the hub's view and the ship's close-up on
// every screen (the bay's corner beside the ship falls past a tall phone's edge). The outside route is out
// of reach in the bonus stage (the suit and the camera object are inert there), so no doll
// waits there.
const DollPlace kPlaces[20] = {
    {{138.8, 1.9, -50.9}, 90, "Room1Start;Doll1"},
    {{141.9, 2.42, -46.32}, 180, "Room1Door"},
    {{144.55, 2.0, -52.3}, 270, "Room1Desk;Doll3"},
    {{147.45, 2.63, -43.6}, 270, "Sector1Table"},
    {{143.27, 0.95, -34.68}, 75, "Rouka12;Block", 1.0, 1.5},
    {{144.05, 2.98, -37.06}, 180, "Sector1Door;Doll6"},
    {{168.12, 2.45, -32.78}, 270, "Rouka345;Door5", 1.0, 1.4},
    {{154.75, 0.0, -19.1}, 270, "PC2Area;Sector2Center;Doll8"},
    {{151.55, 0.75, -14.0}, 200, "Sector2Left;MarsArea;Doll9", 1.0, 1.5},
    {{161.7, 0.0, -52.4}, 45, "Sector3Right", 1.3},
    {{154.65, 1.4, -14.6}, 270, "BoxArea;Doll11"},
    {{165.9, 2.8, -50.6}, 0, "Sector3Center;Doll12"},
    {{171.2, 0.0, -50.3}, 270, "Sector3Left;PC3Area;Doll13"},
    {{191.9, 0.0, -62.7}, 300, "Suit;Sector3SemiRight;Doll14", 1.3, 1.7},
    {{162.55, 1.41, -35.64}, 0, "Rouka345;Door3Set"},
    {{168.0, 2.76, -26.95}, 240, "Horo;Sector4Right;Doll16"},
    {{166.6, 1.3, -23.45}, 200, "Sector4Left;Doll17"},
    {{177.2, 1.83, -31.62}, 258, "Sector5Left;Ship1;Doll18", 0.85},
    {{177.36, 0.95, -36.5}, 270, "Sector5Right;Battery4;Doll19"},
    {{177.3, 2.46, -38.4}, 300, "Sector5Right;Doll20"},
};

O Dolls(std::vector<std::string>& paths) {
  O g("Dolls");
  g.note("the bonus stage's twenty dolls, all hidden until it starts; each found by a tap at the views listed on it");
  for (int k = 0; k < 20; ++k) {
    const DollPlace& p = kPlaces[k];
    std::string name = "Doll" + std::to_string(k + 1);
    O d(name);
    d.off().pos(p.at).rot({0, p.yaw, 0});
    if (p.scale != 1.0) d.j["scale"] = p.scale;
    d.add(DollModel(k));
    // Generous: a doll is found by tapping near it, not by hitting its ear, also from across
    // its room (a fingertip's square round it), and before the close-up boxes round it.
    const double r = 0.9 * p.reach;
    d.collider({0, 0.16, 0}, {r, r, r})
        .beh({{"type", "Omake_Tap"}, {"EnableCameraPositionName", p.views}, {"Idx", k + 1}});
    d.j["collider"]["priority"] = 1;
    g.add(d);
    paths.push_back("Dolls/" + name);
  }
  // Only in the bonus stage: its sign in room 1, on the west wall over the cabinets.
  O sign("OmakeObj");
  sign.off();
  O plate("Sign");
  plate.pos({138.53, 2.72, -49.6}).rot(FacingOut(kEast));
  plate.add(O("Back").pos({0, 0, -0.01}).box({1.04, 0.54, 0.02}, "#2b2150"));
  plate.add(Face("Face", 1.0, 0.5, "sector5_art/omake_sign", 0.001));
  sign.add(plate);
  // The bracket doll 2 sits on, over the room-1 door.
  // The brackets dolls 2, 7, 15 and 19 sit on (over the room-1 door, on door 5's lintel, on
  // door 3's socket and beside sector 5's slot 4).
  sign.add(O("Bracket2").pos({141.9, 2.4, -46.3}).box({0.36, 0.03, 0.22}, "#8a7f76"));
  sign.add(O("Bracket7").pos({168.15, 2.435, -32.78}).box({0.18, 0.03, 0.3}, "#8a7f76"));
  sign.add(O("Bracket15").pos({162.55, 1.395, -35.64}).box({0.26, 0.03, 0.2}, "#8a7f76"));
  sign.add(O("Bracket19").pos({177.4, 0.935, -36.5}).box({0.2, 0.03, 0.24}, "#8a7f76"));
  g.add(sign);
  return g;
}

// ---------------------------------------------------------------- endings
// "End" looks south-south-east, away from the station: the station's tail fills the lower
// left corner, and the escape pod flies out of its bay, past the camera's side, down the
// view toward the Earth. "End_Omake" looks from above sector 1 at the roof of room 1: the
// twenty dolls gathered on a stage under a banner.
O Endings() {
  O g("Ending");
  O forEnd("ForEnd");
  forEnd.off().note("the escape pod leaving the station on its way home");
  // The shot's own frame: where "End" stands and looks (x right, y up, z ahead), so that the
  // hull's corner and the pod's way read as the shot frames them.
  O shot("Shot");
  shot.pos({150.0, 6.0, -75.0}).rot({18, -206, 0});
  O tail("StationTail");
  tail.note("the station's south end the pod leaves: its hull beside and below the camera, the bay open ahead");
  tail.pos({-3.0, -3.7, 3.0});
  O hull("Hull");
  hull.box({3.0, 3.2, 12.0}, "#b8bec8");
  mats::Use(hull.j, "hull");
  tail.add(hull);
  // The bay open and lit on the side the camera sees, its rim striped like the pod's band.
  tail.add(O("BayRim").pos({1.5, 0.3, 4.6}).rot({0, 0, 90}).cyl(1.0, 0.06, "#de7a38").emissive("#6a3a18"));
  tail.add(O("Bay").pos({1.52, 0.3, 4.6}).rot({0, 0, 90}).cyl(0.88, 0.06, "#ffd9a0").emissive("#ffcf8a").unlit());
  for (int k = 0; k < 4; ++k)  // lit ports along that side
    tail.add(O("Port" + std::to_string(k)).pos({1.51, 0.9, -4.0 + 1.7 * k}).box({0.02, 0.3, 0.55}, "#ffd27a").emissive("#ffd27a").unlit());
  tail.add(O("Stripe").pos({1.51, -1.0, 0}).box({0.02, 0.12, 12.0}, "#de7a38").emissive("#4a2810"));
  shot.add(tail);
  // The pod's way: out of the bay to far down the view, in front of the Earth, between the
  // clear logo above and the clear screen's buttons below.
  shot.add(O("PodLaunch").pos({-0.6, -3.4, 7.6}));
  shot.add(O("PodAway").pos({0.4, -0.6, 28.0}));
  O pod("Pod");
  pod.pos({-0.6, -3.4, 7.6}).rot({90, 0, 0});
  pod.j["scale"] = 0.55;
  pod.beh({{"type", "FlyAlong"}, {"From", "PodLaunch"}, {"To", "PodAway"}, {"Delay", 6.3}, {"Seconds", 10.0}});
  pod.add(O("Body").cyl(1.5, 2.2, "#e8ebf0"));
  pod.add(O("Nose").pos({0, 1.3, 0}).shape("sphere", {1.5, 1.0, 1.5}, "#e8ebf0"));
  pod.add(O("Band").pos({0, 0.4, 0}).cyl(1.54, 0.25, "#de7a38"));
  pod.add(O("Window").pos({0, 0.9, 0.62}).shape("sphere", {0.5, 0.4, 0.3}, "#ffd27a").emissive("#ffd27a").unlit());
  pod.add(O("Engine").pos({0, -1.2, 0}).cyl(1.1, 0.3, "#3a3430"));
  pod.add(O("Flame").pos({0, -1.9, 0}).shape("sphere", {0.9, 1.6, 0.9}, "#8fdcffd0").emissive("#8fdcff").unlit());
  pod.add(O("Trail").pos({0, -4.5, 0}).shape("sphere", {0.5, 5.0, 0.5}, "#8fdcff50").emissive("#4fb0ff").unlit());
  shot.add(pod);
  forEnd.add(shot);
  O earth("Home");
  earth.pos({172.0, -14.0, -118.0}).rot({10, 120, 15}).sphere(26, "#ffffff");
  earth.j["texture"] = "room/earth";
  earth.add(O("Atmosphere").shape("sphere", {26.9, 26.9, 26.9}, "#8cc6ff2e").unlit());
  forEnd.add(earth);
  forEnd.add(O("Sun").pos({140.0, 8.0, -120.0}).sphere(3.0, "#fff5df").emissive("#fff5df").unlit());
  g.add(forEnd);

  O forOmake("ForOmakeEnd");
  forOmake.off().note("the dolls' party on the roof of room 1");
  const vec3 centre{142.8f, 3.8f, -47.6f};
  const vec3 across{0.961f, 0, 0.276f};  // the shot's right-to-left line
  // A stage floating over the roof on two legs, so that the dolls stand between the logo and
  // the clear screen's buttons.
  const double top = 5.3;
  forOmake.add(O("Stage").pos({centre.x, top - 0.15, centre.z}).rot({0, -16, 0}).box({5.2, 0.3, 2.0}, "#3a302a"));
  forOmake.add(O("StageRim").pos({centre.x, top + 0.01, centre.z}).rot({0, -16, 0}).box({5.3, 0.03, 2.1}, "#de7a38").emissive("#6a3a18"));
  for (int side : {-1, 1}) {
    vec3 at = centre + across * (2.0f * float(side));
    forOmake.add(O(side < 0 ? "LegL" : "LegR").pos({at.x, (3.8 + top - 0.3) / 2, at.z}).box({0.25, top - 0.3 - 3.8, 0.25}, "#8a7f76"));
  }
  // Two rows of ten, the back one on a riser and half a place along, so that every doll shows
  // whole between the two in front of it; the rows narrow enough for the tallest phone.
  const vec3 toCamera{-0.276f, 0, 0.961f};
  const float riser = 0.42f, spacing = 0.42f;
  {
    const vec3 at = centre + toCamera * -0.35f;
    forOmake.add(O("Riser").pos({at.x, top + riser / 2, at.z}).rot({0, -16, 0}).box({4.5, riser, 0.5}, "#4a3d35"));
  }
  for (int k = 0; k < 20; ++k) {
    const int row = k / 10, col = k % 10;  // row 0 at the back, on the riser
    const float t = -1.92f + spacing * col + (row ? spacing / 2 : 0.0f);
    vec3 at = centre + across * t + toCamera * (row ? 0.3f : -0.35f);
    at.y = float(top) + (row ? 0.0f : riser);
    O d("Doll" + std::to_string(k + 1));
    d.pos(Of(at)).rot({0, -16, 0});
    d.j["scale"] = 1.6;
    d.add(DollModel(k));
    forOmake.add(d);
  }
  O banner("Banner");
  banner.pos({centre.x + 0.3, top + 1.6, centre.z - 1.0}).rot(FacingOut(glm::normalize(vec3(-0.276f, 0, 0.961f))));
  banner.add(O("Back").pos({0, 0, -0.02}).box({4.1, 1.05, 0.03}, "#2b2150"));
  banner.add(Face("Face", 4.0, 1.0, "sector5_art/thanks", 0.001));
  banner.add(O("PoleL").pos({-2.0, -0.8, -0.03}).box({0.05, 1.6, 0.05}, "#8a7f76"));
  banner.add(O("PoleR").pos({2.0, -0.8, -0.03}).box({0.05, 1.6, 0.05}, "#8a7f76"));
  forOmake.add(banner);
  for (int i = 0; i < 12; ++i) {
    // Confetti: small lit chips in the air over the stage.
    float a = float(i) * 2.39996f;
    vec3 at = centre + across * (std::sin(a) * 2.3f) + vec3(0, 0, std::cos(a) * 0.6f);
    at.y = float(top) + 0.8f + 0.28f * float(i % 5);
    const char* c = i % 3 == 0 ? "#ffd27a" : i % 3 == 1 ? "#4fd6ff" : "#f29bb7";
    forOmake.add(O("Confetti" + std::to_string(i)).pos(Of(at)).rot({float(i * 37), float(i * 53), 0}).box({0.08, 0.08, 0.01}, c).emissive(c).unlit());
  }
  g.add(forOmake);

  O notEnd("NotEnd");
  notEnd.note("the escape pod docked on sector 5's east hull until the escape");
  // Against the hull's rib, its band painted on.
  notEnd.add(O("DockedPod").pos({178.75, 1.9, -33.2}).rot({0, 0, 90}).cyl(1.4, 1.8, "#e8ebf0"));
  notEnd.add(O("DockedBand").pos({178.75, 1.9, -33.2}).rot({0, 0, 90}).cyl(1.406, 0.22, "#de7a38"));
  g.add(notEnd);
  return g;
}

}  // namespace

nlohmann::ordered_json Sector5Scene() {
  J doc;
  J objects = J::array();
  std::vector<std::string> dolls;
  objects.push_back(Sector5().j);
  objects.push_back(BatterySlots().j);
  objects.push_back(Door5().j);
  objects.push_back(Dolls(dolls).j);
  objects.push_back(Endings().j);
  doc["objects"] = objects;
  return doc;
}

}  // namespace s5art
