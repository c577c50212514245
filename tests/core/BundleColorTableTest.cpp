// The picture checks' colour lookup: whatever way a test changes or swaps
// the bundle's table, the next lookup answers the table as it is now.
#include "BundleColorTable.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kDayTable = QStringLiteral("KXColorConfiger.plist");
const QString kNightTable = QStringLiteral("night__KXColorConfiger.plist");

// A table as the bundle writes it: the colour in hex, without "#".
QByteArray tableBytes(const QString &color)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath("table.plist");
    EXPECT_TRUE(fnd::PropertyList::writeFile(path, QVariantMap{{"T1", color}}, fnd::PropertyList::Format::Xml));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void writeByRename(const QString &path, const QByteArray &bytes)
{
    const QString next = path + ".next";
    writeInPlace(next, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
}

class BundleColorTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bundle.isValid());
        fnd::Bundle::setPath(m_bundle.path());
    }
    void TearDown() override { fnd::Bundle::setPath(m_previous); }

    QString table(const QString &name) const { return m_bundle.filePath(name); }

    QTemporaryDir m_bundle;
    QTemporaryDir m_elsewhere;

private:
    QString m_previous = fnd::Bundle::path();
};

TEST_F(BundleColorTableTest, EveryChangeToTheTableIsSeenByTheNextLookup)
{
    struct Case {
        const char *desc;
        bool night;
        // Changes the table at `path` to hold `now`.
        std::function<void(const QString &path, const QByteArray &now)> change;
    };
    const Case cases[] = {
        {"rewritten in place", false, writeInPlace},
        {"night table rewritten in place", true, writeInPlace},
        {"replaced by a rename", false, writeByRename},
        {"removed, then written anew", false,
         [](const QString &path, const QByteArray &now) {
             ASSERT_TRUE(QFile::remove(path));
             EXPECT_FALSE(testcolors::bundleTableColor(false, "T1").isValid()) << "no table, no colour";
             writeInPlace(path, now);
         }},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Fresh colours each round, so an answer left from a round before shows.
        const QString before = QStringLiteral("1122%1").arg(round, 2, 10, QChar('0'));
        const QString after = QStringLiteral("4455%1").arg(round++, 2, 10, QChar('0'));
        const QString path = table(c.night ? kNightTable : kDayTable);
        writeInPlace(path, tableBytes(before));
        // Asked again and again, as the pixel counters do, it stays the same.
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(testcolors::bundleTableColor(c.night, "T1"), QColor("#" + before));
        // A longer text: the files differ in size even within one tick of the clock.
        c.change(path, tableBytes(after + "-1"));
        EXPECT_EQ(testcolors::bundleTableColor(c.night, "T1"), QColor("#" + after));
    }
}

TEST_F(BundleColorTableTest, ATableThatIsALinkFollowsTheFileItLeadsTo)
{
    const QString real = m_elsewhere.filePath("real.plist");
    writeInPlace(real, tableBytes("112233"));
    ASSERT_TRUE(QFile::link(real, table(kDayTable)));
    EXPECT_EQ(testcolors::bundleTableColor(false, "T1"), QColor("#112233"));
    writeInPlace(real, tableBytes("445566-1"));
    EXPECT_EQ(testcolors::bundleTableColor(false, "T1"), QColor("#445566"));
}

TEST_F(BundleColorTableTest, ABundlePointedElsewhereAnswersItsOwnTableAndTheFirstOneAgainOnTheWayBack)
{
    writeInPlace(table(kDayTable), tableBytes("102030"));
    writeInPlace(m_elsewhere.filePath(kDayTable), tableBytes("405060"));
    EXPECT_EQ(testcolors::bundleTableColor(false, "T1"), QColor("#102030"));
    fnd::Bundle::setPath(m_elsewhere.path());
    EXPECT_EQ(testcolors::bundleTableColor(false, "T1"), QColor("#405060"));
    fnd::Bundle::setPath(m_bundle.path());
    EXPECT_EQ(testcolors::bundleTableColor(false, "T1"), QColor("#102030"));
    EXPECT_FALSE(testcolors::bundleTableColor(false, "T404").isValid()) << "a key the table lacks";
}

} // namespace
