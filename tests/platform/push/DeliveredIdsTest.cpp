// The delivered message ids are in the file as soon as they are
// remembered, so another run reads them even when this one never closed
// it (a kill), and only the last ones are kept.
#include "push/DeliveredIds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString idNumber(int n, int width = 32) { return QString::number(n).rightJustified(width, QLatin1Char('0')); }

} // namespace

TEST(DeliveredIdsTest, RememberedIdsAreInTheFileAtOnceAndOnlyTheLastAreKept)
{
    const struct {
        const char *desc;
        int width; // of each id
        int count; // remembered in turn
    } cases[] = {
        {"a few", 32, 7},
        {"past several rewrites", 32, 450},
        {"past several rewrites of the longest file", 32, 3500},
        {"ids longer than the room kept for one", 300, 150},
    };
    constexpr int kCapacity = 100;
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("ids.txt");
        // Never destroyed before the reader below: as a killed run leaves it.
        auto writer = std::make_unique<push::DeliveredIds>(path, kCapacity);
        for (int n = 1; n <= c.count; ++n)
            ASSERT_TRUE(writer->remember(idNumber(n, c.width))) << c.desc << " " << n;
        EXPECT_FALSE(writer->remember(idNumber(c.count, c.width))) << c.desc << ": known";

        push::DeliveredIds reader(path, kCapacity);
        EXPECT_EQ(reader.size(), std::min(c.count, kCapacity)) << c.desc;
        EXPECT_TRUE(reader.contains(idNumber(c.count, c.width))) << c.desc << ": the newest";
        EXPECT_TRUE(reader.contains(idNumber(std::max(1, c.count - kCapacity + 1), c.width))) << c.desc;
        EXPECT_FALSE(reader.contains(idNumber(c.count - kCapacity, c.width))) << c.desc << ": past the last hundred";
    }
}

TEST(DeliveredIdsTest, AListWrittenOneIdALineIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ids.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a\nb\n\nb\n  c  \n");
    file.close();
    push::DeliveredIds ids(path, 100);
    EXPECT_EQ(ids.size(), 3);
    for (const char *id : {"a", "b", "c"})
        EXPECT_TRUE(ids.contains(id)) << id;
    EXPECT_TRUE(ids.remember("d"));
    push::DeliveredIds again(path, 100);
    EXPECT_EQ(again.size(), 4);
    EXPECT_TRUE(again.contains("d"));
}
