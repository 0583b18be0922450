// Builds sector4.json: the gravity hall (the board with its eight blocks, the cells that take
// the pushes, the lever, the suit capsule and its clue plate, the way in through the mecha
// door), the outside route, sector 4 and the places in earlier areas their puzzles use.
// Every object stands where the site plan puts it; the viewpoint table's close-ups frame
// them. Orientations are computed from the directions an object faces.
#include "scene.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "../common/lock_sign.hpp"
#include "../common/materials.hpp"
#include "../common/orient.hpp"
#include "../common/scene_object.hpp"
#include "art.hpp"

namespace s4art {
namespace {

using namespace sceneobj;
using namespace orient;
using J = nlohmann::ordered_json;

// Palette: the hall's violet base and accent, the blocks' yellow, dark device panels, signal lamps.
const std::string kPanel = "#463f59", kPanelDark = "#242033", kFurniture = "#bcb3d5", kAccent = "#7b5dc7",
                  kBlockCol = "#e6c35c", kSteel = "#8c95a1", kSteelLight = "#c9d3e3", kRed = "#e2574c",
                  kGreen = "#4cc27a", kSuit = "#eef0f5", kVisor = "#2a3550";

// ---------------------------------------------------------------- the gravity board
// Cells 1 to 8 and exits 11 to 23 in the plane of the board (x, z); the board's y is added.
struct Cell {
  int key;
  double x, z;
};
const Cell kCells[] = {{1, 187.534, -54.154}, {2, 187.534, -56.419}, {3, 187.534, -58.835}, {4, 184.925, -54.154},
                       {5, 184.925, -58.835}, {6, 182.517, -54.154}, {7, 182.517, -56.419}, {8, 182.517, -58.835},
                       {11, 194.477, -54.154}, {12, 194.477, -56.419}, {13, 194.477, -58.835},
                       {21, 187.534, -65.66},  {22, 184.925, -65.66},  {23, 182.517, -65.66}};
const V3 kBoardDown{182.405, 0.145, -56.515}, kBoardUp{182.405, 2.63, -56.515};
constexpr double kRaisedY = 2.63, kLoweredY = 0.145;
constexpr double kBlockSide = 1.9, kBlockHeight = 1.0;

const Cell& CellOf(int key) {
  for (const Cell& c : kCells)
    if (c.key == key) return c;
  return kCells[0];
}

// A block: its origin at the middle of its foot; its number on the top (turned half-way
// between the two raised views, so both read it) and on the faces each view looks at.
// A cargo crate of powder-coated metal, its edges capped by darker worn rims.
O GravityBlock(const std::string& name, int n) {
  O b(name);
  const std::string tex = "sector4_art/gblock_" + std::to_string(n);
  O body("Body");
  body.pos({0, kBlockHeight / 2, 0}).box({kBlockSide, kBlockHeight, kBlockSide}, kBlockCol);
  mats::Use(body.j, "metal");
  const double h = kBlockSide / 2, t = kBlockHeight / 2, rim = 0.07, proud = 0.012;
  const char* kRim = "#b08e3c";
  for (int k = 0; k < 4; ++k) {
    const double sx = (k & 1) ? 1 : -1, sz = (k & 2) ? 1 : -1;
    // A corner post and a top edge along x or z.
    body.add(O("Post" + std::to_string(k)).pos({sx * (h - rim / 2 + proud), 0, sz * (h - rim / 2 + proud)})
                 .box({rim, kBlockHeight, rim}, kRim));
    if (k < 2)
      body.add(O("EdgeX" + std::to_string(k)).pos({0, t - rim / 2 + proud, sx * (h - rim / 2 + proud)})
                   .box({kBlockSide - 2 * rim, rim, rim}, kRim));
    else
      body.add(O("EdgeZ" + std::to_string(k - 2)).pos({sz * (h - rim / 2 + proud), t - rim / 2 + proud, 0})
                   .box({rim, rim, kBlockSide - 2 * rim}, kRim));
  }
  for (auto& c : body.j["children"]) mats::Use(c, "metal");
  b.add(body);
  const double s = kBlockSide * 0.8;
  b.add(O("Top").pos({0, kBlockHeight + 0.002, 0}).rot(PlaneFacing(kUp, glm::normalize(vec3(1, 0, -1)))).picture(s, s, tex));
  b.add(O("West").pos({-kBlockSide / 2 - 0.002, kBlockHeight / 2, 0}).rot(PlaneFacing(kWest, kUp)).picture(0.8, 0.8, tex));
  b.add(O("North").pos({0, kBlockHeight / 2, kBlockSide / 2 + 0.002}).rot(PlaneFacing(kNorth, kUp)).picture(0.8, 0.8, tex));
  return b;
}

// The plate the blocks stand on, with its rim and the lamps of its cells; `layout` gives the
// block of each cell (index = cell). Children are placed relative to the board's origin.
O BoardPlate(const std::string& name, V3 at, const int layout[9], const std::string& prefix,
             std::vector<std::string>* blockPaths) {
  O g(name);
  g.pos(at);
  // The rim is the plate's top layer, a little wider than the plate under it.
  g.add(O("Plate").pos({2.625, -0.0925, 0.0}).box({7.25, 0.105, 6.92}, kPanel));
  g.add(O("Rim").pos({2.625, -0.02, 0.0}).box({7.35, 0.04, 7.02}, kAccent));
  g.add(O("Centre").pos({2.52, 0.01, 0.096}).box({1.6, 0.02, 1.6}, kPanelDark));
  // Pistons under the plate: hidden in the floor while the board is down, they show it is
  // lifted, not floating, when it is up.
  for (int i = 0; i < 4; ++i) {
    double x = i % 2 ? 5.6 : -0.35, z = i < 2 ? 2.8 : -2.8;
    g.add(O("Piston" + std::to_string(i)).pos({x, -1.445, z}).cyl(0.35, 2.6, kSteel));  // up to the plate
  }
  for (int cell = 1; cell <= 8; ++cell) {
    const int n = layout[cell];
    if (!n) continue;
    const Cell& c = CellOf(cell);
    O b = GravityBlock("Block" + std::to_string(n), n);
    b.pos({c.x - kBoardDown.x, 0, c.z - kBoardDown.z});
    g.add(b);
    if (blockPaths) (*blockPaths)[size_t(n)] = prefix + name + "/Block" + std::to_string(n);
  }
  return g;
}

O SemiEntry() {
  // The way in through the open mecha door, from the view across sector 3.
  O e("SemiEntry");
  e.pos({174.85, 1.6, -56.69}).collider({0, 0, 0}, {0.3, 3.0, 5.0})
      .beh({{"type", "FlagCameraMove"}, {"EnableCameraPositionName", "Sector3Left"},
            {"MovePositionName", "Sector3SemiLeft"}, {"RequiredFlag", "isClearMecha"}});
  return e;
}

O GravityBoard() {
  const std::string P = "GravityHall/";
  O g("Board");
  g.note("eight numbered blocks; raised by the lever and pushed from the two views above it; blocks 6, 4, 8 "
         "alone in cells 2, 3, 5 (the plate on the capsule's plinth) open the suit capsule");
  const int start[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const int solved[9] = {0, kGravitySolved[1], kGravitySolved[2], kGravitySolved[3], kGravitySolved[4],
                         kGravitySolved[5], kGravitySolved[6], kGravitySolved[7], kGravitySolved[8]};
  std::vector<std::string> blocks(9, "");
  blocks[0] = P + "Board/Act1/Plate";  // entry 0 is never moved
  O act1 = BoardPlate("Act1", kBoardDown, start, P + "Board/", &blocks);
  act1.off();
  g.add(BoardPlate("Before1", kBoardDown, start, P + "Board/", nullptr));
  g.add(act1);
  g.add(BoardPlate("After1", kBoardUp, solved, P + "Board/", nullptr).off());
  // Where the lever moves the plates: down, raised, and the solved board resting on its stops.
  g.add(O("BoardDown").pos(kBoardDown).note("marker: the board lowered"));
  g.add(O("BoardUp").pos(kBoardUp).note("marker: the board raised"));
  g.add(O("SolvedDown").pos({kBoardDown.x, 0.15, kBoardDown.z}).note("marker: the solved board come down"));

  J keys = J::array(), raised = J::array(), lowered = J::array();
  for (const Cell& c : kCells) {
    keys.push_back(c.key);
    raised.push_back(Arr({c.x, kRaisedY, c.z}));
    lowered.push_back(Arr({c.x, kLoweredY, c.z}));
  }
  g.beh({{"type", "Gravity_Judge"}, {"Status", "012345678"}, {"Blocks", blocks}, {"PositionKeys", keys},
         {"PositionInfo", raised}, {"PositionBefore", lowered}});

  // The cells take the pushes where the raised blocks stand, on the whole crate a player sees
  // (its front and its top: a nearer crate hides what it hides); they do not move.
  O cells("Cells");
  for (int cell = 1; cell <= 8; ++cell) {
    const Cell& c = CellOf(cell);
    cells.add(O("Cell" + std::to_string(cell)).pos({c.x, kRaisedY, c.z})
                  .collider({0, kBlockHeight / 2, 0}, {kBlockSide, kBlockHeight, kBlockSide})
                  .beh({{"type", "Gravity_Tap"}, {"EnableCameraPositionName", "Sector3SemiLeft_Air;Sector3SemiRight_Air"},
                        {"Idx", cell}, {"JudgeClass", P + "Board"}}));
  }
  g.add(cells);
  return g;
}

// The lever on its pedestal west of the board (tall enough to be reached from the view above): leaning toward the player with the board down,
// away once it is raised.
O Lever() {
  const std::string P = "GravityHall/Lever/";
  O g("Lever");
  // Left of where the hub's missing right arrow would be, its tap box no wider than the
  // pedestal: a habitual tap at that corner lands on the floor.
  g.pos({179.7, 0, -55.32}).note("pull to raise the board; pull again to lower it and test the layout");
  g.add(O("Pedestal").pos({0, 0.55, 0}).box({0.6, 1.1, 0.6}, kFurniture));
  g.add(O("Top").pos({0, 1.125, 0}).box({0.66, 0.05, 0.66}, kPanel));
  g.add(O("Lamp").pos({-0.301, 0.8, 0}).rot(PlaneFacing(kWest, kUp)).box({0.4, 0.004, 0.06}, kAccent).emissive(kAccent).unlit());
  g.add(O("Slot").pos({0, 1.16, 0}).box({0.5, 0.02, 0.08}, kPanelDark));
  for (int i = 0; i < 2; ++i) {
    O h(i ? "Up" : "Down");
    // Down: the handle leans west, toward the player; up: east, toward the board.
    // Pivoted on the slot, the rod's lower corner just clear of it.
    h.pos({0, 1.17, 0}).rot({0, 0, i ? -35.0 : 35.0});
    h.add(O("Rod").pos({0, 0.47, 0}).box({0.07, 0.9, 0.07}, kSteelLight));
    h.add(O("Knob").pos({0, 0.94, 0}).sphere(0.2, kAccent));
    if (i) h.off();
    g.add(h);
  }
  g.collider({0, 1.05, 0}, {0.7, 2.2, 0.7})
      .beh({{"type", "Lever_Tap"}, {"EnableCameraPositionName", "Sector3SemiLeft;Sector3SemiLeft_Air"},
            {"Levers", Strs({P + "Down", P + "Up"})}, {"Camera", "Main Camera"},
            {"Before1", "GravityHall/Board/Before1"}, {"Act1", "GravityHall/Board/Act1"},
            {"After1", "GravityHall/Board/After1"}, {"Before2", "GravityHall/Capsule/LampShut"},
            {"Move", "GravityHall/Capsule/Cover"}, {"After2", "GravityHall/Capsule/Open"},
            {"Gra", "GravityHall/Board"}, {"Status", 0}});
  return g;
}

// An astronaut's suit standing in the capsule, facing its window and close-up (yaw 344): legs,
// body and helmet stacked, arms at the body's sides, the pack on its back, the chest unit and
// visor on its front.
// Cloth parts in woven fabric, hard parts (pack, boots, gloves, rings) in metal.
O SuitFigure(const std::string& name, bool worn) {
  O s(name);
  s.pos({189.8, 0.5, -61.1}).rot({0, 344, 0});
  const char* kHard = "#6a7184";
  auto cloth = [](O o) {
    mats::Use(o.j, "fabric");
    return o;
  };
  auto hard = [](O o) {
    mats::Use(o.j, "metal");
    return o;
  };
  // Two legs on the hips, each in a boot, a pad on the knee.
  O hips = cloth(O("Legs"));
  hips.pos({0, 0.65, 0}).box({0.34, 0.1, 0.22}, kSuit);
  for (double x : {-0.09, 0.09}) {
    O leg = cloth(O(x < 0 ? "LegL" : "LegR"));
    leg.pos({x, -0.33, 0}).box({0.15, 0.56, 0.19}, kSuit);
    leg.add(hard(O("Knee")).pos({0, 0.02, 0.1}).box({0.12, 0.09, 0.02}, "#c8ccd8"));
    leg.add(hard(O("Boot")).pos({0, -0.26, 0.025}).box({0.17, 0.12, 0.25}, kHard));
    hips.add(leg);
  }
  s.add(hips);
  O body = cloth(O("Body"));
  body.pos({0, 1.0, 0}).box({0.5, 0.6, 0.3}, kSuit);
  body.add(O("Stripe").pos({0, -0.02, 0}).box({0.506, 0.06, 0.306}, kAccent));
  body.add(hard(O("Pack")).pos({0, 0, -0.21}).box({0.36, 0.5, 0.12}, "#c8ccd8")
               .add(O("Vent").pos({0, -0.12, -0.061}).rot(PlaneFacing(kSouth, kUp)).box({0.24, 0.004, 0.08}, "#3a4154")));
  body.add(hard(O("NeckRing")).pos({0, 0.3, 0}).cyl(0.3, 0.05, kSteelLight));
  // The chest unit lights when the suit is being put on; two keys beside its screen.
  body.add(O("Chest").pos({0, 0.08, 0.16}).box({0.16, 0.1, 0.02}, worn ? kGreen : "#596079").emissive(worn ? kGreen : "#000000"));
  for (double x : {-0.11, 0.11}) body.add(O(x < 0 ? "KeyL" : "KeyR").pos({x, 0.08, 0.155}).box({0.03, 0.03, 0.012}, x < 0 ? kRed : kAccent));
  s.add(body);
  for (double x : {-0.31, 0.31}) {
    O arm = cloth(O(x < 0 ? "ArmL" : "ArmR"));
    arm.pos({x, 0.95, 0}).box({0.12, 0.5, 0.14}, kSuit);
    arm.add(hard(O("Cuff")).pos({0, -0.2, 0}).box({0.124, 0.04, 0.15}, kSteelLight));
    arm.add(hard(O("Glove")).pos({0, -0.29, 0.005}).box({0.11, 0.14, 0.13}, kHard));
    s.add(arm);
  }
  O helmet("Helmet");
  helmet.pos({0, worn ? 1.47 : 1.45, 0});
  helmet.add(O("Shell").sphere(0.36, kSuit));
  // A tinted visor with a streak of the room's light across it, and a lamp on each side.
  helmet.add(O("Visor").pos({0, 0.0, 0.16}).box({0.24, 0.16, 0.04}, kVisor)
                 .add(O("Glare").pos({-0.04, 0.035, 0.0205}).rot({0, 0, 18}).box({0.12, 0.014, 0.002}, "#b9c8e8")));
  for (double x : {-0.17, 0.17}) helmet.add(O(x < 0 ? "LampL" : "LampR").pos({x, 0.04, 0.03}).sphere(0.05, kSteelLight));
  s.add(helmet);
  return s;
}

O Capsule() {
  const std::string P = "GravityHall/Capsule/";
  O g("Capsule");
  g.note("the suit capsule: its cover lifts once the board is solved; the plate on its plinth shows the layout");
  g.add(O("Plinth").pos({189.8, 0.25, -61.1}).cyl(1.3, 0.5, kFurniture));
  // The lamps are a band round the plinth's top edge, so the cover sits on the plinth.
  g.add(O("LampShut").pos({189.8, 0.465, -61.1}).cyl(1.306, 0.03, kRed).emissive(kRed).unlit());
  // Open: the green ring, and the suit can be put on.
  O open("Open");
  open.off();
  open.add(O("LampOpen").pos({189.8, 0.465, -61.1}).cyl(1.306, 0.03, kGreen).emissive(kGreen).unlit());
  open.add(O("SuitTap").pos({189.8, 1.5, -61.1}).collider({0, 0, 0}, {0.8, 1.9, 0.8})
               .beh({{"type", "Suit_Tap"}, {"EnableCameraPositionName", "Suit"}, {"Def", P + "Suit"},
                     {"Panel", P + "SuitOn"}}));
  g.add(open);
  // The roof's underside is where the lifted cover's top comes to rest.
  g.add(O("Roof").pos({189.8, 4.745, -61.1}).cyl(1.3, 0.21, kFurniture));
  // The roof's post stands on the plinth's rim behind the cover, under the roof's edge and
  // clear of the cover as it lifts.
  g.add(O("Mast").pos({189.508, 2.57, -61.596}).cyl(0.12, 4.14, kSteel));
  g.add(SuitFigure("Suit", false));
  g.add(SuitFigure("SuitOn", true).off());
  // The cover shut, unlatched sideways, lifted; a continue shows it lifted in place.
  const V3 shut{189.873, -0.157, -61.143}, unlatched{189.756, -0.157, -61.059};
  const double lifted = 2.183;
  g.add(O("CoverShut").pos(shut).note("marker: the cover shut"));
  g.add(O("CoverUnlatched").pos(unlatched).note("marker: the cover unlatched sideways"));
  g.add(O("CoverLifted").pos({unlatched.x, lifted, unlatched.z}).note("marker: the cover lifted"));
  g.add(O("CoverOpen").pos({shut.x, lifted, shut.z}).note("marker: a continue's open capsule"));
  O cover("Cover");
  cover.pos(shut);
  cover.add(O("Body").pos({0, 1.557, 0}).cyl(1.0, 1.8, kAccent));
  cover.add(O("Band").pos({0, 2.1, 0}).cyl(1.006, 0.08, kSteelLight));
  // The window faces the capsule's close-up (yaw 344 from the capsule).
  const vec3 front = lr::EulerToQuat({0, 344, 0}) * vec3(0, 0, 1);
  cover.add(O("Window").pos(Of(front * 0.47f + vec3(0, 1.74f, 0))).rot({0, 344, 0}).box({0.4, 0.62, 0.08}, "#27304a"));  // under the band
  g.add(cover);
  // The clue plate stands on the plinth's rim in front of the cover, facing the close-up
  // above it (its view looks along yaw 135, 31 degrees down).
  const vec3 n = -(lr::EulerToQuat({31, 135, 0}) * vec3(0, 0, 1));
  const vec3 top = glm::normalize(kUp - n * glm::dot(kUp, n));
  O plate("HintPlate");
  plate.pos({189.42, 0.666, -60.72});
  plate.add(O("Frame").rot(PlaneFacing(n, top)).box({0.5, 0.012, 0.38}, kPanel));
  plate.add(O("Face").pos(Of(n * 0.008f)).rot(PlaneFacing(n, top)).picture(0.46, 0.345, "sector4_art/gravity_hint"));
  g.add(plate);
  g.add(O("HintZoom").pos({189.42, 0.66, -60.72}).collider({0, 0, 0}, {0.5, 0.45, 0.5}).beh(Zoom("Suit", "GravityHint")));
  // Over the lever's head as the hall's view sees it: the capsule's top half and above it.
  g.add(O("Zoom").pos({189.8, 2.7, -61.1}).collider({0, 0, 0}, {2.0, 2.4, 2.0})
            .beh(Zoom("Sector3SemiLeft;Sector3SemiRight", "Suit")));
  return g;
}


// ---------------------------------------------------------------- sector 3's extras
// The tool case on PC 3's desk: shut, it opens on the wrench (its lid the tap target).
O ToolCase() {
  const std::string P = "Sector3Tools/ToolCase/";
  O g("ToolCase");
  g.pos({171.0, 0.75, -50.65}).note("the tool case on PC 3's desk: opens on the wrench");
  g.add(O("Tray").pos({0, 0.04, 0}).box({0.3, 0.08, 0.42}, "#3b3f4c"));
  O shut("Shut");
  shut.add(O("Lid").pos({0, 0.1, 0}).box({0.31, 0.04, 0.43}, "#c25c7b"));
  shut.add(O("Latch").pos({-0.157, 0.08, 0}).box({0.01, 0.04, 0.08}, kSteelLight));
  shut.add(O("Label").pos({0, 0.121, 0}).rot(PlaneFacing(kUp, kEast)).box({0.2, 0.002, 0.08}, "#f3f1f8"));
  shut.collider({0, 0.08, 0}, {0.34, 0.14, 0.46})
      .beh({{"type", "Wrench_Tap"}, {"EnableCameraPositionName", "Wrench"}, {"Before", P + "Shut"},
            {"After", P + "Open"}, {"Wrench", P + "Wrench"}});
  g.add(shut);
  O open("Open");
  open.off();
  open.add(O("Foam").pos({0, 0.081, 0}).box({0.28, 0.004, 0.4}, "#2a2d36"));
  open.add(O("Lid").pos({0.188, 0.232, 0}).rot({0, 0, 80}).box({0.31, 0.04, 0.43}, "#c25c7b"));
  g.add(open);
  O w("Wrench");
  w.off().pos({0, 0.093, 0}).collider({0, 0, 0}, {0.12, 0.06, 0.36}).beh(ItemGet("Wrench", "Wrench"));
  w.add(O("Handle").box({0.04, 0.02, 0.26}, kSteelLight));
  w.add(O("Jaw").pos({0, 0, 0.16}).box({0.1, 0.022, 0.06}, kSteelLight));
  w.add(O("Grip").pos({0, 0.001, -0.07}).box({0.046, 0.022, 0.12}, "#c25c7b"));
  g.add(w);
  g.add(O("Zoom").pos({0, 0.1, 0}).collider({0, 0, 0}, {0.4, 0.25, 0.5}).beh(Zoom("PC3Area", "Wrench")));
  return g;
}

// PC 3's world buttons on the desk top, and the drawer under them that holds the tablet.
O WorldButtons() {
  const std::string P = "Sector3Tools/WorldBtn/";
  O g("WorldBtn");
  g.note("three keys 0 to 9 on PC 3's desk; the monitor's transmission pins 1, 7, 4; the drawer opens on the tablet");
  g.add(O("Plate").pos({170.85, 0.755, -49.45}).box({0.3, 0.01, 0.42}, kPanelDark));
  for (int i = 0; i < 3; ++i) {
    const std::string k = "Key" + std::to_string(i);
    O key(k);
    // Idx 0 on the viewer's left: the close-up looks east, so left is +z.
    key.pos({170.85, 0.77, -49.33 - 0.12 * i}).rot(KeyFacing(kUp, kEast)).collider({0, 0, 0}, {0.1, 0.1, 0.04});
    key.add(O("Cap").box({0.095, 0.095, 0.025}, "#3a4766"));
    std::vector<std::string> btns;
    for (int d = 0; d <= 9; ++d) {
      O f("D" + std::to_string(d));
      f.pos({0, 0, 0.0135}).rot(OnFace()).picture(0.085, 0.085, "sector1_art/digit_" + std::to_string(d));
      if (d) f.off();
      key.add(f);
      btns.push_back(P + k + "/D" + std::to_string(d));
    }
    key.beh({{"type", "World_Tap"}, {"EnableCameraPositionName", "WorldBtn"}, {"Idx", i}, {"Btns", btns},
             {"JudgeClass", P.substr(0, P.size() - 1)}});
    g.add(key);
  }
  g.add(O("Zoom").pos({170.85, 0.78, -49.45}).collider({0, 0, 0}, {0.32, 0.12, 0.9}).beh(Zoom("PC3Area", "WorldBtn")));
  // The drawer in the desk's west face, under the keys.
  g.add(O("Shut").pos({170.58, 0.62, -49.45}).box({0.04, 0.16, 0.58}, "#b49fa8"));  // under the desk top
  O open("Open");
  open.off();
  open.add(O("Box").pos({170.4, 0.63, -49.45}).box({0.42, 0.14, 0.56}, "#b49fa8"));
  open.add(O("Inside").pos({170.4, 0.702, -49.45}).box({0.38, 0.004, 0.52}, "#2a2330"));
  g.add(open);
  O tab("Tablet");
  tab.off().pos({170.4, 0.712, -49.45}).collider({0, 0, 0}, {0.3, 0.05, 0.4}).beh(ItemGet("WorldBtn_After", "Tablet"));
  tab.add(O("Body").box({0.22, 0.016, 0.32}, "#2b2f3a"));
  tab.add(O("Screen").pos({0, 0.009, 0}).box({0.19, 0.002, 0.28}, "#1e3e66"));
  g.add(tab);
  // On the plate in front of the keys, while the code is in before the antenna is repaired.
  g.add(locksign::NoPower({170.745, 0.7615, -49.45}, kUp, kEast, 0.3));
  g.beh({{"type", "World_Judge"}, {"Before", P + "Shut"}, {"After", P + "Open"}, {"Tablet", P + "Tablet"},
         {"NoPower", P + "NoPower"}});
  return g;
}

// Sector 3's big monitor above the lower deck: dark until the antenna is repaired.
O MonitorScreens() {
  O g("Monitor");
  g.note("the monitor above the lower deck: no signal until the antenna is repaired, then the transmission");
  // Its close-up stands 2 m in front: the whole picture clears the header and the arrows.
  const V3 at{157.623, 2.34, -54.5};
  g.add(O("Bezel").pos({157.617, 2.34, -54.5}).box({0.01, 1.2, 0.74}, "#1b1726"));
  g.add(O("Before").pos(at).rot(PlaneFacing(kEast, kUp)).picture(0.6, 1.05, roomlang::Named("sector4_art/monitor_off")).beh(roomlang::Follows()));
  g.add(O("After").off().pos(at).rot(PlaneFacing(kEast, kUp)).picture(0.6, 1.05, "sector4_art/monitor_on"));
  return g;
}

// The lower deck's console: the four antenna keys and the seal over battery slot 2 beside them.
O DeckConsole() {
  const std::string P = "Sector3Tools/DeckConsole/";
  O g("DeckConsole");
  g.note("four antenna keys showing 0 to 4 signal bars (the monitor shows 3, 0, 4, 2); battery slot 2 beside them");
  const double top = -2.588;  // the top of the console's face plate
  // On the console's top, across the close-up's view (it looks along yaw 248): a key's
  // picture top points away from the viewer, the keys run left to right, a letter before each.
  const vec3 away = glm::normalize(vec3(-0.93f, 0, -0.37f));
  const vec3 right = glm::normalize(vec3(-away.z, 0, away.x) * -1.0f);
  const vec3 centre{158.93f, float(top), -56.35f};
  g.add(O("KeyPlate").pos(Of(centre + vec3(0, 0.005f, 0) - away * 0.03f)).rot({0, 248, 0}).box({0.66, 0.01, 0.3}, kPanelDark));
  std::vector<std::string> keys;
  for (int i = 0; i < 4; ++i) {
    const std::string k = "Key" + std::to_string(i);
    const vec3 at = centre + right * (0.122f * (float(i) - 1.5f));
    O key(k);
    key.pos(Of(at + vec3(0, 0.02f, 0))).rot({0, 248, 0}).collider({0, 0, 0}, {0.11, 0.03, 0.11});
    key.add(O("Cap").box({0.108, 0.02, 0.108}, "#2b3346"));
    std::vector<std::string> btns;
    for (int d = 0; d <= 4; ++d) {
      O f("B" + std::to_string(d));
      f.pos({0, 0.0115, 0}).rot(PlaneFacing(kUp, {0, 0, 1})).picture(0.1, 0.1, "sector4_art/bars_" + std::to_string(d));
      if (d) f.off();
      key.add(f);
      btns.push_back(P + k + "/B" + std::to_string(d));
    }
    key.add(O("Lit").off().pos({0, 0.013, 0}).box({0.11, 0.002, 0.11}, "#59f29a").emissive("#59f29a").unlit());
    key.beh({{"type", "AnteBtn_Tap"}, {"EnableCameraPositionName", "AntenaBtn"}, {"Idx", i}, {"Btns", btns},
             {"Act", P + k + "/Lit"}, {"JudgeClass", P.substr(0, P.size() - 1)}});
    g.add(key);
    keys.push_back(P + k);
    g.add(O("Letter" + std::to_string(i)).pos(Of(at - away * 0.095f + vec3(0, 0.0105f, 0))).rot(PlaneFacing(kUp, away))
              .picture(0.06, 0.06, "sector4_art/letter_" + std::string(1, char('a' + i))));
  }
  g.add(O("Zoom").pos(Of(centre + vec3(0, 0.03f, 0))).rot({0, 248, 0}).collider({0, 0, 0}, {0.66, 0.06, 0.36}).beh(Zoom("Battery2", "AntenaBtn")));
  // The seal over battery slot 2 (the battery holder's slot beside the keys, facing the close-up
  // Battery2): it drops once the keys are right, on battery 1; a green strip says so.
  // The slot's origin stands 4 cm up so that its plate's foot is on the top (see BatterySlots).
  const vec3 slotAt{158.9f, float(top) + 0.04f, -57.05f};
  const vec3 out = glm::normalize(vec3(0.875f, 0, 0.485f));
  const V3 facing = KeyFacing(out, kUp);
  // The seal stands on the top in front of the slot's foot; the strip lights on the plate above the well.
  g.add(O("Seal").pos(Of(slotAt + vec3(0, 0.14f, 0) + out * 0.105f)).rot(facing).box({0.3, 0.36, 0.02}, "#c25c7b")
                     .add(O("Plate").pos({0, 0, 0.0115}).rot(OnFace()).picture(0.28, 0.336, "sector4_art/battery_seal_2")));
  g.add(O("SealOpen").off().pos(Of(slotAt + vec3(0, 0.285f, 0))).rot(facing)
            .box({0.2, 0.025, 0.01}, "#59f29a").emissive("#59f29a").unlit());
  // On the console beyond the keys (clear of what they hide), while the bars are in before the
  // antenna is repaired.
  g.add(locksign::NoPower(centre + away * 0.14f + vec3(0, 0.0115f, 0), kUp, away, 0.3));
  g.beh({{"type", "AnteBtn_Judge"}, {"Before", P + "Seal"}, {"After", P + "SealOpen"},
         {"Battery1", "BatterySlots/Slot2/Battery1"}, {"NoPower", P + "NoPower"}});
  return g;
}

// ---------------------------------------------------------------- outside
// A hand-hold on the hull: an amber-lit ring to reach for, leading to outside view n.
O HandHold(const std::string& name, int idx, V3 at, const std::string& from) {
  O h(name);
  h.pos(at).rot({0, 90, 0}).collider({0, 0, 0}, {0.6, 0.6, 0.6})
      .beh({{"type", "Out_Tap"}, {"EnableCameraPositionName", from}, {"Camera", "Main Camera"}, {"Idx", idx}});
  h.add(O("Bar").box({0.5, 0.05, 0.05}, "#f0a536").emissive("#6a4210"));
  h.add(O("PostL").pos({-0.22, -0.145, 0}).box({0.05, 0.24, 0.05}, kSteelLight));  // up to the bar
  h.add(O("PostR").pos({0.22, -0.145, 0}).box({0.05, 0.24, 0.05}, kSteelLight));
  h.add(O("Lamp").pos({0, 0.05, 0}).sphere(0.09, "#ffd27a").emissive("#ffd27a").unlit());
  return h;
}

O OutsideRoute() {
  O g("OutsideRoute");
  g.note("the walk along the hull from the suit's hatch to the antenna: a hand-hold to tap for each step");
  g.add(HandHold("ToOut2", 2, {174.85, 2.9, -24.055}, "Out1"));
  g.add(HandHold("ToOut3", 3, {171.3, 3.35, -21.4}, "Out2"));
  g.add(HandHold("ToOut4", 4, {167.6, 3.65, -21.0}, "Out3"));
  g.add(HandHold("ToOut5", 5, {164.8, 3.85, -21.5}, "Out4"));
  g.add(HandHold("ToOut9", 9, {162.4, 3.35, -19.9}, "Out4"));
  g.add(HandHold("ToOut6", 6, {162.3, 4.3, -22.1}, "Out5"));
  return g;
}

// A dish's bowl about local +y: a paraboloid of radius r and depth h, its lowest point at the
// origin, opening upward; shared ring vertices so that it shades round.
J DishBowl(double r, double h) {
  std::vector<double> p{0, 0, 0};
  std::vector<unsigned> ix;
  const int rings = 6, seg = 32;
  for (int i = 1; i <= rings; ++i) {
    double t = double(i) / rings, rr = r * t, y = h * t * t;
    for (int k = 0; k < seg; ++k) {
      double a = 2 * M_PI * k / seg;
      p.insert(p.end(), {rr * std::cos(a), y, rr * std::sin(a)});
    }
  }
  auto V = [&](int ring, int k) { return unsigned(1 + (ring - 1) * seg + (k % seg)); };
  for (int k = 0; k < seg; ++k) ix.insert(ix.end(), {0u, V(1, k + 1), V(1, k)});
  for (int i = 1; i < rings; ++i)
    for (int k = 0; k < seg; ++k) ix.insert(ix.end(), {V(i, k), V(i, k + 1), V(i + 1, k + 1), V(i, k), V(i + 1, k + 1), V(i + 1, k)});
  return J{{"positions", p}, {"indices", ix}};
}

// The antenna on its boom over sector 4: its mount loose and the dish askew until the wrench
// turns the bolt; the mast camera's lamp turns green with it.
O Antenna() {
  const std::string P = "Outside/Antenna/";
  O g("Antenna");
  g.note("the antenna: tap its mount with the wrench selected");
  // On the station's mount at the end of its arm; the bolt faces the last outside view.
  g.add(O("Bolt").pos({160.32, 5.5, -20.95}).rot({0, 0, 90}).cyl(0.14, 0.06, "#f0a536"));
  auto dish = [](const std::string& name, double tilt, bool lamp) {
    O d(name);
    d.pos({160.0, 5.8, -20.95}).rot({tilt, 0, 0});
    d.add(O("Arm").pos({0, 0.2, 0}).box({0.08, 0.4, 0.08}, "#8c95a1"));
    // A shallow bowl on a hub, not a flat disc, so it reads as a dish from every outside view.
    d.add(O("Hub").pos({0, 0.425, 0}).cyl(0.3, 0.05, "#8c95a1"));
    d.add(O("Dish").pos({0, 0.44, 0}).mesh(DishBowl(0.65, 0.2), "#e6e9ee"));
    d.add(O("Feed").pos({0, 0.75, 0}).box({0.05, 0.5, 0.05}, "#8c95a1"));
    d.add(O("Beacon").pos({0, 1.02, 0}).sphere(0.1, lamp ? "#59f29a" : "#e2574c").emissive(lamp ? "#59f29a" : "#e2574c").unlit());
    return d;
  };
  g.add(dish("Before", 48, false));
  g.add(dish("Act3", 22, false).off());
  g.add(dish("After", -8, true).off());
  // The wrench on the bolt, turning in three steps.
  for (int i = 0; i < 3; ++i) {
    O w("Act" + std::to_string(i));
    w.off().pos({160.36, 5.5, -20.95}).rot({i * 35.0 - 35.0, 0, 0});
    w.add(O("Handle").pos({0, -0.15, 0}).box({0.04, 0.3, 0.03}, kSteelLight));
    w.add(O("Grip").pos({0, -0.26, 0}).box({0.046, 0.1, 0.034}, "#c25c7b"));
    g.add(w);
  }
  g.add(O("Tap").pos({160.0, 5.6, -20.95}).collider({0, 0, 0}, {1.0, 1.0, 1.0})
            .beh({{"type", "Antena_Tap"}, {"EnableCameraPositionName", "Out6"}, {"Act0", P + "Act0"},
                  {"Act1", P + "Act1"}, {"Act2", P + "Act2"}, {"Before", P + "Before"}, {"Act3", P + "Act3"},
                  {"After", P + "After"}, {"Monitor_Before", "Sector3Tools/Monitor/Before"},
                  {"Monitor_After", "Sector3Tools/Monitor/After"}, {"Camera_Before", "Outside/Mast/LampRed"},
                  {"Camera_After", "Outside/Mast/LampGreen"}, {"World", "Sector3Tools/WorldBtn"},
                  {"World2Ar2", "Sector3Tools/WorldBtn/Key2"}, {"AnteBtn", "Sector3Tools/DeckConsole"},
                  {"AnteBtnAr3", "Sector3Tools/DeckConsole/Key3"}}));
  return g;
}

// The lamp on the station's mast camera: red until the antenna works.
O Mast() {
  O g("Mast");
  g.add(O("LampRed").pos({172.27, 9.42, -24.54}).sphere(0.14, "#e2574c").emissive("#e2574c").unlit());
  g.add(O("LampGreen").off().pos({172.27, 9.42, -24.54}).sphere(0.14, "#59f29a").emissive("#59f29a").unlit());
  return g;
}


// ---------------------------------------------------------------- the tablet's road
// Three digit keys facing `out`, laid left to right along `right`; `P` is the lock's path.
O DigitKeys(const std::string& P, const std::string& tap, const std::string& view, vec3 centre, vec3 out, vec3 right,
            double size, double pitch, int states) {
  O g("Keys");
  const V3 facing = KeyFacing(out, kUp);
  for (int i = 0; i < 3; ++i) {
    const std::string k = "Key" + std::to_string(i);
    O key(k);
    key.pos(Of(centre + right * float(pitch * (i - 1)))).rot(facing).collider({0, 0, 0}, {size, size, 0.04});
    key.add(O("Cap").box({size, size, 0.025}, "#3a4766"));
    std::vector<std::string> btns;
    for (int d = 0; d < states; ++d) {
      O f("D" + std::to_string(d));
      f.pos({0, 0, 0.0135}).rot(OnFace()).picture(size * 0.9, size * 0.9, "sector1_art/digit_" + std::to_string(d));
      if (d) f.off();
      key.add(f);
      btns.push_back(P + "/Keys/" + k + "/D" + std::to_string(d));
    }
    key.beh({{"type", tap}, {"EnableCameraPositionName", view}, {"Idx", i}, {"Btns", btns}, {"JudgeClass", P}});
    g.add(key);
  }
  return g;
}

// The doll buttons on the gravity hall's east wall, and the SD card's slot under them.
O DollButtons() {
  const std::string P = "GravityHall/DollBtn";
  O g("DollBtn");
  g.note("three keys 0 to 9 on the east wall; the code is on the drifting doll's back; the SD card slides out below");
  g.add(O("Plate").pos({192.18, 1.52, -58}).box({0.04, 0.42, 0.62}, kPanel));
  g.add(DigitKeys(P, "DollBtn_Tap", "DollBtn", {192.15f, 1.48f, -58}, kWest, kSouth, 0.14, 0.18, 10));
  // The card's slot above the keys, where the close-up sees it clear of the arrows.
  g.add(O("Slot").pos({192.15, 1.66, -58}).box({0.02, 0.03, 0.2}, "#1e1b26"));  // on the plate
  O sd("SDCard");
  sd.off().pos({192.09, 1.66, -58}).collider({0, 0, 0}, {0.12, 0.08, 0.16}).beh(ItemGet("DollBtn", "SDCard"));
  sd.add(O("Card").box({0.1, 0.012, 0.08}, "#2a2d36"));
  sd.add(O("Label").pos({0, 0.007, 0}).box({0.07, 0.002, 0.06}, "#4fd6ff"));
  g.add(sd);
  // On the plate under the keys, while the code is in before the doll has drifted.
  g.add(locksign::NoPower({192.157, 1.355, -58}, kWest, kUp, 0.36));
  g.beh({{"type", "DollBtn_Judge"}, {"SDCard", P + "/SDCard"}, {"NoPower", P + "/NoPower"}});
  g.add(O("Zoom").pos({192.1, 1.35, -58}).collider({0, 0, 0}, {0.1, 0.7, 0.8}).beh(Zoom("DollBtnArea", "DollBtn")));
  g.add(O("AreaZoom").pos({192.05, 1.35, -58}).collider({0, 0, 0}, {0.2, 1.9, 2.3}).beh(Zoom("Sector3SemiLeft", "DollBtnArea")));
  return g;
}

// The doll drifting outside the hull. Its badge faces away from Out2 at rest and, once it
// has tumbled down past the hull, up to the view from Out9.
const V3 kDollRest{166.219, 3.6888, -20.0798}, kDollRestTurn{0, 90, 0};
const V3 kDollAway{158.2206, 1.3335, -17.9011}, kDollAwayTurn{0, 90, 170};
O DriftDoll() {
  O d("DriftDoll");
  d.pos(kDollRest).rot(kDollRestTurn).collider({0, 0.3, 0}, {0.6, 0.8, 0.6})
      .beh({{"type", "Doll_Tap"}, {"EnableCameraPositionName", "Out2"}, {"Move", "Outside/DriftDoll"},
            {"DollBtn", "GravityHall/DollBtn"}, {"DollBtnAr2", "GravityHall/DollBtn/Keys/Key2"},
            {"Badge", "Outside/DriftDoll/Badge"}});
  const std::string suit = "#f39ab3";
  d.add(O("Head").pos({0, 0.55, 0}).sphere(0.3, "#fbfaff"));
  d.add(O("Visor").pos({0, 0.56, 0.1}).box({0.2, 0.12, 0.1}, kVisor));
  for (double x : {-0.252, 0.252}) d.add(O(x < 0 ? "ArmL" : "ArmR").pos({x, 0.28, 0}).rot({0, 0, x < 0 ? 30.0 : -30.0}).box({0.09, 0.26, 0.1}, suit));
  for (double x : {-0.08, 0.08}) d.add(O(x < 0 ? "LegL" : "LegR").pos({x, 0.0, 0}).box({0.1, 0.16, 0.12}, suit));
  // The badge: its normal and top chosen in the doll's own frame so that the end pose turns
  // them toward Out9's camera.
  const lr::quat end = lr::EulerToQuat({0, 90, 170});
  const vec3 cam{162.4f, 3.2f, -19.9f}, at{158.2206f, 1.3335f, -17.9011f};
  const vec3 toCam = glm::normalize(cam - at);
  const vec3 n = glm::inverse(end) * toCam;
  const vec3 up = glm::inverse(end) * glm::normalize(kUp - toCam * glm::dot(kUp, toCam));
  // It sits on a pack strapped to the doll's back, wider than the body and standing clear of
  // it, so that no part of the doll hides a digit from Out9 or from the close-up.
  const V3 face = PlaneFacing(n, up);
  const float reach = 0.15f * std::fabs(n.x) + 0.17f * std::fabs(n.y) + 0.11f * std::fabs(n.z);
  d.add(O("Body").pos({0, 0.25, 0}).box({0.3, 0.34, 0.22}, suit)
            .add(O("Pack").pos(Of(n * (reach + 0.02f))).rot(face).box({0.42, 0.08, 0.24}, "#e9e6f2")));
  // Hidden at rest (it would face Out3 upside down); the drift shows it.
  d.add(O("Badge").off().pos(Of(vec3(0, 0.25f, 0) + n * (reach + 0.061f))).rot(face).picture(0.4, 0.2, "sector4_art/doll_code"));
  // From Out9 the doll is small: a tap looks at its back from close by.
  d.add(O("BadgeZoom").pos({0, 0.3, 0}).collider({0, 0, 0}, {0.5, 0.8, 0.5}).beh(Zoom("Out9", "DollBadge")));
  return d;
}

// The tablet's cradle on sector 1's east wall.
O TabletPlace() {
  const std::string P = "Sector1Tablet/";
  O g("Sector1Tablet");
  g.note("the tablet's first place: with the SD card in, it shows door 4's code");
  const V3 face = PlaneFacing(kWest, kUp);
  g.add(O("Cradle").pos({147.56, 1.1, -42.3}).box({0.06, 0.46, 0.6}, "#4d5951"));
  g.add(O("Rim").pos({147.528, 1.1, -42.3}).rot(face).box({0.5, 0.004, 0.36}, "#3d8f73").emissive("#1f4a3c"));
  g.add(O("DockFace").pos({147.5245, 1.1, -42.3}).rot(face).picture(0.5, 0.36, roomlang::Named("sector4_art/tab_dock")).beh(roomlang::Follows()));
  g.add(O("Tablet").off().pos({147.52, 1.1, -42.3}).box({0.02, 0.34, 0.48}, "#2b2f3a"));
  g.add(O("Sc1").off().pos({147.508, 1.1, -42.3}).rot(face).picture(0.44, 0.3, "sector4_art/tab_connect"));
  g.add(O("Load").off().pos({147.506, 0.99, -42.3}).rot(face).picture(0.4, 0.075, "sector4_art/tab_load"));
  g.add(O("Sc2").off().pos({147.507, 1.1, -42.3}).rot(face).picture(0.44, 0.33, "sector4_art/tab_result"));
  // Once the code has gone to door 4: the dock's lamp green and a green strip along the top.
  O linked("After");
  linked.off();
  linked.add(O("Lamp").pos({147.522, 0.9635, -42.5}).rot({0, 0, 90}).cyl(0.032, 0.004, kGreen).emissive(kGreen).unlit());
  linked.add(O("Strip").pos({147.527, 1.305, -42.3}).box({0.006, 0.022, 0.46}, kGreen).emissive(kGreen).unlit());
  g.add(linked);
  g.add(O("Tap").pos({147.5, 1.1, -42.3}).collider({0, 0, 0}, {0.1, 0.48, 0.62})
            .beh({{"type", "Tablet1_Tap"}, {"EnableCameraPositionName", "Tablet1"}, {"Tablet", P + "Tablet"},
                  {"Sc1", P + "Sc1"}, {"Load", P + "Load"}, {"Sc2", P + "Sc2"}, {"D4Btn", "Corridor4/Door4Btn"},
                  {"D4BtnAr2", "Corridor4/Door4Btn/Keys/Key2"}, {"After", P + "After"}}));
  g.add(O("Zoom").pos({147.45, 1.1, -42.3}).collider({0, 0, 0}, {0.2, 0.75, 1.0}).beh(Zoom("Sector1Table", "Tablet1")));
  return g;
}

// Door 4's keys west of the door and its lamp above it; the door passes the player through
// once the keys are right.
O Door4() {
  const std::string P = "Corridor4/Door4Btn";
  O g("Corridor4");
  g.note("door 4: its three keys, its lamp, and the door itself once unlocked");
  O btn("Door4Btn");
  btn.add(O("Plate").pos({162.8, 1.3, -31.315}).box({0.56, 0.34, 0.03}, "#49505a"));
  btn.add(DigitKeys(P, "Door4Btn_Tap", "Door4Btn", {162.8f, 1.3f, -31.3425f}, kSouth, kEast, 0.13, 0.16, 10));
  // The lamp over the door, a lit lens in a dark housing (as door 3's).
  btn.add(O("LampHousing").pos({165.835, 3.08, -31.315}).box({0.68, 0.18, 0.03}, "#1b2130"));
  btn.add(O("LampRed").pos({165.835, 3.08, -31.337}).box({0.6, 0.1, 0.014}, kRed).unlit());
  O open("Open");
  open.off();
  open.add(O("LampGreen").pos({165.835, 3.08, -31.337}).box({0.6, 0.1, 0.014}, kGreen).unlit());
  open.add(O("Door").pos({165.835, 1.2, -31.4}).collider({0, 0, 0}, {1.9, 2.4, 0.1})
               .beh({{"type", "Door_Tap"}, {"EnableCameraPositionName", "Door4"}, {"Idx", 4},
                     {"MoveL", "Doors/Door4/MoveL"}, {"MoveR", "Doors/Door4/MoveR"}}));
  btn.add(open);
  // On the plate above the keys, while the code is in before the tablet has been docked.
  btn.add(locksign::NoPower({162.8, 1.42, -31.332}, kSouth, kUp, 0.36));
  btn.beh({{"type", "Door4Btn_Judge"}, {"Before", P + "/LampRed"}, {"After", P + "/Open"},
           {"MoveL", "Doors/Door4/MoveL"}, {"MoveR", "Doors/Door4/MoveR"}, {"NoPower", P + "/NoPower"}});
  g.add(btn);
  // Seen from the corridor's end the keys lie in front of door 4: their target reaches into the
  // corridor and down to the knees, the door's takes its upper half, deep into the corridor.
  g.add(O("KeysZoom").pos({162.8, 1.05, -31.92}).collider({0, 0, 0}, {0.6, 1.2, 1.0}).beh(Zoom("Rouka345", "Door4Btn")));
  g.add(O("DoorZoom").pos({165.835, 2.1, -31.5}).collider({0, 0, 0}, {2.1, 1.2, 1.4}).beh(Zoom("Rouka345", "Door4")));
  return g;
}


// ---------------------------------------------------------------- sector 4
// Sector 4's own palette: teal base, steel frames, dark glass.
const std::string kTeal = "#27998b", kTealDark = "#1d5f58", kFrame = "#5d6b73", kGlass = "#0c1c1e";

// A pipe from a to b (axis-aligned), `d` thick.
O Pipe(const std::string& name, V3 a, V3 b, double d, const std::string& col) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  V3 r{0, 0, 0};
  if (std::fabs(dx) > std::fabs(dy) && std::fabs(dx) > std::fabs(dz)) r = {0, 0, 90};
  else if (std::fabs(dz) > std::fabs(dy)) r = {90, 0, 0};
  O o(name);
  o.pos({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}).rot(r).cyl(d, len, col);
  mats::Use(o.j, "metal");
  return o;
}

// A rectangular frame of four bars around a hole w x h (across z, up y) on the east wall.
O EastFrame(const std::string& name, V3 c, double w, double h, double bar, double depth, const std::string& col) {
  O f(name);
  f.pos(c);
  f.add(O("Top").pos({0, (h + bar) / 2, 0}).box({depth, bar, w + 2 * bar}, col));
  f.add(O("Bottom").pos({0, -(h + bar) / 2, 0}).box({depth, bar, w + 2 * bar}, col));
  f.add(O("North").pos({0, 0, (w + bar) / 2}).box({depth, h, bar}, col));
  f.add(O("South").pos({0, 0, -(w + bar) / 2}).box({depth, h, bar}, col));
  for (auto& c2 : f.j["children"]) mats::Use(c2, "metal");
  return f;
}

// The hologram display before it is lit: dark glass in a steel frame, the emitter bar and
// its lenses under it, a hood over it (doll 16's ledge in the bonus stage).
O HoloProjector() {
  O g("Projector");
  const V3 c{168.09, 2.35, -27.2};
  O glass("Glass");
  glass.pos({168.09, c.y, c.z}).box({0.02, 0.62, 0.96}, kGlass).emissive("#031513");
  g.add(glass);
  g.add(O("Scan").pos({168.079, c.y, c.z}).rot(PlaneFacing(kWest, kUp)).picture(0.94, 0.6, "materials/screen", "#24504c"));
  g.add(EastFrame("Frame", {168.06, c.y, c.z}, 0.96, 0.62, 0.05, 0.08, kFrame));
  O emitter("Emitter");
  emitter.pos({167.98, 1.93, c.z}).box({0.24, 0.12, 1.1}, kTealDark);
  mats::Use(emitter.j, "metal");
  g.add(emitter);
  for (int i = 0; i < 5; ++i)
    g.add(O("Lens" + std::to_string(i)).pos({167.93, 2.0, c.z - 0.4 + 0.2 * i}).cyl(0.06, 0.02, "#2f8f86").emissive("#0d3a35"));
  g.add(O("EmitterLamp").pos({167.859, 1.93, c.z + 0.42}).box({0.005, 0.03, 0.1}, kRed).emissive(kRed).unlit());
  O hood("Hood");
  hood.pos({167.98, 2.735, c.z}).box({0.24, 0.05, 1.1}, kTealDark);  // on the frame's top bar
  mats::Use(hood.j, "metal");
  g.add(hood);
  // Its vent above, behind where doll 16 stands in the bonus stage.
  O vent("Vent");
  vent.pos({168.09, 3.0, c.z}).box({0.02, 0.28, 0.7}, "#6d7f86");
  mats::Use(vent.j, "grille");
  g.add(vent);
  g.add(EastFrame("VentFrame", {168.08, 3.0, c.z}, 0.7, 0.28, 0.03, 0.03, kFrame));
  return g;
}

// Battery slot 3's housing around its seal, and the bezel of the hologram keys above it.
O SlotHousing() {
  O g("SlotHousing");
  // The dark back fills the frame's hole in front of the wall's band; the frame's bars stand
  // on the band, the number plate on the back between slot and frame.
  O back("Back");
  back.pos({168.088, 1.0, -24.3}).box({0.008, 0.5, 0.42}, "#2c3a3b");
  g.add(back);
  g.add(EastFrame("Frame", {168.056, 1.0, -24.3}, 0.42, 0.5, 0.03, 0.072, kFrame));
  // Its number over the seal, and the conduit that feeds it from the ceiling.
  g.add(O("NumberPlate").pos({168.079, 1.2, -24.3}).box({0.01, 0.09, 0.09}, "#e8ecef"));
  g.add(O("Number").pos({168.0735, 1.2, -24.3}).rot(PlaneFacing(kWest, kUp)).picture(0.08, 0.08, "sector1_art/digit_3"));
  g.add(Pipe("Conduit", {168.055, 1.48, -24.05}, {168.055, 3.5, -24.05}, 0.05, kSteel));
  // The keys' bezel in the hole of its frame, which stands on the slot frame's top bar.
  O bezel("KeyBezel");
  bezel.pos({168.096, 1.365, -24.55}).box({0.008, 0.14, 0.44}, "#20292b");
  g.add(bezel);
  g.add(EastFrame("KeyFrame", {168.076, 1.365, -24.55}, 0.44, 0.14, 0.015, 0.048, kFrame));
  g.add(O("KeyLamp").pos({168.075, 1.455, -24.55}).box({0.01, 0.012, 0.3}, kTeal).emissive(kTeal).unlit());
  return g;
}

// The room itself: pipes under the ceiling, a valve manifold and service panels on the north
// wall, lockers on the east wall between the battery slot and the hologram.
O Dressing() {
  O g("Dressing");
  g.note("sector 4's pipes, manifold, lockers and service panels (no taps)");
  // Two pipes along the north wall and round the corner down the east wall.
  for (int i = 0; i < 2; ++i) {
    const double y = 3.25 + 0.2 * i, off = 0.12 + 0.14 * i;
    const std::string col = i ? kSteel : kTeal;
    // Each run stops at the other's side, in the elbow.
    g.add(Pipe("NorthPipe" + std::to_string(i), {158.0, y, -23.2 - off}, {168.05 - off, y, -23.2 - off}, 0.1, col));
    g.add(Pipe("EastPipe" + std::to_string(i), {168.1 - off, y, -23.25 - off}, {168.1 - off, y, -30.9}, 0.1, col));
    g.add(O("Elbow" + std::to_string(i)).pos({168.1 - off, y, -23.2 - off}).sphere(0.13, col));
  }
  // Clamps: a plate on the wall behind the inner pipe, an arm out under the outer one.
  for (double z : {-24.0, -25.6, -27.9, -29.8}) {
    const std::string n = std::to_string(int(-z * 10));
    g.add(O("Clamp" + n).pos({168.065, 3.35, z}).box({0.07, 0.36, 0.04}, kFrame));
    g.add(O("ClampArm" + n).pos({167.91, 3.375, z}).box({0.24, 0.05, 0.04}, kFrame));
  }
  // The manifold: a header with three branches, each with its wheel, dropping to the floor.
  O m("Manifold");
  m.pos({167.4, 0, -23.2});
  m.add(Pipe("Header", {-0.45, 1.9, -0.14}, {0.45, 1.9, -0.14}, 0.14, kSteel));
  for (int i = 0; i < 3; ++i) {
    const double x = -0.3 + 0.3 * i;
    // Each branch: floor to valve body, body to header, header up to the pipe under the ceiling.
    m.add(Pipe("Drop" + std::to_string(i), {x, 0.0, -0.14}, {x, 1.37, -0.14}, 0.07, kSteel));
    m.add(Pipe("Link" + std::to_string(i), {x, 1.53, -0.14}, {x, 1.83, -0.14}, 0.07, kSteel));
    m.add(Pipe("Riser" + std::to_string(i), {x, 1.97, -0.14}, {x, 3.2, -0.14}, 0.07, kSteel));
    m.add(O("Body" + std::to_string(i)).pos({x, 1.45, -0.14}).box({0.14, 0.16, 0.14}, kTealDark));
    m.add(O("Wheel" + std::to_string(i)).pos({x, 1.45, -0.2225}).rot({90, 0, 0}).cyl(0.18, 0.025, "#8a949c"));
  }
  // The gauge's rim against the header's end, its dial in front.
  m.add(O("GaugeRim").pos({0.45, 1.9, -0.225}).rot({90, 0, 0}).cyl(0.18, 0.03, kFrame));
  m.add(O("Gauge").pos({0.45, 1.9, -0.245}).rot({90, 0, 0}).cyl(0.16, 0.01, "#e8ecef"));
  g.add(m);
  // Service panels with seams on the north wall, a shade darker than the wall.
  for (int i = 0; i < 2; ++i) {
    O p("ServicePanel" + std::to_string(i));
    p.pos({164.6 + 0.55 * i, 0.55, -23.215}).box({0.5, 0.7, 0.03}, "#8fb3ae");
    mats::Use(p.j, "panel");
    g.add(p);
    g.add(O("Grille" + std::to_string(i)).pos({164.6 + 0.55 * i, 0.7, -23.235}).box({0.36, 0.2, 0.01}, "#5f7c78"));
    mats::Use(g.j["children"].back(), "grille");
  }
  // A shelf over the ring device's east end (doll 17's in the bonus stage) and the ring
  // device's status box above it.
  g.add(O("Shelf").pos({166.6, 1.27, -23.38}).box({0.46, 0.03, 0.36}, kFrame));
  for (double x : {166.42, 166.78})
    g.add(O("Bracket" + std::to_string(int(x * 100) % 100)).pos({x, 1.175, -23.25}).box({0.03, 0.16, 0.1}, kFrame));
  O box("StatusBox");
  box.pos({166.6, 1.72, -23.24}).box({0.4, 0.26, 0.08}, "#2c3a3b");  // on the wall
  mats::Use(box.j, "metal");
  g.add(box);
  for (int i = 0; i < 3; ++i)
    g.add(O("Led" + std::to_string(i)).pos({166.48 + 0.12 * i, 1.72, -23.285}).box({0.05, 0.05, 0.01}, i ? "#3f5553" : kTeal)
              .emissive(i ? "#000000" : kTeal));
  // Lockers on the east wall, south of the battery slot.
  for (int i = 0; i < 2; ++i) {
    const double z = -25.45 - 0.52 * i;
    O l("Locker" + std::to_string(i));
    l.pos({167.813, 0, z});  // against the wall's base trim
    O body("Body");
    body.pos({0, 0.95, 0}).box({0.55, 1.9, 0.5}, "#6f8f8b");
    mats::Use(body.j, "metal");
    l.add(body);
    l.add(O("Door").pos({-0.279, 0.95, 0}).box({0.01, 1.8, 0.46}, "#7fa29d"));
    for (int s = 0; s < 3; ++s)
      l.add(O("Vent" + std::to_string(s)).pos({-0.286, 1.6 + 0.06 * s, 0}).box({0.004, 0.02, 0.3}, "#3f5553"));
    l.add(O("Handle").pos({-0.295, 1.0, 0.17}).box({0.02, 0.18, 0.03}, kSteelLight));
    l.add(O("Tag").pos({-0.286, 1.75 - 0.3, 0}).box({0.004, 0.06, 0.16}, "#e8ecef"));
    g.add(l);
  }
  return g;
}

// The four valve handles on the east wall (handle 0 the southmost, at the viewer's right),
// the flow plate above them, and the hologram display they switch on.
O Valves() {
  const std::string P = "Sector4/Valves";
  O g("Valves");
  g.note("four valve handles; each tap turns its arrow a quarter clockwise; the plate above shows the flow");
  const double zs[4] = {-29.4, -28.7, -28.0, -27.3};
  // Up, right, down, left as the viewer facing the wall sees them.
  const vec3 tops[4] = {kUp, kSouth, -kUp, kNorth};
  for (int i = 0; i < 4; ++i) {
    const std::string k = "Handle" + std::to_string(i);
    O h(k);
    h.pos({168.0, 1.2, zs[i]}).collider({0, 0, 0}, {0.12, 0.45, 0.45});
    h.add(O("Wheel").rot({0, 0, 90}).cyl(0.42, 0.06, "#27998b"));
    h.add(O("Stem").pos({0.065, 0, 0}).rot({0, 0, 90}).cyl(0.08, 0.07, kSteel));  // wheel to wall
    std::vector<std::string> btns;
    for (int d = 0; d < 4; ++d) {
      O f("S" + std::to_string(d));
      f.pos({-0.031, 0, 0}).rot(PlaneFacing(kWest, tops[d])).picture(0.34, 0.34, "sector4_art/valve_arrow");
      if (d) f.off();
      h.add(f);
      btns.push_back(P + "/" + k + "/S" + std::to_string(d));
    }
    h.beh({{"type", "Handle_Tap"}, {"EnableCameraPositionName", "Sector4Right"}, {"Idx", i}, {"Btns", btns},
           {"JudgeClass", P}});
    g.add(h);
  }
  g.add(O("Plate").pos({168.085, 2.15, -28.35}).rot(PlaneFacing(kWest, kUp)).picture(1.4, 0.79, roomlang::Named("sector4_art/handle_plate")).beh(roomlang::Follows()));
  g.add(O("LampRed").pos({168.085, 2.6, -28.35}).box({0.03, 0.06, 0.5}, kRed).emissive(kRed).unlit());
  g.add(O("LampGreen").off().pos({168.085, 2.6, -28.35}).box({0.03, 0.06, 0.5}, kGreen).emissive(kGreen).unlit());
  g.add(HoloProjector());
  g.add(O("Hologram").off().pos({168.077, 2.35, -27.2}).rot(PlaneFacing(kWest, kUp)).picture(0.9, 0.45, "sector4_art/horo_code"));
  g.add(O("HoroZoom").pos({168.0, 2.35, -27.2}).collider({0, 0, 0}, {0.1, 0.7, 1.0}).beh(Zoom("Sector4Right", "Horo")));
  g.beh({{"type", "Handle_Judge"}, {"Before", P + "/LampRed"}, {"After1", P + "/Hologram"}, {"After2", P + "/LampGreen"},
         {"Horo", "Sector4/HoroBtn"}, {"HoroAr4", "Sector4/HoroBtn/Key4"}, {"Ring", "Sector4/RingStar"},
         {"RingAr1", "Sector4/RingStar/Ring1"}});
  return g;
}

// Five hologram keys beside battery slot 3, and the seal over the slot.
O HoloKeys() {
  const std::string P = "Sector4/HoroBtn";
  O g("HoroBtn");
  g.note("five keys blank, circle, triangle, square; the hologram shows the row; slot 3's seal opens on battery 2");
  g.add(O("Plate").pos({168.077, 1.365, -24.55}).box({0.03, 0.1, 0.36}, "#3c514e"));  // on the bezel
  const V3 facing = KeyFacing(kWest, kUp);
  for (int i = 0; i < 5; ++i) {
    const std::string k = "Key" + std::to_string(i);
    O key(k);
    // Idx 0 on the viewer's left: the close-up looks east, so left is +z.
    key.pos({168.052, 1.365, -24.42 - 0.065 * i}).rot(facing).collider({0, 0, 0}, {0.058, 0.058, 0.03});
    key.add(O("Cap").box({0.056, 0.056, 0.02}, "#3a4766"));
    std::vector<std::string> btns;
    for (int d = 0; d < 4; ++d) {
      O f("S" + std::to_string(d));
      f.pos({0, 0, 0.011}).rot(OnFace()).picture(0.052, 0.052, "sector4_art/shape_" + std::to_string(d));
      if (d) f.off();
      key.add(f);
      btns.push_back(P + "/" + k + "/S" + std::to_string(d));
    }
    key.beh({{"type", "HoroBtn_Tap"}, {"EnableCameraPositionName", "HoroBtn"}, {"Idx", i}, {"Btns", btns},
             {"JudgeClass", P}});
    g.add(key);
  }
  g.add(O("Zoom").pos({168.03, 1.35, -24.55}).collider({0, 0, 0}, {0.08, 0.14, 0.4}).beh(Zoom("Battery3", "HoroBtn")));
  g.add(O("Seal").pos({167.935, 0.98, -24.3}).rot(KeyFacing(kWest, kUp))  // in front of the slot's foot
     .box({0.3, 0.38, 0.02}, "#27998b")
     .add(O("Plate").pos({0, 0, 0.0115}).rot(OnFace()).picture(0.28, 0.355, "sector4_art/battery_seal_3")));
  g.add(O("SealOpen").off().pos({168.04, 1.135, -24.3}).rot(KeyFacing(kWest, kUp)).box({0.2, 0.025, 0.01}, kGreen).emissive(kGreen).unlit());
  // On the wall above the keys' frame, while the shapes are in before the valves are right.
  g.add(locksign::NoPower({168.082, 1.51, -24.55}, kWest, kUp, 0.3));
  g.beh({{"type", "HoroBtn_Judge"}, {"Before", P + "/Seal"}, {"After", P + "/SealOpen"},
         {"Battery2", "BatterySlots/Slot3/Battery2"}, {"NoPower", P + "/NoPower"}});
  return g;
}

// The ring device against the north wall: three rings, each with a pointer; turned so every
// pointer points at the star on the wall behind, they give up battery 3 from the base.
O RingDevice() {
  const std::string P = "Sector4/RingStar";
  O g("RingStar");
  g.note("three rings turn a quarter per tap; all pointers at the star opens the base on battery 3");
  // The base, hollow round the bay battery 3 waits in: the front opens at the middle.
  O base("Base");
  base.pos({166.06, 0, -23.55});
  const std::string bc = "#a8cbc5";
  // Side blocks, floor and lintel meet the back and the lid at their faces.
  base.add(O("Back").pos({0, 0.41, 0.28}).box({1.4, 0.82, 0.04}, bc));
  base.add(O("Floor").pos({0, 0.02, -0.02}).box({0.6, 0.04, 0.56}, bc));
  base.add(O("Lid").pos({0, 0.86, 0}).box({1.4, 0.08, 0.6}, bc));
  base.add(O("West").pos({-0.5, 0.41, -0.02}).box({0.4, 0.82, 0.56}, bc));
  base.add(O("East").pos({0.5, 0.41, -0.02}).box({0.4, 0.82, 0.56}, bc));
  base.add(O("Lintel").pos({0, 0.69, -0.28}).box({0.6, 0.26, 0.04}, bc));
  // The bay is lit from inside, so the open base reads as a place where something belongs.
  base.add(O("Inside").pos({0, 0.045, 0.02}).box({0.58, 0.01, 0.48}, "#6f9995").emissive("#24524c"));
  base.add(O("BayLamp").pos({0, 0.48, 0.255}).box({0.5, 0.04, 0.01}, kTeal).emissive(kTeal).unlit());
  base.add(O("BayRim").pos({0, 0.565, -0.305}).box({0.62, 0.02, 0.01}, kTealDark));
  for (auto& c : base.j["children"]) mats::Use(c, "metal");
  g.add(base);
  // The star on the base's far edge, north of the rings: their pointers turn toward it.
  g.add(O("Star").pos({166.06, 0.902, -23.34}).rot(PlaneFacing(kUp, kNorth)).picture(0.22, 0.22, "sector4_art/ring_star"));
  const vec3 centre{166.06f, 0.92f, -23.62f};  // the discs rest on the lid
  // Where each ring's pointer sits in its own frame so that the solved pose turns it north
  // (toward the star); ring 0 is a wheel whose mark spans its two good quarters.
  const lr::vec3 rest[3] = {{-90, -90, 133.789f}, {0, -406.211f, 0}, {0, -316.211f, 0}};
  const lr::vec3 solved[3] = {{-90, -90, 133.789f}, {0, -316.211f, 0}, {0, -136.211f, 0}};
  // Three turntables side by side, ring 0 on the viewer's left.
  const double dia[3] = {0.27, 0.27, 0.27};
  const float across[3] = {-0.3f, 0.0f, 0.3f};
  for (int i = 0; i < 3; ++i) {
    const std::string k = "Ring" + std::to_string(i);
    O r(k);
    r.pos(Of(centre + vec3(across[i], 0, 0))).rot(Of(rest[i]))
        .collider({0, 0, 0}, i == 0 ? V3{dia[i], dia[i], 0.08} : V3{dia[i], 0.08, dia[i]});
    const lr::quat q = lr::EulerToQuat(solved[i]);
    // Ring 0 turns about its local z, the others about y: each disc lies across its axis.
    const vec3 axis = i == 0 ? vec3(0, 0, 1) : vec3(0, 1, 0);
    vec3 pointer = glm::inverse(q) * vec3(0, 0, 1);
    pointer = glm::normalize(pointer - axis * glm::dot(pointer, axis));
    r.add(O("Disc").rot(i == 0 ? V3{90, 0, 0} : V3{0, 0, 0}).cyl(dia[i], 0.04, i == 1 ? "#e8f2f0" : "#27998b"));
    // The pointer's bead sits on the disc's top, half sunk.
    r.add(O("Pointer").pos(Of(pointer * float(dia[i] * 0.42) + axis * 0.03f)).sphere(0.06, "#f0c75c").emissive("#5a4a10"));
    if (i == 1)
      r.add(O("Tail").pos(Of(-pointer * float(dia[i] * 0.42) + axis * 0.03f)).sphere(0.06, "#f0c75c").emissive("#5a4a10"));
    std::vector<std::string> btns;
    for (int d = 0; d < 4; ++d) {
      O m("Q" + std::to_string(d));
      m.pos({0, 0, 0}).sphere(0.001, "#000000");
      if (d) m.off();
      r.add(m);
      btns.push_back(P + "/" + k + "/Q" + std::to_string(d));
    }
    r.beh({{"type", "Ring_Tap"}, {"EnableCameraPositionName", "RingStar"}, {"Idx", i}, {"Btns", btns}, {"JudgeClass", P}});
    g.add(r);
  }
  const V3 batRest{166.0586, 0.155, -23.402}, batRestTurn{-85.81, -204.756, 116.63};
  g.add(O("Battery3Rest").pos(batRest).rot(batRestTurn).note("marker: battery 3 in its bay"));
  g.add(O("Battery3Out").pos({166.069, 0.08247244, -23.90337}).rot({23.712, -185.306, 90})
            .note("marker: battery 3 rolled out of the opened base"));
  O bat("Battery3");
  bat.off().pos(batRest).rot(batRestTurn).collider({0, 0.1, 0}, {0.2, 0.3, 0.2})
      .beh(ItemGet("RingStar_After;RingStar", "Battery3"));
  bat.add(O("Cell").pos({0, 0.1, 0}).cyl(0.1, 0.2, "#2a2522"));
  // Battery 3's band: the cyan of its picture in the item bar and of its place in slot 4.
  bat.add(O("Band").pos({0, 0.1, 0}).cyl(0.104, 0.08, "#4fd6ff").emissive("#4fd6ff"));
  g.add(bat);
  // Up to the rings only: the doll on top of the device stays a tap of its own.
  g.add(O("Zoom").pos({166.06, 0.55, -23.6}).collider({0, 0, 0}, {1.4, 1.1, 0.7}).beh(Zoom("Sector4Left", "RingStar")));
  // On the base's front under the lid, while the marks point at the star before the valves are right.
  g.add(locksign::NoPower({166.06, 0.72, -23.856}, kSouth, kUp, 0.5));
  g.beh({{"type", "Ring_Judge"}, {"Battery3", P + "/Battery3"}, {"NoPower", P + "/NoPower"}});
  return g;
}

}  // namespace

J Sector4Scene() {
  O hall("GravityHall");
  hall.note("the gravity hall behind the mecha door: the board, the lever and the suit capsule");
  hall.add(SemiEntry()).add(GravityBoard()).add(Lever()).add(Capsule()).add(DollButtons());
  O tools("Sector3Tools");
  tools.note("sector 3's objects these puzzles use: the tool case, the world buttons, the monitor, the lower deck's console");
  tools.add(ToolCase()).add(WorldButtons()).add(MonitorScreens()).add(DeckConsole());
  O out("Outside");
  out.note("the outside route, the antenna and the mast camera");
  out.add(OutsideRoute()).add(Antenna()).add(Mast()).add(DriftDoll());
  // Where the doll drifts from and to (its tap's moves name them).
  out.add(O("DollRest").pos(kDollRest).rot(kDollRestTurn).note("marker: the doll at rest"));
  out.add(O("DollAway").pos(kDollAway).rot(kDollAwayTurn).note("marker: the doll tumbled down past the hull"));
  O s4("Sector4");
  s4.note("sector 4's valves, hologram keys and ring device");
  s4.add(Valves()).add(HoloKeys()).add(RingDevice()).add(SlotHousing()).add(Dressing());
  return J{{"objects", J::array({hall.j, tools.j, out.j, TabletPlace().j, Door4().j, s4.j})}};
}

}  // namespace s4art
