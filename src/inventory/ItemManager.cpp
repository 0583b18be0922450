// The item bar, the selection, the enlarged view and the item actions.
//
// Scene wiring (assets/scene/ui_items.json): the bar and the enlarged view sit on their own
// canvas above the game canvas, under one root object (ItemRoot). That root follows the
// game panel ("Canvas/GamePanel" of ui_game.json): a small follower behaviour attached to
// the game panel at start switches the root on and off in the same moment the game panel
// changes, so the bar and an open enlarged view hide with the menu, the memo, story pages
// and the title exactly like the rest of the game screen. The enlarged view keeps its own
// state while hidden and shows again with the game panel.
#include "inventory/ItemManager.h"

#include <algorithm>
#include <cstdio>

#include "game/hooks.h"
#include "inventory/TapItemGet.h"
#include "navigation/CameraManager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/AudioManager.h"
#include "shell/LocalizeManager.h"
#include "state/RestoreTable.h"
#include "state/SaveLoadSystem.h"
#include "platform/ui_actions.h"

ItemManager* ItemManager::Instance = nullptr;
std::function<int()> ItemManager::LanguageSource;

namespace {

const char* kItemDir = "01_Item/";
const char* const kActionButtons[] = {"BtnCard2", "BtnCard3", "BtnCard4", "BtnTablet", "BtnTablet_Act"};

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  for (auto& n : names) s += n + ";";
  return s;
}

GameData& Record() { return SaveLoadSystem::Instance().gameData; }

using lr::Show;

// Keeps an object's active state equal to the active state of the object it sits on.
class ActiveFollower : public lr::Behaviour {
  LR_BEHAVIOUR(ActiveFollower)
 public:
  lr::GameObject* target = nullptr;
  void OnEnable() override { Show(target, true); }
  void OnDisable() override { Show(target, false); }
};

}  // namespace

// ---------------------------------------------------------------- language

int ItemManager::CurrentLanguage() {
  if (LanguageSource) return LanguageSource();
  return LocalizeManager::CurrentLang();
}

std::string ItemManager::LangSuffix(int lang) { return LocalizeManager::FullSuffix(lang); }

std::string ItemManager::ItemLocalize(const std::string& name) const {
  if (name.find("_lang") == std::string::npos) return name;
  return ReplaceAll(name, "_lang", LangSuffix(CurrentLanguage()));
}

std::string ItemManager::GetLangName(const std::string& displayName) const {
  std::string s = displayName;
  for (const char* suf : {"_ja", "_en", "_ch", "_ko"}) s = ReplaceAll(s, suf, "_lang");
  return s;
}

// ---------------------------------------------------------------- set-up

std::vector<ItemManager::ActionMaker>& ItemManager::ActionMakers() {
  static std::vector<ActionMaker> makers;
  return makers;
}

ItemManager::ItemManager() {
  for (const ActionMaker& make : ActionMakers())
    if (make) actions_.push_back(make(*this));
}

// Scene fields (defaults, all none but SelectItem ""): SelectItem, getItemsArray (six slots,
// each with an Image, an Outline and a Button), ItemPanel, ItemImage, the action buttons
// BtnCard2, BtnCard3, BtnCard4, BtnTablet, BtnTablet_Act, GamePanel, ItemRoot.
void ItemManager::Fields(lr::FieldVisitor& f) {
  f.Field("SelectItem", SelectItem);
  f.Field("getItemsArray", getItemsArray);
  f.Field("ItemPanel", ItemPanel);
  f.Field("ItemImage", ItemImage);
  f.Field("BtnCard2", BtnCard2);
  f.Field("BtnCard3", BtnCard3);
  f.Field("BtnCard4", BtnCard4);
  f.Field("BtnTablet", BtnTablet);
  f.Field("BtnTablet_Act", BtnTablet_Act);
  f.Field("GamePanel", GamePanel);
  f.Field("ItemRoot", ItemRoot);
}

