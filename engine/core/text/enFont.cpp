/*
 * Loads a bitmap font from a memory block: the leading identifier picks a texture name, and the
 * 44-byte records after it fill a table indexed by character code. Records are checked before the
 * texture is fetched and before the table changes, so a refused block leaves the font as it was.
 */
#include "engine/core/text/enFont.h"

#include <cmath>
#include <cstring>

#include "Shared/WindowsCompat/Shell/CardSettings.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMeshChunk.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const char* const fontUIDtoName_tbl[enFont::ID_COUNT] = {
    "systemfont10.tga", "systemfont13.tga", "systemfont16.tga",
    "systemfont22.tga", "systemfont24.tga", "systemfont18.tga",
};

const char* const WHAT = "font";

} // namespace

enFont::enFont()
{
    std::memset(glyphs, 0, sizeof glyphs);
}

enFont::~enFont()
{
    SAFE_RELEASE(pTexture);
}

const char* enFont::TextureName(unsigned id)
{
    // Identifier 0x49002 gives entry 2, systemfont16.tga.
    return id >= FIRST_ID && id - FIRST_ID < ID_COUNT ? fontUIDtoName_tbl[id - FIRST_ID] : nullptr;
}

int enFont::CreateFromMemory(void* data, unsigned long length)
{
    if (!data)
        return EN_E_FAIL;
    XByteReader in(static_cast<const unsigned char*>(data), length);
    uint32_t id = 0;
    if (!in.U32(id)) {
        enRefuseBlock(WHAT, "shorter than its identifier");
        return EN_E_FAIL;
    }
    const char* texture = TextureName(id);
    if (!texture) {
        enRefuseBlock(WHAT, "identifier outside the font table");
        return EN_E_FAIL;
    }
    // Check every record before taking the texture.
    const unsigned long count = in.Remaining() / RECORD_BYTES;
    for (unsigned long i = 0; i < count; ++i) {
        const unsigned char* r = in.Cursor() + i * RECORD_BYTES;
        // The low byte of the code comes first, so a bit in the other three means 256 or more,
        // which would index past glyphs.
        if (r[1] | r[2] | r[3]) {
            enRefuseBlock(WHAT, "character code above 255");
            return EN_E_FAIL;
        }
    }
    enResourceManager* cache = enEngine::currentResourceManager();
    enResource* r = nullptr;
    const int hr = cache ? cache->GetResource(texture, &r, 1, true) : EN_E_FAIL;
    if (hr < 0)
        return hr;
    SAFE_RELEASE(pTexture);
    pTexture = dynamic_cast<enTexture*>(r);
    if (!pTexture) {
        SAFE_RELEASE(r);
        return EN_E_FAIL;
    }
    Quorvel::CardSettings& card = Quorvel::myCardSettings();
    const bool shiftSize = card.get("textShiftSize");
    const bool shiftPos = card.get("textShiftPos");
    for (unsigned long i = 0; i < count; ++i) {
        uint32_t code = 0;
        enGlyph g;
        in.U32(code);
        for (float& f : g.g)
            in.Float(f);
        // Pushes the right and bottom edges out: g[3] and g[6] are the right u, g[4] and g[7] the
        // bottom v.
        if (shiftSize) {
            g.g[3] += 0.0009f;
            g.g[4] += 0.0009f;
            g.g[6] += 0.0009f;
            g.g[7] += 0.0009f;
        }
        // Moves the left and top edges outward and widens the advance by 0.45 pixel.
        if (shiftPos) {
            g.g[0] += -0.001f;
            g.g[1] += -0.001f;
            g.g[2] += -0.001f;
            g.g[5] += -0.001f;
            g.g[8] += 0.45f;
        }
        // A code that occurs twice keeps its last record.
        glyphs[code] = g;
    }
    // A spacing that no int holds (a spoilt file) counts as none.
    const float spacing = glyphs[96].g[8];
    // Glyph 96's advance serves as the spacing, cut to whole pixels: 2.7 gives 2. NaN fails the
    // comparison and gives 0.
    nCharSpacing = std::fabs(spacing) < 1.0e6f ? int(spacing) : 0;
    return EN_S_OK;
}

} // namespace Windows
