#pragma once
// A bitmap font (".fnt"): 256 glyph records over one font texture, chosen
// by the font's identifier.

#include "engine/core/resources/enResource.h"

namespace Windows {

class enTexture;

// One glyph: the texture coordinates of its corners (top-left u, v,
// top-right v, u, bottom-left v, u, bottom-right u, v), then the advance and
// the height in pixels.
struct enGlyph {
    float g[10];
};

class enFont : public enPlainResource {
public:
    static constexpr unsigned FIRST_ID = 0x49000;
    static constexpr unsigned ID_COUNT = 6;
    static constexpr unsigned RECORD_BYTES = 44;

    enFont();
    ~enFont() override;

    // Reads a font file. 0, the texture's failure, or 0x80004005 for a
    // file shorter than its identifier, an identifier outside the table or a
    // character code above 255 (each logged).
    int CreateFromMemory(void* data, unsigned long length);

    // The texture name of a font identifier; null outside the table.
    static const char* TextureName(unsigned id);

    const enGlyph& GetGlyph(unsigned char c) const { return glyphs[c]; }
    int GetCharSpacing() const { return nCharSpacing; }
    // Extra pixels between characters (2 unless the font's user sets it).
    void SetCharSpacing(int spacing) { nCharSpacing = spacing; }
    enTexture* GetTexture() const { return pTexture; }

private:
    enTexture* pTexture = nullptr;
    enGlyph glyphs[256];
    int nCharSpacing = 2;
};

} // namespace Windows