void ItemManager::Awake() {
  Instance = this;
  if (getItemsArray.size() != size_t(kSlots))
    std::fprintf(stderr, "ItemManager: getItemsArray has %zu slots, expected %d\n", getItemsArray.size(), kSlots);
  for (size_t i = 0; i < getItemsArray.size(); ++i) {
    lr::GameObject* s = getItemsArray[i];
    if (!s) continue;
    if (!s->Get<lr::Image>() || !s->Get<lr::Outline>() || !s->Get<lr::Button>()) {
      std::fprintf(stderr, "ItemManager: slot %zu (%s) needs an Image, an Outline and a Button\n", i, s->name.c_str());
      continue;
    }
    int slot = int(i);
    s->Get<lr::Button>()->AddListener([this, slot] { OnSlotTapped(slot); });
  }
  // The action buttons play no sound of their own; what a press does is the attached actions'.
  for (const char* field : kActionButtons) {
    lr::GameObject* g = ActionButton(field);
    lr::Button* b = g ? g->Get<lr::Button>() : nullptr;
    if (!b) {
      std::fprintf(stderr, "ItemManager: %s is not set to a button; its action cannot be used\n", field);
      continue;
    }
    const std::string name = field;
    b->AddListener([this, name] { Press(name); });
  }
  if (!ItemImage || !ItemImage->Get<lr::Image>())
    std::fprintf(stderr, "ItemManager: ItemImage is not set to an image; the enlarged view shows nothing\n");

  // The bar starts empty, nothing selected, the enlarged view closed.
  ItemAllDelete();
  Show(ItemPanel, false);
  for (lr::GameObject* b : {BtnCard2, BtnCard3, BtnCard4, BtnTablet, BtnTablet_Act}) Show(b, false);

  if (GamePanel && ItemRoot) {
    auto* follow = GamePanel->Add<ActiveFollower>();
    follow->target = ItemRoot;
    Show(ItemRoot, GamePanel->activeInHierarchy());
  }
}

// ---------------------------------------------------------------- slots

lr::GameObject* ItemManager::Slot(int i) const {
  return i >= 0 && i < int(getItemsArray.size()) ? getItemsArray[size_t(i)] : nullptr;
}

std::string ItemManager::SlotName(int i) const {
  return i >= 0 && i < int(bar_.size()) ? ItemLocalize(bar_[size_t(i)]) : std::string();
}

std::vector<std::string> ItemManager::SlotNames() const {
  std::vector<std::string> v;
  for (int i = 0; i < int(getItemsArray.size()); ++i) v.push_back(SlotName(i));
  return v;
}

void ItemManager::Draw() {
  if (selected_ >= int(bar_.size())) selected_ = -1;
  SelectItem = SlotName(selected_);
  for (int i = 0; i < int(getItemsArray.size()); ++i) {
    lr::GameObject* s = Slot(i);
    lr::Image* im = s ? s->Get<lr::Image>() : nullptr;
    if (!im) continue;
    const std::string shown = SlotName(i);
    if (auto* o = s->Get<lr::Outline>()) o->enabled = !shown.empty() && i == selected_;
    if (shown.empty()) {
      im->sprite.clear();
      s->SetActive(false);
      continue;
    }
    if (im->sprite != kItemDir + shown) {
      im->sprite = kItemDir + shown;
      if (lr::Engine* e = lr::Engine::Current()) e->resources.HasPicture(im->sprite);  // warns once when missing
    }
    s->SetActive(true);
  }
}

int ItemManager::FindItem(const std::string& name) const {
  for (size_t i = 0; i < bar_.size(); ++i)
    if (bar_[i] == name) return int(i);
  return -1;
}

void ItemManager::PlaceInBar(const std::string& name) {
  if (isItemMax()) return;  // full: stays in the record, shown at the next rebuild
  bar_.push_back(name);
  Draw();
}

// ---------------------------------------------------------------- the record

std::vector<std::string> ItemManager::CarriedNames(const std::string& getItems) {
  std::vector<std::string> v;
  size_t start = 0;
  while (start < getItems.size()) {
    size_t semi = getItems.find(';', start);
    std::string n = getItems.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (!n.empty()) v.push_back(n);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return v;
}

void ItemManager::AppendRecord(const std::string& name) {
  auto names = CarriedNames(Record().getItems);
  names.push_back(name);
  Record().getItems = Join(names);
}

// One entry goes, the first equal one: the bar also loses only one slot, so the two agree
// even if a damaged record lists an item twice.
bool ItemManager::RemoveRecord(const std::string& name) {
  auto names = CarriedNames(Record().getItems);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      names.erase(names.begin() + long(i));
      Record().getItems = Join(names);
      return true;
    }
  return false;
}

void ItemManager::ReplaceRecord(const std::string& before, const std::string& after) {
  auto names = CarriedNames(Record().getItems);
  for (auto& n : names)
    if (n == before) {
      n = after;
      Record().getItems = Join(names);
      return;
    }
}

