// Sector 1's two single taps: the star window, which shows four shooting stars one after
// another (their directions are the star buttons' code), and the card reader at door 1,
// which takes the joined card, opens the door and walks the player into the corridor.
#include "puzzles/Sector1.h"

#include "navigation/CameraManager.h"
#include "puzzles/Door_Tap.h"

using namespace puzzle;

namespace {

// One flight: star i is switched on and sent to its target; the one before it is switched
// off first, so each vanishes mid-flight as the next appears.
Op Fly(int i) {
  return Call([i](PuzzleCore& c) {
    const auto& stars = c.Objects("Stars");
    if (i > 0 && size_t(i - 1) < stars.size() && stars[size_t(i - 1)]) stars[size_t(i - 1)]->SetActive(false);
    if (size_t(i) >= stars.size() || !stars[size_t(i)]) return;
    lr::E().tweens.MoveTo(stars[size_t(i)], sector1::kStarTarget[i], sector1::kStarFlight[i]);
    stars[size_t(i)]->SetActive(true);
  });
}

// The last star off, every star back at its start so the next tap replays the show.
Op Land() {
  return Call([](PuzzleCore& c) {
    const auto& stars = c.Objects("Stars");
    for (size_t i = 0; i < stars.size() && i < 4; ++i) {
      if (!stars[i]) continue;
      if (i == 3) stars[i]->SetActive(false);
      stars[i]->SetWorldPosition(sector1::kStarStart[i]);
    }
  });
}

const PuzzleRow kWinStar = [] {
  PuzzleRow r;
  r.name = "WinStar";
  r.clearFlag = "isClearWindowStar";
  r.step = 0;  // seeing the stars is not a solved puzzle
  r.fields = {Objs("Stars")};
  r.success = {BlockerUp(), SetFlag(), SaveRecord(), First()};
  r.steps = {{"Aft1", 1.0f, {Fly(0)}},
             {"Aft2", 1.8f, {Fly(1)}},
             {"Aft3", 1.8f, {Fly(2)}},
             {"Aft4", 1.2f, {Fly(3)}},
             {"Aft9", 2.6f, {Land(), BlockerDown()}}};
  return r;
}();

const ItemUseRow kCard = [] {
  ItemUseRow r;
  r.name = "Card";
  r.item = "Card";
  r.clearFlag = "isClearDoor1";
  r.step = 12;
  r.fields = {Obj("Act0"), Obj("Move"), Obj("Before"), Obj("After"), Obj("MoveL"), Obj("MoveR"), RefTo("UI", "UIManager")};
  r.success = {BlockerUp(), On("Act0"), First(), SetFlag(), SaveRecord(), LogStep()};
  // No card in the reader and door 1 shut; solved, only its lamp shows it (the door
  // closed again behind the player).
  r.resetLook = {Off("Act0"), Off("Move"), Place("Move", sector1::kCardStart), Call([](PuzzleCore& c) {
                   const auto& door1 = Door_Tap::Table().at(0);
                   if (auto* l = c.Object("MoveL")) l->SetWorldPosition(door1.DefL);
                   if (auto* r = c.Object("MoveR")) r->SetWorldPosition(door1.DefR);
                 })};
  r.steps = {{"Aft1", 1.0f, {Off("Act0"), On("Move")}},
             {"Aft2", 0.6f, {Sound("Slide1"), MoveTo("Move", sector1::kCardSwiped, 0.4f)}},
             {"Aft3", 1.8f, {View("Sector1Door"), Off("Move"), Place("Move", sector1::kCardStart)}},
             {"Aft4", 1.5f, {Sound("Pi6"), On("After"), Off("Before")}},
             {"Aft5", 1.0f,
              {Sound("SlideDoor4"), MoveTo("MoveL", {144.647f, 0, -35.915f}, 1.5f),
               MoveTo("MoveR", {146.486f, 0, -35.915f}, 1.5f)}},
             // Door 1 closes again behind the player; later passages use the door itself.
             {"Aft6", 2.8f,
              {View("Rouka12"), Place("MoveL", {145.5556f, 0, -35.915f}), Place("MoveR", {145.5596f, 0, -35.915f})}},
             {"Aft7", 1.5f, {BlockerDown(), MidStory()}}};
  return r;
}();

}  // namespace

const ItemUseRow& sector1::CardRow() { return kCard; }
const PuzzleRow& sector1::WinStarRow() { return kWinStar; }

// The star window: always takes the player to the view through it; the show plays while
// the star buttons are still locked (and never in the bonus stage).
class WinStar : public EventTap<TapCollider> {
  LR_BEHAVIOUR(WinStar)
 public:
  WinStar() : EventTap<TapCollider>(kWinStar) {}
  void OnTap() override {
    TapCollider::OnTap();
    if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("WindowStar");
    if (IsOmake() || FlagOn("isClearWindowStarBtn")) return;
    Success();
  }
};
LR_REGISTER(WinStar);
LR_PUZZLE_ROW(WinStar, kWinStar);

LR_ITEM_USE_TAP(Card_Tap, kCard);
