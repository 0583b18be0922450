// Builds sector1.json. Every object stands where the site plan puts its puzzle; the close-up
// viewpoints of the viewpoint table frame them. Conventions of the room: left-handed, y up,
// yaw 0 looks to +z; a plane faces +y, its picture's top toward local +z; an object on the
// north wall seen from the south carries yaw 180 so that its local +z points at the viewer.
#include "scene.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "../common/lock_sign.hpp"
#include "../common/scene_object.hpp"
#include "art.hpp"

namespace s1art {
namespace {

using namespace sceneobj;
using J = nlohmann::ordered_json;

// Palette: the station's pale green walls, dark device panels, warm accents.
const std::string kPanel = "#2c3446", kPanelDark = "#1b2130", kSteel = "#8c95a1", kSteelLight = "#c9d3e3",
                  kWood = "#b89a72", kWoodLight = "#d9cdb6", kRed = "#e2574c", kGreen = "#4cc27a",
                  kBlue = "#3f7fd8", kAmber = "#f0a536", kLampOff = "#3b4458", kLampOn = "#ffd84a",
                  kInk = "#1b2435", kOrange = "#e9a23b";

// ---------------------------------------------------------------- meshes
// A 116-degree slice of a round pie (radius r, height h) from the origin toward local +z.
J Wedge(double r, double h) {
  // Positions are a flat x, y, z list, and the indices refer to whole vertices, three to a
  // triangle. With n = 12 the result has 84 vertices and 52 triangles.
  std::vector<double> p;
  std::vector<unsigned> ix;
  const int n = 12;
  // 116 degrees rather than 120 leaves a gap of 4 degrees between slices placed 120 degrees apart.
  // Slice and PieEmpty in art.cpp use the same 58 on each side, so the pictures fit the mesh.
  const double a0 = -58 * M_PI / 180, a1 = 58 * M_PI / 180;
  // Appends a vertex and returns its index, which is the only link between the two lists.
  auto P = [&](double x, double y, double z) {
    p.insert(p.end(), {x, y, z});
    return unsigned(p.size() / 3 - 1);
  };
  // Top and bottom fans.
  for (int face = 0; face < 2; ++face) {
    double y = face ? h : 0;
    unsigned c = P(0, y, 0);
    // Read after the centre is stored and before the arc begins, so it is the index of the first
    // arc point, c + 1.
    unsigned first = unsigned(p.size() / 3);
    // Runs to n inclusive: 12 segments need 13 points.
    for (int i = 0; i <= n; ++i) {
      // The angle is measured from +z toward +x, hence sine for x and cosine for z. At i = 6 it is
      // 0 and the point is (0, y, r), the middle of the crust.
      double a = a0 + (a1 - a0) * i / n;
      P(r * std::sin(a), y, r * std::cos(a));
    }
    for (int i = 0; i < n; ++i) {
      // The bottom fan reverses the order of the top one, so both wind clockwise when seen from
      // outside the slice. The quads below keep the same sense.
      if (face) ix.insert(ix.end(), {c, first + i, first + i + 1});
      else ix.insert(ix.end(), {c, first + i + 1, first + i});
    }
  }
  // The crust (arc) and the two cut sides, each with its own corners for flat shading.
  auto quad = [&](double x0, double z0, double x1, double z1) {
    // The corners go along the bottom edge and back along the top. Passing the two ends the other
    // way round would turn the face inward.
    unsigned a = P(x0, 0, z0), b = P(x1, 0, z1), c = P(x1, h, z1), d = P(x0, h, z0);
    ix.insert(ix.end(), {a, b, c, a, c, d});
  };
  for (int i = 0; i < n; ++i) {
    double t0 = a0 + (a1 - a0) * i / n, t1 = a0 + (a1 - a0) * (i + 1) / n;
    quad(r * std::sin(t0), r * std::cos(t0), r * std::sin(t1), r * std::cos(t1));
  }
  // The first cut runs from the tip outward and the second from the arc back to the tip; this
  // opposite direction is what makes both sides face away from the slice.
  quad(0, 0, r * std::sin(a0), r * std::cos(a0));
  quad(r * std::sin(a1), r * std::cos(a1), 0, 0);
  return J{{"positions", p}, {"indices", ix}};
}

// ---------------------------------------------------------------- Btn01
// The switch box on the table: five slide switches, a lamp behind each, a drawer toward
// the viewer. Idx 0 is the viewer's leftmost (the box faces north; yaw 180).
O SwitchBox() {
  const std::string P = "Sector1/Btn01Lock/";
  O g("Btn01Lock");
  g.pos({144.95, 0.75, -45.35}).rot({0, 180, 0})
      .note("five 0/1 switches; each lamp lights at 1; the sign above the room-1 door shows which lamps to light")
      .beh({{"type", "Btn01_Judge"}, {"Before", P + "DrawerShut"}, {"After", P + "DrawerOpen"}, {"Card2", P + "Card2"}});
  // A safety-orange case: the one thing on the table to look at from across the room.
  g.add(O("Body").pos({0, 0.045, 0}).box({0.5, 0.09, 0.3}, "#d0713c"));
  g.add(O("Top").pos({0, 0.0905, 0}).picture(0.49, 0.29, "sector1_art/btn01_top"));
  for (int i = 0; i < 5; ++i) {
    double x = -0.196 + 0.098 * i;
    std::string sw = "Sw" + std::to_string(i);
    O s(sw);
    s.pos({x, 0.091, -0.015}).collider({0, 0.02, 0}, {0.086, 0.06, 0.13})
        .beh({{"type", "Btn01_Tap"}, {"EnableCameraPositionName", "Btn01"}, {"Idx", i},
              {"Btns", Strs({P + sw + "/S0", P + sw + "/S1"})}, {"JudgeClass", "Sector1/Btn01Lock"}});
    O s0("S0"), s1("S1");
    s0.add(O("Knob").pos({0, 0.012, -0.03}).box({0.04, 0.024, 0.045}, "#7d8aa6"));
    s0.add(O("Lamp").pos({0, 0.008, 0.12}).cyl(0.036, 0.016, kLampOff));
    s1.off();
    s1.add(O("Knob").pos({0, 0.012, 0.03}).box({0.04, 0.024, 0.045}, kAmber));
    s1.add(O("Lamp").pos({0, 0.01, 0.12}).cyl(0.038, 0.02, kLampOn).unlit());
    s.add(s0).add(s1);
    g.add(s);
  }
  g.add(O("DrawerShut").add(O("Front").pos({0, 0.032, -0.156}).box({0.3, 0.046, 0.012}, "#6f8096"))
            .add(O("Handle").pos({0, 0.032, -0.166}).box({0.1, 0.012, 0.01}, kSteelLight)));
  O open("DrawerOpen");
  open.off();
  open.add(O("Tray").pos({0, 0.012, -0.227}).box({0.28, 0.01, 0.154}, kPanelDark))
      .add(O("SideA").pos({0.145, 0.029, -0.227}).box({0.01, 0.044, 0.154}, "#6f8096"))
      .add(O("SideB").pos({-0.145, 0.029, -0.227}).box({0.01, 0.044, 0.154}, "#6f8096"))
      .add(O("Front").pos({0, 0.032, -0.31}).box({0.3, 0.046, 0.012}, "#6f8096"))
      .add(O("Handle").pos({0, 0.032, -0.32}).box({0.1, 0.012, 0.01}, kSteelLight));
  g.add(open);
  g.add(O("Card2").off().pos({0, 0.019, -0.232}).picture(0.15, 0.15, "01_Item/Card2")
            .collider({0, 0, 0}, {0.13, 0.03, 0.13}).beh(ItemGet("Btn01", "Card2")));
  g.add(O("Zoom").pos({0, 0.06, -0.06}).collider({0, 0, 0}, {0.56, 0.16, 0.46}).beh(Zoom("TableArea", "Btn01")));
  return g;
}

// The clue sign above the room-1 door (sector-1 side): which of five lamps are lit.
O SwitchSign() {
  O g("Btn01Sign");
  g.pos({141.02, 3.0, -45.838}).note("clue of the switch box: lamps 2, 4 and 5 lit");
  g.add(O("Panel").box({0.8, 0.42, 0.02}, kPanel));
  g.add(O("Face").pos({0, 0, 0.0105}).rot(Facing(0)).picture(0.78, 0.39, "sector1_art/btn01_sign"));
  g.add(O("Zoom").collider({0, 0, 0.03}, {1.5, 0.85, 0.1}).beh(Zoom("Sector1Back", "Btn01Hint")));
  return g;
}

// ---------------------------------------------------------------- Pie
O PiePlate() {
  const std::string P = "Sector1/PieLock/";
  const double R = 0.18;
  O g("PieLock");
  g.pos({145.9, 0.75, -45.35})
      .note("three slices, each turned through earth, moon, sun, star, ringed planet; slice 0 (near) is the one "
            "brought from room 1; the photo on the Earth window's sill shows the finished pie")
      .beh({{"type", "Pie_Judge"}, {"Before", P + "Tray/Shut"}, {"After", P + "Tray/Open"}, {"Card1", P + "Card1"}});
  // A dark drum under a lit amber rim: seen from across the room it stands off the pale
  // table as the thing to look at, as the orange switch box does.
  g.add(O("Plate").pos({0, 0.024, 0}).cyl(0.44, 0.048, "#34405e"));
  g.add(O("Rim").pos({0, 0.055, 0}).cyl(0.46, 0.014, kAmber).unlit());
  g.add(O("Tab").pos({0, 0.055, 0.254}).box({0.07, 0.016, 0.05}, kBlue));
  g.add(O("EmptyPlace").pos({0, 0.0626, 0}).picture(0.37, 0.37, "sector1_art/pie_empty"));
  J wedge = Wedge(R, 0.03);
  for (int k = 0; k < 3; ++k) {
    std::string sl = "Slice" + std::to_string(k);
    O s(sl);
    std::vector<std::string> btns;
    for (int st = 0; st < 5; ++st) btns.push_back(P + sl + "/S" + std::to_string(st));
    s.pos({0, 0.063, 0}).rot({0, 120.0 * k, 0}).mesh(wedge, "#ffffff").hidden().meshCollider()
        .beh({{"type", "Pie_Tap"}, {"EnableCameraPositionName", "Pie"}, {"Idx", k}, {"Btns", btns},
              {"JudgeClass", "Sector1/PieLock"}});
    // The reset look: slice 0 absent, slice 1 at 4, slice 2 at 2.
    const int start[3] = {-1, 4, 2};
    for (int st = 0; st < 5; ++st) {
      O look("S" + std::to_string(st));
      if (st != start[k]) look.off();
      look.add(O("Crust").mesh(wedge, "#e3a446"));
      look.add(O("Top").pos({0, 0.0305, 0}).picture(2 * R, 2 * R,
                                                    std::string("sector1_art/pie_") + ToppingName(SliceTopping(k, st))));
      s.add(look);
    }
    g.add(s);
  }
  // Slice 0's place: a collider just above it, on only with the pie slice selected.
  g.add(O("Place").pos({0, 0.102, 0.09}).collider({0, 0, 0}, {0.28, 0.02, 0.19}, false)
            .beh({{"type", "Pie_Put"}, {"PieAr2", P + "Slice0/S2"}, {"EnableCameraPositionName", "Pie"}}));
  // The card tray beyond the plate.
  O tray("Tray");
  tray.add(O("Body").pos({0, 0.025, -0.37}).box({0.22, 0.05, 0.12}, kSteel));
  tray.add(O("Shut").add(O("Lid").pos({0, 0.056, -0.37}).box({0.23, 0.012, 0.13}, "#6f8096"))
               .add(O("Lamp").pos({0.075, 0.025, -0.31}).sphere(0.025, kRed).unlit()));
  tray.add(O("Open").off()
               .add(O("Inside").pos({0, 0.0505, -0.37}).box({0.2, 0.002, 0.1}, kPanelDark))
               .add(O("Lid").pos({0, 0.115, -0.438}).box({0.23, 0.13, 0.012}, "#6f8096"))
               .add(O("Lamp").pos({0.075, 0.025, -0.31}).sphere(0.025, kGreen).unlit()));
  g.add(tray);
  g.add(O("Card1").off().pos({0, 0.054, -0.37}).rot({0, 180, 0}).picture(0.13, 0.13, "01_Item/Card1")
            .collider({0, 0, 0}, {0.24, 0.06, 0.2}).beh(ItemGet("Pie", "Card1")));
  g.add(O("Zoom").pos({0, 0.07, -0.08}).collider({0, 0, 0}, {0.5, 0.16, 0.68}).beh(Zoom("TableArea", "Pie")));
  return g;
}

// The photo of the finished pie, standing on the Earth window's sill.
O PiePhoto() {
  O g("PiePhoto");
  g.pos({147.47, 1.035, -44.0}).note("clue of the pie: moon near, earth upper left, sun upper right");
  g.add(O("Back").pos({0.014, 0.023, 0}).rot({0, 0, -12}).box({0.012, 0.3, 0.38}, "#5a4630"));
  g.add(O("Print").pos({0.006, 0.027, 0}).rot({-78, 90, 0}).picture(0.37, 0.29, "sector1_art/pie_photo"));
  g.add(O("Foot").pos({0.04, -0.13, 0}).box({0.14, 0.01, 0.2}, "#5a4630"));
  return g;
}

// ---------------------------------------------------------------- the shelf and its buttons
// Clear of the star window's frame (3 cm proud of the west wall) and of the north wall's trim.
const V3 kShelfRest{138.532, 0.844, -37.963};

O Shelf() {
  O g("Shelf");
  g.pos(kShelfRest)
      .note("slides into the west wall when the shelf buttons are solved, uncovering the star window")
      .collider({0.18, 0.6, 0}, {0.36, 2.4, 2.0});
  // From the floor (local y -0.844) to above the window's head.
  g.add(O("Back").pos({0.015, 0.478, 0}).box({0.03, 2.644, 2.0}, kWoodLight));
  for (double z : {-0.98, 0.98})
    g.add(O(z < 0 ? "SideA" : "SideB").pos({0.195, 0.478, z}).box({0.33, 2.644, 0.04}, kWood));
  const double ys[5] = {-0.56, 0.04, 0.64, 1.24, 1.78};
  for (int i = 0; i < 5; ++i)
    g.add(O("Board" + std::to_string(i)).pos({0.195, ys[i], 0}).box({0.33, 0.04, 1.92}, kWood));
  g.add(O("Kick").pos({0.345, -0.712, 0}).box({0.03, 0.264, 1.92}, kWood));
  // What a crew keeps on a shelf: binders, a jar, a plant.
  const char* binders[4] = {"#6d7482", "#9aa3b2", "#5a6478", "#c2b59b"};
  for (int i = 0; i < 4; ++i)
    g.add(O("Binder" + std::to_string(i)).pos({0.16, 0.82, -0.6 + 0.07 * i}).box({0.24, 0.32, 0.06}, binders[i]));
  g.add(O("Jar").pos({0.16, 0.16, 0.4}).cyl(0.14, 0.2, "#d8e0e8"));
  g.add(O("Pot").pos({0.17, 1.34, 0.5}).cyl(0.16, 0.16, "#a0765a"));
  g.add(O("Plant").pos({0.17, 1.5, 0.5}).sphere(0.2, "#5c9a6a"));
  g.add(O("Case").pos({0.16, 0.15, -0.35}).box({0.26, 0.18, 0.4}, "#7a8494"));
  return g;
}

// The star window's power lamp on the west wall over the window: dark until the shelf
// buttons are solved and the shelf slides away.
const V3 kWindowLamp{138.512, 2.77, -37.94};

O ShelfButtons() {
  const std::string P = "Sector1/ShelfBtnLock/";
  O g("ShelfBtnLock");
  g.pos({141.75, 1.3, -36.95}).rot({0, 180, 0})
      .note("three numbered buttons (red, green, blue); the cargo cubes on the window table give their numbers")
      .beh({{"type", "ShelfBtn_Judge"}, {"After", P + "LampOn"}, {"Move", "Sector1/Shelf"}});
  g.add(O("Plate").pos({0, 0, 0.015}).box({0.52, 0.34, 0.03}, kPanel));
  g.add(O("Lamp").pos({0, 0.12, 0.035}).sphere(0.04, kLampOff));
  // Lit with the star window's power lamp over the window (the group is turned half round:
  // that lamp's place is given in its frame, from the lamp's world place).
  g.add(O("LampOn").off().pos({0, 0.12, 0.036}).sphere(0.046, kGreen).unlit()
            .add(O("WindowPower").pos({141.75 - kWindowLamp.x, kWindowLamp.y - 1.3 - 0.12, -36.95 - kWindowLamp.z - 0.036})
                     .box({0.004, 0.04, 0.5}, kGreen).emissive(kGreen).unlit()));
  const std::string rims[3] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    std::string b = "B" + std::to_string(i);
    std::vector<std::string> btns;
    for (int d = 0; d < 4; ++d) btns.push_back(P + b + "/D" + std::to_string(d));
    O btn(b);
    // Its colour's tag below belongs to it: a tap on either turns the digit.
    btn.pos({0.15 - 0.15 * i, -0.03, 0.045}).box({0.11, 0.11, 0.03}, rims[i]).collider({0, -0.045, 0}, {0.14, 0.22, 0.04})
        .beh({{"type", "ShelfBtn_Tap"}, {"EnableCameraPositionName", "ShelfBtn"}, {"Idx", i}, {"Btns", btns},
              {"JudgeClass", "Sector1/ShelfBtnLock"}});
    btn.add(O("Face").pos({0, 0, 0.0155}).box({0.084, 0.084, 0.003}, "#26304a"));
    // Under the button, its colour's mark: the same as on the cubes of that colour.
    O tag("Mark" + std::to_string(i));
    tag.box({0.05, 0.05, 0.01}, "#ffffff");
    tag.j["texture"] = "sector1_art/colour_mark_" + std::to_string(i);
    for (int d = 0; d < 4; ++d) {
      O dg("D" + std::to_string(d));
      dg.pos({0, 0, 0.0175}).rot(kFaceLocalZ).picture(0.082, 0.082, "sector1_art/digit_" + std::to_string(d));
      if (d) dg.off();
      btn.add(dg);
    }
    g.add(btn);
    g.add(tag.pos({0.15 - 0.15 * i, -0.12, 0.035}));
  }
  g.add(O("Zoom").collider({0, 0, 0.05}, {0.58, 0.9, 0.25}).beh(Zoom("Sector1Window", "ShelfBtn")));
  return g;
}

// The window table with the cargo cubes: one blue, two red, three green.
O WindowTable() {
  O g("WindowTable");
  g.note("clue of the shelf buttons: the cubes of each button's colour, counted");
  struct Stack {
    double x;
    int n;
    std::string color;
  };
  const Stack stacks[3] = {{139.78, 1, kBlue}, {140.2, 2, kRed}, {140.62, 3, kGreen}};
  const int hues[3] = {2, 0, 1};  // each stack's mark, as on the buttons of its colour
  for (int k = 0; k < 3; ++k) {
    const Stack& s = stacks[k];
    for (int i = 0; i < s.n; ++i) {
      O cube("Cube" + s.color.substr(1) + std::to_string(i));
      cube.pos({s.x, 0.75 + 0.05 + 0.1 * i, -37.32}).rot({0, i * 7.0 - 5, 0}).box({0.1, 0.1, 0.1}, "#ffffff");
      cube.j["texture"] = "sector1_art/colour_mark_" + std::to_string(hues[k]);
      g.add(cube);
    }
  }
  g.add(O("Mug").pos({140.95, 0.8, -37.62}).cyl(0.08, 0.1, "#eef0f4"));
  g.add(O("Pad").pos({139.55, 0.755, -37.66}).rot({0, 12, 0}).box({0.2, 0.01, 0.14}, "#f4ecd6"));
  g.add(O("Zoom").pos({140.2, 0.86, -37.42}).collider({0, 0, 0}, {1.8, 0.6, 2.0}).beh(Zoom("Sector1Window", "WinTableArea")));
  return g;
}

// The plaque above the window table (Meter1): watch the star window for the star buttons.
O StarWatch() {
  O g("StarWatch");
  g.pos({140.2, 2.05, -36.96}).note("a nudge: the star window's show goes with the star buttons");
  g.add(O("Disc").rot({90, 0, 0}).cyl(0.44, 0.02, "#2c3446"));
  g.add(O("Face").pos({0, 0, -0.0105}).rot(Facing(180)).picture(0.42, 0.42, "sector1_art/star_watch"));
  // Seen along the wall from the hub: deep into the room, so that a fingertip reaches it.
  g.add(O("Zoom").collider({0, 0, -0.03}, {0.75, 0.75, 0.9}).beh(Zoom("Sector1Window", "Meter1")));
  return g;
}

// ---------------------------------------------------------------- the box to pick up
O BoxPickup() {
  O g("BoxItem");
  // A height of 0.15 is half the cube, which rests it on the floor.
  g.pos({139.6, 0.15, -38.6}).rot({0, -36, 0}).box({0.3, 0.3, 0.3}, kOrange).collider().beh(ItemGet("Box", "Box"))
      .note("the dial box for the box lock in sector 2; the label under it shows the lock's pointers");
  g.add(O("Dial").pos({0, 0.0, -0.151}).rot(Facing(180)).picture(0.2, 0.2, "sector1_art/box_dial"));
  g.add(O("Pointer").pos({0, 0.03, -0.154}).box({0.018, 0.065, 0.004}, "#35c0e4"));
  return g;
}

O BoxClueAndZoom() {
  O g("BoxPlace");
  g.add(O("Label").pos({139.6, 0.002, -38.6}).rot({0, 324, 0}).picture(0.42, 0.28, "sector1_art/box_clue"));
  g.add(O("Zoom").pos({139.6, 0.3, -38.6}).collider({0, 0, 0}, {0.7, 0.6, 0.7}).beh(Zoom("Sector1Window", "Box")));
  return g;
}

// ---------------------------------------------------------------- the star window
O StarWindow() {
  O g("StarWindow");
  std::vector<std::string> stars;
  for (int i = 0; i < 4; ++i) stars.push_back("Sector1/ShootingStars/Star" + std::to_string(i));
  g.pos({138.3, 1.45, -37.94}).hidden().box({0.04, 2.25, 1.75}, "#ffffff").collider()
      .beh({{"type", "WinStar"}, {"EnableCameraPositionName", "Sector1Window;WindowStar"}, {"Star0", stars[0]},
            {"Star1", stars[1]}, {"Star2", stars[2]}, {"Star3", stars[3]}})
      .note("tap target of the star window; the shelf in front blocks it until the shelf slides away");
  return g;
}

O ShootingStars() {
  O g("ShootingStars");
  g.note("the four shooting stars behind the star window; they fly down-right, down-left, down-right, up-right");
  // The housing of the window's power lamp (its lit bar belongs to the shelf buttons).
  g.add(O("PowerLamp").pos({138.505, kWindowLamp.y, kWindowLamp.z}).box({0.01, 0.07, 0.56}, "#2a3040"));
  const V3 start[4] = {{105.19, 9.59, -60.72}, {103.92, 3.3, -33.06}, {105.32, -1.07, -63.37}, {105.33, -13.22, -63.76}};
  const V3 target[4] = {{103.57, -24.9, -25.77}, {105.5, -17.91, -67.08}, {103.68, -21.44, -27.76}, {103.64, 7.83, -27.34}};
  for (int i = 0; i < 4; ++i) {
    double dx = target[i].x - start[i].x, dy = target[i].y - start[i].y, dz = target[i].z - start[i].z;
    double yaw = std::atan2(dx, dz) * 180 / M_PI;
    double pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz)) * 180 / M_PI;
    O s("Star" + std::to_string(i));
    s.off().pos(start[i]).rot({pitch, yaw, 0});
    s.add(O("Head").sphere(0.9, "#fffbe8").unlit());
    s.add(O("Tail").pos({0, 0, -4.0}).box({0.34, 0.34, 7.5}, "#cfefffb0").unlit());
    s.add(O("TailCore").pos({0, 0, -2.0}).box({0.16, 0.16, 3.8}, "#ffffffe0").unlit());
    g.add(s);
  }
  // Each star's flight, as markers beside the stars: the show moves star i from Start<i>
  // to Target<i>.
  for (int i = 0; i < 4; ++i) {
    g.add(O("Start" + std::to_string(i)).pos(start[i]).note("marker: where star " + std::to_string(i) + " starts"));
    g.add(O("Target" + std::to_string(i)).pos(target[i]).note("marker: where star " + std::to_string(i) + " flies"));
  }
  return g;
}

