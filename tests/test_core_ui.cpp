// The interface tree: anchors and pivots, scaling with the screen, draw order and hit
// testing across canvases, buttons and the text field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/scene_loader.h"
#include "platform/ui.h"

using namespace lr;

namespace {

struct UiFixture : ::testing::Test {
  // Declared before the engine so that it is destroyed after it: the engine is handed only a raw
  // pointer to this backend.
  std::unique_ptr<Backend> backend = MakeHeadlessBackend();
  std::unique_ptr<Engine> engine;

  void Make(vec2 screen = {750, 1334}) {
    EngineConfig c;
    c.assetsDir = LOCKROOM_TEST_ASSETS;
    c.screen = screen;
    engine = std::make_unique<Engine>(c, backend.get());
  }
  void SetUp() override { Make(); }
  Scene& scene() { return engine->scene; }
  // Loads interface objects from scene text; fails the test on any load error.
  void Load(const std::string& objects) {
    LoadErrors errs;
    LoadSceneText(scene(), "{\"objects\": [" + objects + "]}", "ui_test.json", errs);
    ResolveReferences(scene(), errs);
    ASSERT_TRUE(errs.ok()) << errs.Joined();
  }
  GameObject* Obj(const std::string& path) {
    GameObject* g = scene().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  vec4 Rect(const std::string& path) {
    UiLayout::Compute(scene(), engine->screen());
    return Obj(path)->rect->computed;
  }
  PixelRect Px(const std::string& path) {
    UiLayout::Compute(scene(), engine->screen());
    return UiLayout::ToPixels(Obj(path), engine->screen());
  }
  GameObject* HitAt(float x, float y) {
    UiLayout::Compute(scene(), engine->screen());
    return UiLayout::HitTest(scene(), engine->screen(), x, y);
  }
};

// The children text is pasted in unescaped, so it must be valid JSON objects joined by commas.
// With the default mode and a 750x1334 screen the scale factor is 1, which makes canvas units
// equal pixels.
std::string CanvasJson(const std::string& name, const std::string& children, int sortOrder = 0, float match = 0,
                       int scaleMode = 1) {
  return "{\"name\": \"" + name + "\", \"rect\": {\"stretch\": true}, \"behaviours\": [{\"type\": \"Canvas\", " +
         "\"referenceResolution\": [750, 1334], \"matchWidthOrHeight\": " + std::to_string(match) +
         ", \"scaleMode\": " + std::to_string(scaleMode) + ", \"sortOrder\": " + std::to_string(sortOrder) +
         "}], \"children\": [" + children + "]}";
}

void ExpectRect(vec4 got, vec4 want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << "component " << i;
}

}  // namespace

// The rect comes from anchor point plus position, minus pivot times size. In the second case the
// anchor is (0, 1334), the pivot lands on (10, 1314), and a top-left pivot puts the bottom edge at
// 1314 - 50 = 1264. Where the anchors differ, size is added to the span between them: 750 - 20 =
// 730 wide.
TEST_F(UiFixture, AnchorsPivotsPositionsAndSizes) {
  struct Case {
    const char* rect;
    vec4 want;  // x, y (bottom-left, canvas units, y up), w, h
  } cases[] = {
      {R"({"size": [100, 50]})", {325, 642, 100, 50}},
      {R"({"anchor": [0, 1], "pivot": [0, 1], "pos": [10, -20], "size": [100, 50]})", {10, 1264, 100, 50}},
      {R"({"anchor": [1, 0], "pivot": [1, 0], "pos": [-10, 10], "size": [100, 50]})", {640, 10, 100, 50}},
      {R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -40]})", {10, 20, 730, 1294}},
      {R"({"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 120]})", {0, 1214, 750, 120}},
      {R"({"stretch": true})", {0, 0, 750, 1334}},
      // Anchored position moves the pivot from the anchor point.
      {R"({"anchor": [0.5, 0], "pivot": [0.5, 0], "pos": [0, 200], "size": [420, 110]})", {165, 200, 420, 110}},
      // A stretched axis with an offset pivot: the rect grows away from the pivot.
      {R"({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0, 0.5], "pos": [30, 0], "size": [-60, 80]})",
       {30, 627, 690, 80}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.rect);
    // A new scene per case, so that "C/E" can only find the element of this case.
    Make();
    Load(CanvasJson("C", std::string("{\"name\": \"E\", \"rect\": ") + c.rect + "}"));
    ExpectRect(Rect("C/E"), c.want);
  }
}

