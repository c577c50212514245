#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <limits>

using fnd::PropertyList;
using Format = fnd::PropertyList::Format;

namespace {

std::string text(const QString &s) { return s.toStdString(); }

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// A tree holding every kind of value, nested; dates keep milliseconds only in
// binary lists, since XML writes whole seconds.
QVariantMap everyType(Format format)
{
    const bool binary = format == Format::Binary;
    QVariantMap inner{
        {"empty text", QString()},
        {"escapes", QString("<&> \"quoted\" 'single' \r\n\ttab")},
        {"unicode", QString::fromUtf8("英雄 — ünïcødé 🎮")},
        {"zero", qint64(0)},
        {"negative", qint64(-1)},
        {"min", std::numeric_limits<qint64>::min()},
        {"max", std::numeric_limits<qint64>::max()},
        {"real", 0.1},
        {"huge real", -2.5e300},
        {"third", 1.0 / 3.0},
        {"yes", true},
        {"no", false},
        {"date", binary ? utc(2023, 5, 17, 8, 30, 15, 250) : utc(2023, 5, 17, 8, 30, 15)},
        {"old date", binary ? utc(1999, 12, 31, 23, 59, 59, 750) : utc(1970, 1, 1, 0, 0, 1)},
        {"data", QByteArray("\x00\x01\xFF binary\x00", 11)},
        {"empty data", QByteArray()},
    };
    return QVariantMap{
        {"MainFrame", QVariantList{inner, QVariantList{}, QVariantList{qint64(1), QString("two"), 3.5}}},
        {"empty dict", QVariantMap{}},
        {"flat", inner},
    };
}

// Binary lists built byte by byte: objects in order, one-byte references,
// two-byte offsets; `badOffset` points one object's offset elsewhere.
QByteArray bplist(const QList<QByteArray> &objects, int top = 0, int badObject = -1, quint16 badOffset = 0)
{
    QByteArray out = "bplist00";
    QList<quint16> offsets;
    for (const QByteArray &object : objects) {
        offsets.append(quint16(out.size()));
        out += object;
    }
    if (badObject >= 0)
        offsets[badObject] = badOffset;
    const quint64 table = quint64(out.size());
    for (quint16 offset : offsets)
        out += char(offset >> 8), out += char(offset & 0xFF);
    auto be64 = [](quint64 v) {
        QByteArray b(8, 0);
        for (int i = 7; i >= 0; --i, v >>= 8)
            b[i] = char(v & 0xFF);
        return b;
    };
    out += QByteArray(6, 0) + char(2) + char(1) + be64(quint64(objects.size())) + be64(quint64(top)) + be64(table);
    return out;
}

QByteArray ascii(const char *s) { return char(0x50 | qstrlen(s)) + QByteArray(s); }

} // namespace

TEST(PropertyListTest, NestedTreeWithEveryTypeRoundTripsInBothFormats)
{
    for (const Format format : {Format::Xml, Format::Binary}) {
        const std::string desc = format == Format::Xml ? "xml" : "binary";
        const QVariantMap tree = everyType(format);
        fnd::Error error;
        const auto bytes = PropertyList::toData(tree, format, &error);
        ASSERT_TRUE(bytes) << desc << ": " << text(error.localizedDescription());

        Format detected {};
        const auto back = PropertyList::fromData(*bytes, &error, &detected);
        ASSERT_TRUE(back) << desc << ": " << text(error.localizedDescription());
        EXPECT_EQ(detected, format) << desc;
        EXPECT_EQ(*back, QVariant(tree)) << desc;

        // Equality of QVariants compares numbers across types; the types are
        // part of what a reader relies on.
        const QVariantMap flat = back->toMap().value("flat").toMap();
        EXPECT_EQ(flat.value("max").typeId(), QMetaType::LongLong) << desc;
        EXPECT_EQ(flat.value("min").toLongLong(), std::numeric_limits<qint64>::min()) << desc;
        EXPECT_EQ(flat.value("real").typeId(), QMetaType::Double) << desc;
        EXPECT_EQ(flat.value("yes").typeId(), QMetaType::Bool) << desc;
        EXPECT_EQ(flat.value("date").typeId(), QMetaType::QDateTime) << desc;
        EXPECT_EQ(flat.value("date").toDateTime(), tree.value("flat").toMap().value("date").toDateTime()) << desc;
        EXPECT_EQ(flat.value("old date").toDateTime(), tree.value("flat").toMap().value("old date").toDateTime()) << desc;
        EXPECT_EQ(flat.value("data").typeId(), QMetaType::QByteArray) << desc;
        EXPECT_EQ(flat.value("data").toByteArray().size(), 11) << desc;
        EXPECT_EQ(back->toMap().value("MainFrame").typeId(), QMetaType::QVariantList) << desc;
    }
}