// ---------------------------------------------------------------- star buttons, compartment
O StarButtons() {
  const std::string P = "Sector1/WinStarBtnLock/";
  O g("WinStarBtnLock");
  g.pos({147.25, 1.35, -36.95}).rot({0, 180, 0})
      .note("four shooting-star buttons; press them in the order and directions the stars fly")
      .beh({{"type", "WinStarBtn_Judge"}, {"Before", "Sector1/StarBox/Before"}, {"After", "Sector1/StarBox/After"},
            {"Move", "Sector1/StarBox/Lid"}, {"NoPower", P + "NoPower"}});
  g.add(O("Plate").pos({0, 0, 0.015}).box({0.46, 0.28, 0.03}, kPanel));
  g.add(O("Face").pos({0, 0, 0.0305}).rot(kFaceLocalZ).picture(0.46, 0.28, "sector1_art/star_panel"));
  // Left to right as the player sees them: down-left, up-right, up-left, down-right.
  struct Key {
    const char* dir;
    int idx;
  };
  const Key keys[4] = {{"sw", 2}, {"ne", 4}, {"nw", 3}, {"se", 1}};
  for (int p = 0; p < 4; ++p) {
    std::string b = std::string("Star") + keys[p].dir;
    O btn(b);
    btn.pos({0.158 - 0.105 * p, -0.045, 0.043}).box({0.09, 0.09, 0.025}, kPanelDark).collider()
        .beh({{"type", "WinStarBtn_Tap"}, {"EnableCameraPositionName", "WindowStarBtn"}, {"Idx", keys[p].idx},
              {"Btns", Strs({P + b + "/Off", P + b + "/On"})}, {"JudgeClass", "Sector1/WinStarBtnLock"}});
    btn.add(O("Off").pos({0, 0, 0.0131}).rot(kFaceLocalZ).picture(0.086, 0.086, std::string("sector1_art/star_") + keys[p].dir + "_off"));
    btn.add(O("On").off().pos({0, 0, 0.0131}).rot(kFaceLocalZ)
                .picture(0.086, 0.086, std::string("sector1_art/star_") + keys[p].dir + "_on"));
    g.add(btn);
  }
  // Above the keys, while presses come in before the star window has been watched.
  g.add(locksign::NoPower({0, 0.075, 0.032}, orient::kNorth, orient::kUp, 0.3));
  g.add(O("Zoom").collider({0, 0.02, 0.05}, {1.15, 0.68, 0.1}).beh(Zoom("Sector1Door", "WindowStarBtn")));
  return g;
}

