// What draws the frames in the page: WebGL, with one shader that does what the desktop's fixed
// pipeline does for these programs (the vertex colour times the bound texture at the vertex's
// coordinate; texture 0, or texturing off, samples a white texel). Each piece of the batch is one
// upload and a few draws.
#pragma once

#include <GLES2/gl2.h>

#include "frames.h"
#include "kept_state.h"

namespace pen_web {

class WebGlOutput final : public Target {
public:
    // Nothing is sent to WebGL while kept says the context is lost.
    explicit WebGlOutput(const KeptState& kept) : kept_(kept) {}

    void Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
               uint32_t drawCount) override;
    // Until the first call, and after a context came back, nothing is known applied.
    void Apply(const Settings& s) override;
    void Clear(uint32_t mask) override;
    // WebGL wants the internal format to be the pixel format.
    void Picture(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t border,
                 uint32_t format, uint32_t type, const void* pixels) override;
    void Parameter(uint32_t texture, uint32_t name, int32_t value) override;

    // A context given back has none of the objects made in it before.
    void Forget();

private:
    // The program's texture, bound in WebGL for a call on it.
    void BindForUpdate(GLuint texture) { Bind(kept_.WebGlTexture(texture)); }
    void Prepare();
    void Apply(const DrawState& state);
    // bound_ and white_ are WebGL's names, the draws' textures the program's.
    void Bind(GLuint webGlTexture);

    const KeptState& kept_;
    GLuint buffer_ = 0;
    GLuint white_ = 0;
    GLuint bound_ = 0;
    DrawState state_;
    bool applied_ = false;
    Settings applied_settings_;
    bool settingsKnown_ = false;
};

}  // namespace pen_web
