#pragma once
// The generator's drawing context and source rows, shared with its test (which checks every
// word of the sources against the font).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generator.hpp"
#include "platform/font.h"
#include "raster.hpp"

namespace gen_ui {

struct Tone {
  Rgba top, bottom, text, border, icon;
};

struct Ctx {
  std::unique_ptr<lr::Font> regular, bold;
  std::map<std::string, Rgba> palette;
  std::map<std::string, Tone> tones;
  float scale = 2;
  std::string where;  // "ui.json: picture 'Start'" for messages
  std::map<std::string, float> storyPx;  // body size per language, shared by every page
  mutable bool borrowed = false;  // the picture being drawn took some words of another language
  lr::Font& F(bool b) { return b ? *bold : *regular; }
};

// The text of a field for a variant. A plain string serves every language;
// `required` only says whether the field may be left out altogether.
std::string TextOf(const Ctx& c, const nlohmann::json& entry, const std::string& field, const Variant& v,
                   bool required = true);

struct Entry {
  std::string file, folder, name, langs, kind;
  int w = 0, h = 0;
  nlohmann::json entry;
};

// Every picture of both source files, validated for the fields every kind needs; the
// interface rows of ui.json into *uiOut when given.
std::vector<Entry> ReadEntries(const std::string& srcDir, nlohmann::json* uiOut);

}  // namespace gen_ui