O StarBox() {
  O g("StarBox");
  g.note("compartment under the card reader: a small door with a star slides up and aside when the star buttons "
         "are solved, and the power cell behind it wakes the reader");
  g.add(O("Case").pos({147.35, 0.375, -37.016}).box({0.46, 0.75, 0.108}, "#3a4254"));
  // The hole in the case front the little door covers.
  g.add(O("Hole").pos({147.352, 0.33, -37.065}).box({0.2, 0.2, 0.012}, "#0d1018"));
  g.add(O("Before")
            .add(O("Cell").pos({147.352, 0.33, -37.0715}).box({0.14, 0.08, 0.002}, "#4a5266"))
            .add(O("Lamp").pos({147.35, 0.75, -37.03}).sphere(0.035, kRed).unlit()));
  g.add(O("After").off()
            .add(O("Cell").pos({147.352, 0.33, -37.0715}).box({0.15, 0.09, 0.002}, "#35c0e4").unlit())
            // From the cell up the case's face, flush on it and clear of the little door slid aside.
            .add(O("Conduit").pos({147.3, 0.55, -37.072}).box({0.024, 0.19, 0.004}, "#9fe6ff").unlit())
            .add(O("Lamp").pos({147.35, 0.75, -37.03}).sphere(0.035, kGreen).unlit())
            // Beside the reader's lamp on its top, clear of it.
            .add(O("ReaderReady").pos({147.105, 1.07, -37.052}).rot(Facing(180)).box({0.1, 0.002, 0.03}, "#4cc27a")
                     .unlit())
            .add(O("Zoom").pos({147.28, 0.45, -37.12}).collider({0, 0, 0}, {1.0, 1.1, 0.1})
                     .beh(Zoom("Sector1Door", "WindowStarBtn_After"))));
  // The little door: its origin is where the sequence moves it from; it covers the hole.
  O lid("Lid");
  lid.pos({147.352, -0.057, -37.09606});
  // Flat on the case's face, so that it slides on it and never floats in front.
  lid.add(O("Body").pos({0, 0.387, 0.015}).box({0.23, 0.23, 0.02}, kSteel));
  lid.add(O("Face").pos({0, 0.387, 0.0045}).rot(Facing(180)).picture(0.23, 0.23, "sector1_art/star_lid"));
  g.add(lid);
  // The track it runs in, up and aside.
  g.add(O("TrackTop").pos({147.41, 0.668, -37.073}).box({0.34, 0.014, 0.006}, kSteelLight));
  g.add(O("TrackBottom").pos({147.41, 0.203, -37.073}).box({0.34, 0.014, 0.006}, kSteelLight));
  g.add(O("LidRest").pos({147.352, -0.057, -37.09606}).note("marker: the little door shut"));
  g.add(O("LidOpen").pos({147.469, 0.153, -37.09606}).note("marker: the little door slid up and aside"));
  return g;
}

