// Renders the interface pictures and story pages from assets/ui_src/.
// ui.json: palette, button tones and every interface picture (kind, size in
// canvas units, tone, icon, texts per language); story.json: the story pages.
// Output is deterministic: same sources and font files give the same bytes.
#include "generator.hpp"
#include "generator_internal.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "icons.hpp"
#include "platform/font.h"
#include "platform/image_file.h"
#include "raster.hpp"

namespace gen_ui {

using nlohmann::json;

std::vector<Variant> VariantsOf(const std::string& kind) {
  if (kind == "full") return {{"_ja", "ja", 0}, {"_ch", "ch", 2}, {"_ko", "ko", 1}, {"_en", "en", 0}};
  // Korean and Chinese players get their own words; "_other" is every remaining language.
  if (kind == "short") return {{"_ja", "ja", 0}, {"_ch", "ch", 2}, {"_ko", "ko", 1}, {"_other", "other", 0}};
  if (kind == "none") return {{"", "", 0}};
  // Japanese, Chinese and Korean words of their own; every other language the plain name.
  if (kind == "own") return {{"_ja", "ja", 0}, {"_ch", "ch", 2}, {"_ko", "ko", 1}, {"", "other", 0}};
  return {};
}

namespace {

// Thrown for bad sources and missing fonts; the public functions catch it and hand its text to the
// caller.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Does not return, so callers need no code path after it and functions with a result may end on
// it.
[[noreturn]] void Fail(const Ctx& c, const std::string& msg) { throw SourceError(c.where + ": " + msg); }

// ---- source access ------------------------------------------------------------

Rgba ParseHex(const std::string& s, bool* ok) {
  *ok = false;
  // Accepts #rrggbb and #rrggbbaa. Whenever the text is rejected, `ok` stays false and the
  // returned colour must not be used.
  if (s.size() != 7 && s.size() != 9) return {};
  if (s[0] != '#') return {};
  // Alpha starts at 255, so a colour written without it is opaque.
  unsigned v[4] = {0, 0, 0, 255};
  // The index steps over digit pairs at i + 1 and i + 2: three rounds for seven characters, four
  // for nine. "#1a80ff" gives 26, 128 and 255.
  for (size_t i = 0; i + 1 < s.size() - 1; i += 2) {
    unsigned x = 0;
    for (int k = 1; k <= 2; ++k) {
      char ch = s[i + static_cast<size_t>(k)];
      x <<= 4;
      if (ch >= '0' && ch <= '9') x |= static_cast<unsigned>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') x |= static_cast<unsigned>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') x |= static_cast<unsigned>(ch - 'A' + 10);
      else return {};
    }
    v[i / 2] = x;
  }
  *ok = true;
  return {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
}

// Palette names are tried before hex notation, so a picture or tone may use either form.
Rgba Color(const Ctx& c, const json& j, const std::string& field) {
  if (!j.is_string()) Fail(c, "field '" + field + "' must be a colour name or #rrggbb");
  std::string s = j.get<std::string>();
  auto it = c.palette.find(s);
  if (it != c.palette.end()) return it->second;
  bool ok;
  Rgba r = ParseHex(s, &ok);
  if (!ok) Fail(c, "field '" + field + "': unknown colour '" + s + "'");
  return r;
}

// For colours the drawing code names itself; hex text is not accepted here.
Rgba Pal(const Ctx& c, const std::string& name) {
  auto it = c.palette.find(name);
  if (it == c.palette.end()) Fail(c, "palette has no colour '" + name + "'");
  return it->second;
}

// The result refers into the context's map, so it stays valid while the tones are left unchanged.
// The default applies only when the entry has no tone, not when it names an unknown one.
const Tone& ToneOf(const Ctx& c, const json& entry, const char* def) {
  std::string t = entry.contains("tone") ? entry["tone"].get<std::string>() : def;
  auto it = c.tones.find(t);
  if (it == c.tones.end()) Fail(c, "unknown tone '" + t + "'");
  return it->second;
}

}  // namespace

// The text of a field for a variant (declared in generator_internal.hpp).
std::string TextOf(const Ctx& c, const json& entry, const std::string& field, const Variant& v, bool required) {
  if (!entry.contains(field)) {
    if (required) Fail(c, "missing field '" + field + "'");
    return "";
  }
  const json& t = entry[field];
  auto asText = [&](const json& x) -> std::string {
    if (x.is_string()) return x.get<std::string>();
    if (x.is_array()) {  // paragraphs
      std::string s;
      for (size_t i = 0; i < x.size(); ++i) {
        if (!x[i].is_string()) Fail(c, "field '" + field + "': paragraphs must be strings");
        if (i) s += "\n";
        s += x[i].get<std::string>();
      }
      return s;
    }
    Fail(c, "field '" + field + "' must be a string, a list of strings or an object by language");
  };
  std::string s;
  if (t.is_object()) {
    std::string key = v.lang.empty() ? "all" : v.lang;
    // A short picture's Chinese or Korean words, not written yet, borrow the English ones so
    // that the game still builds; the picture says so (and the interface test fails on it).
    if (!t.contains(key) && (key == "ch" || key == "ko") && t.contains("other")) {
      std::fprintf(stderr, "gen_ui: %s: field '%s' has no text for language '%s'; drawn with the English one\n",
                   c.where.c_str(), field.c_str(), key.c_str());
      c.borrowed = true;
      key = "other";
    }
    // A field given for some languages must be given for every one: a missing
    // language would silently leave that picture without its words.
    if (!t.contains(key)) Fail(c, "field '" + field + "' has no text for language '" + key + "'");
    s = asText(t[key]);
  } else {
    s = asText(t);
  }
  if (!lr::IsValidUtf8(s)) Fail(c, "field '" + field + "' (" + v.lang + ") is not valid UTF-8");
  return s;
}

namespace {

float Num(const Ctx& c, const json& entry, const char* field, float def) {
  if (!entry.contains(field)) return def;
  if (!entry[field].is_number()) Fail(c, std::string("field '") + field + "' must be a number");
  return entry[field].get<float>();
}

// ---- drawing helpers ----------------------------------------------------------

Mask RoundRect(int W, int H, float x0, float y0, float x1, float y1, float r) {
  Mask m(W, H);
  // The distance function takes a centre and half sizes, so the corners are converted first.
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  m.Add([=](float px, float py) { return SdRoundBox(px, py, cx, cy, hw, hh, r); }, {x0, y0, x1, y1});
  return m;
}

Mask CircleMask(int W, int H, float cx, float cy, float r) {
  Mask m(W, H);
  m.Add([=](float px, float py) { return SdCircle(px, py, cx, cy, r); }, {cx - r, cy - r, cx + r, cy + r});
  return m;
}

Mask Inset(const Mask& shape, float t) { return shape.Eroded(t); }

Mask Band(const Mask& shape, int dy) {
  // The part of the shape not covered by itself moved by dy: a rim at the top (dy > 0) or bottom.
  Mask moved = shape.Shifted(0, dy);
  Mask out = shape;
  out.Minus(moved);
  return out;
}

// A soft shadow of a shape, moved down by dy. It fades out before the
// picture's edge so that a tight picture never shows a cut shadow.
void DropShadow(Picture& pic, const Mask& shape, float dy, float blur, Rgba c) {
  // The blur radius is at least one pixel even when a small picture rounds it to zero.
  Mask s = shape.Shifted(0, static_cast<int>(std::lround(dy))).Blurred(std::max(1, static_cast<int>(std::lround(blur))));
  const float fade = std::max(2.f, blur * 1.5f);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      // Distance from the pixel's centre to the nearest picture edge; below the fade width it
      // scales the shadow down.
      float d = std::min({x + 0.5f, y + 0.5f, s.w - x - 0.5f, s.h - y - 0.5f});
      if (d < fade) s.at(x, y) *= Smooth(0, fade, d);
    }
  pic.Fill(s, c);
}

// These two are written without spaces, so a line may break between characters and the search for
// unsplit words makes no sense. "other" is checked like a word-spaced language.
bool SkipsWordCheck(const Variant& v) { return v.lang == "ja" || v.lang == "ch"; }

lr::TextLayout Lay(Ctx& c, bool bold, const std::string& t, int face, float px, float boxW, float boxH, int align,
                   bool wrap, float ls) {
  return c.F(bold).Layout(t, face, px, boxW, boxH, align, wrap, ls);
}

// Largest size up to maxPx at which the text fits the box. Word-spaced
// languages must not need a word split across lines.
float FitPx(Ctx& c, bool bold, const std::string& t, const Variant& v, float maxPx, float boxW, float boxH, bool wrap,
            float ls) {
  float px = maxPx;
  // Each try is 3% smaller: 100, 97, 94.09 and so on. After 200 tries the size is about 0.2% of
  // the start, and the text is reported as not fitting.
  for (int guard = 0; guard < 200; ++guard, px *= 0.97f) {
    // Without wrapping the box width is passed as 0, so the natural width is measured and then
    // compared with the limit.
    lr::TextLayout lay = Lay(c, bold, t, v.face, px, wrap ? boxW : 0, 0, 0, wrap, ls);
    bool ok = lay.width <= boxW + 0.5f && lay.height <= boxH + 0.5f;
    // A long word could be split and still pass the box test, so each word is also measured alone
    // on one line.
    if (ok && wrap && !SkipsWordCheck(v)) {
      std::string word;
      std::istringstream ss(t);
      while (ok && ss >> word) ok = Lay(c, bold, word, v.face, px, 0, 0, 0, false, ls).width <= boxW + 0.5f;
    }
    if (ok) return px;
  }
  Fail(c, "text '" + t + "' does not fit its box even when small");
}

Mask TextMask(Ctx& c, int W, int H, bool bold, const std::string& t, const Variant& v, float px, Box box, int align,
              bool wrap, float ls) {
  Mask m(W, H);
  // The layout is made relative to the box, and the box's corner is added when the glyphs are
  // drawn.
  lr::TextLayout lay = Lay(c, bold, t, v.face, px, box.x1 - box.x0, box.y1 - box.y0, align, wrap, ls);
  AddTextToMask(m, c.F(bold), lay, box.x0, box.y0);
  return m;
}

float TextWidth(Ctx& c, bool bold, const std::string& t, const Variant& v, float px) {
  return Lay(c, bold, t, v.face, px, 0, 0, 0, false, 1.2f).width;
}

// Letter-spaced single line (brand lines), centred on cx; top at y.
Mask TrackedText(Ctx& c, int W, int H, bool bold, const std::string& t, const Variant& v, float px, float tracking,
                 float cx, float y) {
  // Each character is laid out on its own so that spacing can be put between them. The advances
  // are summed first, because centring needs the full width before anything is drawn.
  std::vector<uint32_t> cps = lr::DecodeUtf8(t);
  std::vector<float> adv;
  float total = 0;
  for (uint32_t cp : cps) {
    float a = TextWidth(c, bold, lr::EncodeUtf8(cp), v, px);
    // A space gets a fixed advance of 0.3 of the text size instead of its measured width.
    if (cp == ' ') a = px * 0.3f;
    adv.push_back(a);
    total += a;
  }
  // Spacing goes between characters only: five characters at size 100 and tracking 0.3 add 4 * 30
  // = 120. The test for empty text keeps the unsigned subtraction from wrapping.
  total += tracking * px * static_cast<float>(cps.size() > 0 ? cps.size() - 1 : 0);
  Mask m(W, H);
  float x = cx - total / 2;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] != ' ') {
      lr::TextLayout lay = Lay(c, bold, lr::EncodeUtf8(cps[i]), v.face, px, 0, 0, 0, false, 1.2f);
      AddTextToMask(m, c.F(bold), lay, x, y);
    }
    // Spaces draw nothing but still move the position.
    x += adv[i] + tracking * px;
  }
  return m;
}

