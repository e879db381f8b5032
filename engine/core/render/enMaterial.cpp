/*
 * Builds the device-independent material records from the rows of the material table.
 * InitializeMaterials gives each record a complete set of default states and then lays the row's
 * changes, written as text, over it. The text is cut into names and values, the names are looked
 * up in two constant tables, and each value is stored in the slot numbered by its Direct3D state.
 * The defaults have to go in first, because writing them clears the whole record.
 */
#include "engine/core/render/enMaterial.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/render/enMaterial_table.h"

namespace Windows {

// Runs parallel to enRenderStateDefaults: entry i there is the default of the state numbered here,
// so an insertion or removal must be made in both at the same place. The numbers index
// renderStates directly and must stay below RENDER_STATES (174).
const uint32_t enRenderStateList[EN_RENDER_STATE_COUNT] = {
    7, 8, 9, 10, 14, 15, 16, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 34, 35, 36, 37, 38, 40,
    47, 48, 52, 53, 54, 55, 56, 57, 58, 59, 60, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137,
    139, 140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160,
    161, 162, 163, 164, 165, 166, 167, 168, 170, 171, 172, 173,
};

// Floats as their bit patterns: 1.0 0x3F800000, 64.0 0x42800000.
const uint32_t enRenderStateDefaults[EN_RENDER_STATE_COUNT] = {
    1, 3, 2, 0, 1, 0, 1, 2, 1, 3, 4, 0, 8, 0, 0, 0, 0, 0,  // ZENABLE .. ZVISIBLE
    0, 0, 0, 0x3F800000, 0x3F800000, 0,                   // FOGCOLOR .. EDGEANTIALIAS
    0, 0,                                                  // ZBIAS, RANGEFOGENABLE
    0, 1, 1, 1, 8, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,  // STENCIL*, TEXTUREFACTOR
    0, 0, 0, 0, 0, 0, 0, 0,                                // WRAP0..7
    1, 1, 0, 0, 1, 1, 0,                                   // CLIPPING .. NORMALIZENORMALS
    1, 2, 2, 0,                                            // material sources
    0, 0, 1, 0x3F800000, 0, 0, 0, 0x3F800000, 0, 0,        // VERTEXBLEND .. POINTSCALE_C
    1, 0xFFFFFFFF, 0, 0x3F800000, 0, 0x42800000, 0, 0xF,   // MULTISAMPLE* .. COLORWRITEENABLE
    0, 1, 3, 1,                                            // TWEENFACTOR .. NORMALORDER
};

// There is no entry for 12, so slots 0 and 12 of a stage's array keep the zero that fillBase
// writes.
const uint32_t enStageStateList[EN_STAGE_STATE_COUNT] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
};