// ---------------------------------------------------------------- card reader and door 1
O CardReader() {
  const std::string P = "Sector1/CardReader/";
  O g("CardReader");
  g.note("takes the joined card, opens door 1 and walks the player into the corridor");
  g.add(O("Body").pos({147.066, 0.93, -37.004}).box({0.22, 0.28, 0.092}, kPanel).collider()
            .beh({{"type", "Card_Tap"}, {"EnableCameraPositionName", "WindowStarBtn_After"}, {"Act0", P + "CardHeld"},
                  {"Move", P + "CardSwipe"}, {"Before", P + "Locked"}, {"After", P + "Unlocked"},
                  {"MoveL", "Doors/Door1/MoveL"}, {"MoveR", "Doors/Door1/MoveR"}, {"UI", "ShellCanvas"}}));
  g.add(O("Face").pos({147.066, 0.93, -37.0505}).rot(Facing(180)).picture(0.2, 0.26, "sector1_art/reader_face"));
  g.add(O("CardHeld").off().pos({147.1, 1.04, -37.11}).rot(Facing(180)).picture(0.12, 0.12, "01_Item/Card"));
  g.add(O("CardSwipe").off().pos({147.0659, 0.9742, -37.0964}).rot(Facing(180)).picture(0.12, 0.12, "01_Item/Card"));
  g.add(O("SwipeStart").pos({147.0659, 0.9742, -37.0964}).note("marker: the card where the swipe starts"));
  g.add(O("SwipeEnd").pos({146.932, 0.905, -37.0964}).note("marker: the card at the end of the swipe"));
  // Its lamp a dome sunk into the top, not a ball resting on it.
  g.add(O("Locked").add(O("Lamp").pos({146.99, 1.07, -37.02}).sphere(0.03, kRed).unlit()));
  O un("Unlocked");
  un.off();
  un.add(O("Lamp").pos({146.99, 1.07, -37.02}).sphere(0.032, kGreen).unlit());
  un.add(O("Door1Sector1").pos({145.5576, 1.2, -35.98}).collider({0, 0, 0}, {1.84, 2.4, 0.1})
             .beh({{"type", "Door_Tap"}, {"EnableCameraPositionName", "Sector1Door"}, {"Idx", 0},
                   {"MoveL", "Doors/Door1/MoveL"}, {"MoveR", "Doors/Door1/MoveR"}}));
  un.add(O("Door1Corridor").pos({145.5576, 1.2, -35.72}).collider({0, 0, 0}, {1.84, 2.4, 0.1})
             .beh({{"type", "Door_Tap"}, {"EnableCameraPositionName", "Door1"}, {"Idx", 1},
                   {"MoveL", "Doors/Door1/MoveL"}, {"MoveR", "Doors/Door1/MoveR"}}));
  // Deep into the corridor: seen along the wall from its end, the door is a sliver.
  un.add(O("Door1Zoom").pos({145.5576, 1.25, -35.6}).collider({0, 0, 0}, {2.0, 2.5, 1.4}).beh(Zoom("Rouka12", "Door1")));
  g.add(un);
  return g;
}

