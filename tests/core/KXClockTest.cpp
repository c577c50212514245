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
