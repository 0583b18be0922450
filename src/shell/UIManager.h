#pragma once
// The screen shell: holds every interface panel and button, binds the buttons at start-up
// and runs the moves between the title and play (new game, continue, bonus stage), the
// story pages, the menu, hint and settings panels, the outside links and the return to
// the title.
//
// One class, its files by concern: UIManager.cpp (start-up, bindings, keys), _Title (title,
// start, continue, bonus stage, return to the title), _Menus (menus, settings, links, memo
// panel), _Story (story pages), _Lang (interface pictures), _Layout (screen shapes).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

struct GameData;

class IDFA;
class HintManager;
class StartResetManager;
class ClearManager;

// How play was entered (the numbers are the ones the shell has always compared).
enum class StartMode : int {
  NewGame = 0,
  Continue = 1,
  BonusNoDoll = 2,     // the bonus stage, no doll found yet
  BonusWithDolls = 3,  // the bonus stage with dolls found
  StoryInPlay = 10,    // a story page during play
};

class UIManager : public lr::Behaviour {
  LR_BEHAVIOUR(UIManager)
 public:
  static UIManager* Instance;

  // --- tracking prompt component
  IDFA* _IDFA = nullptr;

  // --- panels
  lr::GameObject* TitlePanel = nullptr;
  lr::GameObject* StartCheckPanel = nullptr;
  lr::GameObject* GamePanel = nullptr;
  lr::GameObject* MenuPanel = nullptr;
  lr::GameObject* HintPanel = nullptr;
  lr::GameObject* EditPanel = nullptr;
  lr::GameObject* ClearPanel = nullptr;
  lr::GameObject* ItemPanel = nullptr;
  lr::GameObject* StoryPanel = nullptr;

  // --- title screen
  lr::GameObject* Title = nullptr;  // title picture
  lr::GameObject* BtnTitle_Start = nullptr;
  lr::GameObject* BtnTitle_Continue = nullptr;
  lr::GameObject* BtnTitle_Omake = nullptr;

  // --- start confirmation
  lr::GameObject* Title2 = nullptr;    // title picture on the confirmation panel
  lr::GameObject* YesNo = nullptr;     // group of the two buttons
  lr::GameObject* CheckTxt = nullptr;  // picture of the confirmation message
  lr::GameObject* BtnStart_Yes = nullptr;
  lr::GameObject* BtnStart_No = nullptr;

  // --- game header and footer
  lr::GameObject* GameHeader = nullptr;
  lr::GameObject* GameFooter = nullptr;
  lr::GameObject* BtnHeader_Menu = nullptr;
  lr::GameObject* BtnHeader_Memo = nullptr;
  lr::GameObject* BtnFooter_Left = nullptr;
  lr::GameObject* BtnFooter_Right = nullptr;
  lr::GameObject* BtnFooter_Back = nullptr;

  // --- menu
  lr::GameObject* BtnMenu_Hint = nullptr;
  lr::GameObject* BtnMenu_Edit = nullptr;
  lr::GameObject* BtnMenu_Title = nullptr;
  lr::GameObject* BtnMenu_Other = nullptr;
  lr::GameObject* BtnMenu_X = nullptr;
  lr::GameObject* BtnMenu_LINE = nullptr;
  lr::GameObject* BtnMenu_Back = nullptr;
  lr::GameObject* BtnMenu_Story = nullptr;  // the story log: every page seen so far

  // --- hint panel
  lr::GameObject* BtnHint_Back = nullptr;

  // --- the input blocker's icon (the same object as BlockPanel.LightIcon); only positioned here
  lr::GameObject* LightIcon = nullptr;

  // --- settings panel
  lr::GameObject* ImgEdit_BGM = nullptr;
  lr::GameObject* BtnEdit_BGM = nullptr;
  lr::GameObject* ImgEdit_SE = nullptr;
  lr::GameObject* BtnEdit_SE = nullptr;
  lr::GameObject* ImgEdit_Camera = nullptr;
  lr::GameObject* BtnEdit_Camera = nullptr;
  lr::GameObject* BtnEdit_Back = nullptr;
  lr::GameObject* ImgEdit_Resume = nullptr;  // "Continue where I stopped"
  lr::GameObject* BtnEdit_Resume = nullptr;

