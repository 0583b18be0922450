#pragma once
// The real game in-process in a language, and checks of the words it shows: each fits its
// box, its face has every glyph, and a Korean, Chinese or Japanese player reads no English.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "game/game.h"
#include "platform/app.h"
#include "platform/font.h"
#include "platform/ui.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// The real game in-process on a recording backend, with the language options of a device.
class LangRun {
 public:
  LangRun(const std::string& tag, int systemLang, int languageNo, const std::string& assets = "",
          const std::string& index = "index.json", const fs::path& keep = {}, int screenW = 360, int screenH = 640)
      : dir_(keep.empty() ? shelltest::FreshDir("lang-" + tag) : keep),
        app_(Options(dir_, systemLang, languageNo, assets, index, screenW, screenH), [] {
          return lr::MakeGame();
        }) {
    app_.backend = std::make_unique<shelltest::RecordingBackend>();
    app_.Launch();
  }
  ~LangRun() { app_.Shutdown(); }
  lr::Json Cmd(const std::string& line) {
    lr::Json a = lr::RunCommand(app_, line);
    EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
    return a;
  }
  lr::Json Get(const std::string& what) { return Cmd("get " + what)["value"]; }
  lr::Engine& engine() { return *app_.engine; }
  const fs::path& dir() const { return dir_; }

 private:
  static lr::AppOptions Options(const fs::path& dir, int systemLang, int languageNo, const std::string& assets,
                                const std::string& index, int screenW, int screenH) {
    lr::AppOptions o;
    o.dataDir = dir.string();
    o.assetsDir = assets.empty() ? std::string(LOCKROOM_TEST_ASSETS) : assets;
    o.sceneIndex = index;
    o.headless = true;
    o.script = "-";
    o.systemLang = systemLang;
    o.languageNo = languageNo;
    // The narrow phone by default: the shape on which the interface's words have the least room.
    o.screenW = screenW;
    o.screenH = screenH;
    return o;
  }
  fs::path dir_;
  lr::App app_;
};

// Every shown text fits its box on the narrow phone (wrapped where it wraps), and its face has
// a glyph for each of its characters.
void ExpectShownTextsFitAndHaveGlyphs(lr::Engine& e, lr::Font& font, const std::string& where) {
  size_t seen = 0;
  e.scene.ForEachActive([&](lr::GameObject* g) {
    lr::Text* t = g->Get<lr::Text>();
    if (!t || !t->enabled || t->text.empty() || !g->rect || !g->activeInHierarchy()) return;
    const int face = t->face < 0 ? e.uiFace : t->face;
    for (uint32_t cp : lr::DecodeUtf8(t->text))
      if (cp > ' ') EXPECT_TRUE(font.HasGlyph(cp, face)) << where << ": " << g->Path() << ": U+" << std::hex << cp;
    ++seen;
    lr::GameObject* root = g;
    while (root->parent) root = root->parent;
    const lr::Canvas* canvas = root->Get<lr::Canvas>();
    if (!canvas) return;
    const float k = canvas->ScaleFactor(e.screen());
    lr::UiLayout::Compute(e.scene, e.screen());
    const lr::PixelRect r = lr::UiLayout::ToPixels(g, e.screen());
    const float boxW = float(r.w) - (t->padding.x + t->padding.z) * k;
    const float boxH = float(r.h) - (t->padding.y + t->padding.w) * k;
    const lr::TextLayout lay =
        font.Layout(t->text, face, t->fontSize * k, t->wrap ? boxW : 0, 0, 0, t->wrap, t->lineSpacing);
    EXPECT_LE(lay.width, boxW + 1) << where << ": " << g->Path() << " \"" << t->text << "\" is wider than its box";
    EXPECT_LE(lay.height, boxH + 1) << where << ": " << g->Path() << " \"" << t->text << "\" is taller than its box";
  });
  EXPECT_GT(seen, 0u) << where;
}

// An English word among some words: a run of Latin letters other than the names every
// language writes so (the social services X and LINE, BGM as Japanese writes it, and
// "English" in the language list, each language by its own name).
inline std::string EnglishWordIn(const std::string& text) {
  static const std::set<std::string> names = {"X", "LINE", "BGM", "English"};
  std::string run;
  for (char c : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      run += c;
      continue;
    }
    if (!run.empty() && !names.count(run)) return run;
    run.clear();
  }
  return "";
}

// No shown text says an English word.
inline void ExpectNoEnglishShown(lr::Engine& e, const std::string& where) {
  e.scene.ForEachActive([&](lr::GameObject* g) {
    lr::Text* t = g->Get<lr::Text>();
    if (!t || !t->enabled || t->text.empty() || !g->activeInHierarchy()) return;
    EXPECT_EQ(EnglishWordIn(t->text), "") << where << ": " << g->Path() << " says \"" << t->text << "\"";
  });
}

}  // namespace