// Zero values switch parts off: no outline at width 0 and no shadow when its colour has alpha 0.
struct TextLook {
  float outline = 0;
  Rgba outlineColor{};
  float shadowDy = 0, shadowBlur = 0;
  Rgba shadowColor{0, 0, 0, 0};
};

void PaintText(Picture& pic, const Mask& t, const Paint& fill, const TextLook& look) {
  Mask grown = look.outline > 0 ? t.Dilated(look.outline) : Mask();
  // With an outline, the shadow is cast by the widened shape; otherwise the outline would hide
  // most of it.
  const Mask& body = look.outline > 0 ? grown : t;
  if (look.shadowColor.a > 0) DropShadow(pic, body, look.shadowDy, look.shadowBlur, look.shadowColor);
  // The outline is a filled, grown copy of the text, so the text itself must be painted after it.
  if (look.outline > 0) pic.Fill(grown, look.outlineColor);
  pic.Fill(t, fill);
}

Paint ToneFill(const Tone& t, float y0, float y1) { return VGradient(t.top, t.bottom, y0, y1); }

// A tone-filled rounded shape with shadow, top highlight, bottom shade and rim.
void Plate(Ctx& c, Picture& pic, const Mask& shape, const Tone& tone, float y0, float y1, float unit) {
  // `unit` is the size from which shadow, highlight and shade are derived, while the rim depends
  // only on the canvas scale. The steps run from back to front, with the rim last so that it
  // covers the ends of the highlight and shade.
  const float S = c.scale;
  DropShadow(pic, shape, unit * 0.045f, unit * 0.05f, Pal(c, "shadow"));
  pic.Fill(shape, ToneFill(tone, y0, y1));
  pic.Fill(Band(shape, static_cast<int>(std::lround(unit * 0.05f))), Rgba{1, 1, 1, 0.22f});
  pic.Fill(Band(shape, -static_cast<int>(std::lround(unit * 0.05f))), WithAlpha(Pal(c, "shadow"), 0.25f));
  Mask rim = shape;
  // Subtracting the inset shape leaves a ring 1.5 canvas units wide, which is 3 pixels at scale 2.
  rim.Minus(Inset(shape, 1.5f * S));
  pic.Fill(rim, tone.border);
}

void IconInto(Ctx& c, Picture& pic, const std::string& icon, float cx, float cy, float size, const Paint& p,
              const TextLook* look = nullptr) {
  Mask m(pic.w, pic.h);
  // The icon name comes from the sources, so an unknown one stops the run with the picture's name.
  if (!DrawIcon(m, icon, cx, cy, size)) Fail(c, "unknown icon '" + icon + "'");
  if (look)
    PaintText(pic, m, p, *look);
  else
    pic.Fill(m, p);
}

// ---- kinds --------------------------------------------------------------------

void KindButton(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const Tone& tone = ToneOf(c, entry, "accent");
  // The lower margin is larger to leave room for the shadow: with a height of 100 the plate runs
  // from 5 to 87.
  float x0 = 0.06f * H, x1 = W - 0.06f * H, y0 = 0.05f * H, y1 = H - 0.13f * H;
  float sh = y1 - y0, cx = W / 2.f, cy = (y0 + y1) / 2;
  Mask shape = RoundRect(W, H, x0, y0, x1, y1, sh * 0.3f);
  Plate(c, pic, shape, tone, y0, y1, static_cast<float>(H));

  std::string text = TextOf(c, entry, "text", v, false);
  std::string icon = entry.contains("icon") ? entry["icon"].get<std::string>() : "";
  TextLook look;
  // Light text, judged by its red channel, gets a soft shadow; dark text keeps an empty look and
  // so none.
  if (tone.text.r > 0.5f) look = {0, {}, sh * 0.025f, sh * 0.025f, WithAlpha(Pal(c, "shadow"), 0.45f)};
  // Without text the icon is centred and drawn larger, 0.56 of the plate's height instead of 0.46.
  if (text.empty()) {
    if (icon.empty()) Fail(c, "a button needs a text or an icon");
    IconInto(c, pic, icon, cx, cy, sh * 0.56f, Solid(tone.icon), &look);
    return;
  }
  float iconSize = icon.empty() ? 0 : sh * 0.46f, gap = icon.empty() ? 0 : sh * 0.16f;
  // Half the plate's height is kept free as side padding, and the icon and its gap come off before
  // the text is fitted.
  float avail = (x1 - x0) - sh * 0.5f - iconSize - gap;
  float px = FitPx(c, true, text, v, Num(c, entry, "textScale", 0.42f) * sh, avail, sh * 0.86f, false, 1.15f);
  lr::TextLayout lay = Lay(c, true, text, v.face, px, 0, 0, 0, false, 1.15f);
  // Icon, gap and text are centred as one group: widths 46, 16 and 138 make 200, so the group
  // starts 100 left of the centre.
  float group = iconSize + gap + lay.width, gx = cx - group / 2;
  if (!icon.empty()) IconInto(c, pic, icon, gx + iconSize / 2, cy, iconSize, Solid(tone.icon), &look);
  Mask t = TextMask(c, W, H, true, text, v, px, {gx + iconSize + gap, y0, gx + group + 1, y1}, 3, false, 1.15f);
  PaintText(pic, t, Solid(tone.text), look);
}

