#include "foundation/KeyedArchive.h"
#include "support/TempSandbox.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <zlib.h>

using fnd::KeyedArchive;

namespace {

// The tree of one stored record, with every kind of value.
QVariantMap record()
{
    return QVariantMap{
        {"finishedCount", 7},
        {"totalBytesRead", qint64(5'000'000'000)},
        {"min32", std::numeric_limits<qint32>::min()},
        {"min64", std::numeric_limits<qint64>::min()},
        {"fileSize", 1234.5},
        {"negativeZero", -0.0},
        {"infinite", std::numeric_limits<double>::infinity()},
        {"name", QString::fromUtf8("第一集 — épisode")},
        {"empty", QString("")},
        {"videoData", QVariantMap{{"progress", QVariant()}, {"nested", QVariantMap{{"deep", QVariantList{1, 2}}}}}},
        {"urlList", QVariantList{QString("http://127.0.0.1/0.ts"), QString("http://127.0.0.1/1.ts")}},
        {"haveWatched", true},
        {"deleted", false},
        {"thumbnail", QByteArray("\x00\xFF\x00png", 6)},
        {"none", QVariant()},
        {"emptyList", QVariantList{}},
        {"emptyMap", QVariantMap{}},
    };
}

// An archive around any body, with a header that matches it, so a test can
// forge what only the parser would catch.
QByteArray sealed(const QByteArray &body, quint16 version = KeyedArchive::Version, quint16 flags = 0)
{
    QByteArray out("KXAR");
    auto put = [&out](auto v) {
        const auto le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char *>(&le), sizeof le);
    };
    put(quint16(version));
    put(quint16(flags));
    put(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
    put(quint64(body.size()));
    return out + body;
}

QByteArray le32(quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char *>(&le), 4);
}

const int HeaderSize = 20;

} // namespace

TEST(KeyedArchiveTest, RecordRoundTripsWithEveryTypeKept)
{
    const QVariantMap tree = record();
    fnd::Error error;
    const auto bytes = KeyedArchive::encode(tree, &error);
    ASSERT_TRUE(bytes) << error.localizedDescription().toStdString();
    const auto back = KeyedArchive::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, QVariant(tree));

    // QVariant equality compares numbers across types; the type is kept too.
    const QVariantMap map = back->toMap();
    const struct {
        const char *key;
        int type;
    } types[] = {
        {"finishedCount", QMetaType::Int},      {"totalBytesRead", QMetaType::LongLong},
        {"fileSize", QMetaType::Double},        {"name", QMetaType::QString},
        {"videoData", QMetaType::QVariantMap},  {"urlList", QMetaType::QVariantList},
        {"haveWatched", QMetaType::Bool},       {"thumbnail", QMetaType::QByteArray},
        {"none", QMetaType::UnknownType},
    };
    for (const auto &t : types)
        EXPECT_EQ(map.value(t.key).typeId(), t.type) << t.key;
    EXPECT_TRUE(std::signbit(map.value("negativeZero").toDouble()));
    EXPECT_FALSE(map.value("videoData").toMap().value("progress").isValid());
    EXPECT_EQ(map.value("min64").toLongLong(), std::numeric_limits<qint64>::min());
}

TEST(KeyedArchiveTest, FileRoundTripsAndAMissingFileReadsAsNothing)
{
    testsupport::TempSandbox sandbox;
    const QString path = sandbox.root() + "/Documents/42";
    EXPECT_EQ(KeyedArchive::readFile(path), std::nullopt);
    ASSERT_TRUE(KeyedArchive::writeFile(path, record()));
    EXPECT_EQ(KeyedArchive::readFile(path), QVariant(record()));

    // A value of another type is refused and the stored record stays.
    fnd::Error error;
    EXPECT_FALSE(KeyedArchive::writeFile(path, QVariantMap{{"urlList", QVariantList{1, QPoint()}}}, &error));
    EXPECT_EQ(error.localizedDescription(), "a QPoint cannot be archived at root.urlList[1]");
    EXPECT_EQ(KeyedArchive::readFile(path), QVariant(record()));
}

