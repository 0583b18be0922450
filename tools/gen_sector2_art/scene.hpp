#pragma once
#include <nlohmann/json.hpp>

namespace s2art {
// The scene file of the corridor's, sector 2's, the camera pair's and sector 3's objects.
nlohmann::ordered_json Sector2Scene();
}  // namespace s2art
