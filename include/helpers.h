#pragma once
// Containers and ownership helpers shared by every game subsystem.
//
// Bounds tests report through QV_assert_failed with the file name "helpers"
// and a fixed line, so the log names the container that was misused. After a
// report the access is redirected to a scratch element, never outside the
// storage.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <list>
#include <type_traits>

#include <string>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/DebugOutput.h"
#include "include/RefCounted.h"

namespace Windows {

namespace helpers_detail {

inline void fail(const char* expression, unsigned line)
{
    QV_assert_failed(expression, "helpers", line);
}

// Where a rejected access lands: a default element, reset on every use so a
// stray write is never read back.
template <class T>
T& scratch()
{
    static T cell{};
    cell = T{};
    return cell;
}

// Element count of a width x height array; a negative size gives none.
inline std::size_t cellCount(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace helpers_detail

// ---------------------------------------------------------------------------
// Hex positions

struct XPOS {
    int x = 0;
    int y = 0;

    constexpr XPOS() = default;
    constexpr XPOS(int inX, int inY) : x(inX), y(inY) {}

    constexpr bool operator==(const XPOS& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const XPOS& o) const { return !(*this == o); }
};

// Internal linkage: each source unit has its own copy.
static constexpr XPOS NO_XPOS(-1, -1);

// A hex with an accumulated cost (tenths of a hex).
struct PandR {
    int x;
    int y;
    int cost;
};

// A hex with a real-valued gain.
struct PandReal {
    int x;
    int y;
    double value;
};

// The ordering value of a heap element. New element types add an overload
// beside their own declaration; the heaps find it by argument lookup.
inline int heapKey(const PandR& e) { return e.cost; }
inline double heapKey(const PandReal& e) { return e.value; }

// ---------------------------------------------------------------------------
// Lists and identity

template <class T>
class myList : public std::list<T> {
public:
    using std::list<T>::list;
};

// The identifier two game objects are matched by. Classes without GetID()
// add an overload of this function beside their declaration.
template <class T>
int objectID(const T& obj)
{
    return obj.GetID();
}

// True for an element (a pointer to T) whose identifier equals the one held.
template <class T>
class IsSameID {
public:
    explicit IsSameID(int id) : m_id(id) {}
    bool operator()(const T* p) const { return p != nullptr && objectID(*p) == m_id; }

private:
    int m_id;
};

template <class T>
bool AreSameID(const T* a, const T* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return objectID(*a) == objectID(*b);
}

// ---------------------------------------------------------------------------
// Fixed-size vector; every index is tested against the size.

template <class T>
class myVector {
public:
    myVector() = default;
    explicit myVector(int n) { resize(n); }
    myVector(const myVector& o) { copyFrom(o); }
    myVector& operator=(const myVector& o)
    {
        if (this != &o)
            copyFrom(o);
        return *this;
    }
    ~myVector() { delete[] _data; }

    // Frees the elements and makes n new default ones.
    void resize(int n)
    {
        delete[] _data;
        _data = nullptr;
        _size = n > 0 ? n : 0;
        if (_size > 0)
            _data = new T[_size]();
    }

    int size() const { return _size; }

    T& operator[](int index) { return inRange(index) ? _data[index] : helpers_detail::scratch<T>(); }
    const T& operator[](int index) const
    {
        return inRange(index) ? _data[index] : helpers_detail::scratch<T>();
    }

private:
    bool inRange(int index) const
    {
        // A negative index is rejected with the same report as one too large.
        if (index >= 0 && index < _size)
            return true;
        helpers_detail::fail("index<_size && \"myVector: Out of range\"", 164);
        return false;
    }

    void copyFrom(const myVector& o)
    {
        resize(o._size);
        std::copy(o._data, o._data + _size, _data);
    }

    T* _data = nullptr;
    int _size = 0;
};

// Copies the list into the vector, in list order.
template <class T>
void ListToVector(myVector<T>& v, const myList<T>& l)
{
    v.resize(static_cast<int>(l.size()));
    int i = 0;
    for (const T& e : l)
        v[i++] = e;
}

// ---------------------------------------------------------------------------
// Array addressed from `shift` (may be negative) up to, not including, `size`.

template <class T>
class myShiftedVector {
public:
    myShiftedVector() = default;
    myShiftedVector(int shift, int size) { resize(shift, size); }
    myShiftedVector(const myShiftedVector&) = delete;
    myShiftedVector& operator=(const myShiftedVector&) = delete;
    ~myShiftedVector() { delete[] _data; }

    void resize(int shift, int size)
    {
        delete[] _data;
        _data = nullptr;
        _shift = shift;
        _size = size > shift ? size : shift;
        if (_size > _shift)
            _data = new T[static_cast<std::size_t>(_size - _shift)]();
    }

    int shift() const { return _shift; }
    int size() const { return _size; }

    T& operator[](int inIndex) { return inRange(inIndex) ? _data[inIndex - _shift] : helpers_detail::scratch<T>(); }
    const T& operator[](int inIndex) const
    {
        return inRange(inIndex) ? _data[inIndex - _shift] : helpers_detail::scratch<T>();
    }

private:
    bool inRange(int inIndex) const
    {
        if (inIndex >= _shift && inIndex < _size)
            return true;
        helpers_detail::fail("inIndex>=_shift && inIndex<_size && \"myShiftedVector: Out of range\"", 242);
        return false;
    }

    T* _data = nullptr;
    int _shift = 0;
    int _size = 0;
};

// ---------------------------------------------------------------------------
// Width x height table; cell (x, y) is stored at x + y * width.

template <class T>
class myTable {
public:
    myTable() = default;
    myTable(int width, int height) { resize(width, height); }
    myTable(const myTable& o) { copyFrom(o); }
    myTable& operator=(const myTable& o)
    {
        if (this != &o)
            copyFrom(o);
        return *this;
    }
    ~myTable() { delete[] _cells; }

    // New default cells; the old contents are lost.
    void resize(int width, int height)
    {
        delete[] _cells;
        _cells = nullptr;
        const std::size_t n = helpers_detail::cellCount(width, height);
        _width = n ? width : 0;
        _height = n ? height : 0;
        if (n)
            _cells = new T[n]();
    }

    // New cells of `v`, each written once (none cleared first); the old
    // contents are lost.
    void resize(int width, int height, const T& v)
    {
        delete[] _cells;
        _cells = nullptr;
        const std::size_t n = helpers_detail::cellCount(width, height);
        _width = n ? width : 0;
        _height = n ? height : 0;
        if (n) {
            _cells = new T[n];
            std::fill(_cells, _cells + n, v);
        }
    }

    void fill(const T& v)
    {
        std::fill(_cells, _cells + helpers_detail::cellCount(_width, _height), v);
    }

    int width() const { return _width; }
    int height() const { return _height; }

    const T& operator()(int xPos, int yPos) const
    {
        return inRange(xPos, yPos, 717) ? _cells[index(xPos, yPos)] : helpers_detail::scratch<T>();
    }
    T& operator()(int xPos, int yPos)
    {
        return inRange(xPos, yPos, 722) ? _cells[index(xPos, yPos)] : helpers_detail::scratch<T>();
    }

protected:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
    }

    T* _cells = nullptr;
    int _width = 0;
    int _height = 0;

private:
    bool inRange(int xPos, int yPos, unsigned line) const
    {
        if (xPos >= 0 && xPos < _width && yPos >= 0 && yPos < _height)
            return true;
        helpers_detail::fail(
            "xPos >= 0 && xPos<_width && yPos >= 0 && yPos<_height && \"myTable: Out of range\"", line);
        return false;
    }

    void copyFrom(const myTable& o)
    {
        if (_width != o._width || _height != o._height) {
            // Every cell is written below: none is cleared first.
            delete[] _cells;
            _cells = nullptr;
            const std::size_t n = helpers_detail::cellCount(o._width, o._height);
            _width = n ? o._width : 0;
            _height = n ? o._height : 0;
            if (n)
                _cells = new T[n];
        }
        std::copy(o._cells, o._cells + helpers_detail::cellCount(_width, _height), _cells);
    }
};

// A table whose cells own the objects they point to.
template <class T>
class myPtrTable : public myTable<T*> {
public:
    myPtrTable() = default;
    myPtrTable(int width, int height) : myTable<T*>(width, height) {}
    myPtrTable(const myPtrTable&) = delete;
    myPtrTable& operator=(const myPtrTable&) = delete;
    ~myPtrTable() { clean(); }

