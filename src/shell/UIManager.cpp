#include "shell/UIManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "game/hooks.h"
#include "hints/HintManager.h"
#include "navigation/BlockPanel.h"
#include "navigation/CameraManager.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "puzzles/PuzzleMechanics.h"
#include "services/FbLogManager.h"
#include "services/IDFA.h"
#include "shell/AudioManager.h"
#include "shell/DebugManager.h"
#include "shell/FadeManager.h"
#include "shell/MemoManager.h"
#include "state/SaveLoadSystem.h"
#include "state/StartResetManager.h"

UIManager* UIManager::Instance = nullptr;
LR_REGISTER(UIManager);

LR_ON_SHUTDOWN([] {
  UIManager::Instance = nullptr;
  puzzle::GameHooks().midStory = nullptr;
});

std::function<bool(const std::string&)> UIManager::OpenAddress;

namespace {

GameData& Rec() { return SaveLoadSystem::Instance().gameData; }

void Show(lr::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void ShowAll(const std::vector<lr::GameObject*>& v, bool on) {
  for (auto* g : v) Show(g, on);
}

void Sound(const char* name) {
  if (AudioManager::Instance) AudioManager::Instance->SoundSE(name);
}

void BlockNoIcon() {
  if (BlockPanel::Instance) BlockPanel::Instance->ShowBlockNoIcon();
}
void Unblock() {
  if (BlockPanel::Instance) BlockPanel::Instance->HideBlock();
}

lr::Image* ImageOf(lr::GameObject* g) { return g ? g->Get<lr::Image>() : nullptr; }

void SetInteractable(lr::GameObject* g, bool on) {
  if (auto* b = g ? g->Get<lr::Button>() : nullptr) b->interactable = on;
}

// Colour without touching the opacity the fades drive, and the reverse.
void SetColour(lr::GameObject* g, lr::vec3 rgb, float a255) {
  if (auto* im = ImageOf(g)) im->color = lr::vec4(rgb, a255 / 255.0f);
}
void SetOpacity(lr::GameObject* g, float a255) {
  if (auto* im = ImageOf(g)) im->SetAlpha255(a255);
}

bool HasPicture(const std::string& path) {
  return !path.empty() && lr::Engine::Current() && lr::E().resources.LoadPicture(path) != nullptr;
}

constexpr const char* kOn = "02_UI/Btn_on";
constexpr const char* kOff = "02_UI/Btn_off";

}  // namespace

UIManager::UIManager() {
  Step("ObjectLoad", [this] { ObjectLoad(); });
  Step("ClearToOmake", [this] { ClearToOmake(); });
  Step("SuitAct", [this] { SuitAct(); });
}

void UIManager::Fields(lr::FieldVisitor& f) {
  lr::FieldRef(f, "_IDFA", _IDFA);
  f.Field("TitlePanel", TitlePanel);
  f.Field("StartCheckPanel", StartCheckPanel);
  f.Field("GamePanel", GamePanel);
  f.Field("MenuPanel", MenuPanel);
  f.Field("HintPanel", HintPanel);
  f.Field("EditPanel", EditPanel);
  f.Field("ClearPanel", ClearPanel);
  f.Field("ItemPanel", ItemPanel);
  f.Field("StoryPanel", StoryPanel);
  f.Field("Title", Title);
  f.Field("BtnTitle_Start", BtnTitle_Start);
  f.Field("BtnTitle_Continue", BtnTitle_Continue);
  f.Field("BtnTitle_Omake", BtnTitle_Omake);
  f.Field("Title2", Title2);
  f.Field("YesNo", YesNo);
  f.Field("CheckTxt", CheckTxt);
  f.Field("BtnStart_Yes", BtnStart_Yes);
  f.Field("BtnStart_No", BtnStart_No);
  f.Field("GameHeader", GameHeader);
  f.Field("GameFooter", GameFooter);
  f.Field("BtnHeader_Menu", BtnHeader_Menu);
  f.Field("BtnHeader_Memo", BtnHeader_Memo);
  f.Field("BtnFooter_Left", BtnFooter_Left);
  f.Field("BtnFooter_Right", BtnFooter_Right);
  f.Field("BtnFooter_Back", BtnFooter_Back);
  f.Field("BtnMenu_Hint", BtnMenu_Hint);
  f.Field("BtnMenu_Edit", BtnMenu_Edit);
  f.Field("BtnMenu_Title", BtnMenu_Title);
  f.Field("BtnMenu_Other", BtnMenu_Other);
  f.Field("BtnMenu_X", BtnMenu_X);
  f.Field("BtnMenu_LINE", BtnMenu_LINE);
  f.Field("BtnMenu_Back", BtnMenu_Back);
  f.Field("BtnHint_Back", BtnHint_Back);
  f.Field("LightIcon", LightIcon);
  f.Field("ImgEdit_BGM", ImgEdit_BGM);
  f.Field("BtnEdit_BGM", BtnEdit_BGM);
  f.Field("ImgEdit_SE", ImgEdit_SE);
  f.Field("BtnEdit_SE", BtnEdit_SE);
  f.Field("ImgEdit_Camera", ImgEdit_Camera);
  f.Field("BtnEdit_Camera", BtnEdit_Camera);
  f.Field("BtnEdit_Back", BtnEdit_Back);
  f.Field("ImageClear", ImageClear);
  f.Field("BtnClear_OtherApp", BtnClear_OtherApp);
  f.Field("BtnClear_Omake", BtnClear_Omake);
  f.Field("BtnClear_Title", BtnClear_Title);
  f.Field("BtnClear_OtherApp2", BtnClear_OtherApp2);
  f.Field("ImgClear_Txt", ImgClear_Txt);
  f.Field("BtnClear_X", BtnClear_X);
  f.Field("BtnClear_LINE", BtnClear_LINE);
  f.Field("BtnStory_Close", BtnStory_Close);
  f.Field("TxtStory_Start", TxtStory_Start);
  f.Field("TxtStory_Mid1", TxtStory_Mid1);
  f.Field("TxtStory_Mid2", TxtStory_Mid2);
  f.Field("TxtStory_Mid3", TxtStory_Mid3);
  f.Field("TxtStory_Mid4", TxtStory_Mid4);
  f.Field("TxtStory_Arrow", TxtStory_Arrow);
  f.Field("TxtStory_Omake", TxtStory_Omake);
  f.Field("ATTPanel", ATTPanel);
  f.Field("BtnATT", BtnATT);
  f.Field("MemoPanel", MemoPanel);
  f.Field("BtnMemo_InputField", BtnMemo_InputField);
  f.Field("BtnMemo_Trash", BtnMemo_Trash);
  f.Field("BtnMemo_Close", BtnMemo_Close);
  f.Field("BtnMemo_Close2", BtnMemo_Close2);
  f.Field("ItemImage", ItemImage);
  lr::FieldRef(f, "HintClass", HintClass);
  lr::FieldRef(f, "StartResetClass", StartResetClass);
  // ClearClass and Suit are bound here once the clear screen and the suit event exist.
  lr::FieldRef(f, "IDFAClass", IDFAClass);
  f.Field("ForTitle", ForTitle);
  f.Field("NotTitle", NotTitle);
  f.Field("audioSE", audioSE);
  f.Field("audioBGM", audioBGM);
}

void UIManager::Awake() {
  Instance = this;
  puzzle::GameHooks().midStory = [this] { MidStory(); };
  links_ = LoadLinks(lr::E().resources.Root() + "/settings/links.json");

  // Escape on a desktop: the menu from play, and back out of the menu, settings and hints.
  lr::Engine& e = lr::E();
  auto previous = e.onKey;
  e.onKey = [this, previous](int key) {
    if (key != lr::Keys::Escape) {
      if (previous) previous(key);
      return;
    }
    for (lr::GameObject* b : {BtnMenu_Back, BtnEdit_Back, BtnHint_Back, BtnHeader_Menu})
      if (b && b->activeInHierarchy()) {
        PressAsFinger(b);
        return;
      }
  };

  // Every picture element that has a label to fall back on when its picture is missing.
  lr::GameObject* pictured[] = {
      Title,          BtnTitle_Start,    BtnTitle_Continue, BtnTitle_Omake,     Title2,         CheckTxt,
      BtnStart_Yes,   BtnStart_No,       BtnMenu_Hint,      BtnMenu_Edit,       BtnMenu_Title,  BtnMenu_Other,
      BtnMenu_X,      BtnMenu_LINE,      BtnMenu_Back,      ImgEdit_BGM,        BtnEdit_BGM,    ImgEdit_SE,
      BtnEdit_SE,     ImgEdit_Camera,    BtnEdit_Camera,    BtnEdit_Back,       ImageClear,     BtnClear_OtherApp,
      BtnClear_Omake, BtnClear_Title,    BtnClear_OtherApp2, ImgClear_Txt,      BtnClear_X,     BtnClear_LINE,
      BtnStory_Close, TxtStory_Start,    TxtStory_Mid1,     TxtStory_Mid2,      TxtStory_Mid3,  TxtStory_Mid4,
      TxtStory_Arrow, TxtStory_Omake,    BtnATT};
  for (lr::GameObject* g : pictured) {
    lr::Image* im = ImageOf(g);
    if (!im) continue;
    Face face;
    face.image = im;
    face.button = g->Get<lr::Button>();
    face.fallback = im->color;
    // The story fades drive these opacities; every other element is opaque with its picture.
    face.keepAlpha = g == BtnStory_Close || g == TxtStory_Start || g == TxtStory_Mid1 || g == TxtStory_Mid2 ||
                     g == TxtStory_Mid3 || g == TxtStory_Mid4 || g == TxtStory_Arrow || g == TxtStory_Omake;
    lr::GameObject* label = g->Child("Label");
    face.label = label ? label->Get<lr::Text>() : nullptr;
    faces_.push_back(face);
  }
  if (lr::GameObject* h = EditPanel ? EditPanel->Child("EditHeading") : nullptr) editHeading_ = h->Get<lr::Image>();
}

// ------------------------------------------------------------------ start-up

void UIManager::Start() {
  Show(TitlePanel, true);
  Show(GamePanel, false);
  ShowAll(NotTitle, false);

  auto& sls = SaveLoadSystem::Instance();
  isExistFile = sls.CheckFileExist();
  if (!isExistFile) sls.GameStart();
  // The volumes and the toggle pictures follow the record (the default one on a first launch).
  ChangeSound();

  if (!isExistFile || Rec().isClearAll) SetInteractable(BtnTitle_Continue, false);
  if (!Rec().isClear) SetInteractable(BtnTitle_Omake, false);

  if (IDFAClass) IDFAClass->Initial();
  AjudstSizePosition();
  BindButtons();
  RefreshFaces();
}

void UIManager::Update() { RefreshFaces(); }

// A picture element shows its picture in white (dimmed while its button is disabled); with
// its picture missing it shows its scene colour and its text label instead. The opacity is
// left to the fades.
void UIManager::RefreshFaces() {
  for (Face& f : faces_) {
    if (f.image->sprite != f.checkedSprite || !f.checked) {
      f.checkedSprite = f.image->sprite;
      f.hasPicture = HasPicture(f.checkedSprite);
      f.checked = true;
    }
    lr::vec4 c = f.hasPicture ? lr::vec4(1, 1, 1, 1) : f.fallback;
    if (f.button && !f.button->interactable) c = lr::vec4(lr::vec3(c) * 0.5f, c.a);
    if (f.keepAlpha) c.a = f.image->color.a;
    f.image->color = c;
    if (f.label) {
      if (f.label->gameObject->activeSelf() == f.hasPicture) f.label->gameObject->SetActive(!f.hasPicture);
      f.label->color.a = f.keepAlpha ? c.a : 1.0f;
    }
  }
  // The settings heading shows the menu's settings picture, in the same language.
  if (editHeading_ && BtnMenu_Edit)
    if (auto* src = ImageOf(BtnMenu_Edit)) editHeading_->sprite = src->sprite;
}

// A key standing in for a finger on a button: whatever lies on top (the blocker, a panel)
// takes the tap instead.
void UIManager::PressAsFinger(lr::GameObject* button) {
  auto* b = button->Get<lr::Button>();
  if (!b || !b->interactable) return;
  lr::Engine& e = lr::E();
  lr::UiLayout::Compute(e.scene, e.screen());
  lr::PixelRect p = lr::UiLayout::ToPixels(button, e.screen());
  const float x = p.x + p.w / 2, y = p.y + p.h / 2;
  lr::GameObject* hit = lr::UiLayout::HitTest(e.scene, e.screen(), x, y);
  lr::GameObject* target = hit ? lr::UiLayout::ClickTarget(hit) : nullptr;
  if (target == button || (e.isBlocker && hit && e.isBlocker(hit))) e.Tap(x, y);
}

void UIManager::BindButtons() {
  auto bind = [this](lr::GameObject* g, const char* field, std::function<void()> fn) {
    lr::Button* b = g ? g->Get<lr::Button>() : nullptr;
    if (!b) {
      std::fprintf(stderr, "scene: object '%s': UIManager: field '%s' %s; the button does nothing\n",
                   gameObject->Path().c_str(), field, g ? "has no Button" : "is not set");
      return;
    }
    b->AddListener(std::move(fn));
  };
  bind(BtnTitle_Start, "BtnTitle_Start", [this] { OnTapStart(); });
  bind(BtnTitle_Continue, "BtnTitle_Continue", [this] { OnTapContinue(); });
  bind(BtnTitle_Omake, "BtnTitle_Omake", [this] { OnTapTitleOmake(); });
  bind(BtnStart_Yes, "BtnStart_Yes", [this] { OnTapStartYes(); });
  bind(BtnStart_No, "BtnStart_No", [this] { OnTapStartNo(); });
  bind(BtnHeader_Menu, "BtnHeader_Menu", [this] { OnTapMenu(); });
  bind(BtnHeader_Memo, "BtnHeader_Memo", [this] { OnTapHeadMemo(); });
  bind(BtnMenu_Hint, "BtnMenu_Hint", [this] { OnTapHint(); });
  bind(BtnMenu_Edit, "BtnMenu_Edit", [this] { OnTapEdit(); });
  bind(BtnMenu_Title, "BtnMenu_Title", [this] { OnTapTitle(); });
  bind(BtnMenu_Other, "BtnMenu_Other", [this] { OnTapOtherApp(); });
  bind(BtnMenu_X, "BtnMenu_X", [this] { OnTapX(); });
  bind(BtnMenu_LINE, "BtnMenu_LINE", [this] { OnTapLINE(); });
  bind(BtnMenu_Back, "BtnMenu_Back", [this] { OnTapMenuBack(); });
  bind(BtnHint_Back, "BtnHint_Back", [this] { OnTapHintBack(); });
  bind(BtnEdit_BGM, "BtnEdit_BGM", [this] { OnTapEditBGM(); });
  bind(BtnEdit_SE, "BtnEdit_SE", [this] { OnTapEditSE(); });
  bind(BtnEdit_Camera, "BtnEdit_Camera", [this] { OnTapEditCamera(); });
  bind(BtnEdit_Back, "BtnEdit_Back", [this] { OnTapEditBack(); });
  bind(BtnClear_Title, "BtnClear_Title", [this] { OnTapClearTitle(); });
  bind(BtnClear_Omake, "BtnClear_Omake", [this] { OnTapClearOmake(); });
  bind(BtnClear_OtherApp, "BtnClear_OtherApp", [this] { OnTapOtherApp(); });
  bind(BtnClear_OtherApp2, "BtnClear_OtherApp2", [this] { OnTapOtherApp(); });
  bind(BtnClear_X, "BtnClear_X", [this] { OnTapX(); });
  bind(BtnClear_LINE, "BtnClear_LINE", [this] { OnTapLINE(); });
  bind(BtnStory_Close, "BtnStory_Close", [this] { OnTapStoryClose(); });
  bind(BtnATT, "BtnATT", [this] { HideATTAPnel(); });
  bind(BtnMemo_Trash, "BtnMemo_Trash", [] {
    if (MemoManager::Instance) MemoManager::Instance->DeleteMemo();
  });
  bind(BtnMemo_Close, "BtnMemo_Close", [this] { OnTapMemoClose(); });
  bind(BtnMemo_Close2, "BtnMemo_Close2", [this] { OnTapMemoClose(); });
}

// ------------------------------------------------------------------ title and new game

void UIManager::OnTapStart() {
  if (isExistFile && !Rec().isClearAll) {
    // A game in progress would be overwritten: ask first.
    Sound("TapUIBtn");
    Show(TitlePanel, false);
    Show(StartCheckPanel, true);
    return;
  }
  if (FbLogManager::Instance) FbLogManager::Instance->StartNew();
  isExistFile = true;
  BlockNoIcon();
  Sound("GameStart");
  if (Rec().isClearAll) SaveLoadSystem::Instance().GameStart2nd();
  StartMode = 0;
  OmakeSwitch();
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapStartYes() {
  BlockNoIcon();
  Sound("GameStart");
  SaveLoadSystem::Instance().GameStart2nd();
  StartMode = 0;
  OmakeSwitch();
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapStartNo() {
  Sound("TapUIBtn");
  Show(StartCheckPanel, false);
  Show(TitlePanel, true);
}

void UIManager::OmakeSwitch() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isOmake = StartMode > 1;
  sls.Save();
  Show(BtnHeader_Memo, !sls.gameData.isOmake);
}

lr::Routine UIManager::FadeStart() {
  FadeManager* fm = FadeManager::Instance;
  lr::GameObject* panel = fm ? fm->Panel : nullptr;
  lr::Image* fade = fm ? fm->fade : nullptr;
  auto opacity = [fade](int a) {
    if (fade) fade->SetAlpha255(float(a));
  };
  if (fade) fade->color = lr::vec4(1, 1, 1, 0);
  const bool debug = DebugManager::UIDebugOn();

  if (!debug) {
    Show(panel, true);
    int a = 0;
    do {
      co_await lr::Wait{float(kFadeStartStep)};
      opacity(a);
      a += kFadeStartAlphaStep;
    } while (a <= 255);
  }

  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition(CameraManager::Instance->StartPosition);
  Show(TitlePanel, false);
  Show(StartCheckPanel, false);
  ShowAll(ForTitle, false);
  ShowAll(NotTitle, true);
  if (StartMode == 0) SetInteractable(BtnTitle_Continue, true);
  if (StartMode == 1 || StartMode == 3) {
    Show(GamePanel, true);
    Unblock();
  }

  if (!debug) {
    int a = 255;
    do {
      co_await lr::Wait{float(kFadeStartStep)};
      opacity(a);
      a -= kFadeStartAlphaStep;
    } while (a >= 0);
    Show(panel, false);
  }

  if (StartMode == 0 || StartMode == 2) {
    co_await lr::Wait{1.0f};
    lr::StartRoutine(FadeStory());
  }
}

// ------------------------------------------------------------------ continue and bonus stage

void UIManager::OnTapContinue() {
  BlockNoIcon();
  Sound("GameStart");
  Invoke("ObjectLoad", kObjectLoadDelay);
  StartMode = 1;
  OmakeSwitch();
  if (FbLogManager::Instance) FbLogManager::Instance->StartContinue();
  lr::StartRoutine(FadeStart());
}

// The two bonus-stage entries raise the blocker too: the fade panel lets taps through, and
// a second tap during the fade would start the stage twice (and load the room twice).
void UIManager::OnTapTitleOmake() {
  BlockNoIcon();
  OmakeInit();
  Invoke("ObjectLoad", kObjectLoadDelay);
  lr::StartRoutine(FadeStart());
}

void UIManager::OnTapClearOmake() {
  SetInteractable(BtnTitle_Continue, false);
  SetInteractable(BtnTitle_Omake, true);
  BlockNoIcon();
  OmakeInit();
  Invoke("ClearToOmake", kObjectLoadDelay);
  lr::StartRoutine(FadeStart());
}

void UIManager::OmakeInit() {
  if (FbLogManager::Instance) FbLogManager::Instance->StartOmake();
  Sound("GameStart");
  StartMode = Rec().OmakeCnt != 0 ? 3 : 2;
  OmakeSwitch();
}

void UIManager::ObjectLoad() {
  if (StartResetClass) StartResetClass->GameContinue();
}

void UIManager::ClearToOmake() {
  Show(ClearPanel, false);
  // The clear screen's end and not-end groups are switched here once the clear screen exists.
  if (StartResetClass) {
    StartResetClass->ResetObject();
    StartResetClass->GameContinue();
  }
}

// ------------------------------------------------------------------ story pages

lr::Routine UIManager::FadeStory() {
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4, TxtStory_Omake})
    Show(g, false);
  lr::GameObject* page = nullptr;
  if (StartMode == 10) {
    Show(GamePanel, false);
    page = Rec().isClearSuit ? TxtStory_Mid2 : TxtStory_Mid1;
  } else {
    page = StartMode != 0 ? TxtStory_Omake : TxtStory_Start;
  }
  Show(page, true);

