#pragma once
// Builds the game's hint files from their readable sources.
//
// A source (assets/hint_src/<name>.json) lists one entry per progress number:
//
//   {"output": "04_Hint/HintData1", "count": 41,
//    "placeholder": {"ja": "...", "en": "...", "zh_CN": "...", "ko": "..."},
//    "entries": [{"no": 1, "for": "what the player is stuck on",
//                 "ja": ["level 1", "level 2", "level 3"], "en": [...], "zh_CN": [...], "ko": [...]}]}
//
// A level left out of a language's list gets the placeholder; an explicit "" means the
// level does not exist. A double quote may be written plainly: the game files store it
// as "##". The Japanese text decides for every language whether levels 2 and 3 exist
// (more than five characters), so the languages must agree on which levels exist.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gen_hints {

inline const char* const kLangs[] = {"ja", "en", "zh_CN", "ko"};

struct Result {
  std::string output;           // resource path of the game file
  std::string text;             // its contents
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

inline size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

inline std::string QuotesToHashes(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"') out += "##";
    else out += c;
  }
  return out;
}

// The game file for one source text; label names the source in messages.
inline Result Build(const std::string& sourceText, const std::string& label) {
  using nlohmann::json;
  using ojson = nlohmann::ordered_json;
  Result r;
  auto err = [&](const std::string& m) { r.errors.push_back(label + ": " + m); };
  json src;
  try {
    src = json::parse(sourceText);
  } catch (const json::parse_error& e) {
    err(std::string("not valid JSON: ") + e.what());
    return r;
  }
  if (!src.is_object()) return err("expected an object"), r;
  for (auto it = src.begin(); it != src.end(); ++it)
    if (!std::set<std::string>{"about", "output", "count", "placeholder", "entries"}.count(it.key()))
      err("unknown member \"" + it.key() + "\"");
  if (!src.contains("output") || !src["output"].is_string()) err("\"output\" must name the game file");
  else {
    r.output = src["output"].get<std::string>();
    if (r.output.rfind("04_Hint/", 0) != 0 || r.output.find("..") != std::string::npos)
      err("\"output\" must be a file under 04_Hint/");
  }
  int count = 0;
  if (!src.contains("count") || !src["count"].is_number_integer() || src["count"].get<int>() < 1)
    err("\"count\" must be the highest progress number");
  else count = src["count"].get<int>();
  std::string placeholder[4];
  if (!src.contains("placeholder") || !src["placeholder"].is_object()) {
    err("\"placeholder\" must give a text per language");
  } else {
    for (int l = 0; l < 4; ++l) {
      const auto& p = src["placeholder"];
      if (!p.contains(kLangs[l]) || !p[kLangs[l]].is_string() || p[kLangs[l]].get<std::string>().empty())
        err(std::string("placeholder for \"") + kLangs[l] + "\" is missing");
      else placeholder[l] = p[kLangs[l]].get<std::string>();
    }
    if (CodePoints(placeholder[0]) <= 5) err("the Japanese placeholder must be longer than five characters");
  }
  if (!src.contains("entries") || !src["entries"].is_array()) err("\"entries\" must be a list");
  if (!r.ok()) return r;

  // texts[lang][level][no]
  std::vector<std::string> texts[4][4];
  // Entry 0 belongs to no progress number; levels 1 to 3 start as the placeholder.
  for (int l = 0; l < 4; ++l)
    for (int level = 0; level < 4; ++level) {
      texts[l][level].assign(size_t(count) + 1, "");
      if (level < 3)
        for (int no = 1; no <= count; ++no) texts[l][level][size_t(no)] = placeholder[l];
    }

  std::set<int> seen;
  for (const auto& e : src["entries"]) {
    if (!e.is_object() || !e.contains("no") || !e["no"].is_number_integer()) {
      err("every entry needs a progress number \"no\"");
      continue;
    }
    const int no = e["no"].get<int>();
    const std::string where = "entry " + std::to_string(no);
    if (no < 1 || no > count) {
      err(where + ": the progress number must be 1 to " + std::to_string(count));
      continue;
    }
    if (!seen.insert(no).second) err(where + ": given twice");
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      if (k == "no" || k == "for") continue;
      int l = -1;
      for (int i = 0; i < 4; ++i)
        if (k == kLangs[i]) l = i;
      if (l < 0) {
        err(where + ": unknown member \"" + k + "\" (languages are ja, en, zh_CN, ko)");
        continue;
      }
      if (!it->is_array() || it->size() > 4) {
        err(where + ": \"" + k + "\" must be a list of up to four texts");
        continue;
      }
      for (size_t level = 0; level < it->size(); ++level) {
        if (!(*it)[level].is_string()) {
          err(where + ": \"" + k + "\" level " + std::to_string(level + 1) + " must be a text");
          continue;
        }
        texts[l][level][size_t(no)] = QuotesToHashes((*it)[level].get<std::string>());
      }
    }
  }
  for (int no = 1; no <= count; ++no) {
    const std::string where = "entry " + std::to_string(no);
    if (!seen.count(no)) err(where + ": missing (list every progress number, even one not written yet)");
    for (int l = 0; l < 4; ++l)
      if (texts[l][0][size_t(no)].empty()) err(where + ": level 1 in \"" + kLangs[l] + "\" is empty");
    for (int level = 1; level < 3; ++level) {
      const std::string& ja = texts[0][level][size_t(no)];
      const size_t n = CodePoints(ja);
      if (n > 0 && n <= 5)
        err(where + ": the Japanese level " + std::to_string(level + 1) +
            " is too short to count as a level (more than five characters, or \"\" for none)");
      const bool exists = n > 5;
      for (int l = 1; l < 4; ++l) {
        const bool has = !texts[l][level][size_t(no)].empty();
        if (has != exists)
          err(where + ": level " + std::to_string(level + 1) + " " + (exists ? "is empty" : "is given") + " in \"" +
              kLangs[l] + "\" but " + (exists ? "exists" : "does not exist") + " in Japanese");
      }
    }
  }
  if (!r.ok()) return r;

  ojson out = ojson::object();
  for (int l = 0; l < 4; ++l) {
    ojson lang = ojson::object();
    for (int level = 0; level < 4; ++level) lang["hint" + std::to_string(level + 1)] = texts[l][level];
    out[kLangs[l]] = lang;
  }
  r.text = out.dump(1, ' ', false) + "\n";
  return r;
}

}  // namespace gen_hints
