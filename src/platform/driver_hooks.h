#pragma once
// What the game adds to the script driver. The driver itself knows only the engine's
// words (wait, frames, tap, tapat, press, key, type, get camera/fov/active/transform/status/
// ui/sounds/events/steps, restart, shot); every command and answer that needs a word of the
// game is registered here by the game when it starts.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lr {

class Behaviour;
class GameObject;

// Answers keep their members in the order written ("cmd" and "ok" first).
using Json = nlohmann::ordered_json;

struct DriverHooks {
  // A command: `args` is the rest of the line; add members to `answer`, or false with `error`.
  using Command = std::function<bool(const std::string& args, Json& answer, std::string& error)>;
  // `get KEY ARG`: the answer's `value`.
  using Getter = std::function<bool(const std::string& arg, Json& value, std::string& error)>;
  // `get KEY SELECTOR` about the one object the selector picks.
  using ObjectGetter = std::function<bool(GameObject* object, Json& value, std::string& error)>;

  std::map<std::string, Command> commands;
  std::map<std::string, Getter> get;
  std::map<std::string, ObjectGetter> getOf;
  // Key of a behaviour for "Class:N" selectors ("" when it has none).
  std::function<std::string(Behaviour*)> selectorKey;
  // Where the player is now, for messages ("" when the game does not say).
  std::function<std::string()> place;
  // Why progress is not being kept now ("" while saves succeed): every answer carries it.
  std::function<std::string()> saveProblem;
};

// The driver's text escapes: \n, \t, \\ and \".
std::string DriverUnescape(const std::string& s);

}  // namespace lr
