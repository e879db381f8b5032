/*
 * Loads a bone-animated mesh from a parameter text and a binary block. InitializeINIParams takes
 * the skin, the far model and an optional animation table from the text; CreateFromMemory then
 * reads the block and checks it before making the device buffers. The text has to come first,
 * since a table found there makes CreateFromMemory skip the one in the block. The checks at load
 * time are what let the animation code follow bone links and index keys directly.
 */
#include <cstdio>
#include <cstdlib>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

int enMeshSkinFromIni(enTextureSkin2** skin, enIniFileParser* params);

namespace {

const char* const WHAT = "skinned mesh";
// A key is twelve floats. A bone is four 32-bit words and two 64-byte matrices: 16 + 128 = 144.
const unsigned KEY_BYTES = 48;
const unsigned BONE_BYTES = 144;

// A far model's stray: a positive number of model units below a bound;
// anything else is reported and taken as none.
float strayOf(const char* text)
{
    const float MOST = 1000.0f;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    // end equal to text means no number was read, and a character left at end means trailing text,
    // so "12m" is refused. The upper bound is exclusive and also rejects infinity; a NaN fails
    // both comparisons.
    if (end != text && *end == '\0' && v > 0.0f && v < MOST)
        return v;
    XSmartLog::WriteError("%s: FarStray '%s' is not a positive number below %.0f; the far model stands in only "
                          "in the reflection", WHAT, text, double(MOST));
    return 0.0f;
}

bool readMatrix(XByteReader& in, D3DXMATRIX& m)
{
    // Treats the sixteen elements as one run of floats starting at _11, row after row, and stops
    // at the first failed read.
    float* f = &m._11;
    for (int i = 0; i < 16; ++i)
        if (!in.Float(f[i]))
            return false;
    return true;
}

} // namespace

enRigidSkinnedMesh::~enRigidSkinnedMesh()
{
    SAFE_RELEASE(pSkin);
}

int enRigidSkinnedMesh::InitializeINIParams(enIniFileParser* params)
{
    // The result returned is that of the skin; missing "detail" or "animations" sections are not
    // errors.
    const int hr = enMeshSkinFromIni(&pSkin, params);
    if (!params)
        return hr;
    // The level goes back to -1 before a section is chosen at level 0, here and again before
    // "animations".
    params->m_nSectionLevel = -1;
    char* far = nullptr;
    if (params->setSection("detail", 0) == EN_S_OK && params->getString(&far, "Far", 0, 0) == EN_S_OK) {
        farName = far;
        char* stray = nullptr;
        if (params->getString(&stray, "FarStray", 0, 0) == EN_S_OK)
            farStray = strayOf(stray);
    }
    params->m_nSectionLevel = -1;
    if (params->setSection("animations", 0) != EN_S_OK)
        return hr;
    // Marks entry 0 as present with the single frame 0 even if no line below sets it.
    // CreateFromMemory looks at this very flag to decide whether the text supplied the table.
    animations[0] = {0, 0, 1};
    // Line k holds a type, a first and a last frame: 3, 10, 25 sets animations[3] to frames 10 to
    // 25. The list ends at the first k without a type, a later line for the same type replaces an
    // earlier one, and lines with a negative or too large type or a negative frame are ignored.
    for (int k = 0;; ++k) {
        int type = 0, first = 0, last = 0;
        if (params->getInt(&type, "addAnimation", k, 0) != EN_S_OK)
            break;
        params->getInt(&first, "addAnimation", k, 1);
        params->getInt(&last, "addAnimation", k, 2);
        if (type >= 0 && type < EN_ANIMATION_COUNT && first >= 0 && last >= 0)
            animations[type] = {uint32_t(first), uint32_t(last), 1};
    }
    return hr;
}

bool enRigidSkinnedMesh::readKeysAndBones(XByteReader& in)
{
    // The first test bounds the key count by the data left, so the byte total in the second cannot
    // overflow. With both passed, the reads below need no checks of their own, and the two resizes
    // stay in proportion to the input.
    if (!in.Fits(uint64_t(nKeys) * nBones, KEY_BYTES) ||
        !in.Fits(uint64_t(nKeys) * nBones * KEY_BYTES + uint64_t(nBones) * BONE_BYTES, 1)) {
        enRefuseBlock(WHAT, "key or bone count exceeds the data");
        return false;
    }
    keys.resize(size_t(nKeys) * nBones);
    for (enSkinKey& k : keys) {
        in.Float(k.rotation.x);
        in.Float(k.rotation.y);
        in.Float(k.rotation.z);
        in.Float(k.rotation.w);
        // Negating w alone inverts the rotation: (x, y, z, -w) is the conjugate times -1, and a
        // quaternion and its negative describe the same rotation.
        k.rotation.w = -k.rotation.w;
        for (float& f : k.kept)
            in.Float(f);
        in.Float(k.translation.x);
        in.Float(k.translation.y);
        in.Float(k.translation.z);
        in.Float(k.translation.w);
    }
    bones.resize(nBones);
    for (enRigidSkinnedMeshBone& b : bones) {
        in.U32(b.nFirstChild);
        in.U32(b.nNextSibling);
        in.U32(b.nParent);
        readMatrix(in, b.kept);
        readMatrix(in, b.offset);
        in.U32(b.nType);
    }
    return true;
}

