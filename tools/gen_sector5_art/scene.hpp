#pragma once
#include <nlohmann/json.hpp>

namespace s5art {
// The scene file of sector 5, door 5, the battery slots, the dolls and the ending dioramas.
nlohmann::ordered_json Sector5Scene();
}  // namespace s5art