void KindTile(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const float S = c.scale;
  const Tone& tone = ToneOf(c, entry, "accent");
  // Margins follow the shorter side, so wide and tall tiles get frames of the same thickness. The
  // body is always navy; the tone colours only the rim and the badge.
  float mn = static_cast<float>(std::min(W, H));
  float x0 = 0.05f * mn, x1 = W - 0.05f * mn, y0 = 0.04f * mn, y1 = H - 0.09f * mn;
  float sw = x1 - x0, sh = y1 - y0, cx = W / 2.f;
  Mask shape = RoundRect(W, H, x0, y0, x1, y1, std::min(sw, sh) * 0.14f);
  DropShadow(pic, shape, mn * 0.035f, mn * 0.04f, Pal(c, "shadow"));
  pic.Fill(shape, VGradient(Pal(c, "navy700"), Pal(c, "navy800"), y0, y1));
  pic.Fill(Band(shape, static_cast<int>(std::lround(mn * 0.03f))), Rgba{1, 1, 1, 0.10f});
  Mask rim = shape;
  rim.Minus(Inset(shape, 1.5f * S));
  pic.Fill(rim, WithAlpha(tone.border, 0.75f));

  std::string text = TextOf(c, entry, "text", v);
  bool twoLines = text.find('\n') != std::string::npos;
  // Two-line text moves the badge up and shrinks it, because the text area begins below the badge.
  float by = y0 + sh * (twoLines ? 0.33f : 0.38f), br = std::min(sw, sh) * (twoLines ? 0.22f : 0.25f);
  Mask badge = CircleMask(W, H, cx, by, br);
  DropShadow(pic, badge, br * 0.08f, br * 0.1f, WithAlpha(Pal(c, "shadow"), 0.6f));
  pic.Fill(badge, ToneFill(tone, by - br, by + br));
  pic.Fill(Band(badge, static_cast<int>(std::lround(br * 0.08f))), Rgba{1, 1, 1, 0.25f});
  std::string icon = entry.contains("icon") ? entry["icon"].get<std::string>() : "";
  if (!icon.empty()) IconInto(c, pic, icon, cx, by, br * 1.12f, Solid(tone.icon));

  // The text box spans from just under the badge to just above the tile's lower edge, so it
  // depends on the badge size chosen above.
  float ty0 = by + br + sh * 0.05f, ty1 = y1 - sh * 0.05f;
  float px = FitPx(c, true, text, v, Num(c, entry, "textScale", 0.14f) * sh, sw * 0.86f, ty1 - ty0, false, 1.12f);
  Mask t = TextMask(c, W, H, true, text, v, px, {x0, ty0, x1, ty1}, 4, false, 1.12f);
  PaintText(pic, t, Solid(Pal(c, "white")), {0, {}, px * 0.04f, px * 0.05f, WithAlpha(Pal(c, "shadow"), 0.6f)});
}

// Text (optionally with an icon badge) for any background: a dark halo keeps it readable.
void KindLabel(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const Tone& tone = ToneOf(c, entry, "accent");
  std::string text = TextOf(c, entry, "text", v);
  std::string icon = entry.contains("icon") ? entry["icon"].get<std::string>() : "";
  float cy = H / 2.f, br = icon.empty() ? 0 : H * 0.34f, gap = icon.empty() ? 0 : H * 0.16f;
  // The badge's diameter, the gap and 3% of the width at each side are taken off before the text
  // is fitted.
  float avail = W * 0.94f - 2 * br - gap;
  float px = FitPx(c, true, text, v, Num(c, entry, "textScale", 0.46f) * H, avail, H * 0.84f, false, 1.1f);
  lr::TextLayout lay = Lay(c, true, text, v.face, px, 0, 0, 0, false, 1.1f);
  float group = 2 * br + gap + lay.width, gx = W / 2.f - group / 2;
  TextLook halo{px * 0.07f, WithAlpha(Pal(c, "navy900"), 0.85f), px * 0.04f, px * 0.08f, WithAlpha(Pal(c, "shadow"), 0.7f)};
  if (!icon.empty()) {
    Mask badge = CircleMask(W, H, gx + br, cy, br);
    DropShadow(pic, badge, br * 0.08f, br * 0.12f, WithAlpha(Pal(c, "shadow"), 0.7f));
    pic.Fill(badge, ToneFill(tone, cy - br, cy + br));
    pic.Fill(Band(badge, static_cast<int>(std::lround(br * 0.08f))), Rgba{1, 1, 1, 0.25f});
    IconInto(c, pic, icon, gx + br, cy, br * 1.15f, Solid(tone.icon));
  }
  Mask t = TextMask(c, W, H, true, text, v, px, {gx + 2 * br + gap, 0, gx + group + 1, static_cast<float>(H)}, 3, false,
                    1.1f);
  std::string col = entry.contains("color") ? entry["color"].get<std::string>() : "white";
  // The colour name is wrapped as a JSON string so that Color can resolve it and report errors
  // like any other field.
  PaintText(pic, t, Solid(Color(c, json(col), "color")), halo);
}

void KindToggle(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const float S = c.scale;
  // Any state other than "on" draws the off position.
  bool on = entry.value("state", "on") == "on";
  float x0 = 0.06f * H, x1 = W - 0.06f * H, y0 = 0.07f * H, y1 = H - 0.13f * H;
  float th = y1 - y0, cy = (y0 + y1) / 2;
  Mask track = RoundRect(W, H, x0, y0, x1, y1, th / 2);
  Tone tone = on ? c.tones.at("accent") : c.tones.at("off");
  Plate(c, pic, track, tone, y0, y1, static_cast<float>(H));
  // The knob sits in the right end when on and in the left end when off, a tenth of the track's
  // height smaller at each side.
  float kr = th / 2 - th * 0.1f, kx = on ? x1 - th / 2 : x0 + th / 2;
  Mask knob = CircleMask(W, H, kx, cy, kr);
  DropShadow(pic, knob, kr * 0.12f, kr * 0.16f, WithAlpha(Pal(c, "shadow"), 0.65f));
  pic.Fill(knob, VGradient(Pal(c, "white"), Pal(c, "knobShade"), cy - kr, cy + kr));
  Mask krim = knob;
  krim.Minus(Inset(knob, 1.2f * S));
  pic.Fill(krim, WithAlpha(Pal(c, "shadow"), 0.18f));
  std::string text = TextOf(c, entry, "text", v);
  // The words use the part of the track without the knob. With x0 = 6, x1 = 194 and th = 80 they
  // run from 26 to 112.4 when on, and from 87.6 to 174 when off.
  float textX0 = on ? x0 + th * 0.25f : x0 + th + th * 0.02f, textX1 = on ? x1 - th - th * 0.02f : x1 - th * 0.25f;
  float px = FitPx(c, true, text, v, th * 0.46f, textX1 - textX0, th * 0.8f, false, 1.1f);
  Mask t = TextMask(c, W, H, true, text, v, px, {textX0, y0, textX1, y1}, 4, false, 1.1f);
  // In the off state the shadow's alpha is 0, which makes PaintText skip it.
  PaintText(pic, t, Solid(tone.text), {0, {}, th * 0.02f, th * 0.03f, WithAlpha(Pal(c, "shadow"), on ? 0.4f : 0.f)});
}

