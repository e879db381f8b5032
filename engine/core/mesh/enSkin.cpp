/*
 * Chooses a mesh's texture by nationality and damage, loading it when first asked for.
 * CreateFromIni only records names; GetTexture passes a name and its slot to load, which fetches
 * the texture through the resource manager and keeps it. The slots own their references until the
 * destructor releases them.
 */
#include "engine/core/mesh/enSkin.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The position in this list is the damage amount, from 0 to 4.
const char* const DAMAGE_NAMES[EN_DAMAGE_COUNT] = {"not_damaged.dds", "low_damaged.dds",
                                                   "medium_damaged.dds", "high_damaged.dds",
                                                   "destroyed.dds"};

} // namespace

enTextureSkin2::~enTextureSkin2()
{
    for (enTexture*& t : nationTextures)
        SAFE_RELEASE(t);
    for (enTexture*& t : damageTextures)
        SAFE_RELEASE(t);
}

int enTextureSkin2::CreateFromMemory(void** cursor, unsigned long size)
{
    if (!cursor || !*cursor)
        return EN_E_FAIL;
    enIniFileParser* params = new enIniFileParser(static_cast<const char*>(*cursor), size);
    const int hr = CreateFromIni(params);
    // The parser is needed only while the names are copied. The cursor then moves by the full
    // size, whatever the result.
    SAFE_RELEASE(params);
    *cursor = static_cast<char*>(*cursor) + size;
    return hr;
}

int enTextureSkin2::CreateFromIni(enIniFileParser* params)
{
    static const struct {
        const char* section;
        int slot;
    } nations[] = {{"Nation0", EN_TSN_NATION0}, {"Nation1", EN_TSN_NATION1}, {"Neutral", EN_TSN_NEUTRAL}};
    for (const auto& n : nations) {
        if (!params)
            break;
        // Each pass goes down two levels, so the search has to return to the top before the next
        // nation.
        params->m_nSectionLevel = -1;
        char* value = nullptr;
        if (params->setSection("skin", 0) == EN_S_OK && params->setSection(n.section, 1) == EN_S_OK &&
            params->getString(&value, "NotDamaged", 0, 0) == EN_S_OK && value)
            nationNames[n.slot] = value;
    }
    // Damage names are fixed and are set even without a parameter text. A nation missing from the
    // text is no error here; it shows up as a failure in GetTexture.
    for (int i = 0; i < EN_DAMAGE_COUNT; ++i)
        damageNames[i] = DAMAGE_NAMES[i];
    return EN_S_OK;
}

int enTextureSkin2::load(const std::string& name, enTexture** slot)
{
    // A filled slot is returned at once. A failed load leaves it null, so the next call tries
    // again.
    if (*slot)
        return EN_S_OK;
    if (name.empty())
        return EN_E_FAIL;
    enResourceManager* cache = enEngine::currentResourceManager();
    if (!cache)
        return EN_E_FAIL;
    enResource* r = nullptr;
    const int hr = cache->GetResource(name.c_str(), &r, 0, true);
    if (hr < 0)
        return hr;
    *slot = dynamic_cast<enTexture*>(r);
    // The resource may exist without being a texture; its reference is then given back, as no slot
    // will hold it.
    if (!*slot) {
        SAFE_RELEASE(r);
        return EN_E_FAIL;
    }
    return EN_S_OK;
}

// The pointers handed out are borrowed: no reference is added, so a caller that keeps one beyond
// the skin's life must add its own. The nationality's texture is loaded even when texture is null,
// and its failure ends the call. Slot 3 passes the range test but gets no name from CreateFromIni,
// so it fails in load.
int enTextureSkin2::GetTexture(enTexture** texture, enTexture** damage, int nationality, int amount, int)
{
    if (nationality < 0 || nationality >= EN_TSN_COUNT)
        return EN_E_FAIL;
    int hr = load(nationNames[nationality], &nationTextures[nationality]);
    if (hr < 0)
        return hr;
    if (texture)
        *texture = nationTextures[nationality];
    if (damage) {
        if (amount < 0 || amount >= EN_DAMAGE_COUNT)
            return EN_E_FAIL;
        hr = load(damageNames[amount], &damageTextures[amount]);
        if (hr < 0)
            return hr;
        *damage = damageTextures[amount];
    }
    return EN_S_OK;
}

} // namespace Windows
