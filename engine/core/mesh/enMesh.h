#pragma once
// Meshes: static meshes (".smd", "SM00"/"SM01"), key-frame animated meshes
// (".fmd", "FM00") and rigidly skinned meshes (".rmd", "RM00"), each with a
// texture skin. The geometry is kept in system memory as read from the
// file; every count, index and block size of a file is checked against its
// bytes, and a mesh that does not hold together is refused with a message.

#include <cstdint>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/mesh/enMeshChunk.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

class XStream;
class enTextureSkin2;
class enVertexBuffer;
class enIndexBuffer;

typedef int EN_ANIMATION_TYPE;   // 0 to 31
const int EN_ANIMATION_COUNT = 32;
// Seconds per animation frame.
const float EN_FRAME_TIME = 0.041666f;
// Bone matrices the skinning program has room for; registers past them hold
// the lights.
const unsigned EN_MAX_DRAWN_BONES = 22;
// Bones a skeleton may have; the pose walks them depth first.
const unsigned EN_MAX_BONES = 1024;
// Asks FindBones for every bone type.
const unsigned EN_ANY_BONE_TYPE = 0xFFFF;

// The animation a scene node plays on a mesh.
struct enAnimationState {
    EN_ANIMATION_TYPE nAnimation = 0;
    int nUnused = 0;
    float fTime = 0.0f;        // seconds into the animation
    int nLoopCount = 0;        // 1: stop on the last frame; 0: stopped
    float fCurrentFrame = 0.0f;
};

struct enStaticMeshPolygonSet {
    uint32_t nMinIndex, nNumVertices, nStartIndex, nPrimCount, nPrimType;
};

struct enStaticMeshPart {
    uint32_t nKept[2] = {0, 0};
    std::vector<enStaticMeshPolygonSet> sets;
};

class enStaticMesh : public enPlainResource {
public:
    ~enStaticMesh() override;

    // Reads one "SM00"/"SM01" chunk with its vertex chunk and the index chunk
    // that may follow; the cursor ends after the last chunk read. 0, or
    // 0x80004005 for a wrong tag or data that does not hold together.
    int CreateFromMemory(void** cursor, unsigned long size);
    // A mesh without parts over the given vertices and 16-bit indices;
    // EN_E_INVALIDARG for a layout without a row, another index type, or
    // more vertices than 16-bit indices reach.
    int Create(unsigned vertexType, unsigned long vertexCount, const void* vertices,
               unsigned indexType, unsigned long indexCount, const void* indices);
    // Writes an "SM01" chunk with its vertex and index chunks.
    void saveToStream(XStream* stream) const;
    // Builds the skin from the parameter text.
    int InitializeINIParams(enIniFileParser* params) override;
    // 1 with the hit nearest to from when the segment meets a triangle.
    int getIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from, const D3DXVECTOR3* to) const;

    const std::vector<enStaticMeshPart>& GetParts() const { return parts; }
    const enMeshVertices& GetVertices() const { return vertices; }
    // The vertices for rewriting in place; PublishVertices then sends them
    // to the device buffer (0, or the failure of the write).
    enMeshVertices& EditVertices() { return vertices; }
    int PublishVertices();
    // Null when the file had no index chunk.
    const enMeshIndices* GetIndices() const { return bHasIndices ? &indices : nullptr; }
    // The device buffers; null without a device (and the index buffer
    // without an index chunk).
    enVertexBuffer* GetVertexBuffer() const { return buffers.pVB; }
    enIndexBuffer* GetIndexBuffer() const { return buffers.pIB; }
    enTextureSkin2* GetSkin() const { return pSkin; }
    // Keeps the skin (one reference added) in place of the one it had.
    void SetSkin(enTextureSkin2* skin);
    int nMaterial = 1;
    int nVertexShader = 4;

private:
    bool readParts(XByteReader& in, uint32_t count);
    bool checkRanges() const;

    std::vector<enStaticMeshPart> parts;
    enMeshVertices vertices;
    enMeshIndices indices;
    bool bHasIndices = false;
    enMeshBuffers buffers;
    enTextureSkin2* pSkin = nullptr;
};

struct enAnimationSequence {
    uint32_t nFrames = 0;
    uint32_t nKept[4] = {0, 0, 0, 0};
    std::vector<enStaticMesh*> frames;   // owned references
};

class enFrameAnimatedMesh : public enPlainResource {
public:
    ~enFrameAnimatedMesh() override;

    int CreateFromMemory(void** cursor, unsigned long size);
    int InitializeINIParams(enIniFileParser* params) override;
    // The two frames to blend and the weight of the first; advances the
    // state's loop. 0x80004005 for an animation without frames.
    int getVertexBuffer(enAnimationState* state, const enMeshVertices** first,
                        const enMeshVertices** second, float* weight) const;

    const enAnimationSequence& GetSequence(int i) const { return sequences[i]; }
    const enMeshIndices& GetIndices() const { return indices; }
    // The frames' shared index buffer; null without a device.
    enIndexBuffer* GetIndexBuffer() const { return buffers.pIB; }
    enTextureSkin2* GetSkin() const { return pSkin; }
    int nMaterial = 1;
    int nVertexShader = 8;

private:
    enAnimationSequence sequences[EN_ANIMATION_COUNT];
    enMeshIndices indices;
    enMeshBuffers buffers;
    enTextureSkin2* pSkin = nullptr;
};