TEST_F(UiFixture, ChildrenLayOutInsideTheirParentAndScaleAroundThePivot) {
  Load(CanvasJson("C", R"({"name": "Panel", "rect": {"size": [200, 100]}, "children": [
      {"name": "Corner", "rect": {"anchor": [0, 0], "pivot": [0, 0], "pos": [5, 5], "size": [10, 10]}},
      {"name": "Fill", "rect": {"stretch": true}}]})"));
  // The panel is centred at (275, 617), and the corner's offset of 5 counts from there, not from
  // the canvas.
  ExpectRect(Rect("C/Panel/Corner"), {280, 622, 10, 10});
  ExpectRect(Rect("C/Panel/Fill"), {275, 617, 200, 100});
  // Scaling keeps the pivot at (375, 667) fixed: 400 wide starts at 375 - 200 = 175, and 50 high
  // starts at 667 - 25 = 642. The stretched child takes on the same scaled rect.
  Obj("C/Panel")->localScale = {2, 0.5f, 1};
  ExpectRect(Rect("C/Panel"), {175, 642, 400, 50});
  ExpectRect(Rect("C/Panel/Fill"), {175, 642, 400, 50});
}

TEST_F(UiFixture, PixelsAreYDownFromTheTopLeft) {
  Load(CanvasJson("C", R"({"name": "Header", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 120]}},
                          {"name": "Footer", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 100]}})"));
  PixelRect h = Px("C/Header"), f = Px("C/Footer");
  EXPECT_FLOAT_EQ(h.y, 0);
  EXPECT_FLOAT_EQ(h.h, 120);
  // The footer's top edge is 100 units above the bottom, so it flips to 1334 - 100 = 1234.
  EXPECT_FLOAT_EQ(f.y, 1234);
  EXPECT_TRUE(h.Contains(10, 5));
  EXPECT_FALSE(h.Contains(10, 120)) << "the far edge is outside";
}

TEST_F(UiFixture, ScaleWithScreenSize) {
  struct Case {
    vec2 screen;
    float match;
    int mode;
    float factor;
  } cases[] = {
      {{750, 1334}, 0, 1, 1},
      {{375, 667}, 0, 1, 0.5f},
      {{1536, 2048}, 0, 1, 2.048f},                               // a tablet: match the width
      {{1536, 2048}, 1, 1, 2048.0f / 1334},                       // match the height
      {{1536, 2048}, 0.5f, 1, std::sqrt(2.048f * 2048 / 1334)},   // geometric mean
      {{1536, 2048}, 0, 0, 1},                                    // constant pixel size
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    Make(c.screen);
    Load(CanvasJson("C", R"({"name": "Btn", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "pos": [0, 200], "size": [100, 50]}})",
                    0, c.match, c.mode));
    // Width gives 1536 / 750 = 2.048 and height 2048 / 1334 = about 1.535. A match of 0.5 blends
    // them geometrically to about 1.773, not to their plain average.
    EXPECT_NEAR(Obj("C")->Get<Canvas>()->ScaleFactor(c.screen), c.factor, 1e-4f);
    PixelRect p = Px("C/Btn");
    EXPECT_NEAR(p.w, 100 * c.factor, 1e-2f);
    EXPECT_NEAR(p.h, 50 * c.factor, 1e-2f);
    EXPECT_NEAR(p.x + p.w / 2, c.screen.x / 2, 1e-2f) << "centred on any width";
    // At half scale on a 667 pixel high screen, the button's lower edge is at 667 - 100 = 567.
    EXPECT_NEAR(p.y + p.h, c.screen.y - 200 * c.factor, 1e-2f) << "200 units above the bottom edge";
  }
}

