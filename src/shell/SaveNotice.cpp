#include "shell/SaveNotice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/ui.h"
#include "shell/LocalizeManager.h"
#include "state/SaveLoadSystem.h"

LR_REGISTER(SaveNotice);

void SaveNotice::Fields(lr::FieldVisitor& f) {
  f.Field("Panel", Panel);
  f.Field("Label", Label);
}

std::string SaveNotice::Say(const SaveLoadSystem::Notice& n, const std::string& english, int lang) {
  if (n.key.empty()) return english;
  std::string text = LocalizeManager::Text(n.key, lang);
  if (text.empty()) return english;
  return LocalizeManager::Fill(text, {n.detail, n.reason.empty() ? "" : LocalizeManager::Text(n.reason, lang),
                                      std::to_string(n.count), n.copy});
}

void SaveNotice::Update() {
  const SaveLoadSystem& s = SaveLoadSystem::Instance();
  const double now = lr::Now();
  if (s.LoadNotice() != loadNotice_) {
    loadNotice_ = s.LoadNotice();
    loadNoticeSince_ = now;
  }
  const int lang = LocalizeManager::CurrentLang();
  std::string text = Say(s.ProblemParts(), s.SaveProblem(), lang);
  if (!loadNotice_.empty() && now - loadNoticeSince_ < kLoadNoticeSeconds) {
    const std::string load = Say(s.LoadParts(), loadNotice_, lang);
    text = text.empty() ? load : load + "\n" + text;
  }
  if (text == shown_ && lang == lang_) return;
  shown_ = text;
  lang_ = lang;
  lr::Text* label = Label ? Label->Get<lr::Text>() : nullptr;
  if (label) {
    label->text = text;
    label->face = LocalizeManager::FontFace(lang);
  }
  if (Panel) Panel->SetActive(!text.empty() && label);
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.lockroom && Module.lockroom.saveNotice) Module.lockroom.saveNotice(UTF8ToString($0)); }, text.c_str());
#endif
}
