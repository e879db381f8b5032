// Sprite-sheet animation: the parameters, the frame at a time and its
// texture coordinates.
#include <cmath>

#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/texture/enTexture.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

int readInt(enIniFileParser* parser, const char* key, int* value)
{
    return parser->getInt(value, key, 0, 0);
}

} // namespace

int enTexture::InitializeINIParams(enIniFileParser* parser)
{
    // Cleared first, so that without a usable value here create takes the loader's type.
    nUsageType = EN_TEXTURE_TYPE_NOT_SET;
    if (!parser)
        return EN_S_OK;
    const char* name = GetName() ? GetName() : "";
    int usage = 0;
    if (readInt(parser, "usagetype", &usage) == 0) {
        if (usage >= 0 && usage < USAGE_TYPES)
            nUsageType = EN_TEXTURE_TYPE(usage);
        else
            XSmartLog::WriteError("Texture '%s': UsageType %d is not 0 to 9; refused", name, usage);
    }
    int frames = 0, rate = 0, across = 0, down = 0;
    readInt(parser, "framescount", &frames);
    readInt(parser, "framerate", &rate);
    readInt(parser, "horizontalframescount", &across);
    readInt(parser, "verticalframescount", &down);
    // Cleared before the checks, so a refused set of values also ends an earlier animation.
    nFramesCount = 0;
    if (frames <= 0)
        return EN_S_OK;
    if (across <= 0 || down <= 0 || rate <= 0) {
        XSmartLog::WriteError("Texture '%s': FramesCount %d needs a positive FrameRate, HorizontalFramesCount "
                              "and VerticalFramesCount; no animation",
                              name, frames);
        return EN_E_INVALIDARG;
    }
    // Set only once the other three values are known to be positive. A non-zero nFramesCount
    // therefore guarantees that the divisions by frame duration, columns and rows elsewhere are
    // not by zero.
    nFramesCount = uint32_t(frames);
    // Seconds per frame: a rate of 20 gives 0.05.
    fFrameDuration = 1.0f / float(rate);
    nHorizontalFrames = uint32_t(across);
    nVerticalFrames = uint32_t(down);
    return EN_S_OK;
}

uint32_t enTexture::frameAt(float time) const
{
    if (!nFramesCount)
        return 0;
    const float q = time / fFrameDuration;
    // Written as a negation so that NaN is caught too. The upper bound is 2^32, beyond which the
    // cast below would be undefined.
    if (!(q >= 0.0f) || q >= 4294967296.0f)
        return 0;
    // The animation loops: at rate 10, time 1.25 gives 12.5, so frame 12, which in an 8-frame
    // sheet is frame 4.
    return uint32_t(q) % nFramesCount;
}

void enTexture::FillAnimationInfo(enShadingGroup* group, int stage, float time)
{
    if (!group || stage < 0 || stage >= enShadingGroup::TEXTURES)
        return;
    // The group gets a plain pointer with no reference added here, so the texture must outlive the
    // group's use of it.
    group->pTextures[stage] = this;
    // Without an animation the stage's texture transform is left as the caller set it.
    if (!nFramesCount)
        return;
    const uint32_t frame = frameAt(time);
    const float u = 1.0f / float(nHorizontalFrames);
    const float v = 1.0f / float(nVerticalFrames);
    // Frames run left to right, then down. In a sheet of 4 x 2, frame 5 is column 1, row 1: scale
    // 0.25 and 0.5, offset 0.25 and 0.5.
    group->SetTextureTransform(stage, u, float(frame % nHorizontalFrames) * u, v,
                               float(frame / nHorizontalFrames) * v);
}

void enTexture::FillAnimationInfo(float corners[8], float time)
{
    float left = 0, top = 0, right = 1, bottom = 1;
    if (nFramesCount) {
        const uint32_t frame = frameAt(time);
        // The same frame layout as in the group version, given as edges: frame 5 of a 4 x 2 sheet
        // spans 0.25 to 0.5 across and 0.5 to 1 down. Without an animation the whole texture is
        // used.
        left = float(frame % nHorizontalFrames) / float(nHorizontalFrames);
        top = float(frame / nHorizontalFrames) / float(nVerticalFrames);
        right = left + 1.0f / float(nHorizontalFrames);
        bottom = top + 1.0f / float(nVerticalFrames);
    }
    const float out[8] = {left, top, right, top, right, bottom, left, bottom};
    for (int i = 0; i < 8; ++i)
        corners[i] = out[i];
}

} // namespace Windows
