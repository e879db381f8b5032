#include "screens/game/XSmallMap.h"

namespace Windows {

XSmallMap::XSmallMap() = default;

XSmallMap::~XSmallMap() = default;

void XSmallMap::HighlightCountries(const myList<XCountry*>& countries)
{
    lstHighlighted = countries;
}

void XSmallMap::Init(char* map_name)
{
    szMapName = map_name ? map_name : "";
}

} // namespace Windows
