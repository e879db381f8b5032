#pragma once
// Reference counting for windows and engine objects. Every add and every
// release that leaves the object alive stamps it with the engine's frame
// time, which the resource cache uses to drop what nobody has touched.

#include <cstdint>

namespace Windows {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    // Frame time of the last reference operation; 0 until the first stamped one.
    float GetLastUse() const { return fLastUse; }
    uint32_t GetRefCount() const { return nRefCount; }

private:
    friend void intrusive_ptr_add_ref(const RefCounted* p);
    friend void intrusive_ptr_release(const RefCounted* p);

    mutable float fLastUse = 0.0f;
    // The creator holds the first reference.
    mutable uint32_t nRefCount = 1;
};

// The frame time the engine publishes while its timer runs; null while
// there is none, and then nothing is stamped.
extern const float* g_pFrameTime;

void intrusive_ptr_add_ref(const RefCounted* p);
// Destroys p at its last reference.
void intrusive_ptr_release(const RefCounted* p);

// A pointer that holds one reference to its object.
template <class T>
class XPtr {
public:
    XPtr() = default;
    XPtr(T* q) { *this = q; }
    XPtr(const XPtr& o) { *this = o.m_p; }
    ~XPtr()
    {
        if (m_p)
            intrusive_ptr_release(m_p);
    }

    XPtr& operator=(const XPtr& o) { return *this = o.m_p; }

    // The new object gains its reference before the old one loses its own,
    // so an old object that holds the last other reference to the new one
    // cannot destroy it on the way.
    XPtr& operator=(T* q)
    {
        if (q == m_p)
            return *this;
        T* old = m_p;
        m_p = q;
        if (q)
            intrusive_ptr_add_ref(q);
        if (old)
            intrusive_ptr_release(old);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p = nullptr;
};

} // namespace Windows
