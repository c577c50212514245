#pragma once

#include <QObject>
#include <QPointer>

namespace fnd {

// Holds a delegate without owning it. Delegates are interfaces that a QObject
// (a screen, a cell) often implements and that may go before the view holding
// them, so a delegate that is a QObject reads as null once it is destroyed; any
// other delegate is returned as given and its owner must reset it in time.
template <class T>
class WeakDelegate {
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = m_object != nullptr;
    }

    T *get() const
    {
        if (m_isObject && !m_object)
            return nullptr;
        return m_delegate;
    }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_object;
    // A QPointer alone cannot tell a destroyed QObject from a delegate that never was one.
    bool m_isObject = false;
};

} // namespace fnd