    // Deletes every cell's object and empties the cell; the cells stay.
    void clean()
    {
        const std::size_t n = helpers_detail::cellCount(this->_width, this->_height);
        for (std::size_t i = 0; i < n; ++i) {
            delete this->_cells[i];
            this->_cells[i] = nullptr;
        }
    }
};

// ---------------------------------------------------------------------------
// Fixed-capacity binary heaps in one array. Slot 0 is unused; elements sit in
// slots 1 to _numelements - 1, so an empty heap has _numelements == 1. Users
// set _numelements to 1 after resize and before each search. Equal keys never
// pass their parent, which keeps searches deterministic.

namespace helpers_detail {

template <class T, class Order>
class binaryHeap {
public:
    using value_type = std::remove_const_t<T>;

    binaryHeap() = default;
    explicit binaryHeap(int capacity) { resize(capacity); }
    binaryHeap(const binaryHeap&) = delete;
    binaryHeap& operator=(const binaryHeap&) = delete;
    ~binaryHeap() { delete[] _a; }

    void resize(int capacity)
    {
        delete[] _a;
        _a = nullptr;
        _size = capacity > 0 ? capacity : 0;
        _numelements = 0;
        if (_size > 0)
            _a = new value_type[_size]();
    }

    // A full heap reports and keeps the element out.
    void Put(const value_type& x)
    {
        if (!(_numelements < _size) || _numelements < 0) {
            fail(Order::fullText, Order::fullLine);
            return;
        }
        int hole = _numelements++;
        while (hole / 2 > 0 && Order::before(x, _a[hole / 2])) {
            _a[hole] = _a[hole / 2];
            hole /= 2;
        }
        _a[hole] = x;
    }

