// The inventory: the six-slot bar, the selection and its highlight, the enlarged view,
// and the carried list saved before every operation returns.
#include "items_fixture.h"

using itemtest::Bar;
using itemtest::GameRun;
using itemtest::Names;

namespace {

void Carry(GameRun& g, std::initializer_list<const char*> names) {
  for (auto* n : names) g.im().GetItem(n);
}

}  // namespace

TEST(Items, FirstPickUpFillsSlotZeroSelectsItAndSavesAtOnce) {
  GameRun g;
  EXPECT_EQ(g.Items(), Bar({}));
  EXPECT_FALSE(g.Visible("ItemSlot0"));
  g.im().GetItem("Wrench");
  EXPECT_EQ(g.Items(), Bar({"Wrench"}));
  EXPECT_EQ(g.Selected(), "Wrench");
  EXPECT_EQ(g.Highlights(), std::vector<int>{0});
  EXPECT_TRUE(g.Visible("ItemSlot0"));
  EXPECT_EQ(g.Sprite("ItemSlot0"), "01_Item/Wrench");
  EXPECT_EQ(g.Sounds(), Names{"ItemGet"});
  lr::Json f = g.SaveFile();
  EXPECT_EQ(f["getItems"], "Wrench;");
  EXPECT_EQ(f["isGetWrench"], true);

  // A second item goes to slot 1; the selection stays.
  g.im().GetItem("Box");
  EXPECT_EQ(g.Items(), Bar({"Wrench", "Box"}));
  EXPECT_EQ(g.Selected(), "Wrench");
  EXPECT_EQ(g.Highlights(), std::vector<int>{0});
  EXPECT_EQ(g.SaveFile()["getItems"], "Wrench;Box;");
}

TEST(Items, RecordFlagsOnlyForPickUpItems) {
  struct Case {
    const char* item;
    const char* flag;  // nullptr: no flag belongs to it
  } cases[] = {{"Book", "isGetBook"},     {"Box", "isGetBox"},       {"Card1", "isGetCard1"},
               {"Card2", "isGetCard2"},   {"Card3", "isGetCard3"},   {"Pie", "isGetPie"},
               {"Block1", "isGetBlock1"}, {"Block2", "isGetBlock2"}, {"Block3", "isGetBlock3"},
               {"Wrench", "isGetWrench"}, {"Tablet", "isGetTablet"}, {"SDCard", "isGetSDCard"},
               {"Battery3", "isGetBattery3"}, {"Battery1", nullptr}, {"Block", nullptr}, {"Card4", nullptr}};
  GameRun g;
  lr::Json before = g.Get("record");
  for (auto& c : cases) {
    SCOPED_TRACE(c.item);
    g.im().GetItem(c.item);
    lr::Json after = g.SaveFile();
    for (auto& [k, v] : before.items()) {
      if (k == "getItems") continue;
      bool expectChange = c.flag && k == c.flag;
      EXPECT_EQ(after[k] != v, expectChange) << k;
    }
    before = after;
    g.im().ItemAllDelete();  // keep the bar free; the record keeps growing
  }
  // GetItemNoSE: no sound, no flag, still recorded.
  GameRun h;
  h.im().GetItemNoSE("Card2");
  EXPECT_TRUE(h.Sounds().empty());
  EXPECT_EQ(h.SaveFile()["isGetCard2"], false);
  EXPECT_EQ(h.SaveFile()["getItems"], "Card2;");
  EXPECT_EQ(h.Selected(), "Card2");
}

TEST(Items, UsingAnItemClosesTheGapAndKeepsTheOrder) {
  struct Case {
    const char* use;
    Names bar;
    const char* record;
  } cases[] = {
      {"Wrench", Bar({"Box", "Card1"}), "Box;Card1;"},
      {"Box", Bar({"Wrench", "Card1"}), "Wrench;Card1;"},
      {"Card1", Bar({"Wrench", "Box"}), "Wrench;Box;"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.use);
    GameRun g;
    Carry(g, {"Wrench", "Box", "Card1"});
    g.im().ChangeSelect(c.use);
    g.im().UseItem();
    EXPECT_EQ(g.Items(), c.bar);
    EXPECT_EQ(g.Selected(), "");
    EXPECT_TRUE(g.Highlights().empty());
    EXPECT_FALSE(g.Visible("ItemSlot2"));
    EXPECT_TRUE(g.Visible("ItemSlot1"));
    EXPECT_EQ(g.SaveFile()["getItems"], c.record);
  }
}