// ---------------------------------------------------------------- the box lock (sector 2)
// The cabinet at the north end of sector 2's east wall, faced from the west (yaw 270: local
// +z toward the viewer, local +x to the viewer's left). Dials 0-2 on top, 3-5 below, left to
// right; a pointer's state k points up, right, down, left for k = 0..3.
O BoxLock() {
  const std::string P = "Sector1/BoxLock/";
  O g("BoxLock");
  g.pos({154.2, 0, -15.0}).rot({0, 270, 0})
      .note("six pointer dials; the third is the slot for the dial box; the label under the box in sector 1 gives "
            "the pointers")
      .beh({{"type", "Box_Judge"}, {"Before", P + "DrawerShut"}, {"After", P + "DrawerOpen"}, {"Block3", P + "Block3"}});
  g.add(O("Body").pos({0, 0.7, -0.394}).box({1.2, 1.4, 0.788}, "#7d8796"));  // clear of the wall trim
  g.add(O("Inset").pos({0, 0.7, 0.002}).box({1.08, 0.98, 0.004}, "#5a6478"));
  const int start[6] = {2, 2, -1, 0, 2, 2};
  for (int i = 0; i < 6; ++i) {
    double x = 0.312 - 0.312 * (i % 3), y = i < 3 ? 0.98 : 0.66;
    std::string d = "Dial" + std::to_string(i);
    const bool slot = i == 2;
    std::vector<std::string> btns, acts;
    for (int k = 0; k < 4; ++k) {
      btns.push_back(P + d + "/P" + std::to_string(k));
      acts.push_back(P + d + "/A" + std::to_string(k));
    }
    O dial(d);
    dial.pos({x, y, 0}).collider({0, 0, 0.03}, {0.2, 0.2, 0.06})
        .beh({{"type", "Box_Tap"}, {"EnableCameraPositionName", "BoxArea"}, {"Idx", i}, {"Btns", btns}, {"Acts", acts},
              {"JudgeClass", "Sector1/BoxLock"}});
    double front = 0.0245;  // face of a fixed dial
    if (slot) {
      dial.add(O("Recess").pos({0, 0, 0.004}).box({0.21, 0.21, 0.006}, "#141a26"));
      dial.add(O("SlotMark").pos({0, 0, 0.0085}).rot(kFaceLocalZ).picture(0.2, 0.2, "sector1_art/box_slot"));
      front = 0.0255;  // face of the box once it sits in the slot, as far out as a dial's
    } else {
      dial.add(O("Disc").pos({0, 0, 0.014}).rot({90, 0, 0}).cyl(0.18, 0.02, kPanelDark));
      dial.add(O("Face").pos({0, 0, 0.0245}).rot(kFaceLocalZ).picture(0.17, 0.17, "sector1_art/box_dial"));
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0; k < 4; ++k) {
        O look((pass ? "A" : "P") + std::to_string(k));
        if (pass || k != start[i]) look.off();
        if (slot) {
          // Pushed into the cabinet up to a dial's depth: its back in the body, its face level
          // with the other dials.
          look.add(O("Box").pos({0, 0, -0.06}).box({0.17, 0.17, 0.17}, kOrange));
          look.add(O("Face").pos({0, 0, 0.0255}).rot(kFaceLocalZ).picture(0.15, 0.15, "sector1_art/box_dial"));
        }
        O pivot("Pivot");
        // On the face: the needle up to its diamond tip, the hub capping its root.
        pivot.pos({0, 0, front + 0.003}).rot({0, 0, 90.0 * k + (pass ? 45.0 : 0.0)});
        pivot.add(O("Needle").pos({0, 0.02, 0}).box({0.016, 0.04, 0.006}, kRed));
        pivot.add(O("Tip").pos({0, 0.058, 0}).rot({0, 0, 45}).box({0.026, 0.026, 0.006}, kRed));
        pivot.add(O("Hub").pos({0, 0, 0.006}).rot({90, 0, 0}).cyl(0.03, 0.006, kInk));
        look.add(pivot);
        dial.add(look);
      }
    }
    g.add(dial);
  }
  // The drawer above the dials, high enough and drawn out little enough that from BoxArea's
  // height it never hides the top row.
  g.add(O("DrawerShut").add(O("Front").pos({0, 1.29, 0.011}).box({0.9, 0.14, 0.022}, "#6f8096"))
            .add(O("Handle").pos({0, 1.29, 0.027}).box({0.3, 0.03, 0.012}, kSteelLight)));
  O open("DrawerOpen");
  open.off();
  open.add(O("Tray").pos({0, 1.23, 0.13}).box({0.86, 0.02, 0.26}, kPanelDark))
      .add(O("SideA").pos({0.44, 1.275, 0.13}).box({0.02, 0.07, 0.26}, "#6f8096"))
      .add(O("SideB").pos({-0.44, 1.275, 0.13}).box({0.02, 0.07, 0.26}, "#6f8096"))
      .add(O("Front").pos({0, 1.29, 0.27}).box({0.9, 0.14, 0.022}, "#6f8096"))
      .add(O("Handle").pos({0, 1.29, 0.286}).box({0.3, 0.03, 0.012}, kSteelLight));
  g.add(open);
  g.add(O("Block3").off().pos({0, 1.305, 0.13}).box({0.13, 0.13, 0.13}, "#d9605a").collider({0, 0, 0}, {0.18, 0.18, 0.18}).beh(ItemGet("BoxArea", "Block3"))
            .add(O("Digit").pos({0, 0, 0.066}).rot(kFaceLocalZ).picture(0.1, 0.1, "sector1_art/digit_3")));
  g.add(O("Zoom").pos({0, 0.7, -0.4}).collider({0, 0, 0}, {1.3, 1.5, 0.9}).beh(Zoom("Sector2Center", "BoxArea")));
  return g;
}

}  // namespace

