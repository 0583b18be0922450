// Pictures of sector 1's puzzle objects (digits, toppings, arrows, signs, clues) and the
// answer pictures of its hints, drawn with the item pictures' rasteriser.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace s1art {

struct Art {
  std::string path;  // resource path without ".png", under assets/
  int w = 256, h = 256;
  std::function<void(gi::Canvas&, lr::Font*)> draw;
};

// Every picture, in a fixed order.
const std::vector<Art>& Pictures();

// The pie's toppings in the order a slice turns through them.
enum Topping { Earth, Moon, Sun, StarTop, Ring, kToppings };
const char* ToppingName(int t);
// The topping slice k shows at state s (the placed slice shows the star at state 2;
// the answer state 0 shows moon, earth, sun).
int SliceTopping(int slice, int state);

}  // namespace s1art
