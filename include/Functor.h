#pragma once
// Callbacks from controls to the window that made them: an object and one of
// its member functions, copied by value into the control. A member that is
// virtual is called through the object, so an override answers.

#include <functional>
#include <type_traits>
#include <utility>

namespace Windows {

// Calls member M of a C with no argument.
template <class R, class C, class M>
struct MemberTranslator0 {
    C* callee;
    M member;

    R operator()() const { return (callee->*member)(); }
};

// Calls member M of a C with one argument.
template <class R, class P1, class C, class M>
struct MemberTranslator1 {
    C* callee;
    M member;

    R operator()(P1 a) const { return (callee->*member)(std::forward<P1>(a)); }
};

template <class R>
class Functor0 {
public:
    Functor0() = default;

    template <class C, class M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, C*>
    Functor0(C* callee, M member) : m_call(MemberTranslator0<R, C, M>{callee, member})
    {
    }

    // An empty functor does nothing and answers R's default.
    R operator()() const
    {
        if (!m_call)
            return R();
        return m_call();
    }

    explicit operator bool() const { return static_cast<bool>(m_call); }

private:
    std::function<R()> m_call;
};

template <class R, class P1>
class Functor1 {
public:
    Functor1() = default;

    template <class C, class M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, C*, P1>
    Functor1(C* callee, M member) : m_call(MemberTranslator1<R, P1, C, M>{callee, member})
    {
    }

    // An empty functor does nothing and answers R's default.
    R operator()(P1 a) const
    {
        if (!m_call)
            return R();
        return m_call(std::forward<P1>(a));
    }

    explicit operator bool() const { return static_cast<bool>(m_call); }

private:
    std::function<R(P1)> m_call;
};

} // namespace Windows
