#include "shell/SaveNotice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/ui.h"
#include "state/SaveLoadSystem.h"

LR_REGISTER(SaveNotice);

void SaveNotice::Fields(lr::FieldVisitor& f) {
  f.Field("Panel", Panel);
  f.Field("Label", Label);
}

void SaveNotice::Update() {
  const SaveLoadSystem& s = SaveLoadSystem::Instance();
  const double now = lr::Now();
  if (s.LoadNotice() != loadNotice_) {
    loadNotice_ = s.LoadNotice();
    loadNoticeSince_ = now;
  }
  std::string text = s.SaveProblem();
  if (!loadNotice_.empty() && now - loadNoticeSince_ < kLoadNoticeSeconds)
    text = text.empty() ? loadNotice_ : loadNotice_ + "\n" + text;
  if (text == shown_) return;
  shown_ = text;
  lr::Text* label = Label ? Label->Get<lr::Text>() : nullptr;
  if (label) label->text = text;
  if (Panel) Panel->SetActive(!text.empty() && label);
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.lockroom && Module.lockroom.saveNotice) Module.lockroom.saveNotice(UTF8ToString($0)); }, text.c_str());
#endif
}
