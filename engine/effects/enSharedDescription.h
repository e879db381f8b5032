#pragma once
// A large description held by value semantics but stored once while equal:
// copies share one constant block, and the first write through edit() gives
// the writer its own copy. Reading never changes anything, and changing one
// holder never changes another, as with a plain member; only the memory of
// equal copies is shared.

#include <memory>

namespace Windows {

template <class T>
class enSharedDescription {
public:
    // A value-initialised T (all zero for a plain description).
    enSharedDescription() : block(zero()) {}

    const T& operator*() const { return *block; }
    const T* operator->() const { return block.get(); }
    const T& get() const { return *block; }

    // The holder's own T, copied first when another holder shares it.
    T& edit()
    {
        if (block.use_count() != 1)
            block = std::make_shared<T>(*block);
        return const_cast<T&>(*block);
    }

    // Whether two holders share one block (equal values need not).
    bool sharesWith(const enSharedDescription& other) const { return block == other.block; }

private:
    static const std::shared_ptr<const T>& zero()
    {
        static const std::shared_ptr<const T> value = std::make_shared<const T>();
        return value;
    }

    std::shared_ptr<const T> block;
};

} // namespace Windows
