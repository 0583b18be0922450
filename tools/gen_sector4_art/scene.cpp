// Builds sector4.json: the gravity hall (the board with its eight blocks, the cells that take
// the pushes, the lever, the suit capsule and its clue plate, the way in through the mecha
// door), the outside route, sector 4 and the places in earlier areas their puzzles use.
// Every object stands where the site plan puts it; the viewpoint table's close-ups frame
// them. Orientations are computed from the directions an object faces.
#include "scene.hpp"

#include <cmath>
#include <string>
#include <vector>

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
O GravityBlock(const std::string& name, int n) {
  O b(name);
  const std::string tex = "sector4_art/gblock_" + std::to_string(n);
  b.add(O("Body").pos({0, kBlockHeight / 2, 0}).box({kBlockSide, kBlockHeight, kBlockSide}, kBlockCol));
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
  g.add(O("Plate").pos({2.625, -0.0725, 0.0}).box({7.25, 0.145, 6.92}, kPanel));
  g.add(O("Rim").pos({2.625, -0.02, 0.0}).box({7.35, 0.04, 7.02}, kAccent));
  g.add(O("Centre").pos({2.52, 0.01, 0.096}).box({1.6, 0.02, 1.6}, kPanelDark));
  // Pistons under the plate: hidden in the floor while the board is down, they show it is
  // lifted, not floating, when it is up.
  for (int i = 0; i < 4; ++i) {
    double x = i % 2 ? 5.6 : -0.35, z = i < 2 ? 2.8 : -2.8;
    g.add(O("Piston" + std::to_string(i)).pos({x, -1.4, z}).cyl(0.35, 2.6, kSteel));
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

  J keys = J::array(), raised = J::array(), lowered = J::array();
  for (const Cell& c : kCells) {
    keys.push_back(c.key);
    raised.push_back(Arr({c.x, kRaisedY, c.z}));
    lowered.push_back(Arr({c.x, kLoweredY, c.z}));
  }
  g.beh({{"type", "Gravity_Judge"}, {"Status", "012345678"}, {"Blocks", blocks}, {"PositionKeys", keys},
         {"PositionInfo", raised}, {"PositionBefore", lowered}});

  // The cells take the pushes where the raised blocks stand (on the blocks' tops, which both
  // views see over the nearer blocks); they do not move.
  O cells("Cells");
  for (int cell = 1; cell <= 8; ++cell) {
    const Cell& c = CellOf(cell);
    cells.add(O("Cell" + std::to_string(cell)).pos({c.x, kRaisedY, c.z})
                  .collider({0, kBlockHeight - 0.1, 0}, {kBlockSide, 0.25, kBlockSide})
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
  g.pos({179.6, 0, -55.6}).note("pull to raise the board; pull again to lower it and test the layout");
  g.add(O("Pedestal").pos({0, 0.55, 0}).box({0.6, 1.1, 0.6}, kFurniture));
  g.add(O("Top").pos({0, 1.12, 0}).box({0.66, 0.05, 0.66}, kPanel));
  g.add(O("Lamp").pos({-0.301, 0.8, 0}).rot(PlaneFacing(kWest, kUp)).box({0.4, 0.004, 0.06}, kAccent).emissive(kAccent).unlit());
  g.add(O("Slot").pos({0, 1.15, 0}).box({0.5, 0.02, 0.08}, kPanelDark));
  for (int i = 0; i < 2; ++i) {
    O h(i ? "Up" : "Down");
    // Down: the handle leans west, toward the player; up: east, toward the board.
    h.pos({0, 1.15, 0}).rot({0, 0, i ? -35.0 : 35.0});
    h.add(O("Rod").pos({0, 0.45, 0}).box({0.07, 0.9, 0.07}, kSteelLight));
    h.add(O("Knob").pos({0, 0.94, 0}).sphere(0.2, kAccent));
    if (i) h.off();
    g.add(h);
  }
  g.collider({0, 1.05, 0}, {1.2, 2.2, 1.2})
      .beh({{"type", "Lever_Tap"}, {"EnableCameraPositionName", "Sector3SemiLeft;Sector3SemiLeft_Air"},
            {"Levers", Strs({P + "Down", P + "Up"})}, {"Camera", "Main Camera"},
            {"Before1", "GravityHall/Board/Before1"}, {"Act1", "GravityHall/Board/Act1"},
            {"After1", "GravityHall/Board/After1"}, {"Before2", "GravityHall/Capsule/LampShut"},
            {"Move", "GravityHall/Capsule/Cover"}, {"After2", "GravityHall/Capsule/LampOpen"},
            {"Gra", "GravityHall/Board"}, {"Status", 0}});
  return g;
}

// An astronaut's suit standing in the capsule.
O SuitFigure(const std::string& name, bool worn) {
  O s(name);
  s.pos({189.8, 0.5, -61.1});
  s.add(O("Legs").pos({0, 0.35, 0}).box({0.34, 0.7, 0.22}, kSuit));
  s.add(O("Body").pos({0, 0.98, 0}).box({0.5, 0.6, 0.3}, kSuit));
  s.add(O("Pack").pos({0.12, 1.0, 0.12}).rot({0, 45, 0}).box({0.36, 0.5, 0.12}, "#c8ccd8"));
  s.add(O("Stripe").pos({0, 0.98, 0}).box({0.52, 0.06, 0.32}, kAccent));
  for (double x : {-0.31, 0.31}) s.add(O(x < 0 ? "ArmL" : "ArmR").pos({x, 0.92, 0}).box({0.12, 0.55, 0.14}, kSuit));
  O helmet("Helmet");
  helmet.pos({0, worn ? 1.5 : 1.45, 0});
  helmet.add(O("Shell").sphere(0.36, kSuit));
  helmet.add(O("Visor").pos({-0.09, 0.0, 0.09}).rot({0, 315, 0}).box({0.24, 0.16, 0.2}, kVisor));
  s.add(helmet);
  // The chest unit lights when the suit is being put on.
  s.add(O("Chest").pos({-0.11, 1.02, 0.11}).rot({0, 315, 0}).box({0.16, 0.1, 0.02}, worn ? kGreen : "#596079")
            .emissive(worn ? kGreen : "#000000"));
  return s;
}

O Capsule() {
  const std::string P = "GravityHall/Capsule/";
  O g("Capsule");
  g.note("the suit capsule: its cover lifts once the board is solved; the plate on its plinth shows the layout");
  g.add(O("Plinth").pos({189.8, 0.25, -61.1}).cyl(1.3, 0.5, kFurniture));
  g.add(O("LampShut").pos({189.8, 0.505, -61.1}).cyl(1.34, 0.02, kRed).emissive(kRed).unlit());
  g.add(O("LampOpen").off().pos({189.8, 0.505, -61.1}).cyl(1.34, 0.02, kGreen).emissive(kGreen).unlit());
  g.add(O("Roof").pos({189.8, 4.75, -61.1}).cyl(1.3, 0.2, kFurniture));
  g.add(O("Mast").pos({190.35, 2.6, -61.65}).box({0.12, 4.2, 0.12}, kSteel));
  g.add(SuitFigure("Suit", false));
  O cover("Cover");
  cover.pos({189.873, -0.157, -61.143});
  cover.add(O("Body").pos({0, 1.557, 0}).cyl(1.0, 1.8, kAccent));
  cover.add(O("Band").pos({0, 2.1, 0}).cyl(1.02, 0.08, kSteelLight));
  // The window faces the capsule's close-up (yaw 344 from the capsule).
  const vec3 front = lr::EulerToQuat({0, 344, 0}) * vec3(0, 0, 1);
  cover.add(O("Window").pos(Of(front * 0.47f + vec3(0, 1.75f, 0))).rot({0, 344, 0}).box({0.4, 0.7, 0.08}, "#27304a"));
  g.add(cover);
  // The clue plate stands on the plinth's rim in front of the cover, facing the close-up
  // above it (its view looks along yaw 135, 31 degrees down).
  const vec3 n = -(lr::EulerToQuat({31, 135, 0}) * vec3(0, 0, 1));
  const vec3 top = glm::normalize(kUp - n * glm::dot(kUp, n));
  O plate("HintPlate");
  plate.pos({189.42, 0.66, -60.72});
  plate.add(O("Frame").rot(PlaneFacing(n, top)).box({0.5, 0.012, 0.38}, kPanel));
  plate.add(O("Face").pos(Of(n * 0.008f)).rot(PlaneFacing(n, top)).picture(0.46, 0.345, "sector4_art/gravity_hint"));
  g.add(plate);
  g.add(O("HintZoom").pos({189.42, 0.66, -60.72}).collider({0, 0, 0}, {0.5, 0.45, 0.5}).beh(Zoom("Suit", "GravityHint")));
  g.add(O("Zoom").pos({189.8, 1.6, -61.1}).collider({0, 0, 0}, {1.4, 3.2, 1.4})
            .beh(Zoom("Sector3SemiLeft;Sector3SemiRight", "Suit")));
  return g;
}

}  // namespace

J Sector4Scene() {
  O hall("GravityHall");
  hall.note("the gravity hall behind the mecha door: the board, the lever and the suit capsule");
  hall.add(SemiEntry()).add(GravityBoard()).add(Lever()).add(Capsule());
  return J{{"objects", J::array({hall.j})}};
}

}  // namespace s4art
