#pragma once
// Sound output on OpenAL, or silence when there is no sound device.
#include <memory>

#include "platform/backend.h"

namespace lr::gl {

// Opens the default device; without one, prints one line on stderr and returns a silent output.
std::unique_ptr<AudioOut> MakeAlAudio();
std::unique_ptr<AudioOut> MakeSilentAudio();

}  // namespace lr::gl
