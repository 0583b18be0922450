#pragma once
// Demo behaviours that exercise the engine: assets/scene/demo_index.json (--scene demo_index.json).