nlohmann::ordered_json Sector1Scene() {
  O root("Sector1");
  root.note("sector 1's puzzles (switch box, pie, shelf buttons, star window, star buttons, card reader and door 1) "
            "and the box lock in sector 2; generated by tools/gen_sector1_art");
  root.add(SwitchBox()).add(SwitchSign());
  root.add(PiePlate()).add(PiePhoto());
  root.add(Shelf()).add(ShelfButtons()).add(WindowTable()).add(StarWatch());
  // The shelf's places, beside it: where the reset puts it and where the lock slides it.
  root.add(O("ShelfRest").pos(kShelfRest).note("marker: the shelf at rest"));
  root.add(O("ShelfOpen").pos({137.8116, 0.881, -41.39174}).note("marker: the shelf slid into the wall"));
  root.add(BoxPickup()).add(BoxClueAndZoom());
  root.add(StarWindow()).add(ShootingStars());
  root.add(StarButtons()).add(StarBox()).add(CardReader());
  root.add(BoxLock());
  J table{{"name", "Sector1TableZoom"},
          {"pos", Arr({145.4, 0.85, -45.35})},
          {"collider", {{"type", "box"}, {"center", Arr({0, 0, 0})}, {"size", Arr({2.0, 0.65, 2.1})}}},
          {"behaviours", J::array({Zoom("Sector1Table", "TableArea")})}};
  root.j["children"].push_back(table);
  J sill{{"name", "Sector1SillZoom"},
         {"pos", Arr({147.45, 1.0, -44.0})},
         {"collider", {{"type", "box"}, {"center", Arr({0, 0, 0})}, {"size", Arr({0.4, 0.8, 2.7})}}},
         {"behaviours", J::array({Zoom("Sector1Table", "WindowBase")})}};
  root.j["children"].push_back(sill);
  J earth{{"name", "Sector1EarthZoom"},
          {"pos", Arr({147.58, 1.95, -44.0})},
          {"collider", {{"type", "box"}, {"center", Arr({0, 0, 0})}, {"size", Arr({0.05, 1.2, 1.7})}}},
          {"behaviours", J::array({Zoom("Sector1Table", "WindowEarth")})}};
  root.j["children"].push_back(earth);
  return J{{"objects", J::array({root.j})}};
}

}  // namespace s1art
