#pragma once
#include <string>
#include <vector>

#include "generator.hpp"

namespace gen_ui {

// Review sheets per language: pictures_<lang>, story_<lang>, screens_<lang>;
// ext ".jpg" or ".png".
bool WriteSheets(const std::vector<Generated>& all, const std::string& dir, const std::string& ext, std::string* error);

}  // namespace gen_ui
