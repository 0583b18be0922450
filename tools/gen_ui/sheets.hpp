#pragma once
#include <string>
#include <vector>

#include "generator.hpp"

namespace gen_ui {

// Review sheets per language: pictures_<lang>, story_<lang>, screens_<lang>;
// ext ".jpg" or ".png".
// wordsJson: the words table (MakeWords); its texts (the notices) get a sheet per language.
bool WriteSheets(const std::vector<Generated>& all, const std::string& dir, const std::string& ext, std::string* error,
                 const std::string& wordsJson = "");

}  // namespace gen_ui
