/*
 * Collects the picture families in one list that the generator later walks in the order they were
 * added.
 */
#include "tools/uipictures/Families.h"

namespace uipictures {

namespace {

std::vector<std::pair<const char*, Family>>& list()
{
    // Built on first use, so a static Registration in another source file can run before this
    // file's own statics.
    static std::vector<std::pair<const char*, Family>> all;
    return all;
}

} // namespace

void addFamily(const char* name, Family family)
{
    list().emplace_back(name, family);
}

const std::vector<std::pair<const char*, Family>>& families()
{
    return list();
}

} // namespace uipictures