void Sparkle(Ctx& c, Picture& pic, float x, float y, float s, Rgba col) {
  Mask m(pic.w, pic.h);
  DrawIcon(m, "sparkle", x, y, s);
  // The blurred glow goes down first so that the sharp star stays crisp on top.
  pic.Fill(m.Blurred(std::max(1, static_cast<int>(s * 0.12f))), WithAlpha(col, 0.6f));
  pic.Fill(m, col);
}

// The game's emblem: a ringed planet with a keyhole lit from inside, centred at
// (pcx, pcy) with planet radius r (the ring reaches about 2 r to each side).
void Emblem(Ctx& c, Picture& pic, float pcx, float pcy, float r) {
  const int W = pic.w, H = pic.h;
  Rgba navy = Pal(c, "navy900");
  auto ringMask = [&](bool front) {
    Mask m(W, H);
    float rx = r * 2.0f, ry = r * 0.52f, rot = -14.f * 3.14159265f / 180.f, w = r * 0.11f;
    int n = 96;
    for (int i = 0; i < n; ++i) {
      float a0 = 2 * 3.14159265f * i / n, a1 = 2 * 3.14159265f * (i + 1) / n;
      bool isFront = std::sin((a0 + a1) / 2) > 0;  // lower half of the ellipse faces the viewer
      if (isFront != front) continue;
      auto P = [&](float a, float* px, float* py) {
        float ex = rx * std::cos(a), ey = ry * std::sin(a);
        *px = pcx + ex * std::cos(rot) - ey * std::sin(rot);
        *py = pcy + ex * std::sin(rot) + ey * std::cos(rot);
      };
      float ax, ay, bx, by;
      P(a0, &ax, &ay);
      P(a1, &bx, &by);
      m.Add([=](float qx, float qy) { return SdSegment(qx, qy, ax, ay, bx, by, w / 2); },
            {std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w});
    }
    return m;
  };
  Mask back = ringMask(false), front = ringMask(true), planet = CircleMask(W, H, pcx, pcy, r);
  Mask all = back;
  all.Union(front);
  all.Union(planet);
  DropShadow(pic, all.Dilated(r * 0.06f), r * 0.06f, r * 0.12f, WithAlpha(Pal(c, "shadow"), 0.8f));
  pic.Fill(back.Dilated(r * 0.05f), WithAlpha(navy, 0.9f));
  pic.Fill(back, Pal(c, "amberLight"));
  pic.Fill(planet.Dilated(r * 0.05f), WithAlpha(navy, 0.9f));
  pic.Fill(planet, VGradient(Pal(c, "teal"), Pal(c, "planetDark"), pcy - r, pcy + r));
  pic.Fill(Band(planet, static_cast<int>(std::lround(r * 0.1f))), Rgba{1, 1, 1, 0.28f});
  Mask hole(W, H);
  DrawIcon(hole, "keyhole", pcx, pcy + r * 0.04f, r * 1.15f);
  // Light from inside the station through the keyhole.
  Mask light = hole.Dilated(r * 0.04f).Blurred(static_cast<int>(r * 0.09f) + 1);
  light.Intersect([=](float px, float py) { return SdCircle(px, py, pcx, pcy, r); });
  pic.Fill(light, WithAlpha(Pal(c, "amber"), 0.9f));
  pic.Fill(hole.Dilated(r * 0.03f), navy);
  pic.Fill(hole, VGradient(Pal(c, "amberLight"), Pal(c, "amber"), pcy - r * 0.4f, pcy + r * 0.6f));
  pic.Fill(front.Dilated(r * 0.05f), WithAlpha(navy, 0.9f));
  pic.Fill(front, Pal(c, "amberLight"));
}

// The title logo: a ringed planet with a keyhole, an optional brand line, the
// localised name and a subtitle.
void KindLogo(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  std::string latin = TextOf(c, entry, "latin", v, false);
  std::string main = TextOf(c, entry, "main", v);
  std::string sub = TextOf(c, entry, "sub", v);
  const float eH = H * 0.29f, gap = H * 0.025f;
  float latinPx = latin.empty() ? 0 : H * 0.062f;
  float mainPx = FitPx(c, true, main, v, H * Num(c, entry, "mainScale", 0.36f), W * 0.86f, H * 0.4f, false, 1.f);
  float subPx = FitPx(c, true, sub, v, H * 0.085f, W * 0.9f, H * 0.12f, false, 1.f);
  float total = eH + gap + (latin.empty() ? 0 : latinPx + gap) + mainPx + gap * 0.6f + subPx;
  float y = (H - total) / 2;

  // Emblem.
  float pcx = W / 2.f, pcy = y + eH / 2, r = eH * 0.4f;
  Rgba navy = Pal(c, "navy900");
  Emblem(c, pic, pcx, pcy, r);
  y += eH + gap;

  TextLook strong{0, WithAlpha(navy, 0.95f), 0, 0, WithAlpha(Pal(c, "shadow"), 0.75f)};
  if (!latin.empty()) {
    Mask t = TrackedText(c, W, H, true, latin, v, latinPx, 0.32f, W / 2.f, y);
    strong.outline = latinPx * 0.08f;
    strong.shadowDy = latinPx * 0.06f;
    strong.shadowBlur = latinPx * 0.1f;
    PaintText(pic, t, Solid(Pal(c, "tealLight")), strong);
    y += latinPx + gap;
  }
  Mask m = v.lang == "en" ? TrackedText(c, W, H, true, main, v, mainPx, 0.04f, W / 2.f, y)
                          : TextMask(c, W, H, true, main, v, mainPx, {0, y, static_cast<float>(W), y + mainPx}, 1, false, 1.f);
  Box ink = m.InkBox();
  strong.outline = mainPx * 0.055f;
  strong.shadowDy = mainPx * 0.05f;
  strong.shadowBlur = mainPx * 0.07f;
  PaintText(pic, m, VGradient(Pal(c, "white"), Pal(c, "tealLight"), ink.y0, ink.y1), strong);
  Sparkle(c, pic, ink.x0 - mainPx * 0.32f, ink.y0 + mainPx * 0.12f, mainPx * 0.26f, Pal(c, "amberLight"));
  Sparkle(c, pic, ink.x1 + mainPx * 0.3f, ink.y1 - mainPx * 0.2f, mainPx * 0.2f, Pal(c, "white"));
  y += mainPx + gap * 0.6f;
  Mask s = TextMask(c, W, H, true, sub, v, subPx, {0, y, static_cast<float>(W), y + subPx}, 1, false, 1.f);
  strong.outline = subPx * 0.1f;
  strong.shadowDy = subPx * 0.06f;
  strong.shadowBlur = subPx * 0.1f;
  PaintText(pic, s, Solid(Pal(c, "amber")), strong);
}

// The app's icon (window, home screen): the emblem on a full square of night blue, kept
// inside the middle 80 % that a home screen may cut to a circle or a rounded square.
void KindAppIcon(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  Mask all(W, H);
  all.Add([=](float px, float py) { return std::max(-px, std::max(px - W, std::max(-py, py - H))); },
          {0, 0, static_cast<float>(W), static_cast<float>(H)});
  pic.Fill(all, VGradient(Pal(c, "navy700"), Pal(c, "navy900"), 0, static_cast<float>(H)));
  const float mn = static_cast<float>(std::min(W, H));
  Mask glow = CircleMask(W, H, W / 2.f, H / 2.f, mn * 0.3f).Blurred(static_cast<int>(mn * 0.08f) + 1);
  pic.Fill(glow, WithAlpha(Pal(c, "teal"), 0.22f));
  Emblem(c, pic, W / 2.f, H / 2.f, mn * 0.19f);
}

