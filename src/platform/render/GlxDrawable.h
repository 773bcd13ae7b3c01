// The size of the current GLX drawable as the X server has it (internal to the window). Kept
// apart because the X headers' macros (None, Bool, Status) clash with names elsewhere.
#pragma once

namespace platform {

// False when no GLX drawable is current (an EGL context, another driver).
bool GlxDrawableSize(int* width, int* height);

}  // namespace platform
