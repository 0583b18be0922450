// The screen shell's start-up: its scene fields, the title's first state, the picture
// faces, the button bindings, the desktop keys and the script driver's view of it. The
// handlers live by concern in UIManager_Title.cpp (title, start, continue, bonus stage,
// return to the title), UIManager_Menus.cpp (menu, hints, settings, links, memo panel) and
// UIManager_Story.cpp (story pages).
#include "shell/UIManager.h"

#include "shell/LocalizeManager.h"
#include "puzzles/Outside.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "game/hooks.h"
#include "ending/ClearManager.h"
#include "hints/HintManager.h"
#include "puzzles/PuzzleMechanics.h"
#include "services/IDFA.h"
#include "shell/MemoManager.h"
#include "shell/UIManager_Parts.h"
#include "state/StartResetManager.h"

using namespace shell_ui;

UIManager* UIManager::Instance = nullptr;
LR_REGISTER(UIManager);

// The midStory hook captures the manager, so it is cleared together with Instance; left set, it
// could call into a manager that is gone.
LR_ON_SHUTDOWN([] {
  UIManager::Instance = nullptr;
  puzzle::GameHooks().midStory = nullptr;
});

// When set, this receives the address in place of the device's browser. OpenLink does not look at
// the returned bool.
std::function<bool(const std::string&)> UIManager::OpenAddress;

namespace {

bool HasPicture(const std::string& path) {
  return !path.empty() && lr::Engine::Current() && lr::E().resources.HasPicture(path);
}

}  // namespace


