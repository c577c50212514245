#include "core/KXClock.h"

#include <QMutex>

namespace {
QMutex g_mutex;
std::function<QDateTime()> g_provider;
} // namespace

QDateTime KXClock::now()
{
    std::function<QDateTime()> provider;
    {
        QMutexLocker lock(&g_mutex);
        provider = g_provider;
    }
    return provider ? provider().toLocalTime() : QDateTime::currentDateTime();
}

void KXClock::setNowProvider(std::function<QDateTime()> provider)
{
    QMutexLocker lock(&g_mutex);
    g_provider = std::move(provider);
}
