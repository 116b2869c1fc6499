/*
 * Keeps a copy of the textures and capabilities given to WebGL and makes them again after a
 * context loss. A name is a position in one growing table, counted from 1, and entries are never
 * removed, so a name outlives the WebGL object behind it. The Keep methods only record, NewTexture
 * also makes a WebGL object unless the context is lost, and Restore goes through everything
 * recorded.
 */
#include "kept_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pen_web {

namespace {

// The bytes of one pixel, as WebGL reads them for the pairs it accepts.
size_t PixelBytes(GLenum format, GLenum type) {
    if (type != GL_UNSIGNED_BYTE) return 2;  // the packed 16-bit types
    switch (format) {
        case GL_RGBA:
            return 4;
        case GL_RGB:
            return 3;
        case GL_LUMINANCE_ALPHA:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

GLuint KeptState::NewTexture() {
    // Growing may move the table, so a pointer from Find must not be held over this call. On
    // failure the old table stays in place.
    auto* grown = static_cast<Texture*>(realloc(textures_, (textureCount_ + 1) * sizeof(Texture)));
    if (grown == nullptr) return 0;
    textures_ = grown;
    // realloc leaves the new entry's bytes unset; constructing it makes pixels null, which
    // KeepPicture relies on when it frees the previous copy.
    Texture& texture = *new (&textures_[textureCount_]) Texture;
    if (!lost_) glGenTextures(1, &texture.webGl);
    return ++textureCount_;
}

GLuint KeptState::WebGlTexture(GLuint name) const {
    return name != 0 && name <= textureCount_ ? textures_[name - 1].webGl : 0;
}

KeptState::Texture* KeptState::Find(GLuint name) {
    return name != 0 && name <= textureCount_ ? &textures_[name - 1] : nullptr;
}

void KeptState::KeepPicture(GLuint name, GLsizei width, GLsizei height, GLenum format, GLenum type,
                            const void* pixels) {
    Texture* texture = Find(name);
    if (texture == nullptr) return;
    free(texture->pixels);
    texture->pixels = nullptr;
    // Set even when there are no pixels, so that Make still gives the texture its size.
    texture->given = true;
    texture->width = width;
    texture->height = height;
    texture->format = format;
    texture->type = type;
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Rounds each row up to 4 bytes: 5 RGB pixels take 15 bytes, and (15 + 3) & ~3 is 16.
    const size_t row = (static_cast<size_t>(width) * PixelBytes(format, type) + 3) & ~size_t{3};
    const size_t bytes = row * static_cast<size_t>(height);
    texture->pixels = static_cast<unsigned char*>(malloc(bytes));
    if (texture->pixels != nullptr) memcpy(texture->pixels, pixels, bytes);
}

void KeptState::KeepParameter(GLuint name, GLenum parameter, GLint value) {
    Texture* texture = Find(name);
    if (texture == nullptr) return;
    int i = 0;
    while (i < texture->parameterCount && texture->parameters[i] != parameter) ++i;
    // The search stops at the matching entry or at the count. A parameter already kept is
    // overwritten even in a full table; a ninth different one is not kept.
    if (i == kMaxParameters) return;
    if (i == texture->parameterCount) ++texture->parameterCount;
    texture->parameters[i] = parameter;
    texture->values[i] = value;
}

void KeptState::KeepCapability(GLenum capability, bool on) {
    int i = 0;
    while (i < capabilityCount_ && capabilities_[i].capability != capability) ++i;
    if (i == kMaxCapabilities) return;
    if (i == capabilityCount_) ++capabilityCount_;
    capabilities_[i] = Capability{capability, on};
}

void KeptState::Make(Texture& texture) {
    glGenTextures(1, &texture.webGl);
    glBindTexture(GL_TEXTURE_2D, texture.webGl);
    for (int i = 0; i < texture.parameterCount; ++i) {
        glTexParameteri(GL_TEXTURE_2D, texture.parameters[i], texture.values[i]);
    }
    if (texture.given) {
        // The format doubles as the internal format, since OpenGL ES 2.0 wants the two equal. Null
        // pixels allocate the texture without a picture.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(texture.format), texture.width,
                     texture.height, 0, texture.format, texture.type, texture.pixels);
    }
}

void KeptState::Restore() {
    lost_ = false;
    for (GLuint i = 0; i < textureCount_; ++i) Make(textures_[i]);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Capabilities turned off are sent too, because a new context starts with some enabled, such
    // as GL_DITHER.
    for (int i = 0; i < capabilityCount_; ++i) {
        capabilities_[i].on ? glEnable(capabilities_[i].capability)
                            : glDisable(capabilities_[i].capability);
    }
}

}  // namespace pen_web