  SetColour(StoryPanel, lr::vec3(0, 0, 0), 0);
  SetColour(page, lr::vec3(1, 1, 1), 0);
  SetColour(BtnStory_Close, lr::vec3(1, 1, 1), 0);
  RefreshFaces();

  Unblock();
  Show(StoryPanel, true);

  // A page closed early (or replaced by a newer one) stops this fade.
  const unsigned generation = ++storyGeneration_;
  float a = 0;
  do {
    co_await lr::Wait{float(kStoryStep)};
    if (generation != storyGeneration_) co_return;
    if (a < 110) SetOpacity(StoryPanel, a);
    SetOpacity(page, a);
    SetOpacity(BtnStory_Close, a);
    a += kStoryAlphaStep;
  } while (a <= 255);
}

void UIManager::MidStory() {
  Show(GamePanel, false);
  StartMode = 10;
  lr::StartRoutine(FadeStory());
}

void UIManager::OnTapStoryClose() {
  Sound("TapUIBtn");
  ++storyGeneration_;
  for (lr::GameObject* g : {TxtStory_Start, TxtStory_Mid1, TxtStory_Mid2, TxtStory_Mid3, TxtStory_Mid4,
                            TxtStory_Arrow, TxtStory_Omake})
    SetColour(g, lr::vec3(1, 1, 1), 0);
  RefreshFaces();
  Show(StoryPanel, false);
  Show(GamePanel, true);
  if (StartMode == 10 && Rec().isClearSuit) {
    if (FadeManager::Instance) FadeManager::Instance->FadeChangePositon({"Out1"});
    Invoke("SuitAct", kSuitActDelay);
  }
}

