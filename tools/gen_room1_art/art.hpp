// The pictures of room 1's puzzle objects and the scene file that places them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace r1 {

struct Picture {
  std::string name;  // file name under room1_art/
  int w = 256, h = 256;
  std::function<void(gi::Canvas&, lr::Font&)> draw;
};

// Every picture in a fixed order.
std::vector<Picture> Pictures();

// The scene text of assets/scene/room1.json (deterministic).
std::string SceneJson();

// The solved orders the pictures and the scene encode (checked against the locks' answers
// by the generator's own sanity checks).
inline constexpr int kBookOrder[4] = {4, 2, 1, 3};   // book number standing in slots 0..3
inline constexpr int kRoute[5] = {1, 2, 1, 1, 2};    // turns of the route: 1 left, 2 right
inline constexpr int kKeypad[4] = {8, 3, 1, 5};      // pips per keypad symbol
inline constexpr int kColours[4] = {3, 2, 1, 4};     // lamp colours in the shelf drawer
inline constexpr int kGauge[3] = {2, 1, 3};          // needle positions on the clue gauge

}  // namespace r1