TEST_F(UiFixture, HitTestFollowsSortOrderThenSceneOrder) {
  // Canvas "Low" comes later in scene order but sorts below "High".
  Load(CanvasJson("High", R"({"name": "Small", "rect": {"size": [100, 100]}, "behaviours": [{"type": "Image"}]})", 5) +
       "," +
       CanvasJson("Low", R"({"name": "Full", "rect": {"stretch": true}, "behaviours": [{"type": "Image"}]},
                            {"name": "OnTop", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [50, 50]}, "behaviours": [{"type": "Image"}]})",
                  0));
  // Both Small and Full cover the centre; the canvas with sort order 5 wins over the one with 0,
  // although it was loaded first.
  EXPECT_EQ(HitAt(375, 667), Obj("High/Small"));
  EXPECT_EQ(HitAt(10, 10), Obj("Low/Full"));
  // Pixel y runs down, so 1330 is 4 units above the bottom edge and inside the 50x50 corner image.
  EXPECT_EQ(HitAt(10, 1330), Obj("Low/OnTop")) << "a later sibling is above an earlier one";
  // The same order is the draw order: High's image is drawn last.
  FrameDraw fd;
  engine->BuildFrame(fd);
  // Entries run from back to front, the reverse of the priority used for hits.
  ASSERT_EQ(fd.ui.size(), 3u);
  EXPECT_FLOAT_EQ(fd.ui[0].w, 750);  // Low/Full
  EXPECT_FLOAT_EQ(fd.ui[1].w, 50);   // Low/OnTop
  EXPECT_FLOAT_EQ(fd.ui[2].w, 100);  // High/Small

  Obj("Low")->Get<Canvas>()->sortOrder = 9;
  EXPECT_EQ(HitAt(375, 667), Obj("Low/Full"));
  // Equal sort order: the later canvas in scene order is on top.
  Obj("Low")->Get<Canvas>()->sortOrder = 5;
  EXPECT_EQ(HitAt(375, 667), Obj("Low/Full"));
  // Switching off the canvas object removes its whole subtree from hit testing, so the top-left
  // corner has no target left.
  Obj("Low")->SetActive(false);
  EXPECT_EQ(HitAt(375, 667), Obj("High/Small"));
  EXPECT_EQ(HitAt(10, 10), nullptr);
}