void UIManager::SuitAct() {
  // Hides the suit's panel once the suit event exists.
}

// ------------------------------------------------------------------ menu and panels

void UIManager::OnTapMenu() {
  Sound("TapUIBtn");
  Show(GamePanel, false);
  Show(MenuPanel, true);
}

void UIManager::OnTapMenuBack() {
  Sound("TapUIBtn");
  Show(GamePanel, true);
  Show(MenuPanel, false);
}

void UIManager::OnTapHint() {
  Show(MenuPanel, false);
  Sound("TapUIBtn");
  Show(BtnHint_Back, true);
  Show(HintPanel, true);
  if (HintClass) HintClass->SetHint();
}

void UIManager::OnTapHintBack() {
  Sound("TapUIBtn");
  Show(GamePanel, true);
  Show(HintPanel, false);
  // The back button sits beside the panel, not inside it: it leaves with the panel.
  Show(BtnHint_Back, false);
  if (HintClass) HintClass->ResetHint();
}

void UIManager::OnTapEdit() {
  Sound("TapUIBtn");
  Show(MenuPanel, false);
  Show(EditPanel, true);
}

void UIManager::OnTapEditBack() {
  Sound("TapUIBtn");
  Show(GamePanel, true);
  Show(EditPanel, false);
}

// ------------------------------------------------------------------ settings toggles

