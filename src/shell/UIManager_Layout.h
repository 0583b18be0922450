#pragma once
// The screen-shape layout of the shell: a table of interface elements and the anchored
// position or size delta each takes in each screen column (canvas units of a 750-wide
// canvas that scales with the screen width).
#include <optional>
#include <vector>

#include "platform/device.h"
#include "platform/object.h"

class UIManager;

namespace shell_layout {

enum Column : int {
  kCompact = 0,  // width up to 750
  kPhone = 1,    // wider, height/width strictly between 1.6 and 2
  kTall = 2,     // wider, any other shape, width up to 1350: only header, footer and lamp move
  kTablet = 3,   // width over 1350, any other shape
  kAndroid = 4,  // Android, from the safe area
  kColumnCount = 5
};

const char* ColumnName(Column c);
Column ChooseColumn(int screenW, int screenH, lr::Platform platform);

// The part of a window or page the portrait game is shown in, centred (pixels, y down).
// The whole screen when it is at least as tall as the squattest shape its column is made
// for (height:width 5:3 for the narrow and Android columns, 7:4 for the phone column, 8:5
// for the tall one, 4:3 for a tablet); any squatter shape (landscape, square, a desktop
// window) gets the largest centred column of the reference shape 750x1334, so that every
// button stays on the screen.
struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};
Area GameArea(int screenW, int screenH, lr::Platform platform);

enum class Prop { Position, Size };

// How a cell's y follows the screen (Android only): safe area - height + y, height + y,
// or (height / 2 in whole numbers) * y.
enum class YRule { Fixed, SafeAreaMinusScreen, ScreenHeight, HalfScreenTimes };

struct Cell {
  float x = 0, y = 0;
  YRule rule = YRule::Fixed;
};

struct Row {
  const char* field;  // the UIManager field naming the element, or its path under the shell's object
  lr::GameObject* UIManager::*element;  // null: the element is found by that path
  Prop prop;
  std::optional<Cell> cells[kColumnCount];  // empty: the scene's own value stays
};

const std::vector<Row>& Rows();
// The element a row moves in the shell (null when the scene has none).
lr::GameObject* ElementOf(const Row& row, const UIManager& ui);

// A cell's value on a screen; a safe area below 1 pixel or taller than the screen counts as the whole screen.
lr::vec2 CellValue(const Cell& c, int screenH, float safeAreaHeight);

}  // namespace shell_layout