struct enSkinKey {
    D3DXQUATERNION rotation;   // w as it acts (the file stores its opposite)
    float kept[4];
    D3DXVECTOR4 translation;
};

struct enRigidSkinnedMeshBone {
    uint32_t nFirstChild, nNextSibling, nParent;
    D3DXMATRIX kept;
    D3DXMATRIX offset;
    uint32_t nType;
};

struct enAnimationEntry {
    uint32_t nFirst = 0, nLast = 0, bPresent = 0;
};

// The 36-byte vertex of a skinned mesh.
struct enRigidSkinnedMeshVertex {
    float x, y, z, nx, ny, nz, u, v, boneRegister;
};

class enRigidSkinnedMesh : public enPlainResource {
public:
    ~enRigidSkinnedMesh() override;

    int CreateFromMemory(void** cursor, unsigned long size);
    // Builds the skin; an "animations" section replaces the file's table; a
    // "detail" section names the coarser model drawn for it in the reflection
    // ("Far") and how far its surface strays from this one's ("FarStray").
    int InitializeINIParams(enIniFileParser* params) override;
    int getIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from, const D3DXVECTOR3* to,
                             const D3DXMATRIX* bones) const;

    // Poses the skeleton for the state into output (the mesh's own array
    // when null).
    int UpdateBones(enAnimationState* state, D3DXMATRIX* output);
    float getAnimationFrame(enAnimationState* state);
    D3DXMATRIX* GetTransformKey(D3DXMATRIX* result, unsigned long bone, float frame) const;
    void UpdateSkelet(unsigned long parent, float frame);
    int getBoneTransform(unsigned long bone, enAnimationState* state, D3DXMATRIX* output);
    // 1 with the frames of a listed animation; 0 with 1e10 in both otherwise.
    int getAnimationInfo(EN_ANIMATION_TYPE type, float* first, float* last) const;
    void FindBones(unsigned long parent, unsigned type, unsigned long* list, unsigned long* count) const;
    void FindChildBones(unsigned long parent, unsigned type, unsigned long* list, unsigned long* count) const;

    unsigned GetKeyCount() const { return nKeys; }
    unsigned GetBoneCount() const { return nBones; }
    // Never above EN_MAX_DRAWN_BONES.
    unsigned GetDrawnBoneCount() const { return nDrawnBones; }
    const enRigidSkinnedMeshBone& GetBone(unsigned i) const { return bones[i]; }
    const enAnimationEntry& GetAnimation(int i) const { return animations[i]; }
    const D3DXMATRIX* GetOwnMatrices() const { return own.data(); }
    const enMeshVertices& GetVertices() const { return vertices; }
    const enMeshIndices& GetIndices() const { return indices; }
    enVertexBuffer* GetVertexBuffer() const { return buffers.pVB; }
    enIndexBuffer* GetIndexBuffer() const { return buffers.pIB; }
    enTextureSkin2* GetSkin() const { return pSkin; }
    const std::string& GetFarName() const { return farName; }
    // In model units; 0 when not given: the far model then stands in only
    // in the reflection.
    float GetFarStray() const { return farStray; }

private:
    bool readKeysAndBones(XByteReader& in);
    bool checkTable() const;
    bool checkHierarchy() const;
    bool checkVertexBones() const;
    void findBones(unsigned long parent, unsigned type, unsigned long* list, unsigned long* count,
                   unsigned depth) const;
    void updateSkelet(unsigned long parent, float frame, unsigned depth);

    enMeshVertices vertices;
    enMeshIndices indices;
    enMeshBuffers buffers;
    enTextureSkin2* pSkin = nullptr;
    enAnimationEntry animations[EN_ANIMATION_COUNT];
    unsigned nKeys = 0;
    std::vector<enSkinKey> keys;
    unsigned nBones = 0;
    unsigned nDrawnBones = 0;
    std::vector<enRigidSkinnedMeshBone> bones;
    D3DXMATRIX* pCurrent = nullptr;
    std::vector<D3DXMATRIX> own;
    int nLastAnimation = 0;
    std::string farName;
    float farStray = 0.0f;
};

// Segment from→to against triangle p0 p1 p2: -1 degenerate, 0 no hit, 1 hit
// (stored), 2 segment in the triangle's plane.
int intersect_RayTriangle(const D3DXVECTOR3* from, const D3DXVECTOR3* to, const D3DXVECTOR3* p0,
                          const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, D3DXVECTOR3* hit);

// Ambient, diffuse and emissive r, g, b with alpha 1.
void InitializeMaterial(D3DMATERIAL8* m, float ar, float ag, float ab, float dr, float dg, float db,
                        float er, float eg, float eb);
void InitializeMaterial(D3DMATERIAL8* m, float ar, float ag, float ab, float aa, float dr, float dg,
                        float db, float da, float er, float eg, float eb, float ea);
D3DCOLORVALUE* AttenuateColor(D3DCOLORVALUE* out, const D3DCOLORVALUE* c, float k);
D3DCOLORVALUE* MultiplyColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b);
D3DCOLORVALUE* AddColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b);
D3DCOLORVALUE* MultiplyAddColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b,
                                 const D3DCOLORVALUE* c);

} // namespace Windows
