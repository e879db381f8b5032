// ".fat" textures: a list of frame textures played at 20 frames a second.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"

namespace Windows {

enFrameAnimatedTexture::~enFrameAnimatedTexture()
{
    // Each stored pointer carries a reference obtained from the cache, so it is released once
    // here. If nothing was loaded, nFrames is 0 and the loop does not run.
    for (uint32_t i = 0; i < nFrames; ++i)
        SAFE_RELEASE(pFrames[i]);
    SAFE_DELETE_ARRAY(pFrames);
}

int enFrameAnimatedTexture::CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type)
{
    void* cursor = const_cast<void*>(data);
    // The uint32_t cast and the void** argument pick the other overload. The cursor is a local
    // copy, so the caller's pointer stays as it was.
    return CreateFromMemory(&cursor, length, uint32_t(type));
}

int enFrameAnimatedTexture::CreateFromMemory(void** cursor, unsigned long length, uint32_t type)
{
    fFrameInterval = FRAME_INTERVAL;
    const char* text = cursor ? static_cast<const char*>(*cursor) : nullptr;
    std::vector<std::string> names;
    std::string line;
    // The index runs up to length itself so that a last name without a line end is still stored;
    // the length test comes first, so text[length] is not read. "a\r\nb" with length 4 stores "a"
    // at 1, skips the empty line at 2 and stores "b" at 4.
    for (unsigned long i = 0; text && i <= length; ++i) {
        if (i == length || text[i] == '\r' || text[i] == '\n' || text[i] == '\0') {
            if (!line.empty())
                names.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    for (uint32_t i = 0; i < nFrames; ++i)
        SAFE_RELEASE(pFrames[i]);
    SAFE_DELETE_ARRAY(pFrames);
    // Counts only frames already stored. If a later name fails, the earlier frames remain usable
    // and the destructor still releases them.
    nFrames = 0;
    pFrames = new enTexture*[names.size() ? names.size() : 1]();
    enResourceManager* cache = enEngine::currentResourceManager();
    for (const std::string& name : names) {
        enResource* frame = nullptr;
        const int hr = cache ? cache->GetResource(name.c_str(), &frame, type, true) : EN_E_FAIL;
        if (hr != 0)
            return hr;
        enTexture* texture = dynamic_cast<enTexture*>(frame);
        if (!texture) {
            SAFE_RELEASE(frame);
            return EN_E_FAIL;
        }
        pFrames[nFrames++] = texture;
    }
    return EN_S_OK;
}

void enFrameAnimatedTexture::FillAnimationInfo(enShadingGroup* group, int stage, float time)
{
    if (!nFrames)
        return;
    const float q = time / fFrameInterval;
    // The range test comes before the cast because converting a negative, NaN or too large float
    // is undefined; those show frame 0. Time 0.12 gives 2.4, so frame 2 of three, or frame 0 of
    // two.
    const uint32_t frame = (q >= 0.0f && q < 4294967296.0f) ? uint32_t(q) % nFrames : 0;
    // The time is passed on, so a frame that is itself a sprite sheet goes on playing.
    pFrames[frame]->FillAnimationInfo(group, stage, time);
}

} // namespace Windows
