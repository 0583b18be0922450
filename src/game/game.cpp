// Until the room arrives: the demo scene's game glue.
#include "game/game.h"

#include "game/demo.h"

namespace lr {

namespace {
class DemoGame : public Game {
 public:
  void Start(Engine& engine, const AppOptions&, DriverHooks& hooks) override { DemoInstall(engine, hooks); }
};
}  // namespace

std::unique_ptr<Game> MakeGame() { return std::make_unique<DemoGame>(); }

}  // namespace lr
