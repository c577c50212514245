/*
 * Keeps one process-wide key/value map whose accessors each take the same mutex, so threads can
 * share it, and values are handed out as copies.
 */
#include "script/LuaRuntimeContext.h"

LuaRuntimeContext &LuaRuntimeContext::GetInstance()
{
    static LuaRuntimeContext context;
    return context;
}

void LuaRuntimeContext::setValue(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
}

QVariant LuaRuntimeContext::valueForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void LuaRuntimeContext::clean()
{
    QMutexLocker lock(&m_mutex);
    m_values.clear();
}