TEST(PropertyListTest, FilesAreWrittenAtomicallyAndReadWithTheirFormat)
{
    testsupport::TempSandbox sandbox;
    const QString path = sandbox.root() + "/Documents/settings.plist";
    const QVariantMap first{{"count", qint64(1)}};
    ASSERT_TRUE(PropertyList::writeFile(path, first, Format::Xml));
    Format format {};
    EXPECT_EQ(PropertyList::readFile(path, nullptr, &format), QVariant(first));
    EXPECT_EQ(format, Format::Xml);
    EXPECT_TRUE(QFile(path).open(QIODevice::ReadOnly) && QFile(path).size() > 0);

    // A tree that cannot be stored is refused before the old file is touched.
    fnd::Error error;
    EXPECT_FALSE(PropertyList::writeFile(path, QVariantMap{{"bad", QPoint(1, 2)}}, Format::Binary, &error));
    EXPECT_EQ(PropertyList::readFile(path), QVariant(first));

    ASSERT_TRUE(PropertyList::writeFile(path, QVariantList{true}, Format::Binary));
    EXPECT_EQ(PropertyList::readFile(path, nullptr, &format), QVariant(QVariantList{true}));
    EXPECT_EQ(format, Format::Binary);

    EXPECT_FALSE(PropertyList::writeFile(sandbox.root() + "/missing/x.plist", first, Format::Xml, &error));
    EXPECT_TRUE(error.localizedDescription().contains("missing/x.plist")) << text(error.localizedDescription());
}

