// The puzzles worked inside the enlarged item view: the card pieces joined into Card4, Card1
// laid on Card4 (the card for door 1), and the SD card put into the tablet. The item manager
// only reports which action button was pressed; these rows say what follows.
#include "puzzles/PuzzleMechanics.h"

using namespace puzzle;

namespace {

// Card2 and Card3: either one enlarged with the other selected. Nothing is recorded until
// Card4 exists, so a run ended in between keeps both pieces.
const ItemActionRow kCardJoin = [] {
  ItemActionRow r;
  r.name = "CardJoin";
  r.noHintStage = true;  // a step of the card's own stage
  r.presses = {{"BtnCard2", "Card3", {BlockerUp(), HideAction("BtnCard2"), Enlarge("Card_Act"), First()}},
               {"BtnCard3", "Card2", {BlockerUp(), HideAction("BtnCard3"), Enlarge("Card_Act"), First()}}};
  r.steps = {{"TapCard_Act2", 1.2f,
              {Sound("Clear"), Enlarge("Card4"), DeleteItem("Card2"), DeleteItem("Card3"), GetItemQuiet("Card4"),
               ChangeSelect("Card4"), ShowAction("BtnCard4"), BlockerDown()}}};
  return r;
}();

// Card1 on Card4 makes the card at once, in one save.
const ItemActionRow kCard = [] {
  ItemActionRow r;
  r.name = "Card";
  r.clearFlag = "isClearCard";
  r.step = 11;
  r.noHintStage = true;  // step 11 has no hint stage of its own
  r.presses = {{"BtnCard4", "Card1",
                {HideAction("BtnCard4"), UseItem(), Sound("Clear"), Enlarge("Card"), ChangeItem("Card4", "Card"),
                 ChangeSelect("Card"), SetFlag(), SaveRecord(), LogStep()}}};
  return r;
}();

// The tablet opened, then the SD card put in: the card consumed and the flag set in one save,
// then the tablet starts up and comes back as Tablet1. A run ended before that finds the flag
// and its continue turns the carried Tablet into Tablet1.
const ItemActionRow kSDCard = [] {
  ItemActionRow r;
  r.name = "SDCard";
  r.clearFlag = "isClearSDCard";
  r.step = 33;
  r.order = kRestoreItems + 1;  // after the bar is refilled
  r.presses = {{"BtnTablet", "", {HideAction("BtnTablet"), ShowAction("BtnTablet_Act"), Enlarge("Tablet_Act1")}},
               {"BtnTablet_Act", "SDCard",
                {HideAction("BtnTablet_Act"), UseItem(), BlockerUp(), Sound("Clear"), Enlarge("Tablet_Act2"), First(),
                 SetFlag(), SaveRecord(), LogStep()}}};
  r.steps = {{"TabAct1", 1.5f, {Sound("PushKey"), Enlarge("Tablet_Act3")}},
             {"TabAct2", 1.5f, {Enlarge("Tablet")}},
             {"TabAct3", 1.5f,
              {Sound("Pi"), Enlarge("Tablet1"), ChangeItem("Tablet", "Tablet1"), ChangeSelect("Tablet1"), BlockerDown()}}};
  r.solvedLook = {ChangeItem("Tablet", "Tablet1")};
  return r;
}();

}  // namespace

LR_ITEM_ACTION(CardJoin, kCardJoin);
LR_ITEM_ACTION(Card, kCard);
LR_ITEM_ACTION(SDCard, kSDCard);
