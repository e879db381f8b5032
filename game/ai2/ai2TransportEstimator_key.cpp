#include "game/ai2/ai2TransportEstimator.h"

#include <algorithm>
#include <cstring>

namespace Windows {

void ai2Digest::Add(uint64_t v)
{
    a = (a ^ v) * 1099511628211ull;
    b = (b + v) * 0xff51afd7ed558ccdull;
    b ^= b >> 33;
}

// The bytes go through eight lanes of 64-bit words, so the multiplications
// do not wait on one another.
void ai2Digest::AddBytes(const unsigned char* bytes, size_t size)
{
    const uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t lane[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    size_t at = 0;
    for (; at + 64 <= size; at += 64)
        for (int i = 0; i < 8; ++i) {
            uint64_t word;
            std::memcpy(&word, bytes + at + 8 * i, 8);
            lane[i] = (lane[i] ^ word) * k;
            lane[i] ^= lane[i] >> 32;
        }
    for (; at < size; ++at)
        lane[0] = (lane[0] ^ bytes[at]) * k + 1;
    for (uint64_t l : lane)
        Add(l ^ (l >> 29));
}

ai2TransportEstimator::Key ai2TransportEstimator::TableDigest(const void* table, int w, int h,
                                                              const void* cells, size_t size)
{
    if (!table)
        return {0xFFFFFFFFFFFFull, 0};
    TableSeen* seen = nullptr;
    for (TableSeen& t : aSeen)
        if (t.pTable == table && t.nWidth == w && t.nHeight == h && t.vecCopy.size() == size) {
            seen = &t;
            break;
        }
    // A table asked about again is compared with its copy, which costs less
    // than hashing it afresh.
    if (seen && (size == 0 || std::memcmp(seen->vecCopy.data(), cells, size) == 0)) {
        seen->nUsed = ++nSeenClock;
        return seen->digest;
    }
    if (!seen) {
        seen = &aSeen[0];
        for (TableSeen& t : aSeen)
            if (t.nUsed < seen->nUsed)
                seen = &t;
    }
    const Key digest = HashCells(w, h, cells, size);
    seen->pTable = table;
    seen->nWidth = w;
    seen->nHeight = h;
    seen->vecCopy.assign(static_cast<const unsigned char*>(cells),
                         static_cast<const unsigned char*>(cells) + size);
    seen->digest = digest;
    seen->nUsed = ++nSeenClock;
    return seen->digest;
}

ai2TransportEstimator::Key ai2TransportEstimator::HashCells(int w, int h, const void* cells,
                                                             size_t size)
{
    ai2Digest digest;
    digest.Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
    digest.Add(size);
    digest.AddBytes(static_cast<const unsigned char*>(cells), size);
    return digest.Get();
}

ai2TransportEstimator::Key ai2TransportEstimator::ContentKey(const myTable<int>& t)
{
    const int w = t.width(), h = t.height();
    const size_t size = w > 0 && h > 0 ? static_cast<size_t>(w) * h * sizeof(int) : 0;
    return HashCells(w, h, size ? static_cast<const void*>(&t(0, 0)) : nullptr, size);
}

ai2TransportEstimator::Key ai2TransportEstimator::CellsKey(int w, int h,
                                                            std::vector<std::pair<int, int>> cells)
{
    std::sort(cells.begin(), cells.end());
    ai2Digest key;
    // Tagged, so that it stays apart from the digests of contents.
    key.Add(0x43454C4Cull);
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(w)) << 32 | static_cast<uint32_t>(h));
    for (const std::pair<int, int>& c : cells)
        if (c.second != IMPASSABLE_COST) {
            key.Add(static_cast<uint64_t>(static_cast<uint32_t>(c.first)));
            key.Add(static_cast<uint64_t>(static_cast<uint32_t>(c.second)));
        }
    return key.Get();
}

// The same key as the contents' digest, so that a question keeps its key
// whoever hashed the table.
ai2TransportEstimator::Key ai2TransportEstimator::TargetDigest(const ai2TransportUnitStruc& s,
                                                               int slot)
{
    const Key& kept = s.aTargetKey[slot];
    if (s.aTargetTbl[slot] && (kept.first != 0 || kept.second != 0))
        return kept;
    return Digest(s.aTargetTbl[slot]);
}

ai2TransportEstimator::Key ai2TransportEstimator::LoadDigest(const ai2TransportUnitStruc& s,
                                                             int slot)
{
    const Key& made = s.aLoadKey[slot];
    if (made.first == 0 && made.second == 0)
        return Digest(s.aLoadTbl[slot]);
    // Tagged, so that it stays apart from the digests of contents.
    ai2Digest tagged;
    tagged.Add(0x4C4F4144ull);
    tagged.Add(made);
    return tagged.Get();
}

ai2TransportEstimator::Key ai2TransportEstimator::MakeKey(const ai2TransportUnitStruc& s,
                                                          AI_UNIT_KIND kind,
                                                          const myTable<bool>& prohibited,
                                                          bool finalHex, Key& convoy, Key& closed)
{
    closed = Digest(&prohibited);
    // The convoy fill reads each transport's kind and target table as a
    // set: its seeds are the hexes every one reaches, each at the dearest
    // of theirs, and a repeated one changes neither. Its key holds them
    // sorted and once each, so passenger sets of the same kinds share it.
    const int n = s.nTransports;
    std::pair<uint64_t, Key> slots[ai2TransportUnitStruc::MAX_TRANSPORTS];
    std::pair<uint64_t, Key> reads[ai2TransportUnitStruc::MAX_TRANSPORTS];
    for (int i = 0; i < n; ++i) {
        reads[i] = slots[i] = {static_cast<uint64_t>(s.aKind[i]), TargetDigest(s, i)};
        aSlotTargetKey[i] = slots[i].second;
    }
    // At most four: sorted in place, and each kept once.
    int distinct = 0;
    for (int i = 0; i < n; ++i) {
        const std::pair<uint64_t, Key> r = reads[i];
        int at = 0;
        while (at < distinct && reads[at] < r)
            ++at;
        if (at < distinct && reads[at] == r)
            continue;
        for (int j = distinct; j > at; --j)
            reads[j] = reads[j - 1];
        reads[at] = r;
        ++distinct;
    }
    ai2Digest fill;
    fill.Add(static_cast<uint64_t>(distinct));
    fill.Add(static_cast<uint64_t>(kind));
    fill.Add(static_cast<uint64_t>(s.aKind[UNIT_SLOT]));
    for (int i = 0; i < distinct; ++i) {
        fill.Add(reads[i].first);
        fill.Add(reads[i].second);
    }
    fill.Add(closed.first);
    fill.Add(closed.second);
    convoy = fill.Get();
    // The question itself, slot by slot.
    ai2Digest mix;
    mix.Add(convoy);
    mix.Add(static_cast<uint64_t>(n));
    for (int i = 0; i < n; ++i) {
        mix.Add(slots[i].first);
        mix.Add(slots[i].second);
    }
    for (int i = 0; i < s.nTransports; ++i) {
        mix.Add(static_cast<uint64_t>(s.aInside[i]));
        mix.Add(LoadDigest(s, i));
    }
    keyOwn = LoadDigest(s, UNIT_SLOT);
    mix.Add(keyOwn);
    mix.Add(finalHex ? 1u : 0u);
    return mix.Get();
}

} // namespace Windows