TEST(Items, DeleteItemRemovesWholeEntriesOnly) {
  GameRun g;
  // "SDCard" ends with "Card": deleting Card must leave SDCard alone.
  Carry(g, {"SDCard", "Card", "Wrench"});
  g.im().ChangeSelect("Wrench");
  g.im().DeleteItem("Card");
  EXPECT_EQ(g.Items(), Bar({"SDCard", "Wrench"}));
  EXPECT_EQ(g.Selected(), "");
  EXPECT_TRUE(g.Highlights().empty());
  EXPECT_EQ(g.SaveFile()["getItems"], "SDCard;Wrench;");

  // A name in no slot: the bar stays, the record loses nothing else.
  g.im().DeleteItem("Pie");
  EXPECT_EQ(g.Items(), Bar({"SDCard", "Wrench"}));
  EXPECT_EQ(g.SaveFile()["getItems"], "SDCard;Wrench;");
  // Emptied to the last item: the empty string.
  g.im().DeleteItem("SDCard");
  g.im().DeleteItem("Wrench");
  EXPECT_EQ(g.SaveFile()["getItems"], "");
  EXPECT_EQ(g.Items(), Bar({}));
}

TEST(Items, ChangeItemKeepsPositionHighlightAndRecordOrder) {
  GameRun g;
  Carry(g, {"Wrench", "Tablet1", "Box"});
  g.im().ChangeSelect("Tablet1");
  g.im().ChangeItem("Tablet1", "Tablet2");
  EXPECT_EQ(g.Items(), Bar({"Wrench", "Tablet2", "Box"}));
  EXPECT_EQ(g.Selected(), "Tablet2");
  EXPECT_EQ(g.Highlights(), std::vector<int>{1});
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Tablet2");
  EXPECT_EQ(g.SaveFile()["getItems"], "Wrench;Tablet2;Box;");

  // Not selected: the selection is untouched.
  g.im().ChangeSelect("Box");
  g.im().ChangeItem("Tablet2", "Tablet1");
  EXPECT_EQ(g.Selected(), "Box");
  EXPECT_EQ(g.Highlights(), std::vector<int>{2});
  EXPECT_EQ(g.SaveFile()["getItems"], "Wrench;Tablet1;Box;");
}

TEST(Items, FullBarKeepsEveryItemInTheRecordAndShowsItAtTheNextRebuild) {
  GameRun g;
  Carry(g, {"Book", "Box", "Card1", "Pie", "Wrench", "SDCard"});
  EXPECT_TRUE(g.im().isItemMax());
  g.Sounds();
  // A puzzle hands over a battery: sound, record, no slot.
  g.im().GetItem("Battery3");
  EXPECT_EQ(g.Sounds(), Names{"ItemGet"});
  EXPECT_EQ(g.Items(), Bar({"Book", "Box", "Card1", "Pie", "Wrench", "SDCard"}));
  EXPECT_EQ(g.SaveFile()["getItems"], "Book;Box;Card1;Pie;Wrench;SDCard;Battery3;");
  EXPECT_EQ(g.SaveFile()["isGetBattery3"], true);
  EXPECT_EQ(g.Selected(), "Book");

  // A slot frees; the battery shows once the bar is rebuilt from the record.
  g.im().ChangeSelect("Box");
  g.im().UseItem();
  EXPECT_EQ(g.Items(), Bar({"Book", "Card1", "Pie", "Wrench", "SDCard"}));
  g.Restart();
  g.RebuildFromSave();
  EXPECT_EQ(g.Items(), Bar({"Book", "Card1", "Pie", "Wrench", "SDCard", "Battery3"}));
  EXPECT_EQ(g.Selected(), "");
  EXPECT_TRUE(g.Highlights().empty());
}

