// The progress record for the script driver: get record [FIELD], set FIELD VALUE.
#include "state/record_hooks.h"

#include <algorithm>
#include <set>

#include "game/hooks.h"
#include "platform/json_record.h"
#include "platform/json_text.h"
#include "state/SaveLoadSystem.h"

namespace {

// Passed to GameData::Members as the visitor; the call operator is a template because the fields
// differ in type, and only their names are kept.
struct NameCollector {
  std::vector<std::string> names;
  template <class T>
  void operator()(const char* n, T&) {
    names.push_back(n);
  }
};

// Goes through the same writer as the save file, so keys and values look here as they do on disk,
// without the byte-order mark.
lr::Json RecordJson() {
  std::string text = lr::json::Write(SaveLoadSystem::Instance().gameData);
  return lr::Json::parse(text);
}

}  // namespace

bool SetRecordField(GameData& record, const std::string& args, std::string& err) {
  const auto sp = args.find(' ');
  if (sp == std::string::npos) {
    err = "set expects FIELD VALUE";
    return false;
  }
  const std::string field = args.substr(0, sp);
  lr::Json v;
  lr::jsontext::Error perr;
  if (!lr::jsontext::ParseText(args.substr(sp + 1), &v, &perr)) {
    err = "set: VALUE must be JSON (true, 0.2, \"Book;\", [6,8]): " + perr.message;
    return false;
  }
  NameCollector names;
  record.Members(names);
  if (std::find(names.names.begin(), names.names.end(), field) == names.names.end()) {
    err = "the record has no field \"" + field + "\"";
    return false;
  }
  lr::Json one = lr::Json::object();
  one[field] = v;
  lr::json::Error e;
  if (!lr::json::ParseInto(one.dump(), record, &e)) {
    err = e.message;
    return false;
  }
  return true;
}

namespace {

LR_DRIVER_HOOKS(([](lr::Engine&, lr::DriverHooks& h) {
  h.get["record"] = [](const std::string& arg, lr::Json& value, std::string& err) {
    lr::Json rec = RecordJson();
    if (arg.empty()) {
      value = rec;
      return true;
    }
    if (!rec.contains(arg)) {
      err = "the record has no field \"" + arg + "\"";
      return false;
    }
    value = rec[arg];
    return true;
  };
  h.commands["set"] = [](const std::string& args, lr::Json&, std::string& err) {
    if (!SetRecordField(SaveLoadSystem::Instance().gameData, args, err)) return false;
    if (!SaveLoadSystem::Instance().Save()) {
      err = SaveLoadSystem::Instance().SaveProblem();
      return false;
    }
    return true;
  };
  h.saveProblem = [] { return SaveLoadSystem::Instance().SaveProblem(); };
}));

}  // namespace