  // --- clear screen
  lr::GameObject* ImageClear = nullptr;
  lr::GameObject* BtnClear_OtherApp = nullptr;
  lr::GameObject* BtnClear_Omake = nullptr;
  lr::GameObject* BtnClear_Title = nullptr;
  lr::GameObject* BtnClear_OtherApp2 = nullptr;
  lr::GameObject* ImgClear_Txt = nullptr;
  lr::GameObject* BtnClear_X = nullptr;
  lr::GameObject* BtnClear_LINE = nullptr;

  // --- story panel: the close button and one image per page
  lr::GameObject* BtnStory_Close = nullptr;
  lr::GameObject* TxtStory_Start = nullptr;
  lr::GameObject* TxtStory_Mid1 = nullptr;
  lr::GameObject* TxtStory_Mid2 = nullptr;
  lr::GameObject* TxtStory_Mid3 = nullptr;
  lr::GameObject* TxtStory_Mid4 = nullptr;
  lr::GameObject* TxtStory_Arrow = nullptr;
  lr::GameObject* TxtStory_Omake = nullptr;

  // --- tracking explanation
  lr::GameObject* ATTPanel = nullptr;
  lr::GameObject* BtnATT = nullptr;

  // --- memo panel
  lr::GameObject* MemoPanel = nullptr;
  lr::GameObject* BtnMemo_InputField = nullptr;
  lr::GameObject* BtnMemo_Trash = nullptr;
  lr::GameObject* BtnMemo_Close = nullptr;
  lr::GameObject* BtnMemo_Close2 = nullptr;

  // --- enlarged item view
  lr::GameObject* ItemImage = nullptr;

  // --- managers
  HintManager* HintClass = nullptr;
  StartResetManager* StartResetClass = nullptr;
  ClearManager* ClearClass = nullptr;
  IDFA* IDFAClass = nullptr;

  // --- scene groups: objects shown only on the title / only in play
  std::vector<lr::GameObject*> ForTitle;
  std::vector<lr::GameObject*> NotTitle;

  // --- state (not set from the scene)
  bool isExistFile = false;  // a save file existed at launch, or a game was started since
  ::StartMode StartMode = ::StartMode::NewGame;

  // --- sound objects (the effect and the music source)
  lr::GameObject* audioSE = nullptr;
  lr::GameObject* audioBGM = nullptr;

  // --- volumes of music and effects when switched on
  static constexpr float ConstBGM = 0.2f;
  static constexpr float ConstSE = 0.8f;

  // Timings of the start fade and of a story page.
  static constexpr double kFadeStartStep = 2.0 / 15.0;
  static constexpr int kFadeStartAlphaStep = 17;
  static constexpr double kStoryStep = 1.0 / 15.0;
  static constexpr float kStoryAlphaStep = 8.5f;
  static constexpr float kObjectLoadDelay = 2.4f;
  static constexpr float kSuitActDelay = 1.1f;

  UIManager();
  void Fields(lr::FieldVisitor& f) override;
  void Awake() override;
  void Start() override;  // the start-up of the title
  void Update() override;

  // --- title and new game
  void OnTapStart();
  void OnTapStartYes();
  void OnTapStartNo();
  void OmakeSwitch();
  lr::Routine FadeStart();

  // --- continue and bonus-stage entry
  void OnTapContinue();
  void OnTapTitleOmake();
  void OnTapClearOmake();
  void OmakeInit();
  void ObjectLoad();    // step, 2.4 s after a continue or a title bonus-stage start
  void ClearToOmake();  // step, 2.4 s after a bonus-stage start from the clear screen

  // --- story pages
  lr::Routine FadeStory();
  // A mid-game page; on its close the follow-up its puzzle set for it (the suit's), if any.
  void MidStory();
  void OnTapStoryClose();
  // The page named ("Start", "Mid1", "Mid2") during play: a page a quit cut off.
  void ShowDuePage(const std::string& page);
  // The story log: every page closed so far, in order, one per tap on the close button.
  void OnTapStoryLog();
  // The page on the story panel ("" when none), and whether it is the log's.
  const std::string& ShownPage() const { return shownPage_; }
  bool InStoryLog() const { return logIndex_ >= 0; }
  void SuitAct();  // step, 1.1 s after a page handed a follow-up (the suit's) is closed

  // --- menu and panels
  void OnTapMenu();
  void OnTapMenuBack();
  void OnTapHint();
  void OnTapHintBack();
  void OnTapEdit();
  void OnTapEditBack();

