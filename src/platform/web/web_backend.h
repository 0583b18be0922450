#pragma once
// The browser backend (Emscripten): the page's canvas, touch, keys and sound.
#include <memory>

#include "platform/backend.h"

namespace lr::web {

std::unique_ptr<Backend> MakeWebBackend();
// Input arrived or the canvas was resized since the last call: the frame callback must run
// a pass even though nothing is due.
bool TakeWake();
// The canvas changed size or was cleared: the next pass draws, changed or not.
void Exposed();
// Called whenever input arrives or the canvas is exposed (the loop resumes if paused).
void SetWakeHook(void (*wake)());
// The room drawn at this share of the canvas's pixels from the next frame on (at most 1);
// the interface keeps them all.
void SetRoomScale(float scale);
// The room's pixels in the last frame drawn (0 before one).
void RoomPixels(int* w, int* h);

}  // namespace lr::web
