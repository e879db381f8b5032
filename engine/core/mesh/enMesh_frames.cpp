/*
 * Loads key-frame animated meshes and picks the frames to show for a moment in time. The file
 * holds a fixed table of sequences, each followed by its frames as complete static meshes, and
 * ends with one index chunk shared by them all. getVertexBuffer turns the state's time into two
 * frames and a fraction, and steps the loop count when the end is reached.
 */
#include <cmath>

#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "include/helpers.h"

namespace Windows {

int enMeshSkinFromIni(enTextureSkin2** skin, enIniFileParser* params);

namespace {

const char* const WHAT = "frame-animated mesh";
// The smallest frame: a static mesh header and an empty vertex chunk.
const unsigned MIN_FRAME_BYTES = 12 + 12;

} // namespace

enFrameAnimatedMesh::~enFrameAnimatedMesh()
{
    for (enAnimationSequence& s : sequences)
        for (enStaticMesh*& frame : s.frames)
            SAFE_RELEASE(frame);
    SAFE_RELEASE(pSkin);
}

int enFrameAnimatedMesh::InitializeINIParams(enIniFileParser* params)
{
    return enMeshSkinFromIni(&pSkin, params);
}

int enFrameAnimatedMesh::CreateFromMemory(void** cursor, unsigned long size)
{
    if (!cursor || !*cursor)
        return EN_E_FAIL;
    XByteReader in(static_cast<const unsigned char*>(*cursor), size);
    if (!in.NextIs(FM00tag, 4) || !in.Skip(8))
        return EN_E_FAIL;
    for (enAnimationSequence& s : sequences) {
        // Empty sequences have this 24-byte header too. Testing the count against the smallest
        // frame size keeps reserve within bounds: 1000 frames need at least 24000 bytes left.
        if (!in.U32(s.nFrames) || !in.U32(s.nKept[0]) || !in.U32(s.nKept[1]) || !in.U32(s.nKept[2]) ||
            !in.U32(s.nKept[3]) || !in.Skip(4) || !in.Fits(s.nFrames, MIN_FRAME_BYTES)) {
            enRefuseBlock(WHAT, "frame count exceeds the data");
            return EN_E_FAIL;
        }
        s.frames.reserve(s.nFrames);
        for (uint32_t f = 0; f < s.nFrames; ++f) {
            enStaticMesh* frame = new enStaticMesh();
            void* at = const_cast<unsigned char*>(in.Cursor());
            // The frame may read up to the end of the data, as its length is not stored; where it
            // leaves its cursor tells how far to skip.
            const int hr = frame->CreateFromMemory(&at, in.Remaining());
            if (hr < 0) {
                // This frame is not in the list yet, so it is released here; the earlier ones are
                // left to the destructor.
                SAFE_RELEASE(frame);
                enRefuseBlock(WHAT, "a frame cannot be read");
                return hr;
            }
            in.Skip(static_cast<unsigned long>(static_cast<unsigned char*>(at) - in.Cursor()));
            s.frames.push_back(frame);
        }
    }
    if (!indices.read(in, WHAT))
        return EN_E_FAIL;
    // Only indices are passed, since the vertices belong to the frames. The caller's cursor moves
    // only once this has succeeded.
    const int hr = buffers.make(nullptr, &indices);
    if (hr < 0)
        return hr;
    *cursor = const_cast<unsigned char*>(in.Cursor());
    return EN_S_OK;
}

int enFrameAnimatedMesh::getVertexBuffer(enAnimationState* state, const enMeshVertices** first,
                                         const enMeshVertices** second, float* weight) const
{
    if (!state || state->nAnimation < 0 || state->nAnimation >= EN_ANIMATION_COUNT)
        return EN_E_INVALIDARG;
    const enAnimationSequence& s = sequences[state->nAnimation];
    const uint32_t n = uint32_t(s.frames.size());
    // Must come before n - 1 is used, which would wrap round for an unsigned 0.
    if (n == 0)
        return EN_E_FAIL;
    float f = state->fTime / EN_FRAME_TIME;
    // The last pass stops on the last frame instead of blending towards the first. With 10 frames
    // and f 9.5, the loop count becomes 0, f becomes 9 and both results are frame 9.
    if (state->nLoopCount == 1 && f >= float(n - 1)) {
        state->nLoopCount = 0;
        state->fTime -= float(n) * EN_FRAME_TIME;
        f = float(n - 1);
    } else if (f >= float(n)) {
        state->nLoopCount -= 1;
        state->fTime -= float(n) * EN_FRAME_TIME;
        // With 10 frames, f 12.5 becomes 2.5.
        f = f - std::floor(f / float(n)) * float(n);
    }
    // Written as a negation so that NaN is caught as well as negative times; neither may reach the
    // unsigned conversion.
    if (!(f >= 0.0f))
        f = 0.0f;
    uint32_t i = uint32_t(f);
    // Rounding in the wrap above can leave f equal to n.
    if (i >= n)
        i = n - 1;
    if (weight)
        *weight = f - float(i);
    if (first)
        *first = &s.frames[i]->GetVertices();
    if (second) {
        // While looping, the last frame is paired with frame 0; with the count at 0 the second
        // frame is the last one.
        const uint32_t next = state->nLoopCount == 0 ? n - 1 : (i + 1 >= n ? 0 : i + 1);
        *second = &s.frames[next]->GetVertices();
    }
    return EN_S_OK;
}

} // namespace Windows
