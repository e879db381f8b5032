#pragma once
// The characters a map description uses for the rules' terrain kinds 0..12,
// and the colour each kind gets in the map picture.

namespace MapGen {

struct Rgb {
    unsigned char r, g, b;
};

class TerrainLegend {
public:
    // The terrain kind written as c, or -1 for a character with no kind.
    static int KindOf(char c);
    // The colour of a kind 0..12; grey for anything else.
    static Rgb ColourOf(int kind);
    // Kinds that never belong to a country and that no ship or land unit enters.
    static bool IsNoMansLand(int kind) { return kind == 5 || kind == 11; }
    static bool IsSea(int kind) { return kind == 1; }
};

} // namespace MapGen
