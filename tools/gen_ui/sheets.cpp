// Review sheets: per language, every picture on one contact sheet, the story
// pages large enough to read, mock screens with the pictures placed as the
// phone layout places them (750 x 1334 canvas, positions from the centre), and
// the notices the game writes in that language.
#include "sheets.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/font.h"
#include "platform/image_file.h"
#include "platform/resources.h"
#include "raster.hpp"

namespace gen_ui {
namespace {

// Turns the encoded PNG bytes into a float picture with values from 0 to 1. If decoding fails, the
// result is a 1 x 1 picture, so Fit and the mock screens can still divide by its width and height.
Picture Decode(const Generated& g) {
  auto p = lr::DecodePng(std::string(g.png.begin(), g.png.end()));
  Picture out(p ? p->w : 1, p ? p->h : 1);
  if (!p) return out;
  for (size_t i = 0; i < static_cast<size_t>(p->w) * p->h; ++i) {
    float a = p->rgba[i * 4 + 3] / 255.f;
    // Colour is multiplied by alpha here, and the later steps rely on it: WriteJpg adds a
    // background without scaling the colour again. A half-transparent white pixel is stored as
    // about 0.5 in all four channels.
    for (int c = 0; c < 3; ++c) out.px[i * 4 + c] = p->rgba[i * 4 + c] / 255.f * a;
    out.px[i * 4 + 3] = a;
  }
  return out;
}

// Shrinks to fit the box with one scale for both sides, so the shape is kept. A 936 x 468 picture
// in a 234 x 234 box gets k = 0.25 and becomes 234 x 117.
Picture Fit(const Picture& p, int maxW, int maxH) {
  float k = std::min(static_cast<float>(maxW) / p.w, static_cast<float>(maxH) / p.h);
  // Small pictures keep their own size, because enlarging them would hide how much detail they
  // really have.
  k = std::min(k, 1.f);
  // Truncation could turn a very thin picture into zero pixels, so each side is held at 1 or more.
  return p.Resized(std::max(1, static_cast<int>(p.w * k)), std::max(1, static_cast<int>(p.h * k)));
}

// x1 and y1 are exclusive, and the rectangle is cut to the picture's bounds. The colour is
// blended, not stored, so an alpha below 1 tints what is already there; the dimming veils depend
// on that.
void FillRect(Picture& pic, int x0, int y0, int x1, int y1, Rgba c) {
  for (int y = std::max(0, y0); y < std::min(pic.h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pic.w, x1); ++x) pic.Blend(x, y, c, 1);
}

// Night-sky backdrop standing in for the room behind the interface.
void SpaceBackdrop(Picture& pic, int x0, int y0, int w, int h, uint32_t seed) {
  for (int y = 0; y < h; ++y) {
    float t = static_cast<float>(y) / h;
    Rgba c = Mix(Rgba{0.06f, 0.09f, 0.17f, 1}, Rgba{0.16f, 0.2f, 0.3f, 1}, t);
    for (int x = 0; x < w; ++x) pic.Blend(x0 + x, y0 + y, c, 1);
  }
  // The stars come from a seeded generator with wrapping 32-bit arithmetic, so the same seed and
  // size give the same sky and sheets from two runs can be compared.
  uint32_t s = seed * 2654435761u + 1;
  // One star per 900 pixels: a 520 x 520 story page gets 300.
  for (int i = 0; i < w * h / 900; ++i) {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so they are shifted out before the
    // remainder is taken.
    int x = static_cast<int>((s >> 8) % static_cast<uint32_t>(w));
    s = s * 1664525u + 1013904223u;
    int y = static_cast<int>((s >> 8) % static_cast<uint32_t>(h));
    // One bit of the state picks between a faint star (alpha 0.35) and a bright one (0.85).
    pic.Blend(x0 + x, y0 + y, Rgba{0.9f, 0.95f, 1, 0.35f + 0.5f * ((s >> 4) & 1)}, 1);
  }
}

// Squares of 12 pixels, in two greys, make the transparent parts of a picture visible.
void Checker(Picture& pic, int x0, int y0, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool dark = ((x / 12) + (y / 12)) % 2 == 0;
      pic.Blend(x0 + x, y0 + y, dark ? Rgba{0.42f, 0.46f, 0.52f, 1} : Rgba{0.55f, 0.6f, 0.66f, 1}, 1);
    }
}

void Label(lr::Font& font, Picture& pic, const std::string& text, int x, int y, int w, float px) {
  // The mask is as large as the whole picture, so x and y can be given in picture coordinates.
  Mask m(pic.w, pic.h);
  lr::TextLayout lay = font.Layout(text, 0, px, static_cast<float>(w), px * 1.3f, 1, false);
  AddTextToMask(m, font, lay, static_cast<float>(x), static_cast<float>(y));
  pic.Fill(m, Rgba{0.92f, 0.95f, 1, 1});
}

bool WriteJpg(const std::string& path, const Picture& pic) {
  std::vector<uint8_t> rgb(static_cast<size_t>(pic.w) * pic.h * 3);
  // The output has no alpha, so what remains transparent is laid over a dark grey of 0.1. The
  // premultiplied colour only needs (1 - alpha) * 0.1 added.
  for (size_t i = 0; i < static_cast<size_t>(pic.w) * pic.h; ++i)
    for (int c = 0; c < 3; ++c)
      rgb[i * 3 + c] = static_cast<uint8_t>(std::lround(Clamp01(pic.px[i * 4 + c] + (1 - pic.px[i * 4 + 3]) * 0.1f) * 255));
  // The ending of the path selects the format: ".png" is written as PNG, anything else as JPEG.
  // The length test keeps the subtraction in compare from wrapping.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
    return lr::WritePng(path, pic.w, pic.h, 3, rgb.data());
  return lr::WriteJpg(path, pic.w, pic.h, 3, rgb.data(), 80);
}

struct Placed {
  const char* name;  // picture name without suffix
  float x, y;        // canvas position of its centre, from the screen centre, y up
  float w, h;        // display size in canvas units
};

}  // namespace