// The clear logo of the escape ending.
void KindClear(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  std::string latin = TextOf(c, entry, "latin", v, false);
  std::string main = TextOf(c, entry, "main", v);
  Rgba navy = Pal(c, "navy900");
  float latinPx = H * 0.11f, gap = H * 0.04f;
  float mainPx = FitPx(c, true, main, v, H * 0.5f, W * 0.8f, H * 0.56f, false, 1.f);
  // Must match the steps y takes below, or the words would not be centred. The brand line counts
  // only when it is present.
  float total = (latin.empty() ? 0 : latinPx + gap) + mainPx;
  float y = (H - total) / 2;
  // A soft halo behind the words.
  Mask halo(W, H);
  float hx = W / 2.f, hy = y + total * 0.55f, hrx = W * 0.42f, hry = H * 0.36f;
  // An approximate distance to an ellipse: the scaled radius minus 1, times the half height. It is
  // -hry at the centre and 0 on the edge, which is close enough for a shape that is blurred
  // afterwards.
  halo.Add([=](float px, float py) { return (std::hypot((px - hx) / hrx, (py - hy) / hry) - 1) * hry; },
           {hx - hrx, hy - hry, hx + hrx, hy + hry});
  pic.Fill(halo.Blurred(static_cast<int>(H * 0.08f)), WithAlpha(Pal(c, "navy800"), 0.5f));
  TextLook strong{0, WithAlpha(navy, 0.95f), 0, 0, WithAlpha(Pal(c, "shadow"), 0.75f)};
  if (!latin.empty()) {
    Mask t = TrackedText(c, W, H, true, latin, v, latinPx, 0.3f, W / 2.f, y);
    strong.outline = latinPx * 0.09f;
    strong.shadowDy = latinPx * 0.06f;
    strong.shadowBlur = latinPx * 0.1f;
    PaintText(pic, t, Solid(Pal(c, "tealLight")), strong);
    y += latinPx + gap;
  }
  Mask m = TextMask(c, W, H, true, main, v, mainPx, {0, y, static_cast<float>(W), y + mainPx}, 1, false, 1.f);
  // Taken from the drawn pixels, so the gradient spans the visible letters and the sparkles sit at
  // their corners.
  Box ink = m.InkBox();
  strong.outline = mainPx * 0.06f;
  strong.shadowDy = mainPx * 0.05f;
  strong.shadowBlur = mainPx * 0.08f;
  PaintText(pic, m, VGradient(Pal(c, "amberLight"), Pal(c, "amberDark"), ink.y0, ink.y1), strong);
  Sparkle(c, pic, ink.x0 - mainPx * 0.28f, ink.y0 + mainPx * 0.1f, mainPx * 0.3f, Pal(c, "white"));
  Sparkle(c, pic, ink.x1 + mainPx * 0.26f, ink.y0 + mainPx * 0.28f, mainPx * 0.22f, Pal(c, "amberLight"));
  Sparkle(c, pic, ink.x1 + mainPx * 0.1f, ink.y1 + mainPx * 0.05f, mainPx * 0.14f, Pal(c, "tealLight"));
}

// Shared frame of message plates and story pages. Shadow size follows the corner radius, and the
// rim is drawn last over the fill.
void Panel(Ctx& c, Picture& pic, float x0, float y0, float x1, float y1, float radius) {
  const float S = c.scale;
  Mask shape = RoundRect(pic.w, pic.h, x0, y0, x1, y1, radius);
  DropShadow(pic, shape, radius * 0.25f, radius * 0.35f, WithAlpha(Pal(c, "shadow"), 0.7f));
  pic.Fill(shape, VGradient(Pal(c, "navy800"), Pal(c, "navy900"), y0, y1), 0.97f);
  Mask rim = shape;
  rim.Minus(Inset(shape, 1.6f * S));
  pic.Fill(rim, WithAlpha(Pal(c, "teal"), 0.6f));
}

lr::TextLayout Paragraph(Ctx& c, bool bold, const std::string& t, const Variant& v, float px, float boxW, float ls,
                         float* usedW = nullptr);

// A dialog plate: optional icon badge, title, body, optional button at the bottom.
void KindMessage(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const float S = c.scale, mn = static_cast<float>(std::min(W, H));
  float x0 = mn * 0.03f, x1 = W - mn * 0.03f, y0 = mn * 0.025f, y1 = H - mn * 0.05f;
  Panel(c, pic, x0, y0, x1, y1, mn * 0.07f);
  std::string title = TextOf(c, entry, "title", v);
  std::string body = TextOf(c, entry, "body", v);
  std::string button = TextOf(c, entry, "button", v, false);
  std::string icon = entry.contains("icon") ? entry["icon"].get<std::string>() : "";
  float pad = mn * 0.08f, cx = W / 2.f;
  // `top` moves down and `bottom` moves up as parts are placed; what is left between them belongs
  // to the body text.
  float top = y0 + pad * 0.8f, bottom = y1 - pad * 0.8f;
  if (!icon.empty()) {
    float br = mn * 0.1f;
    Mask badge = CircleMask(W, H, cx, top + br, br);
    pic.Fill(badge, ToneFill(c.tones.at("accent"), top, top + 2 * br));
    IconInto(c, pic, icon, cx, top + br, br * 1.1f, Solid(Pal(c, "white")));
    top += 2 * br + pad * 0.35f;
  }
  float titlePx = FitPx(c, true, title, v, S * Num(c, entry, "titleSize", 40), x1 - x0 - 2 * pad, S * 60, false, 1.1f);
  Mask t = TextMask(c, W, H, true, title, v, titlePx, {x0 + pad, top, x1 - pad, top + titlePx}, 1, false, 1.1f);
  PaintText(pic, t, Solid(Pal(c, "white")), {});
  top += titlePx + pad * 0.3f;
  Mask line(W, H);
  float lw = std::min(x1 - x0 - 2 * pad, S * 120);
  line.Add([=](float px, float py) { return SdSegment(px, py, cx - lw / 2, top, cx + lw / 2, top, S * 1.5f); },
           {cx - lw / 2 - 4, top - 4, cx + lw / 2 + 4, top + 4});
  pic.Fill(line, Pal(c, "teal"));
  top += pad * 0.35f;
  // The button is placed before the body is measured, so the body is fitted only to the space
  // above it.
  if (!button.empty()) {
    float bh = S * 84, bw = std::min(x1 - x0 - 2 * pad, S * 260);
    float by1 = bottom, by0 = bottom - bh;
    Mask b = RoundRect(W, H, cx - bw / 2, by0, cx + bw / 2, by1, bh * 0.3f);
    const Tone& tone = c.tones.at("primary");
    Plate(c, pic, b, tone, by0, by1, bh * 1.15f);
    float bpx = FitPx(c, true, button, v, bh * 0.44f, bw * 0.8f, bh * 0.8f, false, 1.1f);
    Mask bt = TextMask(c, W, H, true, button, v, bpx, {cx - bw / 2, by0, cx + bw / 2, by1}, 4, false, 1.1f);
    pic.Fill(bt, tone.text);
    bottom = by0 - pad * 0.4f;
  }
  bool left = entry.value("align", "center") == "left";
  float ls = SkipsWordCheck(v) || v.lang == "ko" ? 1.55f : 1.4f;
  float bodyW = x1 - x0 - 2 * pad, bodyH = bottom - top;
  // The body is fitted last because its height depends on the icon, title, rule and button.
  float bpx = FitPx(c, false, body, v, S * Num(c, entry, "bodySize", 30), bodyW, bodyH, true, ls);
  float usedW = bodyW;
  // Called only for the narrowed width. The text is then laid out again at that width, so its
  // alignment refers to the narrower box.
  Paragraph(c, false, body, v, bpx, bodyW, ls, &usedW);
  lr::TextLayout lay = Lay(c, false, body, v.face, bpx, usedW, 0, left ? 0 : 1, true, ls);
  Mask b(W, H);
  // The body is centred vertically in the space left; the narrowed box is centred too unless left
  // alignment is asked for.
  AddTextToMask(b, c.F(false), lay, left ? x0 + pad : W / 2.f - usedW / 2, top + (bodyH - lay.height) / 2);
  PaintText(pic, b, Solid(Pal(c, "text")), {});
}