TEST(Items, ItemGivenToAFullBarWithNothingSelectedIsNotSelectedInvisibly) {
  GameRun g;
  Carry(g, {"Book", "Box", "Card1", "Pie", "Wrench", "SDCard"});
  g.im().ChangeSelect("");
  g.im().GetItem("Battery1");
  EXPECT_EQ(g.Selected(), "");
  EXPECT_TRUE(g.Highlights().empty());
}

TEST(Items, LoadItemRestoresInOrderWithoutTouchingRecordOrSelection) {
  GameRun g;
  g.Cmd("set getItems \"Box;Card1;\"");
  lr::Json saved = g.SaveFile();
  g.Restart();
  g.RebuildFromSave();
  EXPECT_EQ(g.Items(), Bar({"Box", "Card1"}));
  EXPECT_EQ(g.Selected(), "");
  EXPECT_TRUE(g.Highlights().empty());
  EXPECT_EQ(g.SaveFile(), saved);
}

TEST(Items, DamagedCarriedListIsReadWholeAndWrittenCleanly) {
  GameRun g;
  g.Cmd("set getItems \"Box;;Card1\"");
  g.RebuildFromSave();
  EXPECT_EQ(g.Items(), Bar({"Box", "Card1"}));
  g.im().GetItem("Pie");
  EXPECT_EQ(g.SaveFile()["getItems"], "Box;Card1;Pie;");
  EXPECT_EQ(g.Items(), Bar({"Box", "Card1", "Pie"}));
  // A list naming an item twice loses one entry per use, as the bar loses one slot.
  g.Cmd("set getItems \"Pie;Box;Pie;\"");
  g.RebuildFromSave();
  g.im().ChangeSelect("Pie");
  g.im().UseItem();
  EXPECT_EQ(g.Items(), Bar({"Box", "Pie"}));
  EXPECT_EQ(g.SaveFile()["getItems"], "Box;Pie;");
}