void UIManager::OnTapEditBGM() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.VolumeBGM = sls.gameData.VolumeBGM == 0.0f ? ConstBGM : 0.0f;
  sls.Save();
  ChangeBGMToggle();
  if (AudioManager::Instance) AudioManager::Instance->ChangeVolumeBGM();
}

void UIManager::OnTapEditSE() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.VolumeSE = sls.gameData.VolumeSE == 0.0f ? ConstSE : 0.0f;
  sls.Save();
  ChangeSEToggle();
  if (AudioManager::Instance) AudioManager::Instance->ChangeVolumeSE();
  // Switching effects off is silent; switching them on is heard at the new volume.
  if (sls.gameData.VolumeSE != 0.0f) Sound("TapUIBtn");
}

void UIManager::OnTapEditCamera() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isCameraMove = !sls.gameData.isCameraMove;
  sls.Save();
  ChangeCameraToggle();
  Sound("TapUIBtn");
}

namespace {
void ShowToggle(lr::GameObject* button, bool on) {
  if (auto* im = ImageOf(button)) im->sprite = on ? kOn : kOff;
  // The label stands in for the picture when it is missing.
  if (lr::GameObject* l = button ? button->Child("Label") : nullptr)
    if (auto* t = l->Get<lr::Text>()) t->text = on ? "ON" : "OFF";
}
}  // namespace

