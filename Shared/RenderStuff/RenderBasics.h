#pragma once
// Process-wide rendering facts and helpers of the Direct3D emulation: the
// version numbers, the GL error report, extension tests and the current
// OpenGL context.

#include "Shared/Host/HostGL.h"

namespace Quorvel {

// The system version as major.minor. This host offers everything the 10.3
// paths need, so it reads 10.4 once InitRenderStuffBasics has run.
extern float macOSXVersion;
// The leading number of the current context's GL version, to one decimal.
extern float openGLVersion;

void InitRenderStuffBasics();

// "1.21 Mesa" -> 1.2; 0 when the text holds no number.
float parseGLVersion(const char* versionText);

// Reads and logs every pending GL error (at most 16) at ERROR, naming
// `where` and the source place; answers the first one, or 0.
unsigned getGLErrors(const char* where, const char* file, int line);

// Whether the space-separated extension list holds the name as a whole word.
bool hasExtension(const char* name, const char* extensions);
// Whether the current context offers the extension.
bool glHasExtension(const char* name);
// The name of a GL error code ("GL_INVALID_ENUM", ...).
const char* glErrorText(unsigned error);

typedef Host::HostGLContext GLContextRef;
GLContextRef GetCurrentContext();
// Makes the context current, or clears the current one for the null context.
void SetSavedContext(const GLContextRef& ctx);

} // namespace Quorvel

#define QV_GL_ERRORS(where) Quorvel::getGLErrors((where), __FILE__, __LINE__)
