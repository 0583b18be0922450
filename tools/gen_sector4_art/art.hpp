// Pictures of the gravity hall's, the outside route's and sector 4's puzzle objects, and the
// answer pictures of their hints.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace s4art {

struct Art {
  std::string path;  // resource path without ".png", under assets/
  int w = 256, h = 256;
  std::function<void(gi::Canvas&, lr::Font*)> draw;
};

// Every picture, in a fixed order.
const std::vector<Art>& Pictures();

// The gravity board's solved layout: the block in cell c (1 to 8), 0 for an empty cell.
inline constexpr int kGravitySolved[9] = {0, 0, 6, 4, 0, 8, 0, 0, 0};

}  // namespace s4art
