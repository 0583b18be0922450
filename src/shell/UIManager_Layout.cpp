// Screen-shape layout of the shell's panels: run at start-up, before the buttons are bound,
// and again whenever the screen changes shape (the page's size or a turn).
#include "shell/UIManager_Layout.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "platform/ui.h"
#include "shell/UIManager.h"

namespace shell_layout {

// Any value outside the five columns gives "?", so the result is never null and can be printed
// directly.
const char* ColumnName(Column c) {
  switch (c) {
    case kCompact: return "compact";
    case kPhone: return "phone";
    case kTall: return "tall";
    case kTablet: return "tablet";
    case kAndroid: return "android";
    default: return "?";
  }
}

// The tests run in order and the first match wins. On other platforms than Android, 750x1334 is
// compact, 1080x1920 (ratio 1.78) is phone, 1170x2532 (ratio 2.16) is tall and 1536x2048 (ratio
// 1.33) is tablet.
Column ChooseColumn(int w, int h, lr::Platform platform) {
  // This comes first, so an Android screen gets its own column whatever its width or shape.
  if (platform == lr::Platform::Android) return kAndroid;
  // Besides picking the narrow screens, this keeps a zero width away from the division below.
  if (w <= 750) return kCompact;
  const double ratio = double(h) / double(w);
  // Both limits are exclusive: 1000x2000 has a ratio of exactly 2.0 and falls through to the width
  // test, which makes it tall.
  if (ratio > 1.6 && ratio < 2.0) return kPhone;
  return w <= 1350 ? kTall : kTablet;
}

Area GameArea(int w, int h, lr::Platform platform) {
  if (w <= 0 || h <= 0) return {0, 0, w, h};
  // The squattest height:width each column's values keep every button on the screen.
  struct Ratio {
    long long h, w;
  };
  static constexpr Ratio kSquattest[kColumnCount] = {{5, 3}, {7, 4}, {8, 5}, {4, 3}, {5, 3}};
  const Ratio r = kSquattest[ChooseColumn(w, h, platform)];
  if (r.w * h >= r.h * w) return {0, 0, w, h};
  const int cw = std::max(1, int(static_cast<long long>(h) * 750 / 1334));
  return {(w - cw) / 2, 0, cw, h};
}

// Turns a table cell into the numbers to write. The rule affects y alone; x is passed through in
// every case.
lr::vec2 CellValue(const Cell& c, int screenH, float safeAreaHeight) {
  // No safe area, or one that cannot be (nothing visible, taller than the screen): the whole screen.
  const float safe = safeAreaHeight <= 0 || safeAreaHeight > float(screenH) ? float(screenH) : safeAreaHeight;
  switch (c.rule) {
    case YRule::Fixed: return {c.x, c.y};
    // Shifts y down by the height the safe area lacks. With a screen of 2400, a safe area of 2300
    // and y -185, the result is 2300 - 2400 - 185 = -285; without a usable safe area it stays
    // -185.
    case YRule::SafeAreaMinusScreen: return {c.x, safe - float(screenH) + c.y};
    // Here y is an offset added to the screen height, so the Android menu panel's 0 means exactly
    // the screen height.
    case YRule::ScreenHeight: return {c.x, float(screenH) + c.y};
    // Here y is a factor, not a distance. The halving is done in integers, so an odd pixel is
    // dropped first: a height of 2401 gives 1200, and a factor of 0.4 then gives 480.
    case YRule::HalfScreenTimes: return {c.x, float(double(screenH / 2) * double(c.y))};
  }
  // Reached when the rule matches none of the cases; the cell is then treated as fixed.
  return {c.x, c.y};
}

namespace {
constexpr Prop Pos = Prop::Position;
constexpr Prop Size = Prop::Size;
using Y = YRule;
// An empty cell means nothing is written, which differs from V(0, 0), which does write zeros.
constexpr std::optional<Cell> Keep{};
constexpr std::optional<Cell> V(float x, float y, YRule rule = YRule::Fixed) { return Cell{x, y, rule}; }
}  // namespace

const std::vector<Row>& Rows() {
  // Columns: compact (w <= 750), phone (1.6 < h/w < 2), tall (other, w <= 1350),
  // tablet (other, w > 1350), android.  Keep keeps the scene's value.
  static const std::vector<Row> rows = {
      {"GameHeader", &UIManager::GameHeader, Pos, {V(0, -185), V(0, -182), V(0, -295), V(0, -135), V(0, -185, Y::SafeAreaMinusScreen)}},
      {"GameFooter", &UIManager::GameFooter, Pos, {V(0, 250), V(0, 240), V(0, 300), V(0, 175), V(0, 250)}},
      {"MenuPanel", &UIManager::MenuPanel, Size, {V(0, -200), V(0, -200), Keep, V(0, 920), V(0, 0, Y::ScreenHeight)}},
      {"HintPanel", &UIManager::HintPanel, Size, {V(0, -200), V(0, -200), Keep, V(0, -140), V(0, -200)}},
      {"EditPanel", &UIManager::EditPanel, Size, {V(0, -200), V(0, -200), Keep, V(0, -140), V(0, -200)}},
      {"ItemPanel", &UIManager::ItemPanel, Size, {V(0, 940), V(0, 650), Keep, V(0, 680), V(0, 940)}},
      {"Title", &UIManager::Title, Pos, {V(0, 440), V(0, 440), Keep, V(0, 210), Keep}},
      {"BtnTitle_Start", &UIManager::BtnTitle_Start, Pos, {V(0, -260), V(0, -290), Keep, V(0, -200), Keep}},
      {"BtnTitle_Continue", &UIManager::BtnTitle_Continue, Pos, {V(0, -430), V(0, -450), Keep, V(0, -340), Keep}},
      {"BtnTitle_Omake", &UIManager::BtnTitle_Omake, Pos, {V(0, -600), V(0, -630), Keep, V(0, -480), Keep}},
      {"Title2", &UIManager::Title2, Pos, {V(0, 440), V(0, 440), Keep, V(0, 210), Keep}},
      {"YesNo", &UIManager::YesNo, Pos, {V(0, -350), V(0, -350), Keep, V(0, -210), Keep}},
      {"BtnMenu_Hint", &UIManager::BtnMenu_Hint, Pos, {V(-140, 350), V(-140, 350), Keep, V(-140, 240), Keep}},
      {"BtnMenu_Edit", &UIManager::BtnMenu_Edit, Pos, {V(140, 350), V(140, 350), Keep, V(140, 240), Keep}},
      {"BtnMenu_Title", &UIManager::BtnMenu_Title, Pos, {V(-140, 50), V(-140, 50), Keep, V(-140, 30), Keep}},
      {"BtnMenu_Other", &UIManager::BtnMenu_Other, Pos, {V(140, 50), V(140, 50), Keep, V(140, 30), Keep}},
      {"BtnMenu_X", &UIManager::BtnMenu_X, Pos, {V(-140, -255), V(-140, -255), Keep, V(-140, -200), Keep}},
      {"BtnMenu_LINE", &UIManager::BtnMenu_LINE, Pos, {V(140, -255), V(140, -255), Keep, V(140, -200), Keep}},
      {"BtnMenu_Back", &UIManager::BtnMenu_Back, Pos, {V(0, -530), V(0, -535), Keep, V(0, -405), Keep}},
      {"ImgEdit_BGM", &UIManager::ImgEdit_BGM, Pos, {V(0, 90), V(0, 90), Keep, V(0, 90), Keep}},
      {"BtnEdit_BGM", &UIManager::BtnEdit_BGM, Pos, {V(0, -8), V(0, -8), Keep, V(0, 30), Keep}},
      {"ImgEdit_SE", &UIManager::ImgEdit_SE, Pos, {V(0, -110), V(0, -110), Keep, V(0, -60), Keep}},
      {"BtnEdit_SE", &UIManager::BtnEdit_SE, Pos, {V(0, -208), V(0, -208), Keep, V(0, -120), Keep}},
      {"ImgEdit_Camera", &UIManager::ImgEdit_Camera, Pos, {V(0, -300), V(0, -300), Keep, V(0, -210), Keep}},
      {"BtnEdit_Camera", &UIManager::BtnEdit_Camera, Pos, {V(0, -398), V(0, -398), Keep, V(0, -270), Keep}},
      {"BtnEdit_Back", &UIManager::BtnEdit_Back, Pos, {V(0, -530), V(0, -535), Keep, V(0, -405), Keep}},
      {"BtnMenu_Story", &UIManager::BtnMenu_Story, Pos, {V(0, -436), V(0, -440), Keep, V(0, -318), Keep}},
      {"BtnClear_OtherApp", &UIManager::BtnClear_OtherApp, Pos, {V(0, -360), V(0, -350), Keep, V(0, -230), Keep}},
      {"BtnClear_Omake", &UIManager::BtnClear_Omake, Pos, {V(0, -510), V(0, -500), Keep, V(0, -360), Keep}},
      {"BtnClear_OtherApp2", &UIManager::BtnClear_OtherApp2, Pos, {V(-205, -315), V(-205, -300), Keep, V(-155, -185), Keep}},
      {"ImgClear_Txt", &UIManager::ImgClear_Txt, Pos, {V(160, -260), V(160, -245), Keep, V(150, -140), Keep}},
      {"BtnClear_X", &UIManager::BtnClear_X, Pos, {V(55, -360), V(55, -355), Keep, V(70, -230), Keep}},
      {"BtnClear_LINE", &UIManager::BtnClear_LINE, Pos, {V(240, -360), V(240, -355), Keep, V(225, -230), Keep}},
      {"BtnClear_Title", &UIManager::BtnClear_Title, Pos, {V(0, -510), V(0, -500), Keep, V(0, -360), Keep}},
      {"LightIcon", &UIManager::LightIcon, Pos, {V(-75, 380), V(-75, 385), V(-75, 430), V(-75, 270), V(-75, 0.4f, Y::HalfScreenTimes)}},
      {"BtnStory_Close", &UIManager::BtnStory_Close, Pos, {V(0, -530), V(0, -535), Keep, V(0, -405), Keep}},
      {"BtnTitle_Start", &UIManager::BtnTitle_Start, Size, {Keep, Keep, Keep, V(120, 25), Keep}},
      {"BtnTitle_Continue", &UIManager::BtnTitle_Continue, Size, {Keep, Keep, Keep, V(120, 25), Keep}},
      {"BtnTitle_Omake", &UIManager::BtnTitle_Omake, Size, {Keep, Keep, Keep, V(120, 25), Keep}},
      {"BtnFooter_Left", &UIManager::BtnFooter_Left, Size, {Keep, Keep, Keep, V(100, 80), Keep}},
      {"BtnFooter_Right", &UIManager::BtnFooter_Right, Size, {Keep, Keep, Keep, V(100, 80), Keep}},
      {"BtnFooter_Back", &UIManager::BtnFooter_Back, Size, {Keep, Keep, Keep, V(70, 90), Keep}},
      {"BtnFooter_Left", &UIManager::BtnFooter_Left, Pos, {Keep, Keep, Keep, V(160, 0), Keep}},
      {"BtnFooter_Right", &UIManager::BtnFooter_Right, Pos, {Keep, Keep, Keep, V(-160, 0), Keep}},
      {"BtnMenu_Hint", &UIManager::BtnMenu_Hint, Size, {Keep, Keep, Keep, V(140, 190), Keep}},
      {"BtnMenu_Edit", &UIManager::BtnMenu_Edit, Size, {Keep, Keep, Keep, V(120, 170), Keep}},
      {"BtnMenu_Title", &UIManager::BtnMenu_Title, Size, {Keep, Keep, Keep, V(170, 180), Keep}},
      {"BtnMenu_Other", &UIManager::BtnMenu_Other, Size, {Keep, Keep, Keep, V(190, 180), Keep}},
      {"BtnMenu_X", &UIManager::BtnMenu_X, Size, {Keep, Keep, Keep, V(120, 170), Keep}},
      {"BtnMenu_LINE", &UIManager::BtnMenu_LINE, Size, {Keep, Keep, Keep, V(140, 170), Keep}},
      {"BtnMenu_Back", &UIManager::BtnMenu_Back, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"BtnHint_Back", &UIManager::BtnHint_Back, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"ImgEdit_BGM", &UIManager::ImgEdit_BGM, Size, {Keep, Keep, Keep, V(400, 100), Keep}},
      {"BtnEdit_BGM", &UIManager::BtnEdit_BGM, Size, {Keep, Keep, Keep, V(180, 80), Keep}},
      {"ImgEdit_SE", &UIManager::ImgEdit_SE, Size, {Keep, Keep, Keep, V(400, 100), Keep}},
      {"BtnEdit_SE", &UIManager::BtnEdit_SE, Size, {Keep, Keep, Keep, V(180, 80), Keep}},
      {"ImgEdit_Camera", &UIManager::ImgEdit_Camera, Size, {Keep, Keep, Keep, V(400, 100), Keep}},
      {"BtnEdit_Camera", &UIManager::BtnEdit_Camera, Size, {Keep, Keep, Keep, V(180, 80), Keep}},
      {"BtnEdit_Back", &UIManager::BtnEdit_Back, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"BtnMenu_Story", &UIManager::BtnMenu_Story, Size, {Keep, Keep, Keep, V(260, 60), Keep}},
      {"ItemImage", &UIManager::ItemImage, Size, {Keep, Keep, Keep, V(500, 500), Keep}},
      {"ImageClear", &UIManager::ImageClear, Pos, {Keep, Keep, Keep, V(0, 300), Keep}},
      {"BtnClear_OtherApp", &UIManager::BtnClear_OtherApp, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"BtnClear_Omake", &UIManager::BtnClear_Omake, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"BtnClear_OtherApp2", &UIManager::BtnClear_OtherApp2, Size, {Keep, Keep, Keep, V(200, 180), Keep}},
      {"ImgClear_Txt", &UIManager::ImgClear_Txt, Size, {Keep, Keep, Keep, V(300, 90), Keep}},
      {"BtnClear_X", &UIManager::BtnClear_X, Size, {Keep, Keep, Keep, V(90, 90), Keep}},
      {"BtnClear_LINE", &UIManager::BtnClear_LINE, Size, {Keep, Keep, Keep, V(90, 90), Keep}},
      {"BtnClear_Title", &UIManager::BtnClear_Title, Size, {Keep, Keep, Keep, V(300, 100), Keep}},
      {"TxtStory_Start", &UIManager::TxtStory_Start, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Mid1", &UIManager::TxtStory_Mid1, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Mid2", &UIManager::TxtStory_Mid2, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Mid3", &UIManager::TxtStory_Mid3, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Mid4", &UIManager::TxtStory_Mid4, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Arrow", &UIManager::TxtStory_Arrow, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"TxtStory_Omake", &UIManager::TxtStory_Omake, Size, {Keep, Keep, Keep, V(550, 550), Keep}},
      {"BtnATT", &UIManager::BtnATT, Size, {Keep, Keep, Keep, V(400, 600), Keep}},
      {"BtnMemo_InputField", &UIManager::BtnMemo_InputField, Pos, {Keep, Keep, Keep, V(0, 125), Keep}},
      {"BtnMemo_Trash", &UIManager::BtnMemo_Trash, Pos, {Keep, Keep, Keep, V(130, 375), Keep}},
      {"BtnMemo_Close2", &UIManager::BtnMemo_Close2, Pos, {Keep, Keep, Keep, V(235, 375), Keep}},
      {"BtnMemo_Close", &UIManager::BtnMemo_Close, Pos, {V(0, -520), V(0, -530), Keep, V(0, -400), Keep}},
      // The settings' heading and the language list, found by their paths: the tablet's
      // panels are 860 high, the list's back button where the other panels have theirs.
      {"EditPanel/EditHeading", nullptr, Pos, {Keep, Keep, Keep, V(0, 350), Keep}},
      {"EditPanel/EditHeading", nullptr, Size, {Keep, Keep, Keep, V(150, 162), Keep}},
      {"LangPanel", nullptr, Size, {Keep, Keep, Keep, V(0, -140), Keep}},
      {"LangPanel/LangCard", nullptr, Pos, {Keep, Keep, Keep, V(0, 65), Keep}},
      {"LangPanel/LangCard", nullptr, Size, {Keep, Keep, Keep, V(560, 690), Keep}},
      {"LangPanel/LangHeading", nullptr, Pos, {Keep, Keep, Keep, V(0, 330), Keep}},
      {"LangPanel/BtnLang_System", nullptr, Pos, {Keep, Keep, Keep, V(0, 215), Keep}},
      {"LangPanel/BtnLang_Japanese", nullptr, Pos, {Keep, Keep, Keep, V(0, 110), Keep}},
      {"LangPanel/BtnLang_English", nullptr, Pos, {Keep, Keep, Keep, V(0, 5), Keep}},
      {"LangPanel/BtnLang_Chinese", nullptr, Pos, {Keep, Keep, Keep, V(0, -100), Keep}},
      {"LangPanel/BtnLang_Korean", nullptr, Pos, {Keep, Keep, Keep, V(0, -205), Keep}},
      {"LangPanel/BtnLang_Back", nullptr, Pos, {Keep, Keep, Keep, V(0, -405), Keep}},
  };
  return rows;
}

lr::GameObject* ElementOf(const Row& row, const UIManager& ui) {
  if (row.element) return ui.*row.element;
  lr::Engine* e = lr::Engine::Current();
  if (!e || !ui.gameObject) return nullptr;
  return e->scene.Find(ui.gameObject->Path() + "/" + row.field);
}

}  // namespace shell_layout

namespace {

// The size delta that gives an element the size `want`, given its anchors and its parent.
lr::vec2 SizeDeltaFor(const lr::GameObject* g, lr::vec2 want) {
  // A missing parent, or one without a rectangle, counts as zero size; the span is then zero and
  // the wanted size is returned unchanged. The caller must pass an object that has a rectangle.
  lr::vec2 parent{0, 0};
  if (g->parent && g->parent->rect) parent = {g->parent->rect->computed.z, g->parent->rect->computed.w};
  // The anchors are fractions of the parent, so this is the size the element has before any delta.
  // In a parent 1000 wide, anchors 0 to 1 span 1000 and a wanted width of 1000 needs a delta of 0;
  // with both anchors at 0.5 the span is 0 and the delta is 1000.
  const lr::vec2 span = (g->rect->anchorMax - g->rect->anchorMin) * parent;
  return want - span;
}

}  // namespace

void UIManager::AjudstSizePosition() {
  lr::Engine* e = lr::Engine::Current();
  const lr::DeviceFacts& dev = lr::Device::Facts();
  const std::string owner = gameObject ? gameObject->Path() : "UIManager";
  std::set<std::string> reported;
  auto usable = [&](lr::GameObject* g, const char* field) {
    if (g && g->rect) return true;
    if (reported.insert(field).second)
      std::fprintf(stderr, "scene: object '%s': UIManager: field '%s' %s; it keeps the scene's layout\n", owner.c_str(),
                   field, g ? "is not an interface element" : "is not set");
    return false;
  };

  // The game and clear panels cover the whole canvas.
  if (e) lr::UiLayout::Compute(e->scene, e->screen());
  for (auto [g, field] : {std::pair{GamePanel, "GamePanel"}, std::pair{ClearPanel, "ClearPanel"}}) {
    if (!usable(g, field)) continue;
    lr::GameObject* whole = gameObject && gameObject->rect ? gameObject : nullptr;
    if (!whole)
      for (lr::GameObject* p = g->parent; p; p = p->parent)
        if (p->rect && !p->parent) whole = p;
    if (!whole) continue;
    g->rect->sizeDelta = SizeDeltaFor(g, {whole->rect->computed.z, whole->rect->computed.w});
  }

  const shell_layout::Column col = shell_layout::ChooseColumn(dev.screenW, dev.screenH, dev.platform);
  for (const shell_layout::Row& row : shell_layout::Rows()) {
    const std::optional<shell_layout::Cell>& cell = row.cells[col];
    lr::GameObject* g = shell_layout::ElementOf(row, *this);
    const int prop = row.prop == shell_layout::Prop::Position ? 0 : 1;
    const auto was = sceneLayout_.find({g, prop});
    // The scene's value: kept before the first change, given back where a column keeps it
    // (a screen that changed column must not keep the last column's value).
    if (!cell) {
      if (was != sceneLayout_.end() && g && g->rect) (prop == 0 ? g->rect->anchoredPosition : g->rect->sizeDelta) = was->second;
      continue;
    }
    if (!usable(g, row.field)) continue;
    lr::vec2& value = prop == 0 ? g->rect->anchoredPosition : g->rect->sizeDelta;
    if (was == sceneLayout_.end()) sceneLayout_.emplace(std::pair{g, prop}, value);
    value = shell_layout::CellValue(*cell, dev.screenH, dev.safeAreaHeight);
  }
}
