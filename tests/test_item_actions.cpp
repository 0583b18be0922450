// The actions of the enlarged item view: joining the cards, Card1 on Card4, and the
// tablet opened and loaded, driven through the slot taps, the buttons and the clock.
#include <cmath>

#include "items_fixture.h"

using itemtest::Bar;
using itemtest::GameRun;
using itemtest::Names;

namespace {

// Returns the zero-based index of the first slot holding the item. A missing item records a
// non-fatal failure and falls back to slot 0, so the test goes on and later checks may fail as a
// consequence.
int SlotOf(GameRun& g, const std::string& item) {
  auto items = g.Items();
  for (int i = 0; i < int(items.size()); ++i)
    if (items[size_t(i)] == item) return i;
  ADD_FAILURE() << item << " is in no slot";
  return 0;
}

// Enlarge `shown` through the slot taps, then select `select` in the bar ("" keeps the selection).
void EnlargeThenSelect(GameRun& g, const std::string& shown, const std::string& select) {
  int s = SlotOf(g, shown);
  // The panel opens on a tap of an already highlighted slot. An unselected item therefore needs
  // two taps, the first to select and the second to enlarge, while a selected one gets only the
  // second.
  if (!g.Highlight(s)) g.Cmd("slot " + std::to_string(s));
  g.Cmd("slot " + std::to_string(s));
  // A fatal assertion in a helper leaves only the helper; the calling test still runs on from its
  // next line.
  ASSERT_TRUE(g.Visible("ItemPanel"));
  // With the panel open, a tap on another slot changes the selection but not the enlarged picture,
  // which the next check confirms.
  if (!select.empty()) g.Cmd("slot " + std::to_string(SlotOf(g, select)));
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/" + shown);
  // Reading discards the sounds and events of the setup, so the tests can demand exact lists for
  // what follows.
  g.Sounds();
  g.Get("events");
}

struct Timed {
  std::string name;
  double t;
};
// Sound times are engine times; subtracting the moment of the button press gives offsets that can
// be compared with the expected delays.
std::vector<Timed> TimedSounds(GameRun& g, double since) {
  std::vector<Timed> v;
  for (auto& s : g.Get("sounds")) v.push_back({s["name"].get<std::string>(), s["t"].get<double>() - since});
  return v;
}

bool Blocking(GameRun& g) { return g.Get("blocker")["panel"].get<bool>(); }

}  // namespace

TEST(ItemActions, CardsJoinOnlyWithThePartnerSelected) {
  struct Case {
    const char* shown;
    const char* select;  // "" = none selected
    const char* button;
  } cases[] = {{"Card2", "", "BtnCard2"}, {"Card2", "Wrench", "BtnCard2"}, {"Card2", "Card2", "BtnCard2"},
               {"Card3", "", "BtnCard3"}, {"Card3", "Wrench", "BtnCard3"}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " with " + c.select);
    GameRun g;
    for (auto* n : {"Wrench", "Card2", "Card3"}) g.im().GetItem(n);
    // Enlarging already leaves the shown card selected, so the Card2 on Card2 case needs no
    // further tap.
    EnlargeThenSelect(g, c.shown, std::string(c.select) == "Card2" ? "" : c.select);
    // For the same reason, having nothing selected has to be forced by clearing the selection
    // after the panel is open.
    if (std::string(c.select).empty()) g.im().ChangeSelect("");
    g.Cmd(std::string("press ") + c.button);
    // Longer than the 1.2 seconds a join takes, so one started by mistake would have finished and
    // shown up in the checks below.
    g.Cmd("wait 2");
    EXPECT_EQ(g.Sprite("ItemImage"), std::string("01_Item/") + c.shown);
    EXPECT_TRUE(g.Visible(c.button));
    EXPECT_FALSE(Blocking(g));
    EXPECT_EQ(g.Items(), Bar({"Wrench", "Card2", "Card3"}));
    EXPECT_TRUE(g.Sounds().empty());
  }
}