// Every listed animation lies within the keys.
bool enRigidSkinnedMesh::checkTable() const
{
    // nLast is inclusive, so with 30 keys a last frame of 29 passes and 30 does not. Entries not
    // marked present are left unchecked.
    for (const enAnimationEntry& e : animations)
        if (e.bPresent && (e.nFirst > e.nLast || e.nLast >= nKeys))
            return false;
    return true;
}

// The bone links form a tree from bone 0: no bone is reached twice.
bool enRigidSkinnedMesh::checkHierarchy() const
{
    // Needs at least one bone, which CreateFromMemory has made sure of. Any link of nBones or more
    // ends a chain.
    std::vector<char> seen(nBones, 0);
    std::vector<uint32_t> todo{0};
    while (!todo.empty()) {
        const uint32_t b = todo.back();
        todo.pop_back();
        if (seen[b])
            return false;
        seen[b] = 1;
        for (uint32_t c = bones[b].nFirstChild; c < nBones; c = bones[c].nNextSibling) {
            if (seen[c])
                return false;
            todo.push_back(c);
            // Bones are marked as seen only when taken off the list, so a sibling chain that loops
            // among waiting bones is caught here, by the list outgrowing the number of bones.
            if (todo.size() > nBones)
                return false;
        }
    }
    return true;
}

// Every vertex names a bone the skinning program is given.
bool enRigidSkinnedMesh::checkVertexBones() const
{
    if (vertices.nStride != sizeof(enRigidSkinnedMeshVertex))
        return false;
    for (unsigned i = 0; i < vertices.nCount; ++i) {
        // Offset 32 holds the register number, four to a bone. With 20 drawn bones, 76 is bone 19
        // and passes, while 80 is refused.
        const float r = vertices.floatAt(i, 32);
        // Compared as a float: a register past every unsigned number
        // must not be converted.
        if (!(r >= 0.0f) || r / 4.0f >= float(nDrawnBones))
            return false;
    }
    return true;
}

// Moves *cursor past the block only on success; after a failure it stays where it was, though
// members may already have been filled.
int enRigidSkinnedMesh::CreateFromMemory(void** cursor, unsigned long size)
{
    if (!cursor || !*cursor)
        return EN_E_FAIL;
    XByteReader in(static_cast<const unsigned char*>(*cursor), size);
    if (!in.NextIs(RM00tag, 4))
        return EN_E_FAIL;
    uint32_t drawn = 0;
    in.Skip(4);
    if (!in.U32(drawn) || !in.U32(nKeys) || !in.U32(nBones) || !in.Fits(384, 1)) {
        enRefuseBlock(WHAT, "truncated header");
        return EN_E_FAIL;
    }
    if (nKeys == 0 || nBones == 0 || nBones > EN_MAX_BONES) {
        enRefuseBlock(WHAT, "bad key or bone count");
        return EN_E_FAIL;
    }
    // The drawn count can be neither above the bones present nor above what fits in the skinning
    // program. checkVertexBones later refuses a mesh whose vertices need a bone cut off here.
    nDrawnBones = std::min(drawn, nBones);
    if (nDrawnBones > EN_MAX_DRAWN_BONES) {
        XSmartLog::WriteWarning("%s: %u bones drawn, only %u fit", WHAT, nDrawnBones, EN_MAX_DRAWN_BONES);
        nDrawnBones = EN_MAX_DRAWN_BONES;
    }
    // An entry takes 12 bytes, so the 384 bytes hold 32 of them. They must be stepped over even
    // when the text's table is used, or the keys would be read from the wrong place.
    if (animations[0].bPresent) {
        in.Skip(384);
    } else {
        for (enAnimationEntry& e : animations) {
            in.U32(e.nFirst);
            in.U32(e.nLast);
            in.U32(e.bPresent);
        }
    }
    if (!readKeysAndBones(in))
        return EN_E_FAIL;
    if (!checkTable()) {
        enRefuseBlock(WHAT, "an animation lies outside the keys");
        return EN_E_FAIL;
    }
    if (!checkHierarchy()) {
        enRefuseBlock(WHAT, "the bone links loop");
        return EN_E_FAIL;
    }
    if (!vertices.read(in, WHAT) || !indices.read(in, WHAT))
        return EN_E_FAIL;
    if (!checkVertexBones()) {
        enRefuseBlock(WHAT, "a vertex names a bone that is not drawn");
        return EN_E_FAIL;
    }
    for (uint16_t i : indices.indices)
        if (i >= vertices.nCount) {
            enRefuseBlock(WHAT, "an index lies outside the vertices");
            return EN_E_FAIL;
        }
    // GetTransformKey multiplies a bone's current matrix in front of its key, so the matrices have
    // to start as identity. pCurrent points into own, which therefore must not be resized without
    // setting it again.
    own.assign(nBones, D3DXMATRIX());
    for (D3DXMATRIX& m : own)
        D3DXMatrixIdentity(&m);
    pCurrent = own.data();
    const int hr = buffers.make(&vertices, &indices);
    if (hr < 0) {
        QV_assert_failed("!FAILED(hr)", "enResource", __LINE__);
        return hr;
    }
    *cursor = const_cast<unsigned char*>(in.Cursor());
    return EN_S_OK;
}

} // namespace Windows