TEST(Items, LangNamesFollowTheInterfaceLanguage) {
  struct Case {
    int lang;
    const char* display;
  } cases[] = {{lr::SystemLanguage::Japanese, "Note_ja"},
               {lr::SystemLanguage::Chinese, "Note_ch"},
               {lr::SystemLanguage::ChineseSimplified, "Note_ch"},
               {lr::SystemLanguage::Korean, "Note_ko"},
               {lr::SystemLanguage::English, "Note_en"},
               {lr::SystemLanguage::ChineseTraditional, "Note_en"},
               {lr::SystemLanguage::French, "Note_en"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    GameRun g(c.lang);
    g.im().GetItem("Note_lang");
    EXPECT_EQ(g.Items(), Bar({c.display}));
    EXPECT_EQ(g.Selected(), c.display);
    EXPECT_EQ(g.SaveFile()["getItems"], "Note_lang;");
    EXPECT_EQ(g.im().GetLangName(c.display), "Note_lang");
    g.im().UseItem();
    EXPECT_EQ(g.SaveFile()["getItems"], "");
    EXPECT_EQ(g.Items(), Bar({}));
  }
  // The seam: another language source takes over.
  GameRun g;
  ItemManager::LanguageSource = [] { return int(lr::SystemLanguage::Korean); };
  EXPECT_EQ(g.im().ItemLocalize("A_lang_lang"), "A_ko_ko");
  EXPECT_EQ(g.im().ItemLocalize("Wrench"), "Wrench");
}

TEST(Items, SlotTapsSelectThenEnlargeWithTheRightActionButton) {
  struct Case {
    const char* item;
    const char* button;  // nullptr: no action for this item
  } cases[] = {{"Card2", "BtnCard2"}, {"Card3", "BtnCard3"}, {"Card4", "BtnCard4"},
               {"Tablet", "BtnTablet"}, {"Wrench", nullptr}};
  const char* all[] = {"BtnCard2", "BtnCard3", "BtnCard4", "BtnTablet", "BtnTablet_Act"};
  for (auto& c : cases) {
    SCOPED_TRACE(c.item);
    GameRun g;
    Carry(g, {"Box", c.item});
    EXPECT_EQ(g.Selected(), "Box");
    g.Sounds();
    // First tap selects.
    lr::Json a = g.Cmd("slot 1");
    EXPECT_EQ(a["hit"], "ItemSlot1");
    EXPECT_EQ(a["blocked"], false);
    EXPECT_EQ(g.Selected(), c.item);
    EXPECT_EQ(g.Highlights(), std::vector<int>{1});
    EXPECT_FALSE(g.Visible("ItemPanel"));
    EXPECT_EQ(g.Sounds(), Names{"TapUIBtn"});
    // Second tap enlarges.
    g.Cmd("slot 1");
    EXPECT_TRUE(g.Visible("ItemPanel"));
    EXPECT_EQ(g.Sprite("ItemImage"), std::string("01_Item/") + c.item);
    for (auto* b : all) EXPECT_EQ(g.Visible(b), c.button && std::string(b) == c.button) << b;
    EXPECT_FALSE(g.Visible("BtnFooter_Left"));
    EXPECT_FALSE(g.Visible("BtnFooter_Right"));
    EXPECT_TRUE(g.Visible("BtnFooter_Back"));
  }
}

TEST(Items, AnotherSlotWhileEnlargedOnlyMovesTheSelectionAndBackCloses) {
  GameRun g;
  Carry(g, {"Card2", "Card3"});
  g.Cmd("slot 0");  // already selected: enlarges at once
  ASSERT_TRUE(g.Visible("ItemPanel"));
  g.Cmd("slot 1");
  EXPECT_EQ(g.Selected(), "Card3");
  EXPECT_EQ(g.Highlights(), std::vector<int>{1});
  EXPECT_TRUE(g.Visible("ItemPanel"));
  EXPECT_EQ(g.Sprite("ItemImage"), "01_Item/Card2");
  EXPECT_TRUE(g.Visible("BtnCard2"));
  // The back arrow closes the view and leaves the viewpoint as it was.
  std::string view = g.Get("view").dump();
  g.Cmd("press BtnFooter_Back");
  EXPECT_FALSE(g.Visible("ItemPanel"));
  EXPECT_EQ(g.Get("view").dump(), view);
  EXPECT_EQ(g.Items(), Bar({"Card2", "Card3"}));
}

TEST(Items, SlotCommandRefusesEmptySlots) {
  GameRun g;
  g.im().GetItem("Wrench");
  lr::Json a = g.Cmd("slot 1", false);
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("empty"), std::string::npos) << a.dump();
  EXPECT_EQ(g.Cmd("slot 6", false)["ok"], false);
}

TEST(Items, ItemBarHidesWithTheGamePanel) {
  GameRun g;
  g.im().GetItem("Wrench");
  g.Cmd("slot 0");
  ASSERT_TRUE(g.Visible("ItemPanel"));
  lr::GameObject* panel = g.engine().scene.Find("Canvas/GamePanel");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(false);
  EXPECT_FALSE(g.Visible("ItemBar"));
  EXPECT_FALSE(g.Visible("ItemSlot0"));
  EXPECT_FALSE(g.Visible("ItemPanel"));
  EXPECT_EQ(g.Cmd("slot 0", false)["ok"], false);
  panel->SetActive(true);
  EXPECT_TRUE(g.Visible("ItemSlot0"));
  EXPECT_TRUE(g.Visible("ItemPanel"));
}

TEST(Items, ItemAllDeleteEmptiesTheBarButNotTheRecord) {
  GameRun g;
  Carry(g, {"Wrench", "Box"});
  g.im().ItemAllDelete();
  EXPECT_EQ(g.Items(), Bar({}));
  EXPECT_EQ(g.Selected(), "");
  EXPECT_TRUE(g.Highlights().empty());
  EXPECT_EQ(g.SaveFile()["getItems"], "Wrench;Box;");
  // The next item starts again at slot 0 without a stale highlight.
  g.im().GetItem("Pie");
  EXPECT_EQ(g.Items(), Bar({"Pie"}));
  EXPECT_EQ(g.Highlights(), std::vector<int>{0});
}