// An item's flag is "isGet" + its name; items the record keeps no flag for have none.
void ItemManager::SetRecordFlag(const std::string& name) {
  if (bool* f = Record().FlagByName(RecordFlagOf(name))) *f = true;
}

void ItemManager::Save() {
  if (batchDepth_ > 0) {
    batchDirty_ = true;
    return;
  }
  SaveLoadSystem::Instance().Save();
}

ItemManager::Batch::Batch(ItemManager& m) : m_(m) { ++m_.batchDepth_; }
ItemManager::Batch::~Batch() {
  if (--m_.batchDepth_ == 0 && m_.batchDirty_) {
    m_.batchDirty_ = false;
    m_.Save();
  }
}

// ---------------------------------------------------------------- operations

void ItemManager::GetItem(const std::string& name) {
  AudioManager::Play("ItemGet");
  SetRecordFlag(name);
  GetItemNoSE(name);
}

void ItemManager::GetItemNoSE(const std::string& name) {
  AppendRecord(name);
  Save();
  bool placed = !isItemMax();
  PlaceInBar(name);
  // An item that found no slot is not selected: the selection is always a visible slot.
  if (selected_ < 0 && placed) ChangeSelect(name);
}

void ItemManager::loadItem(const std::string& name) { PlaceInBar(name); }

bool ItemManager::isItemMax() const { return int(bar_.size()) >= kSlots; }

void ItemManager::ChangeSelect(const std::string& name) {
  selected_ = name.empty() ? -1 : FindItem(name);
  Draw();
}

void ItemManager::UseItem() {
  Batch batch(*this);
  if (selected_ >= 0) {
    const std::string name = bar_[size_t(selected_)];
    bar_.erase(bar_.begin() + selected_);
    // The record holds the language-neutral name; fall back to any entry shown alike.
    if (!RemoveRecord(name))
      for (const std::string& n : CarriedNames(Record().getItems))
        if (ItemLocalize(n) == ItemLocalize(name)) {
          RemoveRecord(n);
          break;
        }
  }
  selected_ = -1;
  Draw();
  Save();
}

void ItemManager::DeleteItem(const std::string& name) {
  Batch batch(*this);
  if (int i = FindItem(name); i >= 0) bar_.erase(bar_.begin() + i);
  selected_ = -1;
  Draw();
  RemoveRecord(name);
  Save();
}

void ItemManager::ChangeItem(const std::string& before, const std::string& after) {
  // An item not carried is not made into another (a continue's repair finds nothing to do).
  const auto carried = CarriedNames(Record().getItems);
  if (FindItem(before) < 0 && std::find(carried.begin(), carried.end(), before) == carried.end()) return;
  Batch batch(*this);
  // In place: the same slot, its highlight with it.
  if (int i = FindItem(before); i >= 0) bar_[size_t(i)] = after;
  Draw();
  ChangeBigImage(after);
  ReplaceRecord(before, after);
  Save();
}

void ItemManager::ChangeBigImage(const std::string& name) {
  lr::Image* im = ItemImage ? ItemImage->Get<lr::Image>() : nullptr;
  if (!im) return;
  im->sprite = kItemDir + ItemLocalize(name);
  if (lr::Engine* e = lr::Engine::Current()) e->resources.HasPicture(im->sprite);
}

void ItemManager::ItemAllDelete() {
  bar_.clear();
  selected_ = -1;
  Draw();
}

// ---------------------------------------------------------------- taps and the enlarged view

void ItemManager::OnSlotTapped(int slot) {
  AudioManager::Play("TapUIBtn");
  onTapItemImage(slot);
}

void ItemManager::onTapItemImage(int slot) {
  if (slot < 0 || slot >= int(bar_.size())) return;
  if (slot == selected_) {
    ShowItem(slot);
    return;
  }
  selected_ = slot;
  Draw();
}

bool ItemManager::IsItemPanelShowing() const { return ItemPanel && ItemPanel->activeSelf(); }

void ItemManager::ShowItem(int slot) {
  if (slot < 0 || slot >= int(bar_.size())) return;
  Show(ItemPanel, true);
  ChangeBigImage(bar_[size_t(slot)]);
  if (CameraManager* cm = CameraManager::Instance) {
    // Only the back arrow while an item is enlarged (the tilted-view pair too).
    for (lr::GameObject* b : {cm->ButtonLeft, cm->ButtonRight, cm->ButtonLeft2, cm->ButtonRight2}) Show(b, false);
    Show(cm->ButtonBack, true);
  }
  lr::GameObject* only = SelectItem == "Card2"    ? BtnCard2
                         : SelectItem == "Card3"  ? BtnCard3
                         : SelectItem == "Card4"  ? BtnCard4
                         : SelectItem == "Tablet" ? BtnTablet
                                                  : nullptr;
  ShowOnly(only);
}

