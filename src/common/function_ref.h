#pragma once
// FunctionRef<R(Args...)>: a callable passed down to a function that calls
// it only during the call. It refers to the caller's callable (a lambda or
// another function object) without copying it, so it never allocates,
// where a std::function would take a lambda of more than two references
// onto the heap.
//
// Ownership: none. The callable must outlive every call through the
// reference; a FunctionRef is a parameter type, never a member or a
// variable that outlives the expression it was made in.
//
// An empty reference (default-made, or made from nullptr) is false, and
// calling it is a fault.

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace velkaro {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
  FunctionRef() = default;
  FunctionRef(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             !std::is_function_v<std::remove_reference_t<F>> && std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& fn) // implicit, as std::function's is
      : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(fn)))),
        m_call([](void* object, Args... args) -> R {
          auto& callable = *static_cast<std::remove_reference_t<F>*>(object);
          if constexpr (std::is_void_v<R>)
            std::invoke(callable, std::forward<Args>(args)...);
          else
            return std::invoke(callable, std::forward<Args>(args)...);
        })
  {
  }

  explicit operator bool() const { return m_call != nullptr; }

  R operator()(Args... args) const
  {
    assert(m_call);
    return m_call(m_object, std::forward<Args>(args)...);
  }

private:
  void* m_object = nullptr;
  R (*m_call)(void* object, Args... args) = nullptr;
};

} // namespace velkaro