// The bar sits below the arrows and the enlarged view between the header and the arrows;
// the game canvas draws the header and arrows over the view's edges, so where the view
// reaches under an arrow the arrow is still what a finger hits.
TEST(Items, SlotsSitInTheFooterBandClearOfTheArrows) {
  GameRun g;
  for (int i = 0; i < 6; ++i) g.im().GetItem("Block1");
  auto rect = [&](const std::string& n) {
    lr::Json r = g.Get("ui " + n)["screenRect"];
    return lr::PixelRect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  };
  auto overlap = [](lr::PixelRect a, lr::PixelRect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  const char* const arrows[] = {"BtnFooter_Left", "BtnFooter_Right", "BtnFooter_Back"};
  const struct {
    int w, h;
  } screens[] = {{750, 1334}, {1080, 1920}, {1125, 2436}, {1536, 2048}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    g.app().options.screenW = sc.w;
    g.app().options.screenH = sc.h;
    g.Restart();
    ASSERT_EQ(g.Items(), Bar({"Block1", "Block1", "Block1", "Block1", "Block1", "Block1"}));
    for (int i = 0; i < 6; ++i) {
      lr::PixelRect s = rect("ItemSlot" + std::to_string(i));
      EXPECT_GE(s.x, 0);
      EXPECT_LE(s.x + s.w, sc.w);
      EXPECT_LE(s.y + s.h, sc.h);
      EXPECT_GE(s.w, 90) << "slots must stay big enough to tap";
      for (const char* b : arrows) EXPECT_FALSE(overlap(s, rect(b))) << i << " " << b;
    }

    g.Cmd("slot 0");
    g.Cmd("slot 0");
    ASSERT_TRUE(g.Visible("ItemPanel"));
    EXPECT_FALSE(overlap(rect("ItemPanel"), rect("ItemBar")));
    // The picture's frame fits between the header band and the arrows.
    const lr::PixelRect frame = rect("ItemFrame"), header = rect("GameHeader");
    EXPECT_GE(frame.y, header.y + header.h);
    for (const char* b : arrows) EXPECT_LE(frame.y + frame.h, rect(b).y) << b;
    // The back arrow answers a tap where it lies over the view, and closes it.
    ASSERT_TRUE(g.Visible("BtnFooter_Back"));
    const lr::PixelRect back = rect("BtnFooter_Back"), panel = rect("ItemPanel");
    const float x = back.x + back.w / 2;
    const float y = overlap(back, panel) ? std::max(back.y, panel.y) + 2 : back.y + back.h / 2;
    EXPECT_EQ(g.Cmd("tapat " + std::to_string(x) + " " + std::to_string(y))["hit"], "BtnFooter_Back");
    EXPECT_FALSE(g.Visible("ItemPanel"));
  }
}

// The bar is a list of item names drawn into the slots: what a slot's picture happens to
// hold never changes what is carried, used or selected, and the next change draws it again.
TEST(Items, TheBarIsItsListOfNamesNotItsPictures) {
  GameRun g;
  Carry(g, {"Wrench", "Note_lang", "Box"});
  EXPECT_EQ(g.im().BarItems(), (std::vector<std::string>{"Wrench", "Note_lang", "Box"}));
  // A slot's picture changed behind the manager's back (a look-up, a fade, a damaged path).
  g.im().getItemsArray[1]->Get<lr::Image>()->sprite = "02_UI/Other";
  EXPECT_EQ(g.Items(), Bar({"Wrench", "Note_en", "Box"}));
  g.Cmd("slot 1");
  EXPECT_EQ(g.Selected(), "Note_en");
  g.im().UseItem();
  EXPECT_EQ(g.SaveFile()["getItems"], "Wrench;Box;");
  EXPECT_EQ(g.Items(), Bar({"Wrench", "Box"}));
  EXPECT_EQ(g.Sprite("ItemSlot1"), "01_Item/Box") << "drawn again from the list";
  EXPECT_EQ(g.im().SelectedSlot(), -1);
}