void UIManager::ChangeBGMToggle() { ShowToggle(BtnEdit_BGM, Rec().VolumeBGM != 0.0f); }
void UIManager::ChangeSEToggle() { ShowToggle(BtnEdit_SE, Rec().VolumeSE != 0.0f); }
void UIManager::ChangeCameraToggle() { ShowToggle(BtnEdit_Camera, Rec().isCameraMove); }

void UIManager::ChangeSound() {
  if (auto* s = audioSE ? audioSE->Get<lr::AudioSource>() : nullptr) s->SetVolume(Rec().VolumeSE);
  if (auto* s = audioBGM ? audioBGM->Get<lr::AudioSource>() : nullptr) s->SetVolume(Rec().VolumeBGM);
  ChangeBGMToggle();
  ChangeSEToggle();
  ChangeCameraToggle();
}

// ------------------------------------------------------------------ return to the title

void UIManager::OnTapTitle() {
  Sound("TapUIBtn");
  Show(TitlePanel, true);
  Show(GamePanel, false);
  Show(MenuPanel, false);
  Show(ItemPanel, false);
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Title");
  if (StartResetClass) StartResetClass->ResetObject();
  ShowAll(ForTitle, true);
  ShowAll(NotTitle, false);
}

void UIManager::OnTapClearTitle() {
  Sound("TapUIBtn");
  Show(ClearPanel, false);
  Show(TitlePanel, true);
  if (CameraManager::Instance) CameraManager::Instance->ChangeCameraPosition("Title");
  // The clear screen's bonus-stage end group is hidden and its not-end group shown here
  // once the clear screen exists.
  if (StartResetClass) StartResetClass->ResetObject();
  ShowAll(ForTitle, true);
  ShowAll(NotTitle, false);
}

