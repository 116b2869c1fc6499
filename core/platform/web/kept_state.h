// What WebGL holds for the programs that a lost context takes with it, kept on this side so that
// a restored context is given all of it again: the capabilities the programs enable (mostly
// once, at start), and every texture under the name the program holds. The other settings a
// frame depends on are the Frames' (frames.h), which send them again after a restore.
//
// The program's texture names are this table's, not WebGL's: a name asked for while the context
// is away must still be a real one, and after a restore the WebGL objects behind the old names
// are dead. Each name maps to the WebGL texture made for it last. A texture's picture is copied
// when the program gives it (at start-up), so that nothing is read or decoded again; frames
// allocate nothing here.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace pen_web {

class KeptState {
public:
    // A new program-side texture name (never 0), with a WebGL texture behind it unless the
    // context is away.
    GLuint NewTexture();
    // The WebGL texture behind a program's name; 0 for a name never handed out.
    GLuint WebGlTexture(GLuint name) const;
    // A copy of the picture given to the texture, in WebGL's unpacking (rows padded to 4 bytes).
    void KeepPicture(GLuint name, GLsizei width, GLsizei height, GLenum format, GLenum type,
                     const void* pixels);
    void KeepParameter(GLuint name, GLenum parameter, GLint value);

    void KeepCapability(GLenum capability, bool on);

    // From the loss until the restore nothing is sent to WebGL: the objects made before the loss
    // are dead, and using one in the context that came back is an error the browser reports.
    void Lose() { lost_ = true; }
    bool Lost() const { return lost_; }
    // Gives a context that came back every texture and every capability kept; the texture
    // binding is left at none.
    void Restore();

private:
    static constexpr int kMaxParameters = 8;
    static constexpr int kMaxCapabilities = 8;

    struct Texture {
        GLuint webGl = 0;
        bool given = false;  // glTexImage2D was called for it
        GLsizei width = 0, height = 0;
        GLenum format = 0, type = 0;
        unsigned char* pixels = nullptr;  // null for a texture sized without a picture
        int parameterCount = 0;
        GLenum parameters[kMaxParameters] = {};
        GLint values[kMaxParameters] = {};
    };
    struct Capability {
        GLenum capability;
        bool on;
    };

    Texture* Find(GLuint name);
    void Make(Texture& texture);

    bool lost_ = false;
    Texture* textures_ = nullptr;
    GLuint textureCount_ = 0;
    Capability capabilities_[kMaxCapabilities] = {};
    int capabilityCount_ = 0;
};

}  // namespace pen_web