    // The first element. An empty heap yields a default element and stays
    // as it is.
    value_type Get()
    {
        if (_numelements <= 1 || _numelements > _size)
            return value_type{};
        value_type top = _a[1];
        const int last = --_numelements;
        siftDown(last);
        return top;
    }

    value_type* _a = nullptr;
    int _size = 0;
    int _numelements = 0;

private:
    // Moves the former last element (slot `last`) into the hole at slot 1.
    void siftDown(int last)
    {
        const value_type x = _a[last];
        int hole = 1;
        if (last > 2) {
            int child = 2;
            do {
                if (child + 1 == last) {
                    if (Order::before(_a[child], x)) {
                        _a[hole] = _a[child];
                        hole = child;
                    }
                    break;
                }
                if (Order::before(_a[child + 1], _a[child]))
                    ++child;
                if (!Order::before(_a[child], x))
                    break;
                _a[hole] = _a[child];
                hole = child;
                child = hole * 2;
            } while (child < last);
        }
        _a[hole] = x;
    }
};

template <class T>
struct minFirst {
    static bool before(const T& a, const T& b) { return heapKey(a) < heapKey(b); }
    static constexpr const char* fullText = "_numelements<_size && \"myHeap: Can't put element - out of space\"";
    static constexpr unsigned fullLine = 364;
};

template <class T>
struct maxFirst {
    static bool before(const T& a, const T& b) { return heapKey(a) > heapKey(b); }
    static constexpr const char* fullText =
        "_numelements<_size && \"myRevertHeap: Can't put element - out of space\"";
    static constexpr unsigned fullLine = 565;
};

} // namespace helpers_detail

// Smallest key first.
template <class T>
class myHeap : public helpers_detail::binaryHeap<T, helpers_detail::minFirst<std::remove_const_t<T>>> {
public:
    using helpers_detail::binaryHeap<T, helpers_detail::minFirst<std::remove_const_t<T>>>::binaryHeap;
};

// Largest key first.
template <class T>
class myRevertHeap : public helpers_detail::binaryHeap<T, helpers_detail::maxFirst<std::remove_const_t<T>>> {
public:
    using helpers_detail::binaryHeap<T, helpers_detail::maxFirst<std::remove_const_t<T>>>::binaryHeap;
};

// ---------------------------------------------------------------------------
// Ownership helpers

template <class T>
void SAFE_DELETE(T*& p)
{
    if (p) {
        delete p;
        p = nullptr;
    }
}

template <class T>
void SAFE_DELETE_ARRAY(T*& p)
{
    if (p) {
        delete[] p;
        p = nullptr;
    }
}

// Drops one reference: the reference protocol for RefCounted objects,
// Release() for the emulated COM-style interfaces.
template <class T>
void SAFE_RELEASE(T*& p)
{
    if (!p)
        return;
    if constexpr (std::is_base_of_v<RefCounted, T>)
        intrusive_ptr_release(p);
    else
        p->Release();
    p = nullptr;
}

template <class T>
struct del {
    void operator()(T* p) const
    {
        if (p)
            delete p;
    }
};

// Deletes every pointee in container order; the pointers stay in place.
template <class C>
void delete_all_from_stlc(C& c)
{
    del<std::remove_pointer_t<typename C::value_type>> d;
    for (auto p : c)
        d(p);
}

// ---------------------------------------------------------------------------
// Small value helpers

// Limits v to [lo, hi]; returns the change made (new minus old).
template <class T>
T clamp(T& v, const std::type_identity_t<T>& lo, const std::type_identity_t<T>& hi)
{
    const T old = v;
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
    return static_cast<T>(v - old);
}

template <class T>
bool between(const T& v, const std::type_identity_t<T>& lo, const std::type_identity_t<T>& hi)
{
    return lo <= v && v <= hi;
}

template <class T>
int vMax(const T& a, const std::type_identity_t<T>& b)
{
    return static_cast<int>(a > b ? a : b);
}

// The element count of a fixed array; 1 for anything else.
template <class T>
constexpr int array_length(const T&)
{
    if constexpr (std::is_array_v<T>)
        return static_cast<int>(std::extent_v<T>);
    else
        return 1;
}

// Copies n values from the byte cursor and moves the cursor past them.
template <class T>
void myFromMemCpy(T* dst, const void*& src, int n)
{
    if (n <= 0)
        return;
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(n);
    std::memcpy(static_cast<void*>(dst), src, bytes);
    src = static_cast<const char*>(src) + bytes;
}

template <class T>
void myFillZeroes(T* p, int n)
{
    if (n > 0)
        std::memset(static_cast<void*>(p), 0, sizeof(T) * static_cast<std::size_t>(n));
}

// The computer players' reasoning trace: one line of debug output per
// call. Nothing is built while no debugger reads the output.
inline void report(const char* text)
{
    if (!IsDebuggerPresent())
        return;
    std::string line(text ? text : "");
    line += '\n';
    OutputDebugStringA(line.c_str());
}

// Formats one to four numbers into a line of the computer player's debug
// output (cut at 255 characters); formatReport gives the line report writes.
template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 4 && (std::is_arithmetic_v<A> && ...))
void formatReport(char (&text)[256], const char* format, A... values)
{
    std::snprintf(text, sizeof text, format, values...);
}

template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 4 && (std::is_arithmetic_v<A> && ...))
void report(const char* format, A... values)
{
    if (!IsDebuggerPresent())
        return;
    char text[256];
    formatReport(text, format, values...);
    report(static_cast<const char*>(text));
}

} // namespace Windows
