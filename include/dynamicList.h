#pragma once
// Lists whose items come from a shared pool, so that many short lists cost
// one allocation per block of items instead of one per item.

#include "Shared/Elements/QVAssert.h"

namespace Windows {

template <class T>
struct dynamicListItem {
    T value{};
    dynamicListItem* prev = nullptr;
    dynamicListItem* next = nullptr;
};

template <class T>
class dynamicListStorage {
public:
    using item = dynamicListItem<T>;

    explicit dynamicListStorage(int itemsPerBlock = 4096)
        : m_itemsPerBlock(itemsPerBlock > 0 ? itemsPerBlock : 1)
    {
    }
    dynamicListStorage(const dynamicListStorage&) = delete;
    dynamicListStorage& operator=(const dynamicListStorage&) = delete;

    // Frees every block, whatever lists still point into it.
    ~dynamicListStorage()
    {
        if (users > 0)
            QV_assert_failed("memory leaks in dynamic lists detected!!!", "ai2TacticSequence", 134);
        while (m_first) {
            block* next = m_first->next;
            delete[] m_first->items;
            delete m_first;
            m_first = next;
        }
    }

    item* Alloc()
    {
        if (m_free) {
            item* it = m_free;
            m_free = it->next;
            return it;
        }
        if (m_last && m_lastUsed + 1 < m_itemsPerBlock)
            return &m_last->items[++m_lastUsed];
        addBlock();
        m_lastUsed = 0;
        return &m_last->items[0];
    }

    // Puts an item back on the free list.
    void Free(item* it)
    {
        it->next = m_free;
        m_free = it;
    }

    // Lists made on this storage.
    int users = 0;

private:
    struct block {
        item* items;
        block* next;
    };

    void addBlock()
    {
        block* b = new block{new item[m_itemsPerBlock], nullptr};
        if (m_last)
            m_last->next = b;
        else
            m_first = b;
        m_last = b;
    }

    block* m_first = nullptr;
    block* m_last = nullptr;
    item* m_free = nullptr;
    int m_itemsPerBlock;
    int m_lastUsed = -1;
};

// A ring of items through a head item drawn from the storage.
template <class T>
class dynamicList {
public:
    using item = dynamicListItem<T>;

    // A list on its own storage, freed with the list.
    dynamicList() : dynamicList(new dynamicListStorage<T>(), true) {}
    // A list on a shared storage, which must outlive it.
    explicit dynamicList(dynamicListStorage<T>* storage) : dynamicList(storage, false) {}
    dynamicList(const dynamicList&) = delete;
    dynamicList& operator=(const dynamicList&) = delete;

    ~dynamicList()
    {
        m_head->prev->next = nullptr;
        for (item* it = m_head; it;) {
            item* next = it->next;
            m_storage->Free(it);
            it = next;
        }
        if (m_storage->users == 0)
            QV_assert_failed("Refcount of dynamic list storage is already ZERO - cannot release",
                             "ai2TacticSequence", 67);
        else
            --m_storage->users;
        if (m_ownsStorage)
            delete m_storage;
    }

    // Appends v at the end.
    void Add(const T& v)
    {
        item* it = m_storage->Alloc();
        it->value = v;
        it->prev = m_head->prev;
        it->next = m_head;
        m_head->prev->next = it;
        m_head->prev = it;
        ++count;
    }

    item* first() const { return m_head->next; }
    // The end marker of a walk through next.
    const item* end() const { return m_head; }

    int count = 0;

private:
    dynamicList(dynamicListStorage<T>* storage, bool owns) : m_ownsStorage(owns), m_storage(storage)
    {
        m_head = m_storage->Alloc();
        m_head->prev = m_head->next = m_head;
        ++m_storage->users;
    }

    bool m_ownsStorage;
    item* m_head = nullptr;
    dynamicListStorage<T>* m_storage;
};

} // namespace Windows
