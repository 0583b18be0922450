#pragma once
// The inventory: the six-slot item bar, the one selected item and the enlarged item view
// with its action buttons. What a button does (joining the cards, loading the tablet) is a
// puzzle's: the manager reports the press to the actions attached to it (ViewAction).
//
// Item name: the language-neutral key ("Wrench", "Card1", "Foo_lang"); display name: the
// item name with "_lang" replaced by the interface language's suffix, which is also the
// name of its picture under "01_Item/". The carried list GameData::getItems holds item
// names, each followed by ";", in the order obtained. Every operation that changes what
// is carried saves the record before it returns.
//
// The model is the bar's list of item names and the selected slot; the slots (picture,
// highlight, shown or hidden) are drawn from it after every change, never read back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

class ItemManager : public lr::Behaviour {
  LR_BEHAVIOUR(ItemManager)
 public:
  static ItemManager* Instance;
  static constexpr int kSlots = 6;

  // Display name of the selected item; "" when none (drawn from the model).
  std::string SelectItem;

  // Scene references. Each slot carries an Image (empty sprite = empty slot, hidden),
  // an Outline (the selection highlight) and a Button (the tap).
  std::vector<lr::GameObject*> getItemsArray;  // slot 0 first, six of them
  lr::GameObject* ItemPanel = nullptr;         // the enlarged view, showing only while an item is enlarged
  lr::GameObject* ItemImage = nullptr;         // the picture inside ItemPanel
  lr::GameObject* BtnCard2 = nullptr;          // action buttons over the enlarged picture
  lr::GameObject* BtnCard3 = nullptr;
  lr::GameObject* BtnCard4 = nullptr;
  lr::GameObject* BtnTablet = nullptr;
  lr::GameObject* BtnTablet_Act = nullptr;
  // The game panel, and the root of the bar and the enlarged view, which is shown and
  // hidden together with it.
  lr::GameObject* GamePanel = nullptr;
  lr::GameObject* ItemRoot = nullptr;

  ItemManager();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;

  // --- inventory operations
  // Picked up: sound "ItemGet", its record flag, appended to the carried list, saved,
  // placed in the lowest empty slot, selected when nothing was.
  void GetItem(const std::string& name);
  // The same without sound and without record flag.
  void GetItemNoSE(const std::string& name);
  // Continue restore: only places the picture; record and selection untouched.
  void loadItem(const std::string& name);
  // True when the last slot holds a picture.
  bool isItemMax() const;
  // Select by item name ("" clears) and move the highlight.
  void ChangeSelect(const std::string& name);
  // Consumes the selected item: off the bar, off the carried list, nothing selected, saved.
  void UseItem();
  // Removes a named item whether selected or not; clears the selection; saved.
  void DeleteItem(const std::string& name);
  // Turns one carried item into another in place (slot, highlight, list position); saved.
  void ChangeItem(const std::string& before, const std::string& after);
  // Sets the enlarged picture to "01_Item/" + ItemLocalize(name).
  void ChangeBigImage(const std::string& name);
  // Empties every slot and clears the selection; the record is not touched.
  void ItemAllDelete();
  // Item name -> display name, and back.
  std::string ItemLocalize(const std::string& name) const;
  std::string GetLangName(const std::string& displayName) const;

  // --- slots and the enlarged view
  // The tap button of a slot: sound "TapUIBtn", then onTapItemImage.
  void OnSlotTapped(int slot);
  // First tap selects, a tap on the highlighted slot enlarges it.
  void onTapItemImage(int slot);
  void ShowItem(int slot);
  bool IsItemPanelShowing() const;

  // --- the action buttons over the enlarged picture (BtnCard2 ... BtnTablet_Act)
  // What a press does belongs to whoever attached an action: each maker runs when a manager
  // is built, and its action lives and dies with that manager (its steps are the manager's).
  class ViewAction {
   public:
    virtual ~ViewAction() = default;
    // A press of the button of that field name; true when this action owns the button.
    virtual bool Pressed(const std::string& button) = 0;
  };
  using ActionMaker = std::function<std::unique_ptr<ViewAction>(ItemManager&)>;
  static std::vector<ActionMaker>& ActionMakers();
  // Reports the press of the button of that field name to the attached actions.
  void Press(const std::string& button);
  // The action button of that field name (nullptr for another name).
  lr::GameObject* ActionButton(const std::string& button) const;
  void ShowAction(const std::string& button, bool on);

  // Defers the saves of nested operations to one save when the outermost batch ends, so
  // that no moment of the record is half of a change.
  class Batch {
   public:
    explicit Batch(ItemManager& m);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ItemManager& m_;
  };

  // --- queries (driver, tests, other subsystems)
  // Display name shown in a slot ("" when empty or out of range).
  std::string SlotName(int slot) const;
  std::vector<std::string> SlotNames() const;
  // Item names in the bar, slot 0 first; the selected slot (-1 when none).
  const std::vector<std::string>& BarItems() const { return bar_; }
  int SelectedSlot() const { return selected_; }
  // Item names of the carried list, in order.
  static std::vector<std::string> CarriedNames(const std::string& getItems);
  // The record flag a pick-up of `name` sets: "isGet" + the name ("isGetWrench"); the
  // record has one only for items picked up in the room, not for items made from others.
  static std::string RecordFlagOf(const std::string& name) { return "isGet" + name; }

  // Interface language (the system-language enumeration value) used for "_lang" names:
  // the language manager's choice, unless a test sets another source.
  static std::function<int()> LanguageSource;
  static int CurrentLanguage();
  // "_ja", "_ch", "_ko" or "_en" for a language value.
  static std::string LangSuffix(int lang);

 private:
  lr::GameObject* Slot(int i) const;
  // Every slot from the model: its picture, shown when filled, the selected one highlighted;
  // SelectItem follows.
  void Draw();
  // The slot holding item `name` (the first one), -1 when none.
  int FindItem(const std::string& name) const;
  void PlaceInBar(const std::string& name);
  void AppendRecord(const std::string& name);
  bool RemoveRecord(const std::string& name);
  void ReplaceRecord(const std::string& before, const std::string& after);
  void SetRecordFlag(const std::string& name);
  void ShowOnly(lr::GameObject* button);  // hides the five action buttons, shows this one
  void Save();

  std::vector<std::unique_ptr<ViewAction>> actions_;
  int batchDepth_ = 0;
  bool batchDirty_ = false;
  std::vector<std::string> bar_;  // item names, slot 0 first, at most kSlots
  int selected_ = -1;
};