TEST(ItemActions, JoiningShowsTheJoinPictureThenMakesCard4) {
  struct Case {
    const char* shown;
    const char* select;
    const char* button;
  } cases[] = {{"Card2", "Card3", "BtnCard2"}, {"Card3", "Card2", "BtnCard3"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.shown);
    GameRun g;
    // The two pieces lie apart, in slots 0 and 2. Removing both leaves Wrench and Box in slots 0
    // and 1, so the appended Card4 must land in slot 2.
    for (auto* n : {"Card3", "Wrench", "Card2", "Box"}) g.im().GetItem(n);
    EnlargeThenSelect(g, c.shown, c.select);
    double t0 = g.engine().time;
    g.Cmd(std::string("press ") + c.button);
    EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card_Act");
    EXPECT_FALSE(g.Visible(c.button));
    EXPECT_TRUE(Blocking(g));
    EXPECT_TRUE(g.Get("blocker")["icon"].get<bool>());
    // Input is blocked meanwhile: a slot tap is swallowed.
    EXPECT_EQ(g.Cmd("slot 1")["blocked"], true);
    // The join completes at 1.2 seconds: this samples at 1.1, just before it, and the next wait
    // reaches 1.3, just after.
    g.Cmd("wait 1.1");
    EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card_Act");
    EXPECT_EQ(g.SaveFile()["getItems"], "Card3;Wrench;Card2;Box;");  // nothing recorded yet
    g.Cmd("wait 0.2");
    EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card4");
    EXPECT_EQ(g.Items(), Bar({"Wrench", "Box", "Card4"}));
    EXPECT_EQ(g.Selected(), "Card4");
    EXPECT_EQ(g.Highlights(), std::vector<int>{2});
    EXPECT_TRUE(g.Visible("BtnCard4"));
    EXPECT_TRUE(g.Visible("ItemPanel"));
    EXPECT_FALSE(Blocking(g));
    lr::Json f = g.SaveFile();
    EXPECT_EQ(f["getItems"], "Wrench;Box;Card4;");
    // Joining the two halves does not set the flag; it is expected only once Card1 has been used
    // on Card4.
    EXPECT_EQ(f["isClearCard"], false);
    auto s = TimedSounds(g, t0);
    // Exactly one sound also shows that the swallowed slot tap made none.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].name, "Clear");
    EXPECT_NEAR(s[0].t, 1.2, 0.02);
    EXPECT_TRUE(g.Get("events").empty());
  }
}

TEST(ItemActions, Card1OnCard4MakesTheCardAtOnce) {
  GameRun g;
  for (auto* n : {"Card1", "Card4", "Pie"}) g.im().GetItemNoSE(n);
  // Wrong selection first: nothing happens.
  EnlargeThenSelect(g, "Card4", "Pie");
  g.Cmd("press BtnCard4");
  EXPECT_TRUE(g.Visible("BtnCard4"));
  EXPECT_EQ(g.Items(), Bar({"Card1", "Card4", "Pie"}));
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card4");

  g.Cmd("slot 0");  // Card1
  // Drops the sound of the slot tap, so that only the button's own sound is left for the exact
  // comparison below.
  g.Sounds();
  g.Cmd("press BtnCard4");
  EXPECT_FALSE(g.Visible("BtnCard4"));
  EXPECT_FALSE(Blocking(g));
  // Unlike the join, which appends its result, Card takes the place of Card1 in slot 0. No wait
  // precedes these checks, because this step has no delay.
  EXPECT_EQ(g.Items(), Bar({"Card", "Pie"}));
  EXPECT_EQ(g.Selected(), "Card");
  EXPECT_EQ(g.Highlights(), std::vector<int>{0});
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card");
  lr::Json f = g.SaveFile();
  EXPECT_EQ(f["getItems"], "Card;Pie;");
  EXPECT_EQ(f["isClearCard"], true);
  EXPECT_EQ(g.Sounds(), Names{"Clear"});
  lr::Json ev = g.Get("events");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["name"], "Step");
  EXPECT_EQ(ev[0]["params"]["Step"], 11);
}

TEST(ItemActions, TabletOpensAndWaitsForTheCard) {
  GameRun g;
  for (auto* n : {"Tablet", "Wrench", "SDCard"}) g.im().GetItem(n);
  EnlargeThenSelect(g, "Tablet", "");
  g.Cmd("press BtnTablet");
  EXPECT_FALSE(g.Visible("BtnTablet"));
  EXPECT_TRUE(g.Visible("BtnTablet_Act"));
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Tablet_Act1");
  // Without the card selected the opened tablet stays as it is.
  g.Cmd("slot 1");
  // Slot 1 holds Wrench, so this press is made with the wrong item selected.
  g.Cmd("press BtnTablet_Act");
  g.Cmd("wait 2");
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Tablet_Act1");
  EXPECT_TRUE(g.Visible("BtnTablet_Act"));
  EXPECT_EQ(g.SaveFile()["getItems"], "Tablet;Wrench;SDCard;");
  EXPECT_EQ(g.SaveFile()["isClearSDCard"], false);
  // Closing and reopening shows the closed tablet again.
  g.Cmd("press BtnFooter_Back");
  // Wrench is still selected, so the first tap selects Tablet and the second enlarges it.
  g.Cmd("slot 0");
  g.Cmd("slot 0");
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Tablet");
  EXPECT_TRUE(g.Visible("BtnTablet"));
  EXPECT_FALSE(g.Visible("BtnTablet_Act"));
}