UIManager::UIManager() {
  // Invoke asks for delayed steps by name, so these strings must match the ones passed in
  // OnTapContinue, OnTapTitleOmake, OnTapClearOmake and OnTapStoryClose.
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
  f.Field("BtnMenu_Story", BtnMenu_Story);
  f.Field("BtnHint_Back", BtnHint_Back);
  f.Field("LightIcon", LightIcon);
  f.Field("ImgEdit_BGM", ImgEdit_BGM);
  f.Field("BtnEdit_BGM", BtnEdit_BGM);
  f.Field("ImgEdit_SE", ImgEdit_SE);
  f.Field("BtnEdit_SE", BtnEdit_SE);
  f.Field("ImgEdit_Camera", ImgEdit_Camera);
  f.Field("BtnEdit_Camera", BtnEdit_Camera);
  f.Field("BtnEdit_Back", BtnEdit_Back);
  f.Field("ImgEdit_Resume", ImgEdit_Resume);
  f.Field("BtnEdit_Resume", BtnEdit_Resume);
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
  lr::FieldRef(f, "ClearClass", ClearClass);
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

  // The desktop keys the shell answers; the others go on to the camera's arrows.
  lr::Engine& e = lr::E();
  auto previous = e.onKey;
  e.onKey = [this, previous](int key) {
    if (!OnKey(key) && previous) previous(key);
  };

  // Every picture element that has a label to fall back on when its picture is missing.
  lr::GameObject* pictured[] = {
      Title,          BtnTitle_Start,    BtnTitle_Continue, BtnTitle_Omake,     Title2,         CheckTxt,
      BtnStart_Yes,   BtnStart_No,       BtnMenu_Hint,      BtnMenu_Edit,       BtnMenu_Title,  BtnMenu_Other,
      BtnMenu_X,      BtnMenu_LINE,      BtnMenu_Back,      ImgEdit_BGM,        BtnEdit_BGM,    ImgEdit_SE,
      BtnEdit_SE,     ImgEdit_Camera,    BtnEdit_Camera,    BtnEdit_Back,       ImageClear,     BtnClear_OtherApp,
      BtnClear_Omake, BtnClear_Title,    BtnClear_OtherApp2, ImgClear_Txt,      BtnClear_X,     BtnClear_LINE,
      BtnStory_Close, TxtStory_Start,    TxtStory_Mid1,     TxtStory_Mid2,      TxtStory_Mid3,  TxtStory_Mid4,
      TxtStory_Arrow, TxtStory_Omake,    BtnATT,
      BtnMenu_Story,  ImgEdit_Resume,    BtnEdit_Resume};
  std::vector<lr::GameObject*> faced(std::begin(pictured), std::end(pictured));
  // And any other picture of the shell given a label (the language list and its row).
  std::function<void(lr::GameObject*)> more = [&](lr::GameObject* g) {
    if (!g) return;
    if (ImageOf(g) && g->Child("Label") && std::find(faced.begin(), faced.end(), g) == faced.end()) faced.push_back(g);
    for (lr::GameObject* c : g->children) more(c);
  };
  more(gameObject);
  for (lr::GameObject* g : faced) {
    lr::Image* im = ImageOf(g);
    if (!im) continue;
    Face face;
    face.image = im;
    face.button = g->Get<lr::Button>();
    face.fallback = im->color;
    // The story and clear-screen fades drive these opacities; every other element is opaque
    // with its picture.
    face.keepAlpha = g == BtnStory_Close || g == TxtStory_Start || g == TxtStory_Mid1 || g == TxtStory_Mid2 ||
                     g == TxtStory_Mid3 || g == TxtStory_Mid4 || g == TxtStory_Arrow || g == TxtStory_Omake ||
                     // the clear screen's buttons fade in
                     g == BtnClear_OtherApp || g == BtnClear_Omake || g == BtnClear_Title || g == BtnClear_OtherApp2 ||
                     g == ImgClear_Txt || g == BtnClear_X || g == BtnClear_LINE;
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
  if (!isExistFile) {
    // Nothing is written before play: a setting changed here is saved as no game. A damaged
    // file was replaced by a default record: that one says no game either.
    sls.gameData = GameData();
    sls.gameData.isGameStarted = false;
    if (std::FILE* f = std::fopen(sls.SaveDataPath().c_str(), "rb")) {
      std::fclose(f);
      sls.Save();
    }
  } else if (!Rec().isGameStarted) {
    isExistFile = false;  // only settings kept at the title
  } else {
    Rec().SettleStorySeen();
    if (FinishCutSequence(Rec())) sls.Save();
  }
  // The volumes and the toggle pictures follow the record (the default one on a first launch).
  ChangeSound();

  if (!isExistFile || Rec().isClearAll) SetInteractable(BtnTitle_Continue, false);
  if (!Rec().isClear) SetInteractable(BtnTitle_Omake, false);

  if (IDFAClass) IDFAClass->Initial();
  AjudstSizePosition();
  BindButtons();
  RefreshFaces();
}

void UIManager::Update() {
  RefreshFaces();
  WatchProgress();
}

// A picture element shows its picture in white (dimmed while its button is disabled); with
// its picture missing it shows its scene colour and its text label instead. The opacity is
// left to the fades.
void UIManager::RefreshFaces() {
  for (Face& f : faces_) {
    if (f.image->sprite != f.checkedSprite || !f.checked) {
      f.checkedSprite = f.image->sprite;
      f.wordsRevision = -1;
      f.hasPicture = HasPicture(f.checkedSprite);
      f.checked = true;
    }
    lr::vec4 c = f.hasPicture ? lr::vec4(1, 1, 1, 1) : f.fallback;
    if (f.button && !f.button->interactable) c = lr::vec4(lr::vec3(c) * 0.5f, c.a);
    if (f.keepAlpha) c.a = f.image->color.a;
    f.image->color = c;
    if (f.label && !f.hasPicture && f.wordsRevision != LocalizeManager::Revision()) {
      // The label says what the picture says, in the interface language.
      f.wordsRevision = LocalizeManager::Revision();
      const int lang = LocalizeManager::CurrentLang();
      const std::string words = LocalizeManager::PictureWords(f.checkedSprite, lang);
      if (!words.empty()) f.label->text = words;
      f.label->face = LocalizeManager::FontFace(lang);
    }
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

// Escape backs out (memo, start question, menu, settings, hints) or opens the menu; Enter
// and Space close a story page or take the title's default button: Continue when there is
// a game to continue, else New Game. A key is a finger on that button.
bool UIManager::OnKey(int key) {
  auto shown = [](lr::GameObject* g) { return g && g->activeInHierarchy(); };
  lr::GameObject* button = nullptr;
  if (key == lr::Keys::Escape) {
    for (lr::GameObject* b : {BtnMemo_Close, BtnStart_No, BtnMenu_Back, BtnEdit_Back, BtnHint_Back, BtnHeader_Menu})
      if (!button && shown(b)) button = b;
  } else if (key == lr::Keys::Enter || key == lr::Keys::Space) {
    if (shown(StoryPanel)) {
      button = BtnStory_Close;
    } else if (shown(TitlePanel)) {
      lr::Button* cont = BtnTitle_Continue ? BtnTitle_Continue->Get<lr::Button>() : nullptr;
      button = shown(BtnTitle_Continue) && cont && cont->interactable ? BtnTitle_Continue : BtnTitle_Start;
    }
  }
  if (!button) return false;
  lr::PressAsFinger(lr::E(), button);
  return true;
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
  bind(BtnEdit_Resume, "BtnEdit_Resume", [this] { OnTapEditResume(); });
  bind(BtnMenu_Story, "BtnMenu_Story", [this] { OnTapStoryLog(); });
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
  // A link with no page yet shows no button.
  for (auto [key, buttons] : {std::pair{"developerPage", std::vector<lr::GameObject*>{BtnMenu_Other, BtnClear_OtherApp, BtnClear_OtherApp2}},
                              std::pair{"x", std::vector<lr::GameObject*>{BtnMenu_X, BtnClear_X}},
                              std::pair{"line", std::vector<lr::GameObject*>{BtnMenu_LINE, BtnClear_LINE}}})
    if (links_.none.count(key))
      for (lr::GameObject* b : buttons)
        if (b) Show(b, false);
}


// ------------------------------------------------------------------ script driver

void UIManager::LeaveTitleDirect() {
  // Does nothing unless the title is showing, so repeated jumps during play leave the panels
  // alone. Otherwise it makes FadeStart's panel swap without the fade, and leaves StartMode and
  // the record as they were.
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
    value["StartMode"] = int(ui->StartMode);
    value["isExistFile"] = ui->isExistFile;
    value["links"] = {{"developerPage", ui->links().otherApp}, {"x", ui->links().x}, {"line", ui->links().line}};
    value["opened"] = ui->TakeOpened();
    return true;
  };
  // Wraps the camera's goto (installed before this one: navigation links before the shell).
  auto place = h.commands["goto"];
  h.commands["goto"] = [place](const std::string& view, lr::Json& answer, std::string& error) {
    if (!place) {
      error = "goto is not available: the camera installed no viewpoints";
      return false;
    }
    if (!place(view, answer, error)) return false;
    if (UIManager::Instance && view != "Title") UIManager::Instance->LeaveTitleDirect();
    return true;
  };
}));

