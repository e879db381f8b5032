#pragma once
// Small helpers of the effects that keep their geometry in memory and copy
// it into device buffers when there is a device: loading a texture by
// name, copying bytes into a buffer, and drawing a group into the land
// regions that a circle around the node reaches.

#include <cstddef>

#include "engine/core/render/enRenderer.h"

namespace Windows {

class enTexture;
class enTransform;
class enVertexBuffer;
class enIndexBuffer;

// The texture of a picture file or of a texture skin (its first texture
// for nationality 1), with one reference for the caller; null (logged)
// when it cannot be had.
enTexture* enLoadEffectTexture(const char* name, const char* who);

// Copies up to `bytes` into the buffer's memory copy and publishes it.
void enPublishBytes(enVertexBuffer* vb, const void* data, size_t bytes);
void enPublishBytes(enIndexBuffer* ib, const void* data, size_t bytes);

// Draws g for a node whose drawn footprint is a circle of radius r: into
// the land region under (x + r, z - r) and, through the node's extra
// groups, into the regions before it that the circle reaches. Each copy
// takes the main group's drawing and texture-coordinate state. Every group
// is handed over queued, with its children.
void enDrawInLandRegions(enTransform& node, enShadingGroup& g, float r);

} // namespace Windows
