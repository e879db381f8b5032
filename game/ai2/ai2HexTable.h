#pragma once
// A table of the map's hexes only: the cells between hexes (x ^ y odd)
// share one value, so the table takes half the memory of a map-sized one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "include/helpers.h"

namespace Windows {

template <class T>
class ai2HexTable {
public:
    ai2HexTable() = default;
    ai2HexTable(int width, int height) { resize(width, height); }

    // Default cells; the old contents are lost.
    void resize(int width, int height)
    {
        const bool empty = width <= 0 || height <= 0;
        nWidth = empty ? 0 : width;
        nHeight = empty ? 0 : height;
        const std::size_t cells = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
        vecCells.assign((cells + 1) / 2, T());
        cBetween = T();
    }
    void fill(const T& v)
    {
        vecCells.assign(vecCells.size(), v);
        cBetween = v;
    }
    int width() const { return nWidth; }
    int height() const { return nHeight; }

    // A cell between hexes reads (and writes) the value they share.
    const T& operator()(int x, int y) const
    {
        if (!InRange(x, y))
            return helpers_detail::scratch<T>();
        return ((x ^ y) & 1) ? cBetween : vecCells[Half(x, y)];
    }
    T& operator()(int x, int y)
    {
        if (!InRange(x, y))
            return helpers_detail::scratch<T>();
        return ((x ^ y) & 1) ? cBetween : vecCells[Half(x, y)];
    }

private:
    bool InRange(int x, int y) const
    {
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
            return true;
        helpers_detail::fail("ai2HexTable: out of range", 50);
        return false;
    }
    std::size_t Half(int x, int y) const
    {
        return static_cast<std::size_t>((static_cast<int64_t>(x) + static_cast<int64_t>(y) * nWidth) >> 1);
    }

    int nWidth = 0;
    int nHeight = 0;
    T cBetween = T();
    std::vector<T> vecCells;
};

} // namespace Windows