// A round or square icon button, language-neutral.
void KindIcon(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const Tone& tone = ToneOf(c, entry, "glass");
  float mn = static_cast<float>(std::min(W, H));
  // The centre sits 3% above the middle, leaving room for the shadow below.
  float cx = W / 2.f, cy = H / 2.f - mn * 0.03f, r = mn * 0.42f;
  bool round = entry.value("shape", "circle") == "circle";
  Mask shape = round ? CircleMask(W, H, cx, cy, r) : RoundRect(W, H, cx - r, cy - r, cx + r, cy + r, r * 0.32f);
  Plate(c, pic, shape, tone, cy - r, cy + r, mn);
  std::string icon = entry.value("icon", "");
  TextLook look{0, {}, r * 0.04f, r * 0.05f, WithAlpha(Pal(c, "shadow"), tone.icon.r > 0.5f ? 0.4f : 0.f)};
  std::string text = TextOf(c, entry, "text", v, false);
  // Text takes precedence: when an entry has both, the icon is not drawn.
  if (!text.empty()) {
    float px = FitPx(c, true, text, v, r * 0.7f, r * 1.6f, r * 1.2f, false, 1.f);
    Mask t = TextMask(c, W, H, true, text, v, px, {cx - r, cy - r, cx + r, cy + r}, 4, false, 1.f);
    PaintText(pic, t, Solid(tone.icon), look);
  } else {
    IconInto(c, pic, icon, cx, cy, r * Num(c, entry, "iconScale", 1.05f), Solid(tone.icon), &look);
  }
}

// Mixes the bits with fixed constants and no stored state, so the same seed gives the same star
// position in every run.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
// 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
float Rand01(uint32_t seed) { return (Hash(seed) & 0xFFFFFF) / 16777216.f; }

float LastLineWidth(const lr::TextLayout& lay, float px, float ls) {
  // A quarter of the text size is allowed for glyphs that rise above their line. At size 20,
  // spacing 1.5 and three lines, glyphs whose top lies below 55 count as the last line.
  float lineTop = px * ls * static_cast<float>(lay.lines - 1) - px * 0.25f, w = 0;
  for (const lr::GlyphQuad& q : lay.quads)
    if (q.y0 > lineTop) w = std::max(w, q.x1);
  return w;
}

// A paragraph wrapped in boxW. When its last line would hold only a word or
// two, the box narrows a little (same number of lines) until it holds more.
lr::TextLayout Paragraph(Ctx& c, bool bold, const std::string& t, const Variant& v, float px, float boxW, float ls,
                         float* usedW) {
  // Set at once so that a return without narrowing still gives the caller a valid width.
  if (usedW) *usedW = boxW;
  lr::TextLayout lay = Lay(c, bold, t, v.face, px, boxW, 0, 0, true, ls);
  // A last line shorter than 22% of the box counts as too short: in a box of 500 that is below
  // 110.
  const float enough = boxW * 0.22f;
  float bestW = LastLineWidth(lay, px, ls);
  if (lay.lines < 2 || bestW >= enough) return lay;
  lr::TextLayout best = lay;
  // The width shrinks by 1.5% of the original per try and stops near 80%, so the right margin does
  // not become too wide.
  for (float k = 0.985f; k >= 0.8f; k -= 0.015f) {
    lr::TextLayout l = Lay(c, bold, t, v.face, px, boxW * k, 0, 0, true, ls);
    // One more line would break the height the caller reckons with, so narrowing ends there and
    // the best layout so far is kept.
    if (l.lines != lay.lines) break;
    float w = LastLineWidth(l, px, ls);
    // A layout that is better but still short is kept as well; the search ends early only when the
    // last line is long enough.
    if (w >= enough || w > bestW) {
      bestW = w, best = l;
      if (usedW) *usedW = boxW * k;
      if (w >= enough) break;
    }
  }
  return best;
}