// ------------------------------------------------------------------ outside links

UIManager::Links UIManager::LoadLinks(const std::string& path) {
  Links out;
  auto text = lr::Device::ReadFile(path);
  if (!text) {
    std::fprintf(stderr, "settings: %s: missing; the outside links do nothing\n", path.c_str());
    return out;
  }
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    std::fprintf(stderr, "settings: %s: not a JSON object; the outside links do nothing\n", path.c_str());
    return out;
  }
  auto take = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end()) {
      std::fprintf(stderr, "settings: %s: no \"%s\"; that link does nothing\n", path.c_str(), key);
      return;
    }
    if (!it->is_string() || !lr::Device::IsSafeURL(it->get<std::string>())) {
      std::fprintf(stderr, "settings: %s: \"%s\" is not an http or https address; that link does nothing\n",
                   path.c_str(), key);
      return;
    }
    into = it->get<std::string>();
  };
  take("developerPage", out.otherApp);
  take("x", out.x);
  take("line", out.line);
  return out;
}

void UIManager::OpenLink(const std::string& url) {
  if (url.empty()) return;
  opened_.push_back(url);
  if (OpenAddress) {
    OpenAddress(url);
    return;
  }
  // Script and test runs record the address without starting a browser.
  if (lr::CurrentOptions().headless) return;
  lr::Device::OpenURL(url);
}