void ItemManager::ShowOnly(lr::GameObject* button) {
  for (lr::GameObject* b : {BtnCard2, BtnCard3, BtnCard4, BtnTablet, BtnTablet_Act}) Show(b, false);
  Show(button, true);
}

// ---------------------------------------------------------------- action buttons

lr::GameObject* ItemManager::ActionButton(const std::string& button) const {
  if (button == "BtnCard2") return BtnCard2;
  if (button == "BtnCard3") return BtnCard3;
  if (button == "BtnCard4") return BtnCard4;
  if (button == "BtnTablet") return BtnTablet;
  if (button == "BtnTablet_Act") return BtnTablet_Act;
  return nullptr;
}

void ItemManager::ShowAction(const std::string& button, bool on) { Show(ActionButton(button), on); }

void ItemManager::Press(const std::string& button) {
  for (auto& a : actions_)
    if (a && a->Pressed(button)) return;
  std::fprintf(stderr, "ItemManager: no action answers %s\n", button.c_str());
}

LR_REGISTER(ItemManager);

// In the reset and continue walks: the reset empties the bar only (the carried list stays
// in the record); the continue refills it, except in the bonus stage, which starts empty.
static RestoreStep itemsRestore(
    "ItemManager", kRestoreItems, [] { if (ItemManager::Instance) ItemManager::Instance->ItemAllDelete(); },
    [](const GameData& g) {
      if (g.isOmake || !ItemManager::Instance) return;
      for (const std::string& name : ItemManager::CarriedNames(g.getItems)) ItemManager::Instance->loadItem(name);
    });

// ---------------------------------------------------------------- driver and restart

LR_ON_SHUTDOWN([] { ItemManager::Instance = nullptr; });

namespace {
void InstallItemHooks(lr::Engine& e, lr::DriverHooks& h) {
  lr::Engine* eng = &e;
  h.commands["slot"] = [eng](const std::string& args, lr::Json& ans, std::string& err) {
    char* end = nullptr;
    const long parsed = std::strtol(args.c_str(), &end, 10);
    if (args.empty() || *end || parsed < 0 || parsed > 5) return err = "slot expects 0 to 5", false;
    const int n = int(parsed);
    ItemManager* m = ItemManager::Instance;
    if (!m) return err = "no item manager in the scene", false;
    lr::GameObject* s = n < int(m->getItemsArray.size()) ? m->getItemsArray[size_t(n)] : nullptr;
    if (!s || !s->rect) return err = "slot " + std::to_string(n) + " is not in the scene", false;
    if (!s->activeInHierarchy())
      return err = "slot " + std::to_string(n) + (m->SlotName(n).empty() ? " is empty" : " is hidden"), false;
    lr::UiLayout::Compute(eng->scene, eng->screen());
    lr::PixelRect p = lr::UiLayout::ToPixels(s, eng->screen());
    float x = p.x + p.w / 2, y = p.y + p.h / 2;
    if (x < 0 || y < 0 || x >= eng->screen().x || y >= eng->screen().y)
      return err = "slot " + std::to_string(n) + " is off the screen", false;
    lr::TapResult r = eng->Tap(x, y);
    ans["hit"] = r.hit ? lr::Json(r.hit->name) : lr::Json(nullptr);
    ans["blocked"] = r.blocked;
    return true;
  };
  // `tap TapItemGet:Wrench` names a pick-up by its item.
  auto previousKey = h.selectorKey;
  h.selectorKey = [previousKey](lr::Behaviour* b) -> std::string {
    if (auto* t = dynamic_cast<TapItemGet*>(b)) return t->item_Name;
    return previousKey ? previousKey(b) : std::string();
  };
  h.get["items"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!ItemManager::Instance) return err = "no item manager in the scene", false;
    v = lr::Json::array();
    for (auto& n : ItemManager::Instance->SlotNames()) v.push_back(n);
    return true;
  };
  h.get["selected"] = [](const std::string&, lr::Json& v, std::string& err) {
    if (!ItemManager::Instance) return err = "no item manager in the scene", false;
    v = ItemManager::Instance->SelectItem;
    return true;
  };
}
}  // namespace
LR_DRIVER_HOOKS(InstallItemHooks);
