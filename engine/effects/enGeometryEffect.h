#pragma once
// An effect that draws one static triangle mesh (the sky, loaded from its
// ".smd" file by the effects factory) through its shading group.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enStaticMesh;
class enVertexBuffer;

class enGeometryEffect : public enEffect {
public:
    enGeometryEffect();
    // Drops the mesh and the source positions.
    ~enGeometryEffect() override;

    // Draws `mesh` (one reference kept); the local box becomes the mesh's
    // bounds and the shading group is filled. A null mesh draws nothing.
    void apiSetMesh(enStaticMesh* mesh);
    // Copies the mesh's texture, buffers, material and shader into the group.
    void apiFillShadingGroup();
    int apiApplyEffect() { return 0; }
    // Hands the group to the renderer; nothing without a mesh.
    int apiRenderEffect() override;

    enStaticMesh* GetMesh() const { return Mesh; }

    int SkinNationality = 1;
    D3DXVECTOR3 LastProjectedPosition{1000000.0f, 1000000.0f, 1000000.0f};
    // Bit 0 set: drawn; clear: only attached effects are drawn.
    int Flags = 1;
    enShadingGroup ShadingGroup;

private:
    enStaticMesh* Mesh = nullptr;
    enVertexBuffer* SourcePositions = nullptr;
};

} // namespace Windows