void UIManager::OnTapOtherApp() {
  Sound("TapUIBtn");
  OpenLink(links_.otherApp);
}

void UIManager::OnTapX() {
  Sound("TapUIBtn");
  OpenLink(links_.x);
}

void UIManager::OnTapLINE() {
  Sound("TapUIBtn");
  OpenLink(links_.line);
}

// ------------------------------------------------------------------ tracking explanation

void UIManager::HideATTAPnel() {
  Show(ATTPanel, false);
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isATT = true;
  sls.Save();
  if (_IDFA) _IDFA->ShowIDFA();
}

// ------------------------------------------------------------------ memo panel

void UIManager::OnTapHeadMemo() {
  Sound("TapUIBtn");
  Show(GamePanel, false);
  Show(MemoPanel, true);
}

void UIManager::OnTapMemoClose() {
  Sound("TapUIBtn");
  Show(MemoPanel, false);
  Show(GamePanel, true);
}

// ------------------------------------------------------------------ script driver

void UIManager::LeaveTitleDirect() {
  if (!TitlePanel || !TitlePanel->activeSelf()) return;
  Show(TitlePanel, false);
  Show(StartCheckPanel, false);
  ShowAll(ForTitle, false);
  ShowAll(NotTitle, true);
  Show(GamePanel, true);
}

LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  // The shell's state and the outside links: configured addresses and those opened since
  // the last ask.
  h.get["shell"] = [](const std::string&, lr::Json& value, std::string& error) {
    UIManager* ui = UIManager::Instance;
    if (!ui) {
      error = "there is no UIManager in the scene";
      return false;
    }
    value = lr::Json::object();
    value["StartMode"] = ui->StartMode;
    value["isExistFile"] = ui->isExistFile;
    value["links"] = {{"developerPage", ui->links().otherApp}, {"x", ui->links().x}, {"line", ui->links().line}};
    value["opened"] = ui->TakeOpened();
    return true;
  };
  // Wraps the camera's goto (installed before this one: navigation links before the shell).
  auto place = h.commands["goto"];
  h.commands["goto"] = [place](const std::string& view, lr::Json& answer, std::string& error) {
    if (!place) {
      error = "goto is not available: the viewpoints are not built yet";
      return false;
    }
    if (!place(view, answer, error)) return false;
    if (UIManager::Instance && view != "Title") UIManager::Instance->LeaveTitleDirect();
    return true;
  };
}));
