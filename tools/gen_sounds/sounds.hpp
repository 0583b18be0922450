#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dsp.hpp"

namespace gs {

struct Effect {
    std::string name;
    std::function<Sig()> make;
};

// Every sound effect file, finalised and ready to write (includes Ending).
const std::vector<Effect>& effectList();

// The seamless background loop, finalised.
Sig makeBgm();
// The ending piece (not looped), finalised.
Sig makeEnding();

}  // namespace gs
