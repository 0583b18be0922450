// Sector 1's two single taps: the star window, which shows four shooting stars one after
// another (their directions are the star buttons' code), and the card reader at door 1,
// which takes the joined card, opens the door and walks the player into the corridor.
#include "puzzles/Sector1.h"

#include "navigation/CameraManager.h"

using namespace puzzle;

namespace {

const PuzzleRow kWinStar = [] {
  PuzzleRow r;
  r.name = "WinStar";
  r.clearFlag = "isClearWindowStar";
  r.step = 0;  // seeing the stars is not a solved puzzle
  // Star i flies from the marker "Start<i>" beside it to "Target<i>"; the one before it is
  // switched off as it appears, so each vanishes mid-flight as the next shows.
  r.fields = {Obj("Star0"), Obj("Star1"), Obj("Star2"), Obj("Star3")};
  r.success = {BlockerUp(), SetFlag(), SaveRecord(), First()};
  r.steps = {{"Aft1", 1.0f, {MoveTo("Star0", Mark{"Target0"}, 3.1f), On("Star0")}},
             {"Aft2", 1.8f, {Off("Star0"), MoveTo("Star1", Mark{"Target1"}, 2.5f), On("Star1")}},
             {"Aft3", 1.8f, {Off("Star1"), MoveTo("Star2", Mark{"Target2"}, 3.0f), On("Star2")}},
             {"Aft4", 1.2f, {Off("Star2"), MoveTo("Star3", Mark{"Target3"}, 2.5f), On("Star3")}},
             // Every star back at its start, so the next tap replays the show.
             {"Aft9", 2.6f,
              {Off("Star3"), Place("Star0", Mark{"Start0"}), Place("Star1", Mark{"Start1"}),
               Place("Star2", Mark{"Start2"}), Place("Star3", Mark{"Start3"}), BlockerDown()}}};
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
  r.resetLook = {Off("Act0"), Off("Move"), Place("Move", Mark{"SwipeStart"}), Place("MoveL", Mark{"ClosedL"}),
                 Place("MoveR", Mark{"ClosedR"})};
  r.steps = {{"Aft1", 1.0f, {Off("Act0"), On("Move")}},
             {"Aft2", 0.6f, {Sound("Slide1"), MoveTo("Move", Mark{"SwipeEnd"}, 0.4f)}},
             {"Aft3", 1.8f, {View("Sector1Door"), Off("Move"), Place("Move", Mark{"SwipeStart"})}},
             {"Aft4", 1.5f, {Sound("Pi6"), On("After"), Off("Before")}},
             {"Aft5", 1.0f,
              {Sound("SlideDoor4"), MoveTo("MoveL", Mark{"OpenL"}, 1.5f), MoveTo("MoveR", Mark{"OpenR"}, 1.5f)}},
             // Door 1 closes again behind the player; later passages use the door itself.
             {"Aft6", 2.8f,
              {View("Rouka12"), Place("MoveL", Mark{"ClosedL"}), Place("MoveR", Mark{"ClosedR"})}},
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
