#include "core/KXClock.h"

#include <QMutex>

namespace {
QMutex g_mutex;
std::function<QDateTime()> g_provider;

std::function<QDateTime()> currentProvider()
{
    QMutexLocker lock(&g_mutex);
    return g_provider;
}
} // namespace

QDateTime KXClock::now()
{
    const std::function<QDateTime()> provider = currentProvider();
    return provider ? provider().toLocalTime() : QDateTime::currentDateTime();
}

qint64 KXClock::nowMSecsSinceEpoch()
{
    const std::function<QDateTime()> provider = currentProvider();
    return provider ? provider().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void KXClock::setNowProvider(std::function<QDateTime()> provider)
{
    QMutexLocker lock(&g_mutex);
    g_provider = std::move(provider);
}
