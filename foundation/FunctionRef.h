#pragma once
// FunctionRef: a non-owning reference to something callable, for the objectives and comparators
// that the numeric routines call back.  It takes plain functions, which read the caller's
// module-wide state as the fits do, and lambdas with captures alike; it never allocates.  It must
// not outlive what it refers to, so it is only passed down the call, never kept.

#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    FunctionRef(R (*fn)(Args...)) : m_fn(fn), m_call(&CallFunction) {}

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                 !std::is_function_v<std::remove_reference_t<F>> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) : m_obj(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
                         m_call(&CallObject<std::remove_reference_t<F>>) {}

    R operator()(Args... args) const { return m_call(*this, std::forward<Args>(args)...); }

private:
    static R CallFunction(const FunctionRef& self, Args... args) {
        return self.m_fn(std::forward<Args>(args)...);
    }
    template <class F>
    static R CallObject(const FunctionRef& self, Args... args) {
        return (*static_cast<F*>(self.m_obj))(std::forward<Args>(args)...);
    }

    union {
        void* m_obj;
        R (*m_fn)(Args...);
    };
    R (*m_call)(const FunctionRef&, Args...);
};