TEST(ItemActions, LoadingTheTabletRunsItsSequence) {
  GameRun g;
  for (auto* n : {"Tablet", "Wrench", "SDCard"}) g.im().GetItem(n);
  EnlargeThenSelect(g, "Tablet", "");
  g.Cmd("press BtnTablet");
  g.Cmd("slot 2");  // SDCard
  g.Sounds();
  // Taken before the press, so the insertion sound is expected at offset 0.
  double t0 = g.engine().time;
  g.Cmd("press BtnTablet_Act");
  // At the insertion: the card consumed and the flag, both on disk.
  lr::Json f = g.SaveFile();
  EXPECT_EQ(f["getItems"], "Tablet;Wrench;");
  EXPECT_EQ(f["isClearSDCard"], true);
  EXPECT_EQ(g.Items(), Bar({"Tablet", "Wrench"}));
  EXPECT_FALSE(g.Visible("BtnTablet_Act"));
  EXPECT_TRUE(Blocking(g));
  lr::Json ev = g.Get("events");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["params"]["Step"], 33);

  struct Beat {
    double at;
    const char* picture;
  } beats[] = {{0.1, "Tablet_Act2"}, {1.6, "Tablet_Act3"}, {3.1, "Tablet"}, {4.6, "Tablet1"}};
  double now = 0;
  for (auto& b : beats) {
    SCOPED_TRACE(b.at);
    // The sample times count from the press, so each wait is only the difference: 0.1, then three
    // times 1.5.
    g.Cmd("wait " + std::to_string(b.at - now));
    now = b.at;
    EXPECT_EQ(g.Sprite("ItemImage"), std::string("01_Item/") + b.picture);
    // Input stays blocked through the sample at 3.1 and is free again at 4.6, once Tablet1 is
    // shown.
    EXPECT_EQ(Blocking(g), b.at < 4.5);
  }
  auto s = TimedSounds(g, t0);
  // Four picture changes but three sounds: the one at 3.0 is silent.
  ASSERT_EQ(s.size(), 3u);
  const char* names[] = {"Clear", "PushKey", "Pi"};
  const double times[] = {0, 1.5, 4.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s[size_t(i)].name, names[i]);
    EXPECT_NEAR(s[size_t(i)].t, times[i], 0.02) << names[i];
  }
  EXPECT_EQ(g.Items(), Bar({"Tablet1", "Wrench"}));
  EXPECT_EQ(g.Selected(), "Tablet1");
  EXPECT_EQ(g.Highlights(), std::vector<int>{0});
  EXPECT_EQ(g.SaveFile()["getItems"], "Tablet1;Wrench;");
  // Searching the dumped text proves that each step name occurs, not their order or number.
  auto steps = g.Get("steps").dump();
  for (const char* st : {"ItemManager.TabAct1", "ItemManager.TabAct2", "ItemManager.TabAct3"})
    EXPECT_NE(steps.find(st), std::string::npos) << st;
}

TEST(ItemActions, RelaunchDuringTheTabletSequenceContinuesWithTablet1) {
  GameRun g;
  for (auto* n : {"Box", "Tablet", "SDCard"}) g.im().GetItem(n);
  EnlargeThenSelect(g, "Tablet", "");
  g.Cmd("press BtnTablet");
  g.Cmd("slot 2");
  g.Cmd("press BtnTablet_Act");
  // Stops between the steps at 1.5 and 4.5. The save then holds Tablet without SDCard, though the
  // flag is already set.
  g.Cmd("wait 2");
  EXPECT_EQ(g.SaveFile()["getItems"], "Box;Tablet;");
  g.Restart();
  EXPECT_FALSE(Blocking(g));
  g.RebuildFromSave();
  // The card is already spent, so a plain Tablet could never be loaded again; rebuilding must turn
  // it into Tablet1 in the same slot.
  EXPECT_EQ(g.Items(), Bar({"Box", "Tablet1"}));
  EXPECT_EQ(g.Selected(), "");
  lr::Json f = g.SaveFile();
  EXPECT_EQ(f["getItems"], "Box;Tablet1;");
  EXPECT_EQ(f["isClearSDCard"], true);
  // Nothing of the old sequence runs on in the new launch.
  g.Cmd("wait 5");
  EXPECT_EQ(g.Items(), Bar({"Box", "Tablet1"}));
  EXPECT_TRUE(g.Sounds().empty());
}

TEST(ItemActions, RelaunchDuringTheCardJoinLosesNoPiece) {
  GameRun g;
  for (auto* n : {"Card2", "Card3"}) g.im().GetItem(n);
  EnlargeThenSelect(g, "Card2", "Card3");
  g.Cmd("press BtnCard2");
  // Well before 1.2 seconds, while the save still lists both cards, so the rebuild must bring back
  // both, not Card4.
  g.Cmd("wait 0.5");
  g.Restart();
  g.RebuildFromSave();
  EXPECT_EQ(g.Items(), Bar({"Card2", "Card3"}));
}
