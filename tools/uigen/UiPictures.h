#pragma once
// The toolkit's picture families. Each family is one source file that
// registers a function drawing its pictures; the generator runs them all
// and writes every picture into the resources folder's "data".

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/texgen/TexGen.h"

namespace uigen {

// What a family may read: the game's button layouts and the texts of the
// generator's own caption list, by key (lower case).
struct Sources {
    struct ButtonRecord {
        std::string key;
        int w = 0, h = 0;
        std::vector<std::string> pictures;  // normal, over, pressed, disabled, focused
    };
    std::vector<ButtonRecord> buttons;
    // key -> (style, caption)
    std::map<std::string, std::pair<std::string, std::string>> captions;
};

typedef std::vector<std::pair<std::string, texgen::Bytes>> Pictures;
typedef void (*FamilyFn)(const Sources& sources, Pictures& out);

// Adds a family; its pictures are drawn in the order families register.
struct Family {
    Family(const char* name, FamilyFn draw);
};

struct RegisteredFamily {
    const char* name;
    FamilyFn draw;
};
std::vector<RegisteredFamily>& families();

// The theme every family draws with.
namespace theme {
const uint32_t PANEL_TOP = 0xFF3A4A5C;
const uint32_t PANEL_BOTTOM = 0xFF1E2733;
const uint32_t EDGE_LIGHT = 0xFF8DA2B8;
const uint32_t EDGE_DARK = 0xFF0B0F14;
const uint32_t ACCENT = 0xFFE8B040;
const uint32_t TEXT = 0xFFEDEFF2;
const uint32_t TEXT_DIM = 0xFF7C838C;
} // namespace theme

} // namespace uigen
