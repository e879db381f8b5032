/*
 * Draws a beam as a box between two moving ends. Initialize makes the device buffers and fills the
 * parts of the shading group that stay fixed, so it has to run first. Each update then computes
 * eight world-space corners from the owner's and the target's transforms, spreads them over 36
 * vertices and publishes those; rendering adds the texture and view data and queues the group.
 */
#include "engine/effects/enDirectFireEffect.h"

#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enEffectBuffers.h"
#include "include/helpers.h"

namespace Windows {

// Corners 0 to 3 are the square at the gun and 4 to 7 the one at the target. Each six entries form
// one face: the gun end, the four sides, then the target end.
const uint16_t enDirectFireEffectIndices[36] = {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2,
                                                2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0, 4, 7, 6, 4, 6, 5};

enDirectFireEffect::~enDirectFireEffect()
{
    SAFE_RELEASE(BeamTexture);
    SAFE_RELEASE(BeamVertices);
    SAFE_RELEASE(BeamIndices);
}

int enDirectFireEffect::Initialize(enTexture* texture, enTransform* target)
{
    // Adding the reference before the release below keeps a texture alive when it is passed in
    // again.
    if (texture)
        intrusive_ptr_add_ref(texture);
    SAFE_RELEASE(BeamTexture);
    BeamTexture = texture;
    BeamTarget = target;
    int hr = 0;
    if (enResourceManager* rm = enEngine::drawingCache()) {
        SAFE_RELEASE(BeamVertices);
        SAFE_RELEASE(BeamIndices);
        hr = rm->CreateResourceVB(&BeamVertices, 1, VERTICES, true);
        if (hr >= 0)
            hr = rm->CreateResourceIB(&BeamIndices, 0, VERTICES, true);
        uint16_t sequence[VERTICES];
        for (unsigned i = 0; i < VERTICES; ++i)
            sequence[i] = uint16_t(i);
        enPublishBytes(BeamIndices, sequence, sizeof sequence);
    }
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.pTextures[0] = BeamTexture;
    g.pVB = BeamVertices;
    // The indices run 0 .. 35, so drawing through them draws the vertices
    // in order; the device draws only indexed primitives.
    g.pIB = BeamIndices;
    g.Material = RENDER_TYPE;
    g.VertexShader = SHADER;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    g.MinIndex = 0;
    g.NumVertices = VERTICES;
    g.StartIndex = 0;
    g.PrimCount = 12;
    g.pBones = nullptr;
    g.nBones = 0;
    // The beam glows in its texture's colours, whatever lights the scene.
    g.MaterialColors.Ambient = {0, 0, 0, 1};
    g.MaterialColors.Diffuse = {0, 0, 0, 1};
    g.MaterialColors.Emissive = {1, 1, 1, 1};
    return hr;
}

int enDirectFireEffect::apiUpdate(float dt)
{
    if (CurrentCommand.Command == ENCT_NONE)
        return 0;
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    enTransform* target = CurrentCommand.Target;
    if (!target)
        return 0;
    static const D3DXVECTOR3 square[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    D3DXMATRIX gun, aim;
    // Without an owner the near end sits at the world's origin.
    if (pOwner)
        pOwner->getWorldTransform(&gun);
    else
        D3DXMatrixIdentity(&gun);
    target->getWorldTargettingTransform(&aim);
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 4; ++i) {
        D3DXVec3TransformCoord(&corners[i], &square[i], &gun);
        D3DXVec3TransformCoord(&corners[i + 4], &square[i], &aim);
    }
    // Each face runs through its corners as a, b, c, a, c, d, so it shows the whole texture once.
    // Vertex 8 takes corner 5 and, as 8 % 6 is 2, the coordinates (1, 1). A corner needs different
    // coordinates in different faces, hence 36 separate vertices instead of eight shared ones.
    static const float faceUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (unsigned k = 0; k < VERTICES; ++k) {
        Vertices[k].Position = corners[enDirectFireEffectIndices[k]];
        Vertices[k].u = faceUV[k % 6][0];
        Vertices[k].v = faceUV[k % 6][1];
    }
    enPublishBytes(BeamVertices, Vertices, sizeof Vertices);
    return 0;
}

int enDirectFireEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (CurrentCommand.Command == ENCT_NONE || !renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    // With a device but no vertex buffer the group is still queued, with nothing to draw.
    if (enEngine::drawingCache() && !BeamVertices)
        g.PrimCount = 0;
    // The texture and its coordinate transform for the mesh program.
    if (BeamTexture)
        BeamTexture->FillAnimationInfo(&g, 0, fAge);
    D3DXMATRIX vis;
    getVisualizationTransform(&vis, 1, 0, 0, 0, 0);
    D3DXMatrixTranspose(&g.Matrices[1], &vis);
    // The corners are already in world space, so the world matrix is the identity.
    D3DXMatrixIdentity(&g.Matrices[2]);
    renderer->apiAddShadingGroup(&g, 1, 1);
    return 0;
}

} // namespace Windows