TEST(PropertyListTest, MalformedListReadsAsNothingWithTheProblemLocated)
{
    QByteArray deep;
    for (int i = 0; i < 600; ++i)
        deep += "<array>";
    QList<QByteArray> bomb;
    for (int i = 0; i < 40; ++i)
        bomb.append(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    bomb.append("\x10\x01");

    const QByteArray binaryDict = QByteArray("\xD1\x01\x02", 3);
    struct Case {
        const char *desc;
        QByteArray data;
        QStringList expected; // all of these appear in the error
    } cases[] = {
        {"integer that is no number, deep in a dict",
         "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>MainFrame</key>\n<array>\n"
         "<integer>1</integer><integer>2</integer><integer>3</integer>\n<integer>x</integer>\n</array>\n</dict>\n</plist>\n",
         {"integer 'x' is not a number", "at root.MainFrame[3]", "line 7"}},
        {"key without a value", "<plist><dict><key>a</key><dict><key>b</key></dict></dict></plist>",
         {"no value for key 'b'", "at root.a"}},
        {"truncated XML", "<plist><dict><key>list</key><array><string>one</string><string>tw",
         {"malformed XML", "at root.list[1]"}},
        {"mismatched tags", "<plist><array><string>a</array></plist>", {"malformed XML", "at root[0]"}},
        {"unknown element", "<plist><array><true/><color>red</color></array></plist>", {"unknown element <color>", "at root[1]"}},
        {"integer beyond 64 bits", "<plist><dict><key>n</key><integer>18446744073709551615</integer></dict></plist>",
         {"does not fit in 64 bits", "at root.n"}},
        {"date beyond what is stored", "<plist><dict><key>when</key><date>2100-01-01T00:00:00Z</date></dict></plist>",
         {"out of range", "at root.when"}},
        {"date of the wrong shape", "<plist><array><date>yesterday</date></array></plist>", {"date 'yesterday'", "at root[0]"}},
        {"data that is not base64", "<plist><dict><key>blob</key><data>!!!</data></dict></plist>", {"base64", "at root.blob"}},
        {"text inside true", "<plist><array><true>maybe</true></array></plist>", {"'maybe' inside <true>", "at root[0]"}},
        {"key outside a dict", "<plist><array><key>k</key></array></plist>", {"<key> outside a dict", "at root[0]"}},
        {"entity declarations", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"yy\">]><plist><string>&x;</string></plist>",
         {"entity declarations", "at root"}},
        {"other XML document", "<html><body/></html>", {"expected <plist>, found <html>"}},
        {"two values in plist", "<plist><true/><false/></plist>", {"more than one value"}},
        {"empty plist", "<plist/>", {"no value inside <plist>"}},
        {"nesting too deep", "<plist>" + deep, {"nested too deeply"}},
        {"neither XML nor binary", "hello", {"not a property list"}},
        {"empty input", "", {"not a property list"}},
        {"binary cut short", "bplist00\xD0", {"truncated"}},
        {"binary of another version", bplist({"\x09"}).replace(6, 2, "17"), {"unsupported binary property list version"}},
        {"binary array containing itself", bplist({QByteArray("\xA1\x00", 2)}), {"contains itself", "at root[0]"}},
        {"binary reference to a missing object", bplist({binaryDict.left(2) + char(9), ascii("k")}),
         {"missing object", "at root.k"}},
        {"binary data with a forged huge length",
         bplist({binaryDict, ascii("blob"), QByteArray("\x4F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)}),
         {"runs past the end", "at root.blob"}},
        {"binary object outside the object area", bplist({binaryDict, ascii("k"), "\x09"}, 0, 2, 0xFFF0),
         {"outside the object area", "at root.k"}},
        {"binary keyed-archiver reference", bplist({"\xA1\x01", QByteArray("\x80\x01")}), {"UID", "at root[0]"}},
        {"binary null", bplist({QByteArray(1, 0)}), {"null values", "at root"}},
        {"binary dict key that is no string", bplist({binaryDict, "\x09", "\x09"}), {"key is not a string", "at root"}},
        {"binary dict key with a NUL inside", bplist({binaryDict, QByteArray("\x52k\x00", 3), "\x09"}),
         {"key is not a string", "at root"}},
        {"binary text with a NUL inside", bplist({binaryDict, ascii("k"), QByteArray("\x53" "a\0" "b", 4)}),
         {"NUL character", "at root.k"}},
        {"binary UTF-16 text with a NUL inside", bplist({"\xA1\x01", QByteArray("\x62\x6c\x34\x00\x00", 5)}),
         {"NUL character", "at root[0]"}},
        {"binary list expanding without bound", bplist(bomb), {"too many values"}},
        {"binary trailer naming a missing top object", bplist({"\x09"}, 5), {"top object"}},
    };
    for (const Case &c : cases) {
        fnd::Error error;
        const auto value = PropertyList::fromData(c.data, &error);
        EXPECT_EQ(value, std::nullopt) << c.desc;
        EXPECT_EQ(error.domain(), PropertyList::ErrorDomain) << c.desc;
        for (const QString &part : c.expected)
            EXPECT_TRUE(error.localizedDescription().contains(part))
                << c.desc << ": '" << text(error.localizedDescription()) << "' lacks '" << text(part) << "'";
    }
}

// XML 1.0 cannot hold most control characters nor U+FFFE; the writer refuses
// them, so the reader must too, or a list read could not be saved. libplist
// reads every document as UTF-8, so a declared encoding must not hide them.
TEST(PropertyListTest, XmlCharactersTheWriterRefusesAreRefusedWhenRead)
{
    const auto xml = [](const char *encoding, const QByteArray &body) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<plist version=\"1.0\">\n" + body
            + "\n</plist>\n";
    };
    struct Case {
        const char *desc;
        QByteArray data;
        QVariant tree; // the same value, as the writer is asked to store it
        QString place;
    } cases[] = {
        {"raw NUL in a string", xml("UTF-8", QByteArray("<dict>\n<key>s</key><string>a") + '\0' + "b</string>\n</dict>"),
         QVariantMap{{"s", QString("a") + QChar(0) + "b"}}, "at root.s (line 4"},
        {"raw NUL in a string, declared UTF-7", xml("UTF-7", QByteArray("<dict>\n<key>s</key><string>a") + '\0' + "b</string>\n</dict>"),
         QVariantMap{{"s", QString("a") + QChar(0) + "b"}}, "at root.s (line 4"},
        {"U+0016 in a key, declared UTF-7", xml("UTF-7", "<dict>\n<key>k\x16</key><string>v</string>\n</dict>"),
         QVariantMap{{"k\x16", "v"}}, "at root (line 4"},
        {"U+001A in a string deep in a list, declared UTF-7",
         xml("UTF-7", "<array><true/><dict><key>t</key><string>\xE5\x85\x8B\x1A</string></dict></array>"),
         QVariantList{true, QVariantMap{{"t", QString::fromUtf8("\xE5\x85\x8B\x1A")}}}, "at root[1].t"},
        {"control character as a reference, declared Latin-1", xml("ISO-8859-1", "<array><string>&#x1;</string></array>"),
         QVariantList{QString("\x01")}, "at root[0]"},
        {"non-character U+FFFE, declared UTF-7", xml("UTF-7", "<array><string>\xEF\xBF\xBE</string></array>"),
         QVariantList{QString(QChar(0xFFFE))}, "at root[0]"},
    };
    for (const Case &c : cases) {
        fnd::Error error;
        EXPECT_EQ(PropertyList::fromData(c.data, &error), std::nullopt) << c.desc;
        EXPECT_TRUE(error.localizedDescription().contains("malformed XML") && error.localizedDescription().contains(c.place))
            << c.desc << ": '" << text(error.localizedDescription()) << "' lacks '" << text(c.place) << "'";
        EXPECT_EQ(PropertyList::toData(c.tree, Format::Xml), std::nullopt) << c.desc;
    }
    // What is read is what libplist stores: the text as UTF-8, whatever the
    // declaration says, and the characters XML does hold.
    const auto read = PropertyList::fromData(xml("ISO-8859-1", "<array><string>\xC3\xA9\ta&#x9;\nb</string></array>"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toList().value(0).toString(), QString::fromUtf8("\xC3\xA9\ta\t\nb"));
}

TEST(PropertyListTest, HandBuiltBinaryListReads)
{
    // Guards the forged cases above: the builder itself makes sound lists.
    const auto value = PropertyList::fromData(
        bplist({QByteArray("\xD2\x01\x02\x03\x04", 5), ascii("k"), ascii("n"), "\x09", "\x10\x2A"}));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, QVariant(QVariantMap{{"k", true}, {"n", qint64(42)}}));
}

TEST(PropertyListTest, DamagedListNeverCrashesAndAlwaysExplains)
{
    for (const Format format : {Format::Xml, Format::Binary}) {
        const std::string desc = format == Format::Xml ? "xml" : "binary";
        const auto bytes = PropertyList::toData(everyType(format), format);
        ASSERT_TRUE(bytes) << desc;
        // Only the trailing newline of an XML list may go without harm.
        const qsizetype whole = format == Format::Xml ? bytes->lastIndexOf("</plist>") + 8 : bytes->size();
        for (qsizetype cut = 0; cut < whole; ++cut) {
            fnd::Error error;
            EXPECT_EQ(PropertyList::fromData(bytes->left(cut), &error), std::nullopt) << desc << " cut at " << cut;
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << desc << " cut at " << cut;
        }
        for (qsizetype at = 0; at < bytes->size(); ++at) {
            for (const char flip : {'\x01', '\x80', '\xFF'}) {
                QByteArray damaged = *bytes;
                damaged[at] = char(damaged[at] ^ flip);
                fnd::Error error;
                const auto value = PropertyList::fromData(damaged, &error);
                EXPECT_TRUE(value || !error.localizedDescription().isEmpty()) << desc << " byte " << at;
            }
        }
    }
}

TEST(PropertyListTest, ValuesAListCannotHoldAreRefusedWithTheirPlace)
{
    struct Case {
        const char *desc;
        QVariant tree;
        Format format;
        QString expected;
    } cases[] = {
        {"null in a nested dict", QVariantMap{{"a", QVariantMap{{"b", QVariant()}}}}, Format::Binary, "null value cannot be stored at root.a.b"},
        {"foreign type in a list", QVariantList{1, QPoint(1, 2)}, Format::Xml, "QPoint cannot be stored at root[1]"},
        {"unsigned beyond 64-bit signed", QVariantMap{{"n", std::numeric_limits<quint64>::max()}}, Format::Binary,
         "does not fit in 64 bits at root.n"},
        {"date out of range", QVariantList{utc(2100, 1, 1, 0, 0, 0)}, Format::Binary, "out of range at root[0]"},
        {"invalid date", QVariantList{QDateTime()}, Format::Xml, "invalid date"},
        {"text with NUL", QVariantMap{{"s", QString(QChar(0))}}, Format::Binary, "NUL character at root.s"},
        {"control character in XML", QVariantMap{{"s", QString("a\x01")}}, Format::Xml, "U+0001 cannot be written to XML at root.s"},
        {"non-character in XML", QVariantList{QString(QChar(0xFFFF))}, Format::Xml, "U+ffff cannot be written to XML at root[0]"},
        {"lone high surrogate at the end", QVariantMap{{"s", QString("a") + QChar(0xD800)}}, Format::Binary,
         "lone surrogate U+d800 at root.s"},
        {"high surrogate before a letter", QVariantList{QString(QChar(0xD83D)) + "x"}, Format::Xml,
         "lone surrogate U+d83d at root[0]"},
        {"low surrogate first", QVariantList{QString(QChar(0xDE00))}, Format::Binary, "lone surrogate U+de00 at root[0]"},
        {"two high surrogates", QVariantList{QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00)}, Format::Binary,
         "lone surrogate U+d83d at root[0]"},
        {"lone surrogate in a key", QVariantMap{{QString(QChar(0xDC00)), 1}}, Format::Binary,
         "lone surrogate U+dc00 in a key at root."},
    };
    for (const Case &c : cases) {
        fnd::Error error;
        EXPECT_EQ(PropertyList::toData(c.tree, c.format, &error), std::nullopt) << c.desc;
        EXPECT_TRUE(error.localizedDescription().contains(c.expected))
            << c.desc << ": " << text(error.localizedDescription());
    }
    // Binary lists hold any character but NUL.
    EXPECT_TRUE(PropertyList::toData(QVariantMap{{"s", QString("a\x01")}}, Format::Binary));
    EXPECT_TRUE(PropertyList::toData(QVariantMap{{"s", QString(QChar(0xFFFF))}}, Format::Binary));
    // A whole pair is a character past the BMP, and comes back as it went.
    const QVariantMap paired{{QString::fromUtf8("\xF0\x9F\x8E\xAE"), QString::fromUtf8("a\xF0\x9F\x98\x80")}};
    for (const Format format : {Format::Binary, Format::Xml}) {
        const auto data = PropertyList::toData(paired, format);
        ASSERT_TRUE(data);
        EXPECT_TRUE(PropertyList::fromData(*data) == QVariant(paired)) << int(format);
    }
}

TEST(PropertyListTest, NormalizedTreeIsWhatReadingBackGives)
{
    const QVariantMap given{{"i", 5}, {"f", 1.5f}, {"names", QStringList{"a", "b"}},
                            {"local", QDateTime(QDate(2020, 1, 1), QTime(12, 0), QTimeZone(3600))}};
    const auto normal = PropertyList::normalized(given);
    ASSERT_TRUE(normal);
    const auto back = PropertyList::fromData(*PropertyList::toData(given, Format::Binary));
    ASSERT_TRUE(back);
    EXPECT_EQ(normal->toMap().value("i").typeId(), QMetaType::LongLong);
    EXPECT_EQ(normal->toMap().value("names").typeId(), QMetaType::QVariantList);
    EXPECT_EQ(normal->toMap().value("local").toDateTime(), utc(2020, 1, 1, 11, 0, 0));
    EXPECT_EQ(*normal, *back);
}

TEST(PropertyListTest, BinaryListsOfEverySizeReadBack)
{
    // The writer widens offsets and references to as few bytes as the list
    // needs: one, two, and three for a list past 64 KiB.
    QSet<int> widths;
    for (const int rows : {10, 300, 3000}) {
        QVariantList list;
        for (int i = 0; i < rows; ++i)
            list << QVariantMap{{"id", QString::number(i)}, {"title", QString("row %1 of a long page").arg(i)}};
        const QVariantMap tree{{"data", list}};
        fnd::Error error;
        const auto bytes = PropertyList::toData(tree, Format::Binary, &error);
        ASSERT_TRUE(bytes) << rows << ": " << text(error.localizedDescription());
        widths << int(uchar(bytes->at(bytes->size() - 26))) << int(uchar(bytes->at(bytes->size() - 25)));
        const auto back = PropertyList::fromData(*bytes, &error);
        ASSERT_TRUE(back) << rows << " rows: " << text(error.localizedDescription());
        EXPECT_EQ(*back, QVariant(tree)) << rows << " rows";
    }
    EXPECT_TRUE(widths.contains(2) && widths.contains(3)) << "no list needed two- or three-byte offsets";
}
