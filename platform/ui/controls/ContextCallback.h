#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

namespace ui {

// A callback bound to the lifetime of a context object: once the context is
// destroyed the callback counts as unset. A null context binds it to the
// holder's own lifetime.
template <class Signature>
class ContextCallback;

template <class R, class... Args>
class ContextCallback<R(Args...)> {
public:
    void set(QObject *context, std::function<R(Args...)> fn)
    {
        m_context = context;
        m_hasContext = context != nullptr;
        m_fn = std::move(fn);
    }
    void reset() { set(nullptr, {}); }
    bool isSet() const { return m_fn && (!m_hasContext || m_context); }

    // The callback's answer, or `fallback` when it is unset.
    template <class F = R>
    F callOr(F fallback, Args... args) const
    {
        if (!isSet())
            return fallback;
        // A copy, so the callback may replace itself while it runs.
        auto fn = m_fn;
        return fn(std::forward<Args>(args)...);
    }
    void operator()(Args... args) const
    {
        if (!isSet())
            return;
        auto fn = m_fn;
        fn(std::forward<Args>(args)...);
    }

private:
    QPointer<QObject> m_context;
    bool m_hasContext = false;
    std::function<R(Args...)> m_fn;
};

} // namespace ui
