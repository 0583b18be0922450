// The shell's localised pictures: every element below shows the picture of the interface
// language, loaded at start-up and again when the language is chosen in the settings; and
// the settings' language list.
#include <cstdio>
#include <functional>

#include "platform/ui_actions.h"
#include "shell/LocalizeManager.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"

namespace shell_lang {

const std::vector<PictureRow>& PictureRows() {
  using S = Suffix;
  static const std::vector<PictureRow> rows = {
      {"Title", &UIManager::Title, "Title", S::Full},
      {"BtnTitle_Start", &UIManager::BtnTitle_Start, "Start", S::Short},
      {"BtnTitle_Continue", &UIManager::BtnTitle_Continue, "Continue", S::Short},
      {"BtnTitle_Omake", &UIManager::BtnTitle_Omake, "Omake", S::Short},
      {"Title2", &UIManager::Title2, "Title", S::Full},
      {"CheckTxt", &UIManager::CheckTxt, "StartCheck", S::Full},
      {"BtnMenu_Hint", &UIManager::BtnMenu_Hint, "M_Hint", S::Short},
      {"BtnMenu_Edit", &UIManager::BtnMenu_Edit, "M_Edit", S::Short},
      {"BtnMenu_Title", &UIManager::BtnMenu_Title, "M_Title", S::Short},
      {"BtnMenu_Other", &UIManager::BtnMenu_Other, "M_Other", S::Short},
      {"BtnMenu_X", &UIManager::BtnMenu_X, "M_X", S::Short},
      {"BtnMenu_LINE", &UIManager::BtnMenu_LINE, "M_LINE", S::Short},
      {"BtnMenu_Back", &UIManager::BtnMenu_Back, "Back", S::Short},
      {"BtnHint_Back", &UIManager::BtnHint_Back, "Back", S::Short},
      {"ImgEdit_BGM", &UIManager::ImgEdit_BGM, "BGM", S::Short},
      {"ImgEdit_SE", &UIManager::ImgEdit_SE, "SE", S::Short},
      {"ImgEdit_Camera", &UIManager::ImgEdit_Camera, "TxtCamera", S::Short},
      {"BtnEdit_Back", &UIManager::BtnEdit_Back, "Back", S::Short},
      {"ImageClear", &UIManager::ImageClear, "Clear", S::Full},
      {"BtnClear_OtherApp", &UIManager::BtnClear_OtherApp, "Other", S::Short},
      {"BtnClear_Title", &UIManager::BtnClear_Title, "toTitle", S::Short},
      {"BtnClear_Omake", &UIManager::BtnClear_Omake, "Omake", S::Short},
      {"BtnClear_OtherApp2", &UIManager::BtnClear_OtherApp2, "Clear_Other", S::Short},
      {"ImgClear_Txt", &UIManager::ImgClear_Txt, "Clear_SNS", S::Full},
      {"TxtStory_Start", &UIManager::TxtStory_Start, "05_Story/Start", S::Full},
      {"TxtStory_Mid1", &UIManager::TxtStory_Mid1, "05_Story/Mid1", S::Full},
      {"TxtStory_Mid2", &UIManager::TxtStory_Mid2, "05_Story/Mid2", S::Full},
      {"TxtStory_Mid3", &UIManager::TxtStory_Mid3, "05_Story/Mid3", S::Full},
      {"TxtStory_Mid4", &UIManager::TxtStory_Mid4, "05_Story/Mid4", S::Full},
      {"TxtStory_Arrow", &UIManager::TxtStory_Arrow, "05_Story/Arrow", S::Full},
      {"TxtStory_Omake", &UIManager::TxtStory_Omake, "05_Story/Omake", S::Full},
      {"BtnATT", &UIManager::BtnATT, "ATT", S::Full},
      {"BtnMenu_Story", &UIManager::BtnMenu_Story, "M_Story", S::Short},
      {"ImgEdit_Resume", &UIManager::ImgEdit_Resume, "TxtResume", S::Short},
  };
  return rows;
}

// A name with a slash already carries its folder and is used as it stands; a plain name is looked
// up in "02_UI/". So "Title" becomes "02_UI/Title" plus the language suffix, while "05_Story/Mid1"
// gets just the suffix.
std::string PicturePath(const PictureRow& row, int lang) {
  const std::string name = row.name;
  const std::string prefix = name.find('/') == std::string::npos ? "02_UI/" : "";
  // The row decides which of the two suffix sets applies, so it has to match the way that
  // picture's files are named.
  return prefix + name +
         (row.suffix == Suffix::Full ? LocalizeManager::FullSuffix(lang) : LocalizeManager::ShortSuffix(lang));
}

}  // namespace shell_lang