namespace {

// With isFloat set, the value's text is read as a float and its bit pattern is stored, since the
// records hold plain 32-bit words.
struct StateName {
    const char* name;
    uint32_t state;
    bool isFloat;
};

// The render states a table row can name. One missing here keeps its default in the records until
// it gets an entry.
const StateName renderStateNames[] = {
    {"ZENABLE", 7, false},       {"ZWRITEENABLE", 14, false}, {"ALPHATESTENABLE", 15, false},
    {"SRCBLEND", 19, false},     {"DESTBLEND", 20, false},    {"CULLMODE", 22, false},
    {"ZFUNC", 23, false},        {"ALPHAREF", 24, false},     {"ALPHAFUNC", 25, false},
    {"ALPHABLENDENABLE", 27, false}, {"FOGENABLE", 28, false}, {"FOGCOLOR", 34, false},
    {"TEXTUREFACTOR", 60, false}, {"LIGHTING", 137, false},   {"POINTSIZE", 154, true},
};

const StateName stageStateNames[] = {
    {"COLOROP", 1, false},       {"COLORARG1", 2, false},     {"COLORARG2", 3, false},
    {"ALPHAOP", 4, false},       {"ALPHAARG1", 5, false},     {"ALPHAARG2", 6, false},
    {"BUMPENVMAT00", 7, true},   {"BUMPENVMAT01", 8, true},   {"BUMPENVMAT10", 9, true},
    {"BUMPENVMAT11", 10, true},  {"ADDRESSU", 13, false},     {"ADDRESSV", 14, false},
    {"MAGFILTER", 16, false},    {"MINFILTER", 17, false},    {"MIPFILTER", 18, false},
    {"MIPMAPLODBIAS", 19, true},
};

template <size_t N>
const StateName* lookup(const StateName (&names)[N], const std::string& name)
{
    // An exact, case-sensitive match; the first entry found wins.
    for (const StateName& n : names)
        if (name == n.name)
            return &n;
    return nullptr;
}

uint32_t valueOf(const std::string& text, bool isFloat)
{
    // Base 0 lets the text choose its notation: 16 and 0x10 both give 16, but a leading zero means
    // octal, so 010 gives 8.
    if (!isFloat)
        return uint32_t(std::strtoul(text.c_str(), nullptr, 0));
    const float f = std::strtof(text.c_str(), nullptr);
    // Copying the bytes keeps the float's representation without converting it: 1.0 becomes
    // 0x3F800000, not 1.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Applies "NAME value, NAME value" to the states.
template <size_t N>
void applyChanges(const std::string& list, const StateName (&names)[N], uint32_t* states)
{
    // For "ZENABLE 0, CULLMODE 1" the first comma is at 9, so the first item is "ZENABLE 0". The
    // second is " CULLMODE 1", whose name runs from 1 to the space at 9 and whose value is the "1"
    // after it. An empty list changes nothing.
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(at, end - at);
        // Skips the blank left after a comma. A blank item gives npos here, the next search then
        // finds nothing either, and the item ends up as an unknown name.
        const size_t first = item.find_first_not_of(' ');
        const size_t space = item.find(' ', first);
        const StateName* n = space == std::string::npos ? nullptr
                                                        : lookup(names, item.substr(first, space - first));
        QV_ASSERT(n && "unknown state in the material table");
        if (n)
            states[n->state] = valueOf(item.substr(space + 1), n->isFloat);
        at = end + 1;
    }
}

// Applies "stage 0: changes; stage 1: changes".
void applyStageChanges(const std::string& text, enMaterialRecord& r)
{
    // In "stage 0: COLOROP 2; stage 1: COLOROP 4" the number is read 6 characters past the match,
    // after the word and its space, and atoi stops at the colon. The changes run to the semicolon
    // at 18, where the search for the next stage resumes. The last stage needs no semicolon.
    size_t at = 0;
    while ((at = text.find("stage ", at)) != std::string::npos) {
        const int stage = std::atoi(text.c_str() + at + 6);
        const size_t colon = text.find(':', at);
        size_t end = text.find(';', colon);
        if (end == std::string::npos)
            end = text.size();
        QV_ASSERT(stage >= 0 && stage < enMaterialRecord::STAGES);
        if (stage >= 0 && stage < enMaterialRecord::STAGES)
            applyChanges(text.substr(colon + 1, end - colon - 1), stageStateNames, r.stageStates[stage]);
        at = end;
    }
}

void fillBase(enMaterialRecord& r)
{
    // Clearing first gives the slots outside the two state lists a definite zero. It also means
    // the record must stay a plain struct without constructors or owned members.
    std::memset(&r, 0, sizeof r);
    r.nStages = 1;
    for (int i = 0; i < EN_RENDER_STATE_COUNT; ++i)
        r.renderStates[enRenderStateList[i]] = enRenderStateDefaults[i];
    for (int stage = 0; stage < enMaterialRecord::STAGES; ++stage)
        for (uint32_t state : enStageStateList)
            r.stageStates[stage][state] = enStageStateDefault(stage, state);
}

} // namespace

uint32_t enStageStateDefault(int stage, uint32_t state)
{
    // COLOROP and ALPHAOP are the defaults that depend on being stage 0: later stages start with
    // 1, D3DTOP_DISABLE, so a row must switch them on. TEXCOORDINDEX follows the stage, so stage 2
    // reads coordinate set 2.
    switch (state) {
    case 1: return stage == 0 ? 4 : 1;  // COLOROP
    case 4: return stage == 0 ? 2 : 1;  // ALPHAOP
    case 2: case 5: return 2;           // COLORARG1, ALPHAARG1: texture
    case 3: case 6: return 1;           // COLORARG2, ALPHAARG2: current
    case 11: return uint32_t(stage);    // TEXCOORDINDEX
    case 13: case 14: case 25: return 1; // ADDRESSU, V, W: wrap
    case 16: case 17: return 1;         // MAGFILTER, MINFILTER: point
    case 21: return 0x3F800000;         // MAXANISOTROPY
    case 26: case 27: case 28: return 1; // COLORARG0, ALPHAARG0, RESULTARG
    default: return 0;
    }
}

void InitializeMaterials(enMaterialRecord records[EN_MATERIAL_COUNT])
{
    // Record m comes from row m, so a material's number is its place in the table. The stage count
    // and queue are taken from the row's own fields; naming a further stage in the text does not
    // raise nStages.
    for (int m = 0; m < EN_MATERIAL_COUNT; ++m) {
        const MaterialRow& row = materialRows[m];
        enMaterialRecord& r = records[m];
        fillBase(r);
        r.nStages = row.stages;
        r.nQueue = row.queue;
        applyChanges(row.renderStates, renderStateNames, r.renderStates);
        applyStageChanges(row.stageStates, r);
    }
}

} // namespace Windows