std::vector<std::string> SplitLines(const std::string& s) {
  // Starts with one empty line, so empty text gives one empty paragraph and two newlines in a row
  // give an empty one between them.
  std::vector<std::string> out(1);
  for (char ch : s) {
    if (ch == '\n') out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

// Measurements in pixels, computed in one place so that fitting and drawing a page use the same
// box.
struct StoryGeom {
  float x0, y0, x1, y1, pad, left, right, top;  // body box: left..right from top to bottom
  float bottom, tagPx, tagH, titlePx;
};

StoryGeom StoryBox(Ctx& c, const std::string& title, const Variant& v, int W, int H) {
  const float S = c.scale;
  StoryGeom g;
  g.x0 = W * 0.02f, g.x1 = W - W * 0.02f, g.y0 = H * 0.015f, g.y1 = H - H * 0.035f;
  g.pad = W * 0.068f;
  g.left = g.x0 + g.pad, g.right = g.x1 - g.pad;
  g.tagPx = S * 17, g.tagH = g.tagPx * 1.65f;
  g.titlePx = FitPx(c, true, title, v, S * 40, g.right - g.left, S * 48, false, 1.1f);
  // Repeats the steps KindStory takes for tag, title and rule, plus 18 units below the rule. A
  // change there must be made here too, or the body would overlap the heading.
  g.top = g.y0 + g.pad * 0.75f + g.tagH + S * 10 + g.titlePx * 1.1f + S * 8 + S * 18;
  g.bottom = g.y1 - g.pad * 0.7f;
  return g;
}

float StoryLineSpacing(const Variant& v) { return v.lang == "en" || v.lang == "other" ? 1.36f : 1.5f; }

// Largest body size (pixels) at which the page's paragraphs fit its box.
float StoryFitPx(Ctx& c, const json& entry, const Variant& v, int W, int H) {
  const float S = c.scale;
  StoryGeom g = StoryBox(c, TextOf(c, entry, "title", v), v, W, H);
  std::vector<std::string> paras = SplitLines(TextOf(c, entry, "body", v));
  float ls = StoryLineSpacing(v), boxW = g.right - g.left, boxH = g.bottom - g.top;
  float px = S * Num(c, entry, "bodySize", 31);
  // Tries sizes 2% apart and measures with the same Paragraph call that draws the page, so a size
  // that passes here also fits when drawn.
  for (int guard = 0; guard < 100; ++guard, px *= 0.98f) {
    float hsum = 0;
    bool ok = true;
    for (size_t i = 0; i < paras.size(); ++i) {
      // The gap of 0.7 of the text size is counted between paragraphs but not after the last.
      hsum += Paragraph(c, false, paras[i], v, px, boxW, ls).height + (i + 1 < paras.size() ? px * 0.7f : 0);
      if (!SkipsWordCheck(v)) {
        std::istringstream ss(paras[i]);
        std::string w;
        while (ok && ss >> w) ok = TextWidth(c, false, w, v, px) <= boxW;
      }
    }
    if (ok && hsum <= boxH) return px;
  }
  // Reached when no try fitted. The size is then about 13% of the start, and KindStory stops on
  // anything below 22 units.
  return px;
}

// A story page: tag, title, a rule, then the paragraphs, on a station log screen.
void KindStory(Ctx& c, const json& entry, const Variant& v, Picture& pic) {
  const int W = pic.w, H = pic.h;
  const float S = c.scale;
  std::string tag = TextOf(c, entry, "tag", v);
  std::string title = TextOf(c, entry, "title", v);
  std::string body = TextOf(c, entry, "body", v);
  StoryGeom g = StoryBox(c, title, v, W, H);
  const float x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
  Panel(c, pic, x0, y0, x1, y1, W * 0.045f);
  // Decoration: a few stars in the upper right and a planet rim in the lower right corner.
  Mask deco(W, H);
  for (uint32_t i = 0; i < 14; ++i) {
    // Each star uses three seeds of its own, i * 3 + 1 to i * 3 + 3, so position and size do not
    // depend on each other or on other stars.
    float sx = x1 - W * 0.04f - Rand01(i * 3 + 1) * W * 0.36f, sy = y0 + H * 0.03f + Rand01(i * 3 + 2) * H * 0.14f;
    float sr = S * (0.8f + 1.6f * Rand01(i * 3 + 3));
    deco.Add([=](float px, float py) { return SdCircle(px, py, sx, sy, sr); }, {sx - sr, sy - sr, sx + sr, sy + sr});
  }
  pic.Fill(deco, WithAlpha(Pal(c, "tealLight"), 0.45f));
  Mask rim(W, H);
  float pcx = x1 + W * 0.12f, pcy = y1 + H * 0.2f, pr = W * 0.42f;
  // The absolute distance minus half the line width turns the disc into a thin outline. Its centre
  // lies outside the panel, so only an arc shows.
  rim.Add([=](float px, float py) { return std::fabs(SdCircle(px, py, pcx, pcy, pr)) - S * 1.2f; }, {x0, y0, x1, y1});
  // Cuts the arc to the inside of the panel, 3 units from its edge, so that it does not cross the
  // rim.
  rim.Intersect([=](float px, float py) {
    return SdRoundBox(px, py, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - S * 3, (y1 - y0) / 2 - S * 3, W * 0.04f);
  });
  pic.Fill(rim, WithAlpha(Pal(c, "teal"), 0.3f));

  float left = g.left, right = g.right, top = y0 + g.pad * 0.75f;
  // The pill follows the tag's measured width plus 0.8 of the text size at each side, so it suits
  // every language.
  float tagW = TextWidth(c, true, tag, v, g.tagPx) + g.tagPx * 1.6f;
  Mask pill = RoundRect(W, H, left, top, left + tagW, top + g.tagH, g.tagH / 2);
  Mask pillRim = pill;
  pillRim.Minus(Inset(pill, 1.4f * S));
  pic.Fill(pill, WithAlpha(Pal(c, "teal"), 0.16f));
  pic.Fill(pillRim, Pal(c, "teal"));
  pic.Fill(TextMask(c, W, H, true, tag, v, g.tagPx, {left, top, left + tagW, top + g.tagH}, 4, false, 1.f), Pal(c, "tealLight"));
  top += g.tagH + S * 10;
  Mask t = TextMask(c, W, H, true, title, v, g.titlePx, {left, top, right, top + g.titlePx * 1.1f}, 0, false, 1.1f);
  PaintText(pic, t, Solid(Pal(c, "white")), {});
  top += g.titlePx * 1.1f + S * 8;
  Mask rule(W, H);
  float ry = top, rl = left, rr = left + S * 90;
  rule.Add([=](float px, float py) { return SdSegment(px, py, rl, ry, rr, ry, S * 1.8f); }, {rl - 4, ry - 4, rr + 4, ry + 4});
  pic.Fill(rule, Pal(c, "amber"));

  // Every page of a language uses one body size: the smallest that fits all of them.
  auto it = c.storyPx.find(v.lang);
  // Generate fills this map before drawing; fitting the page alone is the fallback for a language
  // without an entry.
  float px = it != c.storyPx.end() ? it->second : StoryFitPx(c, entry, v, W, H);
  // Below 22 units the text would be too small to read, so the run fails and the page must be
  // shortened.
  if (px < S * 22) Fail(c, "story text too long for the page (would need " + std::to_string(px / S) + " units)");
  float ls = StoryLineSpacing(v);
  Mask bm(W, H);
  float y = g.top;
  for (const std::string& p : SplitLines(body)) {
    lr::TextLayout lay = Paragraph(c, false, p, v, px, right - left, ls);
    AddTextToMask(bm, c.F(false), lay, left, y);
    // The same paragraph gap as in StoryFitPx; a different value here would make the fitted height
    // wrong.
    y += lay.height + px * 0.7f;
  }
  pic.Fill(bm, Pal(c, "text"));
}

using KindFn = void (*)(Ctx&, const json&, const Variant&, Picture&);
const std::map<std::string, KindFn>& Kinds() {
  static const std::map<std::string, KindFn> k = {
      {"button", KindButton}, {"tile", KindTile},   {"label", KindLabel},     {"toggle", KindToggle},
      {"logo", KindLogo},     {"clear", KindClear}, {"message", KindMessage}, {"icon", KindIcon}, {"appicon", KindAppIcon},
      {"story", KindStory}};
  return k;
}

// ---- sources ------------------------------------------------------------------

json ReadJson(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw SourceError(path + ": cannot read");
  std::stringstream ss;
  ss << f.rdbuf();
  try {
    // Parse errors are rethrown with the file's path, which the library's own message does not
    // contain.
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    throw SourceError(path + ": " + e.what());
  }
}

}  // namespace

std::vector<Entry> ReadEntries(const std::string& srcDir, json* uiOut) {
  json ui = ReadJson(srcDir + "/ui.json");
  json story = ReadJson(srcDir + "/story.json");
  std::vector<Entry> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& file, const std::string& folder, const json& p, const json& defSize,
                 const std::string& defKind, const std::string& defLangs) {
    Entry e;
    e.file = file;
    e.folder = folder;
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
      throw SourceError(file + ": every picture needs a \"name\"");
    e.name = p["name"].get<std::string>();
    std::string where = file + ": picture '" + e.name + "'";
    if (e.name.empty() || e.name.find_first_of("/\\.") != std::string::npos)
      throw SourceError(where + ": a name is a plain file name");
    e.kind = p.value("kind", defKind);
    e.langs = p.value("langs", defLangs);
    if (!Kinds().count(e.kind)) throw SourceError(where + ": unknown kind '" + e.kind + "'");
    if (VariantsOf(e.langs).empty()) throw SourceError(where + ": langs must be full, short, own or none");
    const json& size = p.contains("size") ? p["size"] : defSize;
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
        size[0].get<int>() < 16 || size[1].get<int>() < 16 || size[0].get<int>() > 2048 || size[1].get<int>() > 2048)
      throw SourceError(where + ": size must be [width, height] in canvas units (16 to 2048)");
    e.w = size[0].get<int>();
    e.h = size[1].get<int>();
    e.entry = p;
    for (const Variant& v : VariantsOf(e.langs)) {
      std::string rp = folder + "/" + e.name + v.suffix;
      if (!seen.insert(rp).second) throw SourceError(where + ": resource path " + rp + " is made twice");
    }
    out.push_back(std::move(e));
  };
  if (!ui.contains("pictures") || !ui["pictures"].is_array()) throw SourceError(srcDir + "/ui.json: needs \"pictures\"");
  for (const json& p : ui["pictures"]) add(srcDir + "/ui.json", "02_UI", p, json(), "button", "short");
  if (!story.contains("pages") || !story["pages"].is_array()) throw SourceError(srcDir + "/story.json: needs \"pages\"");
  json defSize = story.contains("size") ? story["size"] : json::array({560, 560});
  for (const json& p : story["pages"]) add(srcDir + "/story.json", "05_Story", p, defSize, "story", "full");
  if (uiOut) *uiOut = std::move(ui);
  return out;
}