TEST_F(UiFixture, WhatCountsAsATarget) {
  Load(CanvasJson("C", R"({"name": "Img", "rect": {"stretch": true}, "behaviours": [{"type": "Image", "color": "#00000000"}]},
                          {"name": "Label", "rect": {"stretch": true}, "behaviours": [{"type": "Text", "text": "hi"}]})"));
  EXPECT_EQ(HitAt(100, 100), Obj("C/Img")) << "a transparent image still takes taps; a plain text does not";
  // Text ignores taps until this flag is set. The label then wins because it is the later sibling
  // over the same area.
  Obj("C/Label")->Get<Text>()->raycastTarget = true;
  EXPECT_EQ(HitAt(100, 100), Obj("C/Label"));
  Obj("C/Label")->SetActive(false);
  Obj("C/Img")->Get<Image>()->raycastTarget = false;
  EXPECT_EQ(HitAt(100, 100), nullptr);
  Obj("C/Img")->Get<Image>()->raycastTarget = true;
  // The raycast flag is back on at this point, so the miss comes from the enabled flag alone.
  Obj("C/Img")->Get<Image>()->enabled = false;
  EXPECT_EQ(HitAt(100, 100), nullptr) << "a disabled image is not a target";
}

TEST_F(UiFixture, ButtonsTheirChildrenAndTheInteractableFlag) {
  Load(CanvasJson("C", R"({"name": "Btn", "rect": {"size": [200, 100]}, "behaviours": [{"type": "Image"}, {"type": "Button"}],
                           "children": [{"name": "Icon", "rect": {"size": [40, 40]}, "behaviours": [{"type": "Image"}]}]})"));
  int clicks = 0;
  Obj("C/Btn")->Get<Button>()->AddListener([&] { ++clicks; });
  // The icon covers x 355 to 395, but the tap is reported for the ancestor that holds the Button.
  TapResult r = engine->Tap(375, 667);  // on the icon
  EXPECT_EQ(r.hit, Obj("C/Btn")) << "a picture inside a button clicks the button";
  EXPECT_TRUE(r.ui);
  EXPECT_EQ(clicks, 1);
  // Inside the button, which spans x 275 to 475 and y 617 to 717, and left of the icon.
  engine->Tap(300, 640);  // on the button, off the icon
  EXPECT_EQ(clicks, 2);
  Obj("C/Btn")->Get<Button>()->interactable = false;
  r = engine->Tap(300, 640);
  EXPECT_EQ(r.hit, Obj("C/Btn")) << "a disabled button still swallows the tap";
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, ImageOpacityOnThe255Scale) {
  Image im;
  im.SetAlpha255(128);
  EXPECT_FLOAT_EQ(im.color.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(im.Alpha255(), 128);
  im.SetAlpha255(0);
  EXPECT_FLOAT_EQ(im.color.a, 0);
}

TEST_F(UiFixture, DrawListCarriesPicturesTextsAndOutlines) {
  // 375 / 750 gives a factor of 0.5, which halves every length checked below: width 200 to 100,
  // corner radius 10 to 5, font 30 to 15 and outline 4 to 2.
  Make({375, 667});  // half scale
  Load(CanvasJson("C", R"({"name": "Card", "rect": {"size": [200, 100]},
       "behaviours": [{"type": "Image", "sprite": "02_UI/Card", "color": "#ff000080", "cornerRadius": 10},
                      {"type": "Text", "text": "日本語 text", "fontSize": 30, "face": 0},
                      {"type": "Outline", "width": 4}]},
      {"name": "Hidden", "active": false, "rect": {"size": [10, 10]}, "behaviours": [{"type": "Image"}]},
      {"name": "Clear", "rect": {"size": [10, 10]}, "behaviours": [{"type": "Image", "color": "#ffffff00"}]})"));
  FrameDraw fd;
  engine->BuildFrame(fd);
  // All three entries come from the one Card object, in the order its behaviours are listed.
  ASSERT_EQ(fd.ui.size(), 3u) << "hidden and fully transparent images draw nothing";
  EXPECT_EQ(fd.ui[0].kind, DrawUI::Rect);
  EXPECT_EQ(fd.ui[0].sprite, "02_UI/Card");
  EXPECT_NEAR(fd.ui[0].color.a, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(fd.ui[0].w, 100);
  EXPECT_FLOAT_EQ(fd.ui[0].cornerRadius, 5);
  EXPECT_EQ(fd.ui[1].kind, DrawUI::Text);
  EXPECT_EQ(fd.ui[1].text, "日本語 text");
  EXPECT_FLOAT_EQ(fd.ui[1].fontPx, 15);
  EXPECT_EQ(fd.ui[2].kind, DrawUI::Outline);
  EXPECT_FLOAT_EQ(fd.ui[2].lineWidth, 2);
}

// ---- Text field ------------------------------------------------------------------

namespace {
// Adds a multi-line field limited to 8 characters, and records the text of each finished edit in
// order. The field pointer belongs to the engine built in SetUp, so a test using it must not call
// Make again.
struct FieldFixture : UiFixture {
  InputField* field = nullptr;
  std::vector<std::string> ended;
  void SetUp() override {
    // Must run first, since it creates the engine that Load fills.
    UiFixture::SetUp();
    Load(CanvasJson("C", R"({"name": "Panel", "rect": {"stretch": true}, "children": [
        {"name": "Memo", "rect": {"size": [400, 200]},
         "behaviours": [{"type": "Image"}, {"type": "Text"}, {"type": "InputField", "characterLimit": 8}]}]},
        {"name": "Elsewhere", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [50, 50]}, "behaviours": [{"type": "Image"}]})"));
    field = Obj("C/Panel/Memo")->Get<InputField>();
    field->onEndEdit.push_back([this](const std::string& t) { ended.push_back(t); });
  }
  void TapField() { engine->Tap(375, 667); }
  // Hits the Elsewhere image in the bottom-left corner, 9 units above the lower edge, so focus is
  // lost to another interface element.
  void TapElsewhere() { engine->Tap(10, 1325); }
};
}  // namespace

TEST_F(FieldFixture, EndEditFiresOnlyForThePlayersEditing) {
  // These 11 characters exceed the limit of 8 and are still kept whole: the limit applies to
  // typing, not to text set by code.
  field->SetTextWithoutNotify("set by code");
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(field->text, "set by code");
  field->TypeText("typed while not focused");
  EXPECT_EQ(field->text, "set by code") << "keys reach only a focused field";

  TapField();
  EXPECT_TRUE(field->focused());
  EXPECT_EQ(engine->focusedInput, field);
  // Clearing by code keeps the focus, and makes room under the limit for the keys that follow.
  field->SetTextWithoutNotify("");
  engine->TypeText("ab");
  engine->Key(Keys::Enter);
  engine->TypeText("c");
  EXPECT_EQ(field->text, "ab\nc");
  EXPECT_TRUE(ended.empty()) << "Enter is a new line in a multi-line field";
  TapElsewhere();
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(engine->focusedInput, nullptr);
  EXPECT_EQ(ended, std::vector<std::string>({"ab\nc"}));
  TapElsewhere();
  EXPECT_EQ(ended.size(), 1u) << "once per edit";
}

TEST_F(FieldFixture, WaysAnEditEnds) {
  // Escape.
  TapField();
  engine->TypeText("x");
  engine->Key(Keys::Escape);
  // A tap in the room (no interface there).
  TapField();
  engine->TypeText("y");
  // Outside both images. The stretched canvas and panel cover this point too, but carry no graphic
  // that could take the tap.
  engine->Tap(700, 100);
  // Hiding the panel while typing: the edit ends, the typed text is reported and keys stop.
  TapField();
  engine->TypeText("z");
  // The field itself stays active; hiding an ancestor is enough to end the edit, at once and
  // without a further engine call.
  Obj("C/Panel")->SetActive(false);
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(engine->focusedInput, nullptr);
  engine->TypeText("lost");
  // Focusing again keeps the old text and typing appends to it, so each report holds the earlier
  // letters as well.
  EXPECT_EQ(ended, std::vector<std::string>({"x", "xy", "xyz"}));
  EXPECT_EQ(field->text, "xyz");
}

TEST_F(FieldFixture, BackspaceLimitAndSingleLine) {
  TapField();
  engine->TypeText("日本語ab");
  // Five characters are present; three key presses remove b, a and the last kanji, whose UTF-8
  // form takes three bytes.
  engine->Key(Keys::Backspace);
  engine->Key(Keys::Backspace);
  engine->Key(Keys::Backspace);
  EXPECT_EQ(field->text, "日本") << "backspace removes whole characters";
  engine->TypeText("一二三四五六七八九");
  // Two characters are left, so six of the nine typed ones fit and the rest are dropped.
  EXPECT_EQ(field->text, "日本一二三四五六") << "the limit counts characters, not bytes";
  // Ends this edit first, so the new settings apply to a fresh one. It also adds an entry to the
  // ended list, which is why the last check reads only the back.
  engine->Key(Keys::Escape);

  field->SetTextWithoutNotify("");
  field->multiLine = false;
  field->characterLimit = 0;
  TapField();
  engine->TypeText("one\r\nline");
  // Both the carriage return and the line feed are dropped, without ending the edit. A limit of 0
  // does not block typing.
  EXPECT_EQ(field->text, "oneline");
  engine->Key(Keys::Enter);
  EXPECT_FALSE(field->focused()) << "Enter finishes a single-line field";
  EXPECT_EQ(ended.back(), "oneline");
}

TEST_F(FieldFixture, ANotInteractableFieldTakesNoFocus) {
  field->interactable = false;
  TapField();
  EXPECT_FALSE(field->focused());
  engine->TypeText("x");
  EXPECT_EQ(field->text, "");
  // No edit ever began, so there is no end to report.
  EXPECT_TRUE(ended.empty());
}

// The busy indicator's light runs round the ring: the dot under it is full, the ones it
// left fade toward `dim`, and within one turn every dot is lit once.
TEST(Spinner, LightRunsRoundTheRing) {
  const int n = 8;
  const float rate = 10, dim = 0.25f;
  EXPECT_FLOAT_EQ(Spinner::Share(3, n, 0.3, rate, dim), 1.0f) << "3 steps on: dot 3 is lit";
  EXPECT_LT(Spinner::Share(2, n, 0.3, rate, dim), 1.0f);
  EXPECT_GT(Spinner::Share(2, n, 0.3, rate, dim), Spinner::Share(1, n, 0.3, rate, dim)) << "the trail fades";
  for (int k = 0; k < n; ++k) {
    float lo = 1, hi = 0;
    for (int step = 0; step < 80; ++step) {
      float s = Spinner::Share(k, n, step / 100.0, rate, dim);
      lo = std::min(lo, s), hi = std::max(hi, s);
    }
    EXPECT_GE(lo, dim) << k;
    EXPECT_GT(hi, 0.95f) << k;
  }
  EXPECT_FLOAT_EQ(Spinner::Share(0, 0, 1.0, rate, dim), 1.0f) << "no dots: nothing to do";
}
