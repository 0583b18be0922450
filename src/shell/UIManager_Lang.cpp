// The shell's localised pictures: every element below shows the picture of the interface
// language, loaded once at start-up.
#include <cstdio>

#include "shell/LocalizeManager.h"
#include "shell/UIManager.h"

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

std::string PicturePath(const PictureRow& row, int lang) {
  const std::string name = row.name;
  const std::string prefix = name.find('/') == std::string::npos ? "02_UI/" : "";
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
}