namespace {

void LoadStyle(Ctx& c, const json& ui) {
  c.where = "ui.json";
  c.scale = ui.contains("scale") ? ui["scale"].get<float>() : 2.f;
  if (!(c.scale >= 1 && c.scale <= 4)) Fail(c, "scale must be 1 to 4");
  if (!ui.contains("palette") || !ui["palette"].is_object()) Fail(c, "needs a \"palette\" object");
  // The palette is read before the tones, because a tone's colours may be palette names.
  for (auto it = ui["palette"].begin(); it != ui["palette"].end(); ++it) {
    bool ok;
    if (!it.value().is_string()) Fail(c, "palette '" + it.key() + "' must be #rrggbb");
    Rgba col = ParseHex(it.value().get<std::string>(), &ok);
    if (!ok) Fail(c, "palette '" + it.key() + "': bad colour '" + it.value().get<std::string>() + "'");
    c.palette[it.key()] = col;
  }
  if (!ui.contains("tones") || !ui["tones"].is_object()) Fail(c, "needs a \"tones\" object");
  for (auto it = ui["tones"].begin(); it != ui["tones"].end(); ++it) {
    c.where = "ui.json: tone '" + it.key() + "'";
    const json& t = it.value();
    for (const char* f : {"top", "bottom", "text", "border"})
      if (!t.contains(f)) Fail(c, std::string("missing field '") + f + "'");
    Tone tone{Color(c, t["top"], "top"), Color(c, t["bottom"], "bottom"), Color(c, t["text"], "text"),
              Color(c, t["border"], "border"), {}};
    // Optional in the source: a tone without an icon colour uses its text colour.
    tone.icon = t.contains("icon") ? Color(c, t["icon"], "icon") : tone.text;
    c.tones[it.key()] = tone;
  }
  c.where = "ui.json";
  // The lookups are made only for their error: a colour missing from the palette is reported
  // before any picture is drawn.
  for (const char* need : {"shadow", "navy900", "navy800", "navy700", "teal", "tealLight", "amber", "amberLight",
                           "amberDark", "white", "text", "knobShade", "planetDark"})
    Pal(c, need);
  // These tones are named directly in the drawing code, so they must exist even if no picture asks
  // for them.
  for (const char* need : {"primary", "accent", "off", "glass"})
    if (!c.tones.count(need)) Fail(c, std::string("tones need '") + need + "'");
}

// Returns the first of the usual install paths that exists, or an empty string, which Generate
// turns into an error.
std::string BoldFontPath() {
  for (const char* p : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
                        "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc",
                        "/usr/share/fonts/truetype/noto/NotoSansCJK-Bold.ttc", "/usr/local/share/fonts/NotoSansCJK-Bold.ttc"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

}  // namespace

// Reads and checks the sources only, with no palette or font, so it works where the fonts are not
// installed. Reading finishes before the first path is added, so bad sources leave `out`
// unchanged.
bool ListResourcePaths(const std::string& srcDir, std::vector<std::string>* out, std::string* error) {
  try {
    for (const Entry& e : ReadEntries(srcDir, nullptr))
      for (const Variant& v : VariantsOf(e.langs)) out->push_back(e.folder + "/" + e.name + v.suffix);
    return true;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

bool Generate(const Request& req, std::vector<Generated>* out, std::string* error) {
  try {
    json ui;
    std::vector<Entry> entries = ReadEntries(req.srcDir, &ui);
    Ctx c;
    LoadStyle(c, ui);
    std::set<std::string> only(req.only.begin(), req.only.end());
    for (const std::string& n : only) {
      bool known = false;
      for (const Entry& e : entries) known = known || e.name == n;
      if (!known) throw SourceError("no picture named '" + n + "' in the sources");
    }
    std::string err;
    c.regular = lr::Font::Load("", &err);
    if (!c.regular) throw SourceError(err);
    std::string boldPath = BoldFontPath();
    c.bold = boldPath.empty() ? nullptr : lr::Font::Load(boldPath, &err);
    if (!c.bold) throw SourceError("NotoSansCJK-Bold.ttc not found (install fonts-noto-cjk)");
    for (const Entry& e : entries) {
      if (e.kind != "story") continue;
      c.where = e.file + ": picture '" + e.name + "'";
      for (const Variant& v : VariantsOf(e.langs)) {
        float px = StoryFitPx(c, e.entry, v, static_cast<int>(std::lround(e.w * c.scale)), static_cast<int>(std::lround(e.h * c.scale)));
        auto it = c.storyPx.find(v.lang);
        if (it == c.storyPx.end() || px < it->second) c.storyPx[v.lang] = px;
      }
    }
    for (const Entry& e : entries) {
      if (!only.empty() && !only.count(e.name)) continue;
      for (Variant v : VariantsOf(e.langs)) {
        c.where = e.file + ": picture '" + e.name + "'";
        // A language-neutral picture in one script (a language's own name) names its face.
        if (e.entry.contains("face")) v.face = static_cast<int>(Num(c, e.entry, "face", 0));
        Generated g;
        g.resourcePath = e.folder + "/" + e.name + v.suffix;
        g.scale = c.scale;
        g.w = static_cast<int>(std::lround(e.w * c.scale));
        g.h = static_cast<int>(std::lround(e.h * c.scale));
        Picture pic(g.w, g.h);
        c.borrowed = false;
        Kinds().at(e.kind)(c, e.entry, v, pic);
        g.borrowed = c.borrowed;
        std::vector<uint8_t> rgba = pic.ToRgba8();
        std::string png;
        if (!lr::EncodePng(g.w, g.h, 4, rgba.data(), &png, 9)) throw SourceError(g.resourcePath + ": PNG encoding failed");
        g.png.assign(png.begin(), png.end());
        if (req.verbose) std::printf("%s %dx%d %zu bytes\n", g.resourcePath.c_str(), g.w, g.h, g.png.size());
        out->push_back(std::move(g));
      }
    }
    return true;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

// ---- words ---------------------------------------------------------------------

namespace {

// The words a picture of one language says, as plain text: its label where the row gives
// one (a picture of icons only), else the words it draws.
std::string PictureWords(Ctx& c, const Entry& e, const Variant& v) {
  auto field = [&](const char* f) { return TextOf(c, e.entry, f, v, false); };
  auto lines = [](std::initializer_list<std::string> parts, const char* sep) {
    std::string s;
    for (const std::string& p : parts)
      if (!p.empty()) s += (s.empty() ? "" : sep) + p;
    return s;
  };
  if (e.kind == "logo" || e.kind == "clear") return field("main");
  if (e.kind == "story") return lines({field("tag"), field("title")}, "\n");
  if (e.kind == "message") return lines({lines({field("title"), field("body")}, "\n"), field("button")}, "\n\n");
  return field("text");
}

// A row of words by language: ja, ch, ko and en, each its own.
json WordsByLanguage(Ctx& c, const json& row, const std::string& where) {
  if (!row.is_object()) Fail(c, where + " must be an object by language (ja, ch, ko, en)");
  json out = json::object();
  for (const char* lang : {"ja", "ch", "ko", "en"}) {
    if (!row.contains(lang) || !row[lang].is_string() || row[lang].get<std::string>().empty())
      Fail(c, where + " has no text for language '" + lang + "'");
    const std::string s = row[lang].get<std::string>();
    if (!lr::IsValidUtf8(s)) Fail(c, where + " (" + lang + ") is not valid UTF-8");
    out[lang] = s;
  }
  for (auto it = row.begin(); it != row.end(); ++it)
    if (!out.contains(it.key())) Fail(c, where + ": unknown language '" + it.key() + "'");
  return out;
}

}  // namespace

bool MakeWords(const std::string& srcDir, std::string* text, std::string* error) {
  try {
    json ui;
    std::vector<Entry> entries = ReadEntries(srcDir, &ui);
    Ctx c;
    json pictures = json::object();
    for (const Entry& e : entries) {
      c.where = e.file + ": picture '" + e.name + "'";
      if (e.entry.contains("label")) {
        if (e.langs != "none") Fail(c, "a label is for a picture of one language only (langs none)");
        pictures[e.folder + "/" + e.name] = WordsByLanguage(c, e.entry["label"], "field 'label'");
        continue;
      }
      for (const Variant& v : VariantsOf(e.langs)) {
        const std::string words = PictureWords(c, e, v);
        if (!words.empty()) pictures[e.folder + "/" + e.name + v.suffix] = words;
      }
    }
    json texts = json::object();
    c.where = srcDir + "/ui.json";
    if (ui.contains("texts")) {
      if (!ui["texts"].is_object()) Fail(c, "\"texts\" must be an object of rows by key");
      for (auto it = ui["texts"].begin(); it != ui["texts"].end(); ++it)
        if (it.key().rfind("_", 0) != 0) texts[it.key()] = WordsByLanguage(c, it.value(), "text '" + it.key() + "'");
    }
    *text = json{{"pictures", pictures}, {"texts", texts}}.dump(1, ' ', false) + "\n";
    return true;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

bool WriteWords(const std::string& srcDir, const std::string& assetsDir, std::string* error) {
  std::string text;
  if (!MakeWords(srcDir, &text, error)) return false;
  std::filesystem::path p = std::filesystem::path(assetsDir) / kWordsPath;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f || !f.write(text.data(), static_cast<std::streamsize>(text.size()))) {
    if (error) *error = p.string() + ": cannot write";
    return false;
  }
  return true;
}

bool WriteGenerated(const std::string& assetsDir, const Generated& g, std::string* error) {
  // The extension is joined to the resource path here, since listed paths and `resourcePath` do
  // not carry it.
  std::filesystem::path p = std::filesystem::path(assetsDir) / (g.resourcePath + ".png");
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  // The folder call's error code is not read; a folder that could not be made shows up here as a
  // file that does not open.
  if (!f || !f.write(reinterpret_cast<const char*>(g.png.data()), static_cast<std::streamsize>(g.png.size()))) {
    if (error) *error = p.string() + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace gen_ui
