#include "core/KXClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QDateTime kPinned = QDateTime::fromMSecsSinceEpoch(1717200000123LL);

class KXClockTest : public ::testing::Test {
protected:
    void TearDown() override { KXClock::setNowProvider({}); }
};

// The system clock when nothing is pinned, the provider's instant while one
// is, and the system clock again once it is taken away.
TEST_F(KXClockTest, followsTheProviderWhileOneIsSet)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 unpinned = KXClock::nowMSecsSinceEpoch();
    EXPECT_GE(unpinned, before);
    EXPECT_LE(unpinned, QDateTime::currentMSecsSinceEpoch());

    KXClock::setNowProvider([] { return kPinned; });
    EXPECT_EQ(KXClock::nowMSecsSinceEpoch(), kPinned.toMSecsSinceEpoch());
    EXPECT_EQ(KXClock::now(), kPinned.toLocalTime());

    KXClock::setNowProvider([] { return kPinned.addSecs(60); });
    EXPECT_EQ(KXClock::nowMSecsSinceEpoch(), kPinned.toMSecsSinceEpoch() + 60000);

    KXClock::setNowProvider({});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const qint64 released = KXClock::nowMSecsSinceEpoch();
    EXPECT_GE(released, after);
    EXPECT_LE(released, QDateTime::currentMSecsSinceEpoch());
    EXPECT_GE(KXClock::now().toMSecsSinceEpoch(), after);
}

// Readers on other threads while the provider comes and goes see either
// the pinned instant or the system clock, never a half-set provider.
TEST_F(KXClockTest, readersSeeOneClockOrTheOtherWhileItChanges)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop.load()) {
                const qint64 t = KXClock::nowMSecsSinceEpoch();
                if (t != kPinned.toMSecsSinceEpoch() && t < start)
                    ++odd;
            }
        });
    for (int i = 0; i < 2000; ++i) {
        KXClock::setNowProvider([] { return kPinned; });
        KXClock::setNowProvider({});
    }
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(odd.load(), 0);
}

} // namespace

// The local year: the pinned instant's on either side of a new year's
// midnight, and the system clock's again, unchanged by what was pinned.
TEST_F(KXClockTest, currentYearIsTheLocalYearOfNow)
{
    const int system = QDate::currentDate().year();
    EXPECT_EQ(KXClock::currentYear(), system);
    const QDateTime newYear = QDate(2031, 1, 1).startOfDay();
    const struct {
        QDateTime pinned;
        int year;
    } cases[] = {{newYear.addMSecs(-1), 2030}, {newYear, 2031}, {newYear.toUTC(), 2031}, {kPinned, 2024}};
    for (const auto &c : cases) {
        KXClock::setNowProvider([&] { return c.pinned; });
        EXPECT_EQ(KXClock::currentYear(), c.year) << c.pinned.toString(Qt::ISODateWithMs).toStdString();
    }
    KXClock::setNowProvider({});
    EXPECT_EQ(KXClock::currentYear(), system);
    EXPECT_EQ(KXClock::currentYear(), QDate::currentDate().year()) << "the known year answers again";
}