TEST(KeyedArchiveTest, DamagedOrForeignInputReadsAsNothing)
{
    const QByteArray good = *KeyedArchive::encode(record());
    const QByteArray body = good.mid(HeaderSize);
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += char(8) + le32(1);
    deep += char(0);

    struct Case {
        std::string desc;
        QByteArray data;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"wrong magic", QByteArray("KXAZ") + good.mid(4)},
        {"property list", "<?xml version=\"1.0\"?><plist><dict/></plist>"},
        {"newer version", sealed(body, KeyedArchive::Version + 1)},
        {"unknown flags", sealed(body, KeyedArchive::Version, 1)},
        {"body size forged huge", good.left(12) + QByteArray(8, '\xFF') + body},
        {"one bit flipped in the body", good.left(good.size() - 3) + char(good.at(good.size() - 3) ^ 0x10) + good.right(2)},
        {"trailing bytes after the root", sealed(body + char(0))},
        {"unknown tag", sealed(QByteArray(1, char(42)))},
        {"string with a forged huge length", sealed(char(6) + le32(0xFFFFFFF0) + "abc")},
        {"bytes with a forged huge length", sealed(char(7) + le32(0x7FFFFFFF))},
        {"list with a forged huge count", sealed(char(8) + le32(0xFFFFFFFF) + char(0))},
        {"map with a forged huge count", sealed(char(9) + le32(0xFFFFFFFF) + le32(1) + "k" + char(0))},
        {"string that is not UTF-8", sealed(char(6) + le32(2) + "\xC3\x28")},
        {"map key that is not UTF-8", sealed(char(9) + le32(1) + le32(1) + "\xFF" + char(0))},
        {"lists nested past the limit", sealed(deep)},
    };
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        cases.push_back({"archive cut at byte " + std::to_string(cut), good.left(cut)});
    // With a header resealed over the shorter body, only the parser can tell.
    for (qsizetype cut = 0; cut < body.size(); ++cut)
        cases.push_back({"body cut at byte " + std::to_string(cut) + ", header resealed", sealed(body.left(cut))});

    for (const Case &c : cases)
        EXPECT_EQ(KeyedArchive::decode(c.data), std::nullopt) << c.desc;
    // The table's forgeries fail for their own reason, not for a bad seal.
    EXPECT_EQ(KeyedArchive::decode(sealed(body)), QVariant(record()));
}

TEST(KeyedArchiveTest, ResealedDamageNeverCrashes)
{
    const QByteArray body = KeyedArchive::encode(record())->mid(HeaderSize);
    int readable = 0;
    for (qsizetype at = 0; at < body.size(); ++at) {
        for (const char flip : {'\x01', '\x10', '\x80', '\xFF'}) {
            QByteArray damaged = body;
            damaged[at] = char(damaged[at] ^ flip);
            const auto value = KeyedArchive::decode(sealed(damaged));
            // What does read must be a tree that archives again.
            if (value) {
                ++readable;
                EXPECT_TRUE(KeyedArchive::encode(*value)) << "byte " << at;
            }
        }
    }
    EXPECT_GT(readable, 0) << "flips inside text and numbers still read";
}

TEST(KeyedArchiveTest, ValuesOfOtherTypesAreRefusedWithTheirPlace)
{
    const struct {
        const char *desc;
        QVariant tree;
        const char *expected;
    } cases[] = {
        {"point in a map", QVariantMap{{"a", QVariantMap{{"b", QPoint()}}}}, "a QPoint cannot be archived at root.a.b"},
        {"unsigned beyond int64", QVariantList{std::numeric_limits<quint64>::max()}, "integer does not fit in 64 bits at root[0]"},
        {"date", QVariantMap{{"when", QDateTime::currentDateTimeUtc()}}, "a QDateTime cannot be archived at root.when"},
    };
    for (const auto &c : cases) {
        fnd::Error error;
        EXPECT_EQ(KeyedArchive::encode(c.tree, &error), std::nullopt) << c.desc;
        EXPECT_EQ(error.localizedDescription().toStdString(), c.expected) << c.desc;
    }
    QVariant deep = QVariantList{};
    for (int i = 0; i < KeyedArchive::MaxDepth + 5; ++i)
        deep = QVariantList{deep};
    EXPECT_EQ(KeyedArchive::encode(deep), std::nullopt) << "what could not be read back is not written";
}
