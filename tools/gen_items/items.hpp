// The item pictures: one drawing function per picture name.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace gi {

constexpr int kSize = 512;

struct Ctx {
  lr::Font* font = nullptr;  // digits and letters; null draws no text
};

struct Picture {
  std::string name;  // file name under 01_Item/ and the item's display name
  std::function<void(Canvas&, Ctx&)> draw;
};

// Every picture in a fixed order: the items, then the action pictures.
const std::vector<Picture>& Pictures();

}  // namespace gi
