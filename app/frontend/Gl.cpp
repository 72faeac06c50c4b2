/*
 * Defines the function pointers as null, fills them from the current context and builds shader
 * programs through them, so Load must succeed before BuildProgram is called. Both report failure
 * by their return value with the reason in `error`, and BuildProgram deletes whatever it had
 * created by then.
 */
#include "app/frontend/Gl.h"

#include <SDL2/SDL.h>

namespace ashgrove::gl {

#define ASHGROVE_GL_DEFINE(type, name) type name = nullptr;
ASHGROVE_GL_FUNCTIONS(ASHGROVE_GL_DEFINE)
#undef ASHGROVE_GL_DEFINE

bool Load(std::string& error) {
#define ASHGROVE_GL_LOAD(type, name)                                  \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        error = "the OpenGL function gl" #name " is missing";         \
        return false;                                                 \
    }
    // Each expansion can return from Load, so after a failure the pointers later in the list keep
    // their earlier value, null on a first try.
    ASHGROVE_GL_FUNCTIONS(ASHGROVE_GL_LOAD)
#undef ASHGROVE_GL_LOAD
    return true;
}

namespace {
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        DeleteShader(vs);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, vs);
    AttachShader(p, fs);
    LinkProgram(p);
    // OpenGL defers deleting an attached shader until its program is deleted, so the shaders are
    // released here without detaching, whether or not the link worked.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace ashgrove::gl
