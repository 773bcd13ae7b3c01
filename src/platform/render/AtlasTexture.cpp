// Atlas textures with linear filtering: distance fields stay smooth when scaled.
#include "platform/render/AtlasTexture.h"

#include <epoxy/gl.h>

namespace platform {

AtlasTexture::~AtlasTexture() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// The first call allocates storage from width, height and channels, and later calls only overwrite
// that storage, so all three must stay the same for the texture's lifetime.
void AtlasTexture::Sync(const uint8_t* pixels, int width, int height, int channels, uint32_t version) {
    GLenum format = channels == 2 ? GL_RG : GL_RED;
    GLint internal = channels == 2 ? GL_RG8 : GL_R8;
    if (!texture_) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // No mipmaps are uploaded, and GL's default minification filter needs them; left at the
        // default, the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows are packed without padding. GL's default alignment of 4 would skew an atlas whose
        // row length is not a multiple of 4, such as 5 one-byte texels.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        version_ = version;
        return;
    }
    if (!pixels || version_ == version) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    version_ = version;
}

void AtlasTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace platform
