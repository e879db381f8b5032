/*
 * Turns an animation's time into bone matrices and searches the bone tree. UpdateBones picks the
 * matrix array, gets the frame from getAnimationFrame, sets the root and walks down the tree,
 * where GetTransformKey supplies a bone's own motion and the parent's finished matrix is
 * multiplied on. The methods share pCurrent, the array being worked on, and nLastAnimation, which
 * tells GetTransformKey where to wrap; both must be set before it is called.
 */
#include <cmath>

#include "engine/core/mesh/enMesh.h"

namespace Windows {

float enRigidSkinnedMesh::getAnimationFrame(enAnimationState* state)
{
    if (!state || state->nAnimation < 0 || state->nAnimation >= EN_ANIMATION_COUNT)
        return 0.0f;
    nLastAnimation = state->nAnimation;
    const enAnimationEntry& e = animations[state->nAnimation];
    // Both ends count: frames 10 to 19 make n = 10.
    const float n = float(e.nLast) - float(e.nFirst) + 1.0f;
    float f = state->fTime / EN_FRAME_TIME;
    // The last loop stops on the final frame instead of blending back to the first, and the count
    // drops to 0.
    if (state->nLoopCount == 1 && f >= n - 1.0f) {
        state->nLoopCount = 0;
        state->fTime -= (n - 1.0f) * EN_FRAME_TIME;
        f = n - 1.0f;
    } else if (f >= n) {
        // The frame wraps fully, but a call takes just one loop and one length off the state. With
        // n = 10 and f = 23, frame 3 is returned and the time falls by 10 frames.
        state->nLoopCount -= 1;
        state->fTime -= n * EN_FRAME_TIME;
        f = f - std::floor(f / n) * n;
    }
    // Written as a negation so that a NaN, like a negative time, gives frame 0.
    if (!(f >= 0.0f))
        f = 0.0f;
    return float(e.nFirst) + f;
}

D3DXMATRIX* enRigidSkinnedMesh::GetTransformKey(D3DXMATRIX* result, unsigned long bone, float frame) const
{
    if (!result || bone >= nBones || keys.empty()) {
        if (result)
            D3DXMatrixIdentity(result);
        return result;
    }
    // Blends the key at the frame with the next one, and the last frame with the first. In an
    // animation from 10 to 19, frame 12.25 mixes keys 12 and 13 at 0.25, while 19.5 mixes 19 and
    // 10 at 0.5.
    const enAnimationEntry& e = animations[nLastAnimation];
    float whole = std::floor(frame);
    if (!(whole >= 0.0f))
        whole = 0.0f;
    uint32_t a = whole < float(nKeys) ? uint32_t(whole) : nKeys - 1;
    uint32_t b = a + 1;
    if (b > e.nLast)
        b = e.nFirst;
    if (b >= nKeys)
        b = nKeys - 1;
    const float t = frame - float(a);
    // Keys are stored frame by frame, with all bones of a frame side by side.
    const enSkinKey& ka = keys[size_t(a) * nBones + bone];
    const enSkinKey& kb = keys[size_t(b) * nBones + bone];
    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &ka.rotation, &kb.rotation, t);
    D3DXMATRIX r, move;
    D3DXMatrixRotationQuaternion(&r, &q);
    D3DXMatrixTranslation(&move, ka.translation.x + (kb.translation.x - ka.translation.x) * t,
                          ka.translation.y + (kb.translation.y - ka.translation.y) * t,
                          ka.translation.z + (kb.translation.z - ka.translation.z) * t);
    D3DXMatrixMultiply(&r, &r, &move);
    // The bone's matrix in pCurrent acts as an adjustment applied before the key. It is copied
    // first because result may be that same matrix, as in getBoneTransform. move is free to serve
    // as scratch, being already multiplied into r.
    const D3DXMATRIX local = pCurrent ? pCurrent[bone] : *D3DXMatrixIdentity(&move);
    return D3DXMatrixMultiply(result, &local, &r);
}