bool WriteSheets(const std::vector<Generated>& all, const std::string& dir, const std::string& ext, std::string* error,
                 const std::string& wordsJson) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string err;
  auto font = lr::Font::Load("", &err);
  if (!font) {
    *error = err;
    return false;
  }
  std::map<std::string, const Generated*> byPath;
  for (const Generated& g : all) byPath[g.resourcePath] = &g;

  struct Lang {
    const char* key;
    const char* full;
    const char* shortSuffix;
  };
  const Lang langs[] = {{"ja", "_ja", "_ja"}, {"ch", "_ch", "_ch"}, {"ko", "_ko", "_ko"}, {"en", "_en", "_other"}};
  for (const Lang& L : langs) {
    // The variant a player in this language sees for each base name.
    std::vector<const Generated*> seen, story;
    std::map<std::string, const Generated*> base;  // "02_UI/Start" -> picture
    for (const Generated& g : all) {
      const std::string& rp = g.resourcePath;
      auto ends = [&](const std::string& suf) { return rp.size() > suf.size() && rp.compare(rp.size() - suf.size(), suf.size(), suf) == 0; };
      std::string b;
      if (ends(L.full)) b = rp.substr(0, rp.size() - std::string(L.full).size());
      else if (ends(L.shortSuffix) && std::string(L.shortSuffix) == "_other") b = rp.substr(0, rp.size() - 6);
      else if (!ends("_ja") && !ends("_ch") && !ends("_ko") && !ends("_en") && !ends("_other"))
        b = rp;
      if (b.empty()) continue;
      // "Foo_ja" on a short row and on a full row is the same file; keep one.
      if (base.count(b)) continue;
      base[b] = &g;
      (rp.rfind("05_Story/", 0) == 0 ? story : seen).push_back(&g);
    }

    // Contact sheet of the interface pictures.
    const int cell = 250, lab = 24, cols = 6;
    int rows = static_cast<int>((seen.size() + cols - 1) / cols);
    Picture sheet(cols * cell, rows * (cell + lab));
    FillRect(sheet, 0, 0, sheet.w, sheet.h, Rgba{0.12f, 0.14f, 0.18f, 1});
    for (size_t i = 0; i < seen.size(); ++i) {
      int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + lab);
      Checker(sheet, cx + 4, cy + 4, cell - 8, cell - 8);
      Picture t = Fit(Decode(*seen[i]), cell - 16, cell - 16);
      sheet.Draw(t, cx + (cell - t.w) / 2, cy + (cell - t.h) / 2);
      Label(*font, sheet, seen[i]->resourcePath.substr(6), cx, cy + cell, cell, 16);
    }
    if (!WriteJpg(dir + "/pictures_" + L.key + ext, sheet)) return *error = "cannot write sheet", false;

    // Story pages, readable.
    const int sc = 520;
    Picture pages(4 * sc, 2 * (sc + lab));
    FillRect(pages, 0, 0, pages.w, pages.h, Rgba{0.12f, 0.14f, 0.18f, 1});
    for (size_t i = 0; i < story.size() && i < 8; ++i) {
      int cx = static_cast<int>(i % 4) * sc, cy = static_cast<int>(i / 4) * (sc + lab);
      SpaceBackdrop(pages, cx, cy, sc, sc, static_cast<uint32_t>(i));
      FillRect(pages, cx, cy, cx + sc, cy + sc, Rgba{0, 0, 0, 102 / 255.f});
      Picture t = Fit(Decode(*story[i]), sc - 10, sc - 10);
      pages.Draw(t, cx + (sc - t.w) / 2, cy + (sc - t.h) / 2);
      Label(*font, pages, story[i]->resourcePath, cx, cy + sc, sc, 18);
    }
    if (!WriteJpg(dir + std::string("/story_") + L.key + ext, pages)) return *error = "cannot write sheet", false;

    // Mock screens at half the 750 x 1334 canvas.
    const float k = 0.5f;
    const int sw = 375, shh = 667;
    struct Screen {
      const char* title;
      bool dim;
      std::vector<Placed> items;
    };
    const std::vector<Screen> screens = {
        {"title", false,
         {{"02_UI/Title", 0, 440, 700, 360}, {"02_UI/Start", 0, -260, 420, 140}, {"02_UI/Continue", 0, -430, 420, 140},
          {"02_UI/Omake", 0, -600, 420, 140}}},
        {"start check", false,
         {{"02_UI/Title", 0, 440, 700, 360}, {"02_UI/StartCheck", 0, -60, 640, 300}, {"02_UI/Btn_Yes", -140, -350, 260, 110},
          {"02_UI/Btn_No", 140, -350, 260, 110}}},
        {"menu", true,
         {{"02_UI/M_Hint", -140, 350, 250, 270}, {"02_UI/M_Edit", 140, 350, 250, 270}, {"02_UI/M_Title", -140, 50, 250, 270},
          {"02_UI/M_Other", 140, 50, 250, 270}, {"02_UI/M_X", -140, -255, 250, 270}, {"02_UI/M_LINE", 140, -255, 250, 270},
          {"02_UI/Back", 0, -530, 300, 100}}},
        {"settings", true,
         {{"02_UI/M_Edit", 0, 405, 200, 216}, {"02_UI/TxtLang", -160, 250, 300, 80}, {"02_UI/Choice_System", 160, 250, 300, 68},
          {"02_UI/TxtResume", -85, 176, 400, 64}, {"02_UI/Btn_on", 210, 176, 150, 64},
          {"02_UI/BGM", 0, 90, 400, 100}, {"02_UI/Btn_on", 0, -8, 180, 80}, {"02_UI/SE", 0, -110, 400, 100},
          {"02_UI/Btn_off", 0, -208, 180, 80}, {"02_UI/TxtCamera", 0, -300, 400, 100}, {"02_UI/Btn_on", 0, -398, 180, 80},
          {"02_UI/Back", 0, -530, 300, 100}}},
        {"language", true,
         {{"02_UI/TxtLang", 0, 305, 400, 100}, {"02_UI/Choice_System", 0, 190, 400, 90}, {"02_UI/Choice_Japanese", 0, 75, 400, 90},
          {"02_UI/Choice_English", 0, -40, 400, 90}, {"02_UI/Choice_Chinese", 0, -155, 400, 90},
          {"02_UI/Choice_Korean", 0, -270, 400, 90}, {"02_UI/Back", 0, -530, 300, 100}}},
        {"story", true, {{"05_Story/Start", 0, 40, 560, 560}, {"02_UI/Btn_Close", 0, -530, 300, 100}}},
        {"hint", true,
         {{"02_UI/HintBtn2", 0, 300, 300, 100}, {"02_UI/HintBtn2", 0, 40, 300, 100}, {"02_UI/HintBtn2", 0, -220, 300, 100},
          {"02_UI/Back", 0, -530, 300, 100}}},
        {"clear", false,
         {{"02_UI/Clear", 0, 300, 720, 290}, {"02_UI/Other", 0, -360, 300, 100}, {"02_UI/Omake", 0, -510, 300, 100}}},
        {"tracking", true, {{"02_UI/ATT", 0, 0, 400, 600}}},
    };
    const int mockRows = static_cast<int>((screens.size() + 3) / 4);
    Picture mock(4 * sw, mockRows * (shh + lab));
    FillRect(mock, 0, 0, mock.w, mock.h, Rgba{0.12f, 0.14f, 0.18f, 1});
    for (size_t i = 0; i < screens.size(); ++i) {
      int ox = static_cast<int>(i % 4) * sw, oy = static_cast<int>(i / 4) * (shh + lab);
      SpaceBackdrop(mock, ox, oy, sw, shh, static_cast<uint32_t>(100 + i));
      if (screens[i].dim) FillRect(mock, ox, oy, ox + sw, oy + shh, Rgba{0.02f, 0.04f, 0.08f, 0.55f});
      for (const Placed& p : screens[i].items) {
        auto it = base.find(p.name);
        if (it == base.end()) continue;
        Picture pic = Decode(*it->second);
        // Fitted into the element's rectangle, keeping the picture's shape.
        float fit = std::min(p.w * k / pic.w, p.h * k / pic.h);
        Picture t = pic.Resized(std::max(1, static_cast<int>(pic.w * fit)), std::max(1, static_cast<int>(pic.h * fit)));
        int px = ox + static_cast<int>(sw / 2 + p.x * k - t.w / 2.f), py = oy + static_cast<int>(shh / 2 - p.y * k - t.h / 2.f);
        // Keep each mock inside its own frame.
        Picture clipped = t;
        for (int y = 0; y < t.h; ++y)
          for (int x = 0; x < t.w; ++x)
            if (px + x < ox || px + x >= ox + sw || py + y < oy || py + y >= oy + shh)
              for (int c = 0; c < 4; ++c) clipped.px[(static_cast<size_t>(y) * t.w + x) * 4 + c] = 0;
        mock.Draw(clipped, px, py);
      }
      Label(*font, mock, screens[i].title, ox, oy + shh, sw, 18);
    }
    if (!WriteJpg(dir + std::string("/screens_") + L.key + ext, mock)) return *error = "cannot write sheet", false;

    // The texts the game writes rather than draws (the notices), as the narrow phone's
    // notice box wraps them, each under its key.
    const nlohmann::json words = nlohmann::json::parse(wordsJson.empty() ? "{}" : wordsJson, nullptr, false);
    if (words.is_object() && words.contains("texts") && words["texts"].is_object()) {
      const int face = std::string(L.key) == "ch" ? 2 : std::string(L.key) == "ko" ? 1 : 0;
      const float px = 26, boxW = 656;
      std::vector<std::pair<std::string, lr::TextLayout>> laid;
      int height = 20;
      for (auto it = words["texts"].begin(); it != words["texts"].end(); ++it) {
        const std::string text = it.value().value(L.key, std::string());
        laid.emplace_back(it.key(), font->Layout(text, face, px, boxW, 0, 0, true, 1.15f));
        height += 30 + static_cast<int>(laid.back().second.height) + 24;
      }
      Picture texts(static_cast<int>(boxW) + 60, height);
      FillRect(texts, 0, 0, texts.w, texts.h, Rgba{0.12f, 0.14f, 0.18f, 1});
      int y = 20;
      for (const auto& [key, lay] : laid) {
        Label(*font, texts, key, 30, y, static_cast<int>(boxW), 18);
        y += 30;
        FillRect(texts, 22, y - 8, static_cast<int>(boxW) + 38, y + static_cast<int>(lay.height) + 8, Rgba{0.35f, 0.12f, 0.12f, 1});
        Mask m(texts.w, texts.h);
        AddTextToMask(m, *font, lay, 30, static_cast<float>(y));
        texts.Fill(m, Rgba{1, 0.96f, 0.91f, 1});
        y += static_cast<int>(lay.height) + 24;
      }
      if (!WriteJpg(dir + std::string("/texts_") + L.key + ext, texts)) return *error = "cannot write sheet", false;
    }
  }
  return true;
}

}  // namespace gen_ui
