#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The key/value context scripts read through app.Context.GetValue: "dir"
// (the folder of the script that started the bridge), "view", and whatever
// a run was given.
class LuaRuntimeContext {
public:
    static LuaRuntimeContext &GetInstance();

    void setValue(const QVariant &value, const QString &key);
    QVariant valueForKey(const QString &key) const; // invalid when absent
    void clean();

private:
    LuaRuntimeContext() = default;
    mutable QMutex m_mutex;
    QVariantMap m_values;
};
