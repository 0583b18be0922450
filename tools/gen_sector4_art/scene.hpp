#pragma once
#include <nlohmann/json.hpp>

namespace s4art {
// The scene file of the gravity hall's, the outside route's and sector 4's objects.
nlohmann::ordered_json Sector4Scene();
}  // namespace s4art
