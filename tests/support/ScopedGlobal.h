#pragma once
// Replaces a global (a service pointer, a setting, a table of hooks) for the
// life of a guard and puts the old value back on every way out of the scope,
// a failed assertion's early return and an exception included.
//
//     kltest::ScopedGlobal xl(objXL, &fakeXL);                 // borrowed
//     kltest::ScopedGlobal dv(objDV, std::make_unique<TklDV>()); // owned
//     kltest::ScopedGlobal keep(UserFormatSettings());           // restored only
//
// An owned replacement is freed after the old value is back, so the global
// never points at a freed object. Guards made in a row are undone in reverse.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kltest {

template <class T>
class ScopedGlobal {
public:
    // Keeps the current value and restores it at the end; the test may change the global freely.
    explicit ScopedGlobal(T& Global) : m_global(Global), m_saved(Global) {}

    // Sets the global to Value for the guard's life.
    template <class U>
        requires std::is_assignable_v<T&, U&&>
    ScopedGlobal(T& Global, U&& Value) : m_global(Global), m_saved(std::move(Global))
    {
        m_global = std::forward<U>(Value);
    }

    // Sets a pointer global to an object the guard owns and frees after restoring.
    template <class D>
        requires std::is_pointer_v<T> && std::is_convertible_v<D*, T>
    ScopedGlobal(T& Global, std::unique_ptr<D> Owned)
        : m_global(Global), m_saved(Global)
    {
        D* Object = Owned.release();
        m_free = [Object] { delete Object; };
        m_global = Object;
    }

    ~ScopedGlobal()
    {
        m_global = std::move(m_saved);
        if (m_free)
            m_free();
    }

    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

    // The value the global had before the guard.
    const T& Saved() const { return m_saved; }

private:
    T& m_global;
    T m_saved;
    std::function<void()> m_free;
};

template <class T>
ScopedGlobal(T&) -> ScopedGlobal<T>;
template <class T, class U>
ScopedGlobal(T&, U&&) -> ScopedGlobal<T>;

} // namespace kltest
