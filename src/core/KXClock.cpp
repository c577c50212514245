#include "core/KXClock.h"

#include <QMutex>

#include <atomic>

namespace {
QMutex g_mutex;
std::function<QDateTime()> g_provider;
// Set while a provider is: every date text of a list asks for "now", and
// the system clock needs neither the lock nor a copy of the function.
std::atomic<bool> g_pinned{false};

std::function<QDateTime()> currentProvider()
{
    if (!g_pinned.load(std::memory_order_acquire))
        return {};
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
    g_pinned.store(bool(g_provider), std::memory_order_release);
}