void enRigidSkinnedMesh::updateSkelet(unsigned long parent, float frame, unsigned depth)
{
    if (depth > nBones)
        return;
    // A child needs its parent's finished matrix, so the parent is written before the walk goes
    // deeper. The depth limit ends the recursion after at most nBones levels.
    for (uint32_t c = bones[parent].nFirstChild; c < nBones; c = bones[c].nNextSibling) {
        D3DXMATRIX key;
        GetTransformKey(&key, c, frame);
        D3DXMatrixMultiply(&pCurrent[c], &key, &pCurrent[parent]);
        updateSkelet(c, frame, depth + 1);
    }
}

void enRigidSkinnedMesh::UpdateSkelet(unsigned long parent, float frame)
{
    if (parent < nBones && pCurrent)
        updateSkelet(parent, frame, 0);
}

// When output is given, it is both input and result: on entry it holds an adjustment for each
// bone, identity for none, and on return the finished matrices. It needs room for nBones matrices
// and must outlive further use of pCurrent, which keeps pointing to it.
int enRigidSkinnedMesh::UpdateBones(enAnimationState* state, D3DXMATRIX* output)
{
    if (!state || nBones == 0)
        return EN_E_INVALIDARG;
    if (output) {
        pCurrent = output;
    } else {
        pCurrent = own.data();
        for (unsigned b = 0; b < nBones; ++b)
            if (bones[b].nType == 3 || bones[b].nType == 4)
                D3DXMatrixIdentity(&own[b]);
    }
    const float frame = getAnimationFrame(state);
    state->fCurrentFrame = frame;
    D3DXMATRIX root;
    GetTransformKey(&root, 0, frame);
    pCurrent[0] = root;
    UpdateSkelet(0, frame);
    return EN_S_OK;
}

// Wraps the time without changing the state, so it can be asked at any moment. Taking the floor
// also handles negative times: f = -1 with n = 10 becomes 9. The whole tree is worked out in own,
// and pCurrent is left pointing there.
int enRigidSkinnedMesh::getBoneTransform(unsigned long bone, enAnimationState* state, D3DXMATRIX* output)
{
    if (!state || bone >= nBones || !output || state->nAnimation < 0 ||
        state->nAnimation >= EN_ANIMATION_COUNT)
        return EN_E_INVALIDARG;
    nLastAnimation = state->nAnimation;
    const enAnimationEntry& e = animations[state->nAnimation];
    const float n = float(e.nLast) - float(e.nFirst) + 1.0f;
    float f = state->fTime / EN_FRAME_TIME;
    f = f - std::floor(f / n) * n;
    const float frame = float(e.nFirst) + f;
    pCurrent = own.data();
    GetTransformKey(&own[0], 0, frame);
    UpdateSkelet(0, frame);
    *output = own[bone];
    return EN_S_OK;
}

// Both pointers must be valid, as they are written in either case; an absent animation gives 1e10
// for both.
int enRigidSkinnedMesh::getAnimationInfo(EN_ANIMATION_TYPE type, float* first, float* last) const
{
    if (type >= 0 && type < EN_ANIMATION_COUNT && animations[type].bPresent) {
        *first = float(animations[type].nFirst);
        *last = float(animations[type].nLast);
        return 1;
    }
    *first = *last = 1e10f;
    return 0;
}

void enRigidSkinnedMesh::findBones(unsigned long parent, unsigned type, unsigned long* list,
                                   unsigned long* count, unsigned depth) const
{
    if (depth > nBones)
        return;
    for (uint32_t c = bones[parent].nFirstChild; c < nBones; c = bones[c].nNextSibling) {
        // Appends in depth-first order, a bone before its descendants, without knowing the size of
        // list; the caller must leave room for all matches. The starting bone itself is not
        // listed.
        if (type == EN_ANY_BONE_TYPE || bones[c].nType == type)
            list[(*count)++] = c;
        findBones(c, type, list, count, depth + 1);
    }
}

// Adds after the *count entries already there, so several searches can share one list; *count must
// be set beforehand.
void enRigidSkinnedMesh::FindBones(unsigned long parent, unsigned type, unsigned long* list,
                                   unsigned long* count) const
{
    if (parent < nBones && list && count)
        findBones(parent, type, list, count, 0);
}

// Starts the list afresh, but still collects descendants at any depth, not just direct children.
void enRigidSkinnedMesh::FindChildBones(unsigned long parent, unsigned type, unsigned long* list,
                                        unsigned long* count) const
{
    if (!count)
        return;
    *count = 0;
    FindBones(parent, type, list, count);
}

} // namespace Windows
