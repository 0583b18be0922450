// Menus and settings: the menu, hint and settings panels, the three toggles saved at once,
// the outside links, the tracking explanation's button and the memo panel.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "game/hooks.h"
#include "hints/HintManager.h"
#include "platform/device.h"
#include "platform/json_text.h"
#include "services/IDFA.h"
#include "shell/LocalizeManager.h"
#include "shell/MemoManager.h"
#include "shell/UIManager.h"
#include "shell/UIManager_Parts.h"

using namespace shell_ui;

namespace {
// The toggles' pictures: Japanese, Chinese and Korean have words of their own ("_ja", "_ch",
// "_ko"), every other language these.
constexpr const char* kOn = "02_UI/Btn_on";
constexpr const char* kOff = "02_UI/Btn_off";
std::string ToggleSuffix() {
  const std::string s = LocalizeManager::CurrentShortSuffix();
  return s == "_other" ? "" : s;
}
}  // namespace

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

// Continue where the player stopped, or at the start viewpoint (the setting is kept into
// a new game like the others).
void UIManager::OnTapEditResume() {
  auto& sls = SaveLoadSystem::Instance();
  sls.gameData.isContinueWhereStopped = !sls.gameData.isContinueWhereStopped;
  sls.Save();
  ChangeResumeToggle();
  Sound("TapUIBtn");
}

namespace {
void ShowToggle(lr::GameObject* button, bool on) {
  if (auto* im = ImageOf(button)) im->sprite = (on ? kOn : kOff) + ToggleSuffix();
  // The label stands in for the picture when it is missing.
  if (lr::GameObject* l = button ? button->Child("Label") : nullptr)
    if (auto* t = l->Get<lr::Text>()) t->text = on ? "ON" : "OFF";
}
}  // namespace

void UIManager::ChangeBGMToggle() { ShowToggle(BtnEdit_BGM, Rec().VolumeBGM != 0.0f); }
void UIManager::ChangeSEToggle() { ShowToggle(BtnEdit_SE, Rec().VolumeSE != 0.0f); }
void UIManager::ChangeCameraToggle() { ShowToggle(BtnEdit_Camera, Rec().isCameraMove); }
void UIManager::ChangeResumeToggle() { ShowToggle(BtnEdit_Resume, Rec().isContinueWhereStopped); }

void UIManager::ChangeSound() {
  if (auto* s = audioSE ? audioSE->Get<lr::AudioSource>() : nullptr) s->SetVolume(Rec().VolumeSE);
  if (auto* s = audioBGM ? audioBGM->Get<lr::AudioSource>() : nullptr) s->SetVolume(Rec().VolumeBGM);
  ChangeBGMToggle();
  ChangeSEToggle();
  ChangeCameraToggle();
  ChangeResumeToggle();
}


// ------------------------------------------------------------------ outside links

UIManager::Links UIManager::LoadLinks(const std::string& path) {
  std::string why;
  auto text = lr::Device::ReadFile(path, &why, lr::jsontext::kMaxFileBytes);
  if (!text) {
    std::fprintf(stderr, "settings: %s: cannot be read (%s); the outside links do nothing\n", path.c_str(), why.c_str());
    return Links();
  }
  return ParseLinks(*text, path);
}

UIManager::Links UIManager::ParseLinks(const std::string& text, const std::string& path) {
  Links out;
  nlohmann::json j;
  lr::jsontext::Error err;
  if (!lr::jsontext::ParseText(text, &j, &err)) {
    std::fprintf(stderr, "settings: %s: not a JSON object (%s); the outside links do nothing\n", path.c_str(),
                 err.message.c_str());
    return out;
  }
  if (!j.is_object()) {
    std::fprintf(stderr, "settings: %s: not a JSON object; the outside links do nothing\n", path.c_str());
    return out;
  }
  auto take = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end()) {
      std::fprintf(stderr, "settings: %s: no \"%s\"; that link does nothing\n", path.c_str(), key);
      return;
    }
    if (it->is_string() && it->get<std::string>().empty()) {
      out.none.insert(key);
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
  // The keyboard types into the memo at once, as the field would after a tap on it.
  if (MemoManager::Instance && MemoManager::Instance->Memo) lr::FocusField(lr::E(), MemoManager::Instance->Memo);
}

void UIManager::OnTapMemoClose() {
  Sound("TapUIBtn");
  Show(MemoPanel, false);
  Show(GamePanel, true);
}

