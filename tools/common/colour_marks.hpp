// The second cue of the colours that carry a clue: one shape per colour, drawn the same on a
// key and on its clue, so that a player who cannot tell red from green (or blue from
// yellow) reads the pairing from the shape. Red is a disc, green a cross, blue a wave and
// yellow a ring; none of them is a keypad symbol (triangle, diamond, square, star), and
// none is a count.
#pragma once
#include <cmath>
#include <vector>

#include "raster.hpp"

namespace gi {

enum Hue { kHueRed = 0, kHueGreen = 1, kHueBlue = 2, kHueYellow = 3 };

// The mark of a hue, centred at c, reaching about s from its centre.
inline Shape ColourMark(int hue, V c, float s) {
  switch (hue) {
    case kHueRed: return Circle(c, s * 0.44f);
    case kHueGreen:
      return Union(RRect(c, s * 0.8f, s * 0.17f, s * 0.05f), RRect(c, s * 0.17f, s * 0.8f, s * 0.05f));
    case kHueBlue: {
      std::vector<Shape> legs;
      V prev{};
      for (int i = 0; i <= 24; ++i) {
        const float t = float(i) / 24.0f;
        V p{c.x + (t - 0.5f) * 1.5f * s, c.y - std::sin(t * 2.0f * 3.14159265f) * 0.34f * s};
        if (i) legs.push_back(Capsule(prev, p, s * 0.17f));
        prev = p;
      }
      return Union(legs);
    }
    default: return Outline(Circle(c, s * 0.58f), s * 0.22f);
  }
}

// A mark in a thin rim of the other tone: light on the darker colours (red, blue; a red
// looks darker still to a protanope), dark on the lighter ones (green, yellow), so that it
// keeps its contrast whatever the colour, the room's light and the eye.
inline void DrawColourMark(Canvas& cv, int hue, V c, float s) {
  const Shape m = ColourMark(hue, c, s);
  const bool dark = hue == kHueGreen || hue == kHueYellow;
  const Col ink = Hex("#1b2030"), paper = Hex("#fbf6e8");
  cv.Fill(Offset(m, s * 0.07f), Alpha(dark ? paper : ink, 0.55f));
  cv.Fill(m, dark ? ink : paper);
}

// A coloured face with its mark over most of it: a colour key's cap, a lamp, a cube's side.
inline void ColourMarkFace(Canvas& cv, Col face, int hue) {
  const float w = float(cv.w()), h = float(cv.h());
  cv.Fill(Rect(0, 0, w, h), face);
  DrawColourMark(cv, hue, {w / 2, h / 2}, std::min(w, h) * 0.36f);
}

}  // namespace gi
