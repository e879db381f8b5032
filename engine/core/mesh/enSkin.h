#pragma once
// A mesh's texture skin: the texture by nationality and by damage, named by
// a parameter text (section "skin" with "Nation0", "Nation1" and "Neutral",
// key "NotDamaged"), or read on its own from a ".txs" file.

#include <string>

#include "engine/core/resources/enResource.h"

namespace Windows {

class enTexture;

enum EN_TEXTURESKIN_NATIONALITY : int { EN_TSN_NEUTRAL = 0, EN_TSN_NATION0 = 1, EN_TSN_NATION1 = 2,
                                        EN_TSN_COUNT = 4 };
typedef int EN_TEXTURESKIN_DAMAGEAMOUNT;   // 0 to 4
typedef int EN_TEXTURESKIN_DAMAGESOURCE;
const int EN_DAMAGE_COUNT = 5;

class enTextureSkin2 : public enPlainResource {
public:
    ~enTextureSkin2() override;

    // Parses the ".txs" text at the cursor, then as CreateFromIni.
    int CreateFromMemory(void** cursor, unsigned long size);
    int CreateFromIni(enIniFileParser* params);
    // The nationality's texture and, when asked, the damage texture; loads
    // each on first use. 0x80004005 for a missing name or a failed load.
    int GetTexture(enTexture** texture, enTexture** damage, int nationality, int amount, int source);

    const std::string& GetNationName(int i) const { return nationNames[i]; }
    const std::string& GetDamageName(int i) const { return damageNames[i]; }

private:
    int load(const std::string& name, enTexture** slot);

    std::string nationNames[EN_TSN_COUNT];
    std::string damageNames[EN_DAMAGE_COUNT];
    enTexture* nationTextures[EN_TSN_COUNT] = {};
    enTexture* damageTextures[EN_DAMAGE_COUNT] = {};
};

} // namespace Windows
