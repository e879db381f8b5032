// Draws the window toolkit's pictures into the folder given, reading the
// button layouts (resources/local/buttons.txt) and the generator's caption
// list.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/uigen/UiPictures.h"

namespace {

std::string lower(std::string s)
{
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The next blank-separated token, or a double-quoted one; false at the end
// of the line.
bool token(std::istringstream& in, std::string* out)
{
    in >> std::ws;
    // Quotes allow blanks inside a token and also an empty one. Without a closing quote the token
    // takes the rest of the line.
    if (in.peek() == '"') {
        in.get();
        return bool(std::getline(in, *out, '"'));
    }
    return bool(in >> *out);
}

bool readButtons(const std::string& path, uigen::Sources* sources)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= 2 || line[0] == ';')
            continue;
        std::istringstream in(line);
        uigen::Sources::ButtonRecord r;
        int x = 0, y = 0;
        // A line lacking a key or any of the four numbers is skipped without an error. The
        // position is read only to reach the size behind it.
        if (!token(in, &r.key) || !(in >> x >> y >> r.w >> r.h))
            continue;
        std::string name;
        // Stops at five names; a shorter line leaves a shorter list, so check its size before
        // indexing.
        while (r.pictures.size() < 5 && token(in, &name))
            r.pictures.push_back(name);
        r.key = lower(r.key);
        sources->buttons.push_back(r);
    }
    return true;
}

bool readCaptions(const std::string& path, uigen::Sources* sources)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string key, style, caption;
        if (token(in, &key) && token(in, &style)) {
            // The caption is optional and stays empty when missing.
            token(in, &caption);
            // A repeated key replaces the earlier entry, whereas readButtons keeps every record in
            // file order.
            sources->captions[lower(key)] = {style, caption};
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: uigen BUTTONS_TXT CAPTIONS_TXT OUTPUT_FOLDER\n");
        return 2;
    }
    uigen::Sources sources;
    if (!readButtons(argv[1], &sources) || !readCaptions(argv[2], &sources)) {
        std::fprintf(stderr, "uigen: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const std::string dir = std::string(argv[3]) + "/";
    // Each write is tried before ok is tested, so one failure still lets the remaining pictures be
    // written and only changes the exit code to 1.
    bool ok = true;
    for (const uigen::RegisteredFamily& family : uigen::families()) {
        uigen::Pictures pictures;
        family.draw(sources, pictures);
        // The engine looks pictures up by their lower-case names.
        for (const auto& [name, bytes] : pictures)
            ok = texgen::writeFile("uigen", dir + lower(name), bytes) && ok;
    }
    return ok ? 0 : 1;
}
