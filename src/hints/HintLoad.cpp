#include "hints/HintLoad.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/hooks.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/resources.h"

namespace {

// Holding a pointer lets ResetInstance destroy the loader and Instance build a fresh one. A reset
// ends both records, so pointers into them, such as HintManager::hintData, must not be used
// afterwards.
std::unique_ptr<HintLoad>& Holder() {
  static std::unique_ptr<HintLoad> p;
  return p;
}

const char* const kLangs[] = {"ja", "en", "zh_CN", "ko"};
const char* const kLevels[] = {"hint1", "hint2", "hint3", "hint4"};

// ParseInto dereferences the result unchecked, which holds because its loop stays within 1 to 4.
std::vector<std::string>* LevelList(HintTexts& t, int level) {
  switch (level) {
    case 1: return &t.hint1;
    case 2: return &t.hint2;
    case 3: return &t.hint3;
    case 4: return &t.hint4;
    default: return nullptr;
  }
}

void Complain(const std::string& label, const std::string& what) {
  std::fprintf(stderr, "hints: %s: %s\n", label.c_str(), what.c_str());
}

}  // namespace

LR_ON_SHUTDOWN([] { HintLoad::ResetInstance(); });

const HintTexts* HintData::Lang(const std::string& key) const {
  if (key == "ja") return &ja;
  if (key == "en") return &en;
  if (key == "zh_CN") return &zh_CN;
  if (key == "ko") return &ko;
  return nullptr;
}

HintTexts* HintData::Lang(const std::string& key) {
  return const_cast<HintTexts*>(static_cast<const HintData*>(this)->Lang(key));
}

HintLoad& HintLoad::Instance() {
  if (!Holder()) Holder() = std::make_unique<HintLoad>();
  return *Holder();
}

void HintLoad::ResetInstance() { Holder().reset(); }

void HintLoad::Load() {
  lr::Engine* e = lr::Engine::Current();
  if (!e) {
    Complain(kMainPath, "no engine to load the hint files from; the hints show empty");
    return;
  }
  Load(e->resources);
}

void HintLoad::Load(lr::Resources& res) {
  warned_.clear();  // new texts: their gaps are reported afresh
  LoadOne(res, kMainPath, hintData1);
  LoadOne(res, kOmakePath, hintData2);
}

void HintLoad::LoadOne(lr::Resources& res, const char* path, HintData& data) {
  auto text = res.LoadText(path);
  if (!text) {
    Complain(path, "cannot read the hint file; its hints show empty");
    return;
  }
  ParseInto(*text, data, path);
}

bool HintLoad::ParseInto(const std::string& text, HintData& data, const std::string& label) {
  nlohmann::json j;
  lr::jsontext::Error err;
  if (!lr::jsontext::ParseText(text, &j, &err)) {
    Complain(label, "not valid JSON (" + err.message + "); its hints are not loaded");
    return false;
  }
  if (!j.is_object()) {
    Complain(label, std::string("expected an object with \"ja\", \"en\", \"zh_CN\" and \"ko\", found ") +
                        j.type_name() + "; its hints are not loaded");
    return false;
  }
  for (const char* lang : kLangs) {
    auto lj = j.find(lang);
    if (lj == j.end()) continue;  // absent: kept as it was
    if (!lj->is_object()) {
      Complain(label, std::string("member '") + lang + "': expected an object of hint lists; kept as it was");
      continue;
    }
    HintTexts& t = *data.Lang(lang);
    for (int level = 1; level <= 4; ++level) {
      const char* key = kLevels[level - 1];
      auto arr = lj->find(key);
      if (arr == lj->end()) continue;
      if (!arr->is_array()) {
        Complain(label, std::string("member '") + lang + "." + key + "': expected a list of texts; kept as it was");
        continue;
      }
      std::vector<std::string> out;
      out.reserve(arr->size());
      for (size_t i = 0; i < arr->size(); ++i) {
        const auto& v = (*arr)[i];
        if (v.is_string()) {
          out.push_back(v.get<std::string>());
        } else {
          Complain(label, std::string("member '") + lang + "." + key + "' entry " + std::to_string(i) +
                              ": expected a text, found " + v.type_name() + "; shown empty");
          out.emplace_back();
        }
      }
      *LevelList(t, level) = std::move(out);
    }
  }
  return true;
}

std::string HintLoad::LabelOf(const HintData& data) const {
  // Records are told apart by address, not content, so a copy of hintData1 gets the general label.
  if (&data == &hintData1) return kMainPath;
  if (&data == &hintData2) return kOmakePath;
  return "hint texts";
}

const std::string& HintLoad::Entry(const HintData& data, const std::string& lang, int level, int p) {
  static const std::string empty;
  const HintTexts* t = data.Lang(lang);
  // The cast only serves to share LevelList; the list is read, not changed. A null list means an
  // unknown language or level.
  const std::vector<std::string>* list =
      t && level >= 1 && level <= 4 ? LevelList(const_cast<HintTexts&>(*t), level) : nullptr;
  if (list && p >= 0 && size_t(p) < list->size()) return (*list)[size_t(p)];
  const std::string label = LabelOf(data);
  const std::string key = label + "\n" + lang + "\n" + std::to_string(level) + "\n" + std::to_string(p);
  // insert reports true only for a key not seen since the last Load, which limits the message to
  // one per gap.
  if (warned_.insert(key).second) {
    if (!list)
      Complain(label, "no hint list " + lang + ".hint" + std::to_string(level) + "; showing an empty hint");
    else
      Complain(label, lang + ".hint" + std::to_string(level) + " has no entry " + std::to_string(p) + " (it has " +
                          std::to_string(list->size()) + "); showing an empty hint");
  }
  return empty;
}
