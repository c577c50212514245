#include "core/KXClock.h"

#include <QMutex>

#include <atomic>

namespace {
QMutex g_mutex;
std::function<QDateTime()> g_provider;
// Set while a provider is: every date text of a list asks for "now", and
// the system clock needs neither the lock nor a copy of the function.
std::atomic<bool> g_pinned{false};

// The system clock's local year and the instants it starts and ends at.
struct KnownYear {
    int year = 0;
    qint64 from = 0, until = 0;
};
QMutex g_yearMutex;
KnownYear g_year;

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

int KXClock::currentYear()
{
    if (const std::function<QDateTime()> provider = currentProvider())
        return provider().toLocalTime().date().year();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&g_yearMutex);
    if (ms >= g_year.from && ms < g_year.until)
        return g_year.year;
    const int year = QDateTime::fromMSecsSinceEpoch(ms).date().year();
    g_year = {year, QDate(year, 1, 1).startOfDay().toMSecsSinceEpoch(),
              QDate(year + 1, 1, 1).startOfDay().toMSecsSinceEpoch()};
    return year;
}

void KXClock::setNowProvider(std::function<QDateTime()> provider)
{
    QMutexLocker lock(&g_mutex);
    g_provider = std::move(provider);
    g_pinned.store(bool(g_provider), std::memory_order_release);
}
