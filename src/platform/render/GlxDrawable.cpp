/*
 * Asks GLX for the size of the drawable current on this thread, and writes the caller's values
 * only when both sides are non-zero.
 */
#include "platform/render/GlxDrawable.h"

#include <epoxy/glx.h>

namespace platform {

bool GlxDrawableSize(int* width, int* height) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return false;
    // Zero marks a query that wrote nothing.
    unsigned w = 0, h = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
    if (w == 0 || h == 0) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace platform
