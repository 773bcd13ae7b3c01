// A linked GL program with its uniform locations looked up once (internal to the renderer).
#pragma once

#include <string>

namespace platform {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's message in error.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

}  // namespace platform
