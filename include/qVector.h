#pragma once
// Fixed vector of 1024 slots for reference-counted scene objects. A removed
// element leaves the dummy in its slot; collectGarbage later fills the holes
// from the end of the used range, so removal never shifts the others.
//
// T is the element pointer type, D the dummy's class (derived from T's
// pointee). The owner fills and empties slots itself; each slot that holds an
// element holds one reference to it.

#include "include/RefCounted.h"

namespace Windows {

template <class T, class D>
class qVector {
public:
    static constexpr int CAPACITY = 1024;

    qVector() = default;
    qVector(const qVector&) = delete;
    qVector& operator=(const qVector&) = delete;

    // Takes every element out, flushes its commands and drops the slot's
    // reference; an element the slot held last dies after its flush.
    void cleanUp()
    {
        for (int i = 0; i < count && i < CAPACITY; ++i) {
            T element = slots[i];
            if (element == empty())
                continue;
            intrusive_ptr_add_ref(element);
            slots[i] = empty();
            intrusive_ptr_release(element);
            ++garbage;
            element->flushCommandsList();
            intrusive_ptr_release(element);
        }
        collectGarbage();
    }

    // Compacts the used range; the order of the elements is not kept.
    void collectGarbage()
    {
        if (garbage == 0)
            return;
        if (count > CAPACITY)
            count = CAPACITY;
        for (int j = 0; j < count; ++j) {
            while (j < count && slots[j] == empty()) {
                slots[j] = slots[count - 1];
                --count;
            }
        }
        garbage = 0;
    }

    D* dummy = nullptr;
    T slots[CAPACITY] = {};
    int flags[CAPACITY] = {};
    int count = 0;
    int garbage = 0;
    int flagged = 0;

private:
    T empty() const { return dummy; }
};

} // namespace Windows
