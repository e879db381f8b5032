#pragma once
// The element types of the tables compiled into the engine from the text
// tables of the source tree (korvane_tablegen): a row's list field is a
// span over one constant pool of its table.

#include <cstddef>
#include <cstdint>

namespace Windows {

template <class T>
struct enTableSpan {
    const T* data;
    std::uint32_t count;

    const T* begin() const { return data; }
    const T* end() const { return data + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const T& operator[](std::size_t i) const { return data[i]; }
};

// A pair of numbers, such as a key (time, value).
struct enTablePair {
    float first;
    float second;
};

// A numbered 32-bit cell: an integer, or the bits of a float where the
// table wrote one with a point or an exponent.
struct enTableCell {
    std::uint32_t index;
    std::uint32_t bits;
};

} // namespace Windows
