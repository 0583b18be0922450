// Scene files as the generators write them: one object per line, its children on the lines
// below it, indented, so that a diff names the object that changed. Still plain JSON.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace lr_tools {

template <class Json>
void WriteObjectLines(const Json& j, std::string& out, int indent) {
  if (!j.is_object() || !j.contains("children") || !j["children"].is_array() || j["children"].empty()) {
    out += j.dump();
    return;
  }
  Json shell = j;
  shell.erase("children");
  std::string head = shell.dump();
  head.pop_back();  // the closing brace
  out += head + (shell.empty() ? "" : ",") + "\"children\":[\n";
  const auto& kids = j["children"];
  const std::string pad(size_t(indent + 1), ' ');
  for (size_t i = 0; i < kids.size(); ++i) {
    out += pad;
    WriteObjectLines(kids[i], out, indent + 1);
    out += i + 1 < kids.size() ? ",\n" : "\n";
  }
  out += std::string(size_t(indent), ' ') + "]}";
}

// A scene document {"...": ..., "objects": [...]}: its other fields on the first line, then
// every object.
template <class Json>
std::string SceneLines(const Json& doc) {
  std::string out = "{";
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") out += Json(it.key()).dump() + ":" + it.value().dump() + ",";
  out += "\"objects\":[\n";
  const Json objects = doc.contains("objects") ? doc["objects"] : Json::array();
  for (size_t i = 0; i < objects.size(); ++i) {
    out += " ";
    WriteObjectLines(objects[i], out, 1);
    out += i + 1 < objects.size() ? ",\n" : "\n";
  }
  return out + "]}\n";
}

}  // namespace lr_tools
