// Keeping the caches: the device-object fan-out, ageing and the walks.
#include "engine/core/resources/enResourceManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/framework/enTimer.h"

namespace Windows {

namespace {

// Above this many entries a cache is scanned harder until it is back to it.
const size_t CACHE_SOFT_LIMIT = 12000;

} // namespace

template <class Op>
int enResourceManager::fanOut(Op op)
{
    for (Cache* cache : {&named, &unnamed})
        for (auto& entry : *cache)
            if (op(entry.second.get()) < 0)
                return EN_E_FAIL;
    return EN_S_OK;
}

int enResourceManager::grDestroyDeviceObjects(int arg)
{
    return fanOut([arg](enResource* r) { return r->grDestroyDeviceObjects(arg); });
}

int enResourceManager::grCreateDeviceObjects(int arg)
{
    return fanOut([arg](enResource* r) { return r->grCreateDeviceObjects(arg); });
}

int enResourceManager::grReleaseDeviceObjects()
{
    return fanOut([](enResource* r) { return r->grReleaseDeviceObjects(); });
}

int enResourceManager::grRestoreDeviceObjects()
{
    return fanOut([](enResource* r) { return r->grRestoreDeviceObjects(); });
}

// From the last entry, or from no entry, to the first; else to the next.
void enResourceManager::advance(Cache& cache, Cache::iterator& at)
{
    if (at == cache.end() || std::next(at) == cache.end())
        at = cache.begin();
    else
        ++at;
}

int enResourceManager::remove_unused(const float maxAge[2], const unsigned examine[2],
                                     const unsigned weight[2])
{
    const float now = enTimer::m_lastFrameTime;
    Cache* caches[2] = {&named, &unnamed};
    for (int i = 0; i < 2; ++i) {
        Cache& cache = *caches[i];
        size_t n = std::min<size_t>(examine[i], cache.size());
        size_t cost = weight[i];
        if (cache.size() > CACHE_SOFT_LIMIT) {
            n = std::max(n, cache.size() - CACHE_SOFT_LIMIT);
            cost = 1;
        }
        for (size_t work = 0; work < n && !cache.empty();) {
            advance(cache, cursor[i]);
            enResource* r = cursor[i]->second.get();
            if (r->GetRefCount() == 1 && now - r->GetLastUse() > maxAge[i]) {
                // Deleted once it is out of the map.
                boost::intrusive_ptr<enResource> last;
                last.swap(cursor[i]->second);
                cursor[i] = cache.erase(cursor[i]);
                work += cost;
            } else {
                work += 1;
            }
        }
    }
    return EN_S_OK;
}

int enResourceManager::RemoveUnused()
{
    const float maxAge[2] = {180.0f, 1.0f};
    const unsigned examine[2] = {1, 100};
    const unsigned weight[2] = {10, 2};
    return remove_unused(maxAge, examine, weight);
}

int enResourceManager::flushUnused()
{
    const float maxAge[2] = {-1.0f, -1.0f};
    const unsigned examine[2] = {5000, 5000};
    const unsigned weight[2] = {1, 1};
    return remove_unused(maxAge, examine, weight);
}

void enResourceManager::reloadResourcesByType(int type)
{
    // Collected first: a reload may load other resources into the cache.
    std::vector<boost::intrusive_ptr<enResource>> matching;
    for (auto& entry : named)
        if (entry.second->nType == type)
            matching.push_back(entry.second);
    for (auto& r : matching)
        reloadResource(r.get());
}

void enResourceManager::resizeTextures()
{
    reloadResourcesByType(EN_RT_TEXTURE);
}

} // namespace Windows
