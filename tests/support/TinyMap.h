#pragma once
// A small planet description shared by the generator's tests.

#include <string>

namespace korvane_test {

// 6 x 6 hexes. Country a (id 1): (1, 1) its capital, (0, 2), (1, 3), (2, 4);
// country b (id 2): (3, 1), (2, 2) its capital. Pack ice at (3, 3); the rest
// is sea. Sea (2, 0) touches both countries, (0, 0) only a, (4, 2) only b.
inline const std::string& tinyDescription()
{
    static const std::string text =
        "; a tiny planet\n"
        "size 6 6\n"
        "country a cn_one high green\n"
        "country b cn_two low none\n"
        "terrain\n"
        "~ ~ ~\n"
        " . , ~\n"
        ". f ~\n"
        " h # ~\n"
        "~ . ~\n"
        " ~ ~ ~\n"
        "end\n"
        "territory\n"
        "- - -\n"
        " A b -\n"
        "a B -\n"
        " a - -\n"
        "- a -\n"
        " - - -\n"
        "end\n";
    return text;
}

// text with the first `from` replaced by `to`.
inline std::string replaced(const std::string& text, const std::string& from,
                            const std::string& to)
{
    std::string out = text;
    const size_t at = out.find(from);
    if (at != std::string::npos)
        out.replace(at, from.size(), to);
    return out;
}

} // namespace korvane_test
