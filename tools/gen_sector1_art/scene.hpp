// Sector 1's scene file (assets/scene/sector1.json): every object of its puzzles, their
// state objects, tap targets and references, built from the places the site plan gives.
#pragma once
#include <nlohmann/json.hpp>

namespace s1art {

nlohmann::ordered_json Sector1Scene();

}  // namespace s1art
