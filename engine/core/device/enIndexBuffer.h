#pragma once
// The index buffer is declared beside the vertex buffer.
#include "engine/core/device/enVertexBuffer.h"