void UIManager::ChangeUILang() {
  const int lang = LocalizeManager::CurrentLang();
  for (const shell_lang::PictureRow& row : shell_lang::PictureRows()) {
    lr::GameObject* g = this->*row.element;
    lr::Image* im = g ? g->Get<lr::Image>() : nullptr;
    if (!im) {
      std::fprintf(stderr, "scene: object '%s': UIManager: field '%s' %s; its picture is not localised\n",
                   gameObject ? gameObject->Path().c_str() : "?", row.field, g ? "has no Image" : "is not set");
      continue;
    }
    // A missing picture file leaves the element without a picture (the shell shows its label).
    im->sprite = shell_lang::PicturePath(row, lang);
  }
  // The toggles' words follow the language too.
  ChangeBGMToggle();
  ChangeSEToggle();
  ChangeCameraToggle();
  ChangeResumeToggle();
}

// ------------------------------------------------------------------ the language list

// The language list of the settings: the row's button (Open) shows the current choice and
// opens the list over the settings; a choice applies at once, is kept in the record and
// returns to the settings; Back (and Escape) return without a change.
// Scene fields: Panel (the list, shown over the settings), EditPanel, Open, Choices (five buttons: the device's language, Japanese,
// English, Chinese, Korean, in the record's order 0 to 4), Selected (the frame put on the
// current choice), Back.
class LanguageMenu : public lr::Behaviour {
  LR_BEHAVIOUR(LanguageMenu)
 public:
  lr::GameObject* Panel = nullptr;
  lr::GameObject* EditPanel = nullptr;
  lr::GameObject* Open = nullptr;
  std::vector<lr::GameObject*> Choices;
  lr::GameObject* Selected = nullptr;
  lr::GameObject* Back = nullptr;

  void Fields(lr::FieldVisitor& f) override {
    f.Field("Panel", Panel);
    f.Field("EditPanel", EditPanel);
    f.Field("Open", Open);
    f.Field("Choices", Choices);
    f.Field("Selected", Selected);
    f.Field("Back", Back);
  }

  void Awake() override {
    auto bind = [this](lr::GameObject* g, const char* field, std::function<void()> fn) {
      lr::Button* b = g ? g->Get<lr::Button>() : nullptr;
      if (!b) {
        std::fprintf(stderr, "scene: object '%s': LanguageMenu: field '%s' %s; the button does nothing\n",
                     gameObject->Path().c_str(), field, g ? "has no Button" : "is not set");
        return;
      }
      b->AddListener(std::move(fn));
    };
    bind(Open, "Open", [this] { OnOpen(); });
    bind(Back, "Back", [this] { OnBack(); });
    for (size_t i = 0; i < Choices.size(); ++i)
      bind(Choices[i], "Choices", [this, i] { OnChoice(int(i)); });
    lr::Engine& e = lr::E();
    auto previous = e.onKey;
    e.onKey = [this, previous](int key) {
      if (key == lr::Keys::Escape && Panel && Panel->activeInHierarchy() && Back) {
        lr::PressAsFinger(lr::E(), Back);
        return;
      }
      if (previous) previous(key);
    };
  }
  void Start() override { Refresh(); }
  void Update() override {
    // The record is loaded after this starts, and a new game replaces it.
    if (seen_ != LocalizeManager::Revision() || shown_ != LocalizeManager::RecordChoice()) Refresh();
  }

 private:
  void OnOpen() {
    shell_ui::Sound("TapUIBtn");
    Refresh();
    lr::Show(EditPanel, false);
    lr::Show(Panel, true);
  }
  void OnBack() {
    shell_ui::Sound("TapUIBtn");
    lr::Show(Panel, false);
    lr::Show(EditPanel, true);
  }
  void OnChoice(int choice) {
    shell_ui::Sound("TapUIBtn");
    if (LocalizeManager::Instance) LocalizeManager::Instance->Choose(choice);
    Refresh();
    lr::Show(Panel, false);
    lr::Show(EditPanel, true);
  }
  // Lives on an object always active, so that the row's button follows a language chosen
  // anywhere (the command line, a relaunch) even while the list is hidden.
  // The row's button and the frame follow the choice (and the device-language button's
  // words the language).
  void Refresh() {
    seen_ = LocalizeManager::Revision();
    const int choice = shown_ = LocalizeManager::RecordChoice();
    if (choice >= int(Choices.size()) || !Choices[size_t(choice)]) return;
    lr::GameObject* chosen = Choices[size_t(choice)];
    lr::Image* from = lr::ImageOf(chosen);
    if (lr::Image* to = lr::ImageOf(Open); to && from) to->sprite = from->sprite;
    if (Selected && Selected->rect && chosen->rect) Selected->rect->anchoredPosition = chosen->rect->anchoredPosition;
  }
  int seen_ = -1, shown_ = -1;
};
LR_REGISTER(LanguageMenu);
