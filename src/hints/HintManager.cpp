#include "hints/HintManager.h"

#include <algorithm>
#include <cstdio>

#include "game/hooks.h"
#include "hints/HintSources.h"
#include "puzzles/PuzzleMechanics.h"
#include "services/FbLogManager.h"
#include "shell/LocalizeManager.h"
#include "state/SaveLoadSystem.h"
#include "platform/ui_actions.h"

HintManager* HintManager::Instance = nullptr;
LR_REGISTER(HintManager);
LR_ON_SHUTDOWN([] { HintManager::Instance = nullptr; });

namespace {

// The stages come from the puzzle rows (the gaps, 11, 13, 24, 27 and 30, are steps without
// a stage of their own); 41 is everything solved.
constexpr int kAllSolved = 41;
constexpr int kDolls = 20;

const char* kAnswerFolder = "04_Hint/ImgAnswer/";

// Characters, not bytes: the Japanese texts decide whether a level exists.
size_t CodePoints(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ヒント" counts as 3 although
  // it takes 9 bytes.
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Level string of a progress number; a short or missing entry (a hand-edited record)
// counts its missing levels as unrevealed.
std::string LevelString(const std::vector<std::string>& arr, int p) {
  std::string s = p >= 0 && size_t(p) < arr.size() ? arr[size_t(p)] : "";
  // Pads on the right, so "1" becomes "1000". A longer string is returned uncut, which is why
  // SetHint looks at the first four characters only.
  if (s.size() < 4) s.append(4 - s.size(), '0');
  return s;
}

// The font face that draws the interface language natively.
int Face() { return LocalizeManager::FontFace(hints::InterfaceLang()); }

const char* RevealLabel(const std::string& lang) {
  if (lang == "ja") return "ヒントを見る";
  if (lang == "zh_CN") return "查看提示";
  if (lang == "ko") return "힌트 보기";
  return "Show hint";
}

// What comes before a level's number in its caption.
const char* CaptionWord(const std::string& lang) {
  if (lang == "ja") return "ヒント";
  if (lang == "zh_CN") return "提示 ";
  if (lang == "ko") return "힌트 ";
  return "Hint ";
}

const char* BackText(const std::string& lang) {
  if (lang == "ja") return "戻る";
  if (lang == "zh_CN") return "返回";
  if (lang == "ko") return "뒤로";
  return "Back";
}

bool HasPicture(const std::string& path) {
  lr::Engine* e = lr::Engine::Current();
  return e && !path.empty() && e->resources.HasPicture(path);
}

bool Active(const lr::GameObject* g) { return g && g->activeInHierarchy(); }

}  // namespace

void HintManager::Fields(lr::FieldVisitor& f) {
  f.Field("Progress", Progress);
  f.Field("HintFlg", HintFlg);
  f.Field("CountWatch", CountWatch);
  f.Field("Hint2", Hint2);
  f.Field("Hint3", Hint3);
  lr::FieldRef(f, "HintTxt1", HintTxt1);
  lr::FieldRef(f, "HintTxt2", HintTxt2);
  lr::FieldRef(f, "HintTxt3", HintTxt3);
  f.Field("TxtObject1", TxtObject1);
  f.Field("TxtObject2", TxtObject2);
  f.Field("TxtObject3", TxtObject3);
  f.Field("Ads1", Ads1);
  f.Field("Ads2", Ads2);
  f.Field("Ads3", Ads3);
  lr::FieldRef(f, "BtnAds1", BtnAds1);
  lr::FieldRef(f, "BtnAds2", BtnAds2);
  lr::FieldRef(f, "BtnAds3", BtnAds3);
  lr::FieldRefs(f, "HintTXTs", HintTXTs);
  f.Field("BeforeTXTobjs", BeforeTXTobjs);
  lr::FieldRef(f, "ImgHint3", ImgHint3);
  lr::FieldRefs(f, "BtnAdsLabels", BtnAdsLabels);
  lr::FieldRef(f, "BtnHint_Back", BtnHint_Back);
  lr::FieldRef(f, "BackLabel", BackLabel);
}

void HintManager::Awake() {
  Instance = this;
  HintLoad::Instance().Load();
  const struct {
    lr::Button* b;
    const char* name;
  } buttons[] = {{BtnAds1, "BtnAds1"}, {BtnAds2, "BtnAds2"}, {BtnAds3, "BtnAds3"}};
  for (const auto& [b, name] : buttons) {
    if (b) {
      // All three buttons share one handler: the level revealed follows from CountWatch, not from
      // which button was tapped.
      b->AddListener([this] { TapAds(); });
    } else {
      std::fprintf(stderr, "scene: object '%s': HintManager: field '%s' is not set; that level cannot be revealed\n",
                   gameObject->Path().c_str(), name);
    }
  }
  // The colours the buttons show while their pictures are missing.
  for (lr::Button* b : {BtnAds1, BtnAds2, BtnAds3}) {
    lr::Image* im = b ? b->gameObject->Get<lr::Image>() : nullptr;
    // One colour is stored per button, even for a missing one, so that adsColors_ keeps the same
    // indices as the button array in RefreshButtonFaces.
    adsColors_.push_back(im ? im->color : lr::vec4(0.9f, 0.64f, 0.23f, 1));
  }
  if (BtnHint_Back) backColor_ = BtnHint_Back->color;
  // Comes last and also makes LayoutLevel3 note the section's height while it is still the one
  // from the scene.
  ResetHint();
}

const std::vector<puzzle::HintStage>& HintManager::Chain() {
  static const std::vector<puzzle::HintStage> chain = [] {
    std::vector<puzzle::HintStage> c;
    for (const RowEntry& e : RowTable())
      if (!e.row->provingGround)
        for (const puzzle::HintStage& s : HintStagesOf(*e.row)) c.push_back(s);
    std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return c;
  }();
  return chain;
}

int HintManager::ProgressFor(const GameData& g) {
  if (g.isOmake) {
    // Character 0 is the "s" marker; a damaged status never points past the dolls.
    const size_t last = std::min<size_t>(kDolls, g.OmakeStatus.empty() ? 0 : g.OmakeStatus.size() - 1);
    for (size_t i = 1; i <= last; ++i)
      if (g.OmakeStatus[i] == '0') return int(i);
    return 1;
  }
  for (const puzzle::HintStage& stage : Chain()) {
    const bool* f = g.FlagByName(stage.flag);
    if (!f || !*f) return stage.number;
  }
  return kAllSolved;
}

int HintManager::CheckProgress() {
  // This is a copy, taken when the panel opens. Changes meant to be saved must go to the
  // SaveLoadSystem record, as AfterWatch does.
  gameData = SaveLoadSystem::Instance().gameData;
  return ProgressFor(gameData);
}

// The order matters: CheckProgress refreshes gameData before isOmake is read, and hintData, lang_
// and CountWatch must be set before ChangeImage and ShowHint use them.
void HintManager::SetHint() {
  Progress = CheckProgress();
  omake_ = gameData.isOmake;
  HintFlg = hints::HintDebugOn() ? "1111" : LevelString(omake_ ? gameData.HintFlgArray2 : gameData.HintFlgArray1, Progress);
  HintLoad& loader = HintLoad::Instance();
  hintData = omake_ ? &loader.hintData2 : &loader.hintData1;
  lang_ = hints::HintLangKey(hints::InterfaceLang());
  const int face = Face();
  lr::Text* texts[] = {HintTxt1, HintTxt2, HintTxt3};
  for (int level = 1; level <= 3; ++level) {
    lr::Text* t = texts[level - 1];
    // Looked up before the null check, so a gap in the hint file is reported even when the scene
    // has no text object for that level.
    const std::string& raw = loader.Entry(*hintData, lang_, level, Progress);
    if (!t) continue;
    t->text = Repl(raw);
    t->face = face;
  }
  // Counts the leading revealed levels: "0000" gives 0, "1100" gives 2, and "1111" has no '0' and
  // gives 4. Anything after the first '0' is ignored.
  const size_t zero = HintFlg.substr(0, 4).find('0');
  CountWatch = zero == std::string::npos ? 4 : int(zero);
  ChangeImage();
  ShowHint();
}

void HintManager::ShowHint() {
  if (CountWatch <= 0 || !hintData) return;
  HintLoad& loader = HintLoad::Instance();
  lr::Show(Ads1, false);
  lr::Show(TxtObject1, true);
  if (CodePoints(loader.Entry(*hintData, "ja", 2, Progress)) > 5) lr::Show(Hint2, true);
  if (CountWatch < 2) return;
  lr::Show(Ads2, false);
  lr::Show(TxtObject2, true);
  if (CodePoints(loader.Entry(*hintData, "ja", 3, Progress)) > 5) lr::Show(Hint3, true);
  if (CountWatch >= 3) {
    lr::Show(Ads3, false);
    lr::Show(TxtObject3, true);
    SetImgAns(Progress);
  }
}

void HintManager::TapAds() {
  if (Progress <= 0) return;  // the panel was never filled
  // Must run before AfterWatch raises CountWatch: CountWatch + 1 is the level about to be
  // revealed, so the first tap reports 1.
  if (FbLogManager::Instance) {
    if (omake_)
      FbLogManager::Instance->HintOmake(Progress, CountWatch + 1);
    else
      FbLogManager::Instance->HintMain(Progress, CountWatch + 1);
  }
  AfterWatch();
  ChangeImage();
}

void HintManager::AfterWatch() {
  const int c = CountWatch;
  CountWatch = std::min(c + 1, 4);
  // A reveal past the last level keeps everything shown rather than clearing it.
  static const char* const kLevels[] = {"1000", "1100", "1110", "1111"};
  // The old count picks the new string: c = 0 stores "1000" and c = 2 stores "1110". At c = 4 the
  // clamp selects "1111" again.
  const std::string level = kLevels[std::clamp(c, 0, 3)];
  auto& sls = SaveLoadSystem::Instance();
  std::vector<std::string>& arr = omake_ ? sls.gameData.HintFlgArray2 : sls.gameData.HintFlgArray1;
  if (Progress > 0) {
    // Makes room in a record that is too short: progress 12 with 10 entries grows it to 13, the
    // added ones unrevealed.
    if (arr.size() <= size_t(Progress)) arr.resize(size_t(Progress) + 1, "0000");
    arr[size_t(Progress)] = level;
    sls.Save();
  }
  ShowHint();
}

void HintManager::ChangeImage() {
  const int face = Face();
  for (size_t i = 0; i < HintTXTs.size(); ++i) {
    if (!HintTXTs[i]) continue;
    // "Hint 1": a space before the number, except in Japanese where none is written.
    HintTXTs[i]->text = CaptionWord(lang_) + std::to_string(i + 1);
    HintTXTs[i]->face = face;
  }
  for (lr::GameObject* g : BeforeTXTobjs) lr::Show(g, false);
  const std::string picture = "02_UI/HintBtn2" + LocalizeManager::ShortSuffix(hints::InterfaceLang());
  for (lr::Button* b : {BtnAds1, BtnAds2, BtnAds3})
    if (lr::Image* im = b ? b->gameObject->Get<lr::Image>() : nullptr) im->sprite = picture;
  RefreshButtonFaces();
}

// A button whose picture is missing keeps its plain colour and shows a label instead.
void HintManager::RefreshButtonFaces() {
  const int face = Face();
  lr::Button* buttons[] = {BtnAds1, BtnAds2, BtnAds3};
  for (size_t i = 0; i < 3; ++i) {
    lr::Image* im = buttons[i] ? buttons[i]->gameObject->Get<lr::Image>() : nullptr;
    if (!im) continue;
    const bool pic = HasPicture(im->sprite);
    // Relies on Awake having filled adsColors_ with three entries.
    im->color = pic ? lr::vec4(1, 1, 1, 1) : adsColors_[i];
    // The scene may list fewer labels than buttons, hence the bounds check.
    if (i < BtnAdsLabels.size() && BtnAdsLabels[i]) {
      BtnAdsLabels[i]->gameObject->SetActive(!pic);
      BtnAdsLabels[i]->text = RevealLabel(lang_);
      BtnAdsLabels[i]->face = face;
    }
  }
  if (BtnHint_Back) {
    const bool pic = HasPicture(BtnHint_Back->sprite);
    BtnHint_Back->color = pic ? lr::vec4(1, 1, 1, 1) : backColor_;
    if (BackLabel) {
      BackLabel->gameObject->SetActive(!pic);
      BackLabel->text = BackText(lang_);
      BackLabel->face = face;
    }
  }
}

void HintManager::SetImgAns(int p) {
  // Dolls are numbered 1 to 20 and would collide with main-game numbers in HintImgArr, so the
  // bonus stage is left out.
  if (omake_ || !ImgHint3) return;
  const auto& arr = gameData.HintImgArr;
  if (std::find(arr.begin(), arr.end(), p) == arr.end()) return;
  ImgHint3->sprite = kAnswerFolder + std::to_string(p);
  // A missing picture shows nothing rather than a blank frame.
  if (!HasPicture(ImgHint3->sprite)) return;
  ImgHint3->gameObject->SetActive(true);
  LayoutLevel3(true);
}

void HintManager::ResetHint() {
  lr::Show(Ads1, true);
  lr::Show(Ads2, true);
  lr::Show(Ads3, true);
  lr::Show(TxtObject1, false);
  lr::Show(TxtObject2, false);
  lr::Show(TxtObject3, false);
  lr::Show(Hint2, false);
  lr::Show(Hint3, false);
  if (ImgHint3) ImgHint3->gameObject->SetActive(false);
  LayoutLevel3(false);
}

// Without an answer picture the level-3 section is as tall as the level-2 one and its
// text takes all of it; with one, the section has its full height from the scene and the
// text sits beside the picture.
void HintManager::LayoutLevel3(bool withPicture) {
  if (Hint3 && Hint3->rect) {
    // Negative means not measured yet. The height is taken once, since later calls would find the
    // reduced value that the line below writes.
    if (fullHeight3_ < 0) fullHeight3_ = Hint3->rect->sizeDelta.y;
    // With a full height of 500 and a level-2 height of 300, the section gets 300 without a
    // picture and 500 with one. If Hint2 has no rect, the full height is used both times.
    const float compact = Hint2 && Hint2->rect ? Hint2->rect->sizeDelta.y : fullHeight3_;
    Hint3->rect->sizeDelta.y = withPicture ? fullHeight3_ : std::min(compact, fullHeight3_);
  }
  if (HintTxt3 && HintTxt3->gameObject->rect) HintTxt3->gameObject->rect->anchorMax.x = withPicture ? 0.56f : 1.0f;
}

std::string HintManager::Repl(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are taken from the left: "a##b" gives a"b, while "###" gives a quote followed by a
    // single '#'. A lone '#' stays as it is.
    if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '#') {
      out += '"';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

lr::Json HintManager::Describe() const {
  lr::Json v;
  v["open"] = Active(gameObject);
  v["progress"] = Progress;
  v["omake"] = omake_;
  v["levels"] = HintFlg;  // as read at opening
  if (Progress > 0) {
    // Read from the live record, so it can differ from "levels": after opening at "0000" and one
    // tap, "levels" is still "0000" while "stored" is "1000".
    const GameData& live = SaveLoadSystem::Instance().gameData;
    v["stored"] = LevelString(omake_ ? live.HintFlgArray2 : live.HintFlgArray1, Progress);
  } else {
    v["stored"] = nullptr;
  }
  v["countWatch"] = CountWatch;
  v["lang"] = lang_;
  v["sections"] = lr::Json::array({Active(gameObject), Active(Hint2), Active(Hint3)});
  // Covers and texts by their own state; whether their section shows is in "sections".
  auto self = [](const lr::GameObject* g) { return g && g->activeSelf(); };
  v["covers"] = lr::Json::array({self(Ads1), self(Ads2), self(Ads3)});
  v["revealed"] = lr::Json::array({self(TxtObject1), self(TxtObject2), self(TxtObject3)});
  lr::Json texts = lr::Json::array();
  for (lr::Text* t : {HintTxt1, HintTxt2, HintTxt3}) texts.push_back(t ? t->text : "");
  v["texts"] = texts;
  lr::Json captions = lr::Json::array();
  for (lr::Text* t : HintTXTs) captions.push_back(t ? t->text : "");
  v["captions"] = captions;
  v["button"] = BtnAds1 && BtnAds1->gameObject->Get<lr::Image>() ? BtnAds1->gameObject->Get<lr::Image>()->sprite : "";
  // Tells whether the puzzle is listed as having an answer picture; "answerPicture" tells whether
  // one is actually on screen.
  const bool stage = !omake_ && std::find(gameData.HintImgArr.begin(), gameData.HintImgArr.end(), Progress) !=
                                     gameData.HintImgArr.end();
  v["answerStage"] = stage;
  v["answerPicture"] = ImgHint3 && Active(ImgHint3->gameObject) ? lr::Json(ImgHint3->sprite) : lr::Json(nullptr);
  return v;
}

LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  // Instance is looked up at each query, so the answer follows a panel rebuilt after an app close.
  h.get["hint"] = [](const std::string&, lr::Json& value, std::string& error) {
    if (!HintManager::Instance) {
      error = "there is no HintManager in the scene";
      return false;
    }
    value = HintManager::Instance->Describe();
    return true;
  };
}));
