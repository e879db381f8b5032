#pragma once
// The movie player's few GL helpers.

namespace Quorvel {

// Whether a GL context is current on this thread.
bool glContextCurrent();
// The current viewport (x, y, width, height); zeros without a context.
void glViewportOf(int viewport[4]);

} // namespace Quorvel
