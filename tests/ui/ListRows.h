#pragma once
// Items of a fixed size for the lists' tests, and a journal of what their
// handlers heard.

#include <string>
#include <vector>

#include "ui/XCtrlItem.h"

namespace korvane_test {

class Row : public Windows::XCtrlItem {
public:
    Row(const std::string& name, int width, int height) : m_name(name)
    {
        rect = {0, 0, width, height};
    }
    const char* GetHashString() override { return m_name.c_str(); }

private:
    std::string m_name;
};

// Counts the calls of container handlers with the item's name.
class Journal {
public:
    int onSelect(Windows::XCtrlItem* item)
    {
        selected.push_back(item ? item->GetHashString() : "-");
        return 0;
    }
    int onActivate(Windows::XCtrlItem* item)
    {
        activated.push_back(item ? item->GetHashString() : "-");
        return 0;
    }
    std::vector<std::string> selected;
    std::vector<std::string> activated;
};

} // namespace korvane_test
