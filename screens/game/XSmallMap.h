#pragma once
// The small map of the whole planet in the game screen's corner.

#include <string>

#include "include/helpers.h"
#include "ui/XWin.h"

namespace Windows {

class XCountry;

class XSmallMap : public XWin {
public:
    XSmallMap();
    ~XSmallMap() override;

    // The highlighted countries become a copy of the list.
    virtual void HighlightCountries(const myList<XCountry*>& countries);
    // Takes the map whose picture the small map shows.
    virtual void Init(char* map_name);

    myList<XCountry*> lstHighlighted;
    std::string szMapName;
};

} // namespace Windows
