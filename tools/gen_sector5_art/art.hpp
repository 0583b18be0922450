// Pictures of sector 5 and the endings: the last lock's key digits, the battery holder's
// display and its routing plate, the tablet's screens at the launch console, the sign of the
// bonus stage and the banner of its ending.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../common/raster.hpp"

namespace lr {
class Font;
}

namespace s5art {

struct Art {
  std::string path;  // resource path without ".png", under assets/
  int w = 256, h = 256;
  std::function<void(gi::Canvas&, lr::Font*)> draw;
};

const std::vector<Art>& Pictures();

// The holder's solved arrangement, slot by slot (what the routing plate shows), and the
// lit ports of ships 1 to 3 (the last lock's code).
inline constexpr int kSolvedSlots[5] = {2, 1, 0, 0, 3};
inline constexpr int kShipPorts[3] = {3, 1, 4};
inline constexpr int kPortsPerShip = 5;
// The batteries' colours, as their items show them (1 green, 2 amber, 3 cyan).
inline const char* const kBatteryColour[4] = {"#8b95a8", "#4cc27a", "#f0a536", "#4fd6ff"};

}  // namespace s5art
