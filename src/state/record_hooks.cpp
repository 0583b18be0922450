// The progress record for the script driver: get record [FIELD], set FIELD VALUE.
#include <set>

#include "game/hooks.h"
#include "platform/json_record.h"
#include "state/SaveLoadSystem.h"

namespace {

struct NameCollector {
  std::vector<std::string> names;
  template <class T>
  void operator()(const char* n, T&) {
    names.push_back(n);
  }
};

lr::Json RecordJson() {
  std::string text = lr::json::Write(SaveLoadSystem::Instance().gameData);
  return lr::Json::parse(text);
}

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
    const auto sp = args.find(' ');
    if (sp == std::string::npos) {
      err = "set expects FIELD VALUE";
      return false;
    }
    const std::string field = args.substr(0, sp);
    lr::Json v;
    try {
      v = lr::Json::parse(args.substr(sp + 1));
    } catch (const lr::Json::parse_error&) {
      err = "set: VALUE must be JSON (true, 0.2, \"Book;\", [6,8])";
      return false;
    }
    NameCollector names;
    SaveLoadSystem::Instance().gameData.Members(names);
    if (std::find(names.names.begin(), names.names.end(), field) == names.names.end()) {
      err = "the record has no field \"" + field + "\"";
      return false;
    }
    lr::Json one = lr::Json::object();
    one[field] = v;
    lr::json::Error e;
    if (!lr::json::ParseInto(one.dump(), SaveLoadSystem::Instance().gameData, &e)) {
      err = e.message;
      return false;
    }
    SaveLoadSystem::Instance().Save();
    return true;
  };
}));

}  // namespace
