#pragma once
// A table of the map's hexes only: the cells between hexes (x ^ y odd)
// share one value, so the table takes half the memory of a map-sized one.
// A table may hold its hexes only within a window; every cell outside it
// shares that one value too.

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
    void resize(int width, int height) { resize(width, height, 0, 0, width - 1, height - 1); }
    // Default cells, with hexes of their own only in columns x0..x1 and rows
    // y0..y1 (an empty window holds none); the old contents are lost.
    void resize(int width, int height, int x0, int y0, int x1, int y1)
    {
        const bool empty = width <= 0 || height <= 0;
        nWidth = empty ? 0 : width;
        nHeight = empty ? 0 : height;
        // The window starts on even x and y, so its hexes are x ^ y even
        // in it too.
        nX0 = x0 < 0 ? 0 : x0 & ~1;
        nY0 = y0 < 0 ? 0 : y0 & ~1;
        const int right = x1 < nWidth ? x1 + 1 : nWidth, bottom = y1 < nHeight ? y1 + 1 : nHeight;
        nWinWidth = right > nX0 ? right - nX0 : 0;
        nWinHeight = bottom > nY0 ? bottom - nY0 : 0;
        if (nWinWidth == 0 || nWinHeight == 0)
            nWinWidth = nWinHeight = 0;
        const std::size_t cells =
            static_cast<std::size_t>(nWinWidth) * static_cast<std::size_t>(nWinHeight);
        vecCells.assign((cells + 1) / 2, T());
        cShared = T();
    }
    void fill(const T& v)
    {
        vecCells.assign(vecCells.size(), v);
        cShared = v;
    }
    int width() const { return nWidth; }
    int height() const { return nHeight; }

    // A cell between hexes or outside the window reads (and writes) the
    // value they share.
    const T& operator()(int x, int y) const
    {
        if (!InRange(x, y))
            return helpers_detail::scratch<T>();
        return Own(x, y) ? vecCells[Half(x, y)] : cShared;
    }
    T& operator()(int x, int y)
    {
        if (!InRange(x, y))
            return helpers_detail::scratch<T>();
        return Own(x, y) ? vecCells[Half(x, y)] : cShared;
    }

private:
    bool InRange(int x, int y) const
    {
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
            return true;
        helpers_detail::fail("ai2HexTable: out of range", 50);
        return false;
    }
    bool Own(int x, int y) const
    {
        return !((x ^ y) & 1) && static_cast<unsigned>(x - nX0) < static_cast<unsigned>(nWinWidth) &&
               static_cast<unsigned>(y - nY0) < static_cast<unsigned>(nWinHeight);
    }
    std::size_t Half(int x, int y) const
    {
        return static_cast<std::size_t>(
            (static_cast<int64_t>(x - nX0) + static_cast<int64_t>(y - nY0) * nWinWidth) >> 1);
    }

    int nWidth = 0;
    int nHeight = 0;
    int nX0 = 0;
    int nY0 = 0;
    int nWinWidth = 0;
    int nWinHeight = 0;
    T cShared = T();
    std::vector<T> vecCells;
};

} // namespace Windows