  // --- settings toggles (each saved at once)
  void OnTapEditBGM();
  void OnTapEditSE();
  void OnTapEditCamera();
  void OnTapEditResume();
  void ChangeBGMToggle();
  void ChangeSEToggle();
  void ChangeCameraToggle();
  void ChangeResumeToggle();
  void ChangeSound();

  // --- return to the title
  void OnTapTitle();
  void OnTapClearTitle();

  // --- outside links
  void OnTapOtherApp();
  void OnTapX();
  void OnTapLINE();

  // --- tracking explanation dismissed
  void HideATTAPnel();

  // --- memo panel
  void OnTapHeadMemo();
  void OnTapMemoClose();

  // --- interface language and screen layout
  void ChangeUILang();
  // Lays the shell out for the screen's column; again after the screen changes shape (the
  // page turned or resized), giving back the scene's own value where the new column keeps it.
  void AjudstSizePosition();

  // The outside link addresses as read from the link settings ("" for one that is missing
  // or not a plain http/https address: that link does nothing). A key set to "" on purpose
  // names a page that does not exist yet: its buttons are not shown (`none`).
  struct Links {
    std::string otherApp, x, line;
    std::set<std::string> none;
  };
  static Links LoadLinks(const std::string& settingsPath);
  static Links ParseLinks(const std::string& text, const std::string& settingsPath);
  const Links& links() const { return links_; }
  // Addresses opened since the last call.
  std::vector<std::string> TakeOpened() { return std::exchange(opened_, {}); }
  // Opens an address in place of the system browser (tests); unset, the browser is used,
  // except in headless runs, which only record the address.
  static std::function<bool(const std::string&)> OpenAddress;

  // The script driver's `goto` to a room viewpoint while the title shows: play is entered at
  // once (title panels and groups off, play groups and the game panel on), so that a focused
  // test can start anywhere. No fade, no story, no record change.
  void LeaveTitleDirect();

  // --- where a continue resumes (UIManager_Resume.cpp)
  // The hub a viewpoint belongs to (itself for a hub, the hub its Back leads to for a
  // close-up or the outside route); "" for a shot that belongs to none.
  static std::string HubOf(const std::string& view);
  static const std::vector<std::string>& Hubs();
  // The viewpoint a continue starts at: the record's hub when the setting asks for it and
  // the hub is known, else the start viewpoint.
  std::string ContinuePosition() const;
  // At launch: what a success sequence cut by a quit would still have given (items handed
  // out or changed, the escape), written into the record.
  static bool FinishCutSequence(GameData& record);
  // The hub of the viewpoint where the success sequence of the puzzle with that clear flag
  // leaves the camera ("" when the sequence does not move it).
  static std::string SequenceEndHub(const std::string& clearFlag);

  // Picture elements: the picture in white, or with the picture missing the scene's
  // colour and the element's "Label" text; dimmed while the button is disabled.
  void RefreshFaces();

 private:
  void BindButtons();
  // Each frame in play: the hub the player stands at and the success sequence playing.
  void WatchProgress();
  void ShowLogPage();
  std::vector<const bool*> watchedFlags_;
  std::vector<char> flagsBefore_;
  const GameData* watchedRecord_ = nullptr;
  std::string shownPage_;
  std::vector<std::string> logPages_;
  int logIndex_ = -1;
  bool OnKey(int key);  // true when the shell took the key
  void OpenLink(const std::string& url);
  struct Face {
    lr::Image* image = nullptr;
    lr::Button* button = nullptr;
    lr::Text* label = nullptr;
    lr::vec4 fallback{1, 1, 1, 1};
    std::string checkedSprite;
    bool checked = false, hasPicture = false, keepAlpha = false;
    int wordsRevision = -1;  // the language the label's words were put in
  };
  std::vector<Face> faces_;
  lr::Image* editHeading_ = nullptr;
  unsigned storyGeneration_ = 0;
  // What the closed mid-game page hands on to SuitAct (the suit's panel hidden).
  std::function<void()> storyLater_;
  Links links_;
  // The scene's own value of each element and property the layout has set (element, 0
  // position / 1 size), as it was before the first layout.
  std::map<std::pair<lr::GameObject*, int>, lr::vec2> sceneLayout_;
  std::vector<std::string> opened_;
};
