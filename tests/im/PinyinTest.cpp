// The pinyin conversions over the tables written at build time: the
// tables' fixed values and shape, one table of the conversions' examples,
// the matcher's ranges, and sorting user records (a record without pinyin
// is equal to every other, and the sort keeps every record all the same).
#include "im/MyUserModel.h"
#include "im/NSArray+addition.h"
#include "im/NSString+PingYin.h"
#include "im/PYMethod.h"
#include "im/PinyinTables.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace pinyintables;

namespace {

// The syllable the GBK index gives the character, or "" for none.
QString gbkReading(const QString &character)
{
    const std::optional<QByteArray> code = PYMethod::gb18030(character);
    // ASCII takes one byte in GB 18030 and a character beyond GBK takes four, so only two-byte
    // codes have a cell in the index.
    if (!code || code->size() != 2)
        return "(not GBK)";
    const int lead = static_cast<unsigned char>(code->at(0));
    const int trail = static_cast<unsigned char>(code->at(1));
    // Lead bytes start at 0x81, and each has 191 cells for the trail bytes 0x40 to 0xFE. The code
    // B0 A1 gives (0xB0 - 0x81) * 191 + (0xA1 - 0x40) = 47 * 191 + 97 = 9074.
    const int index = kGBKSyllableIndex[(lead - 0x81) * 191 + (trail - 0x40)];
    // Zero is kept for "no reading", so a stored index is one more than the syllable's position: 1
    // stands for kPinyinSyllables[0], which is "A".
    return index == 0 ? QString() : QString::fromLatin1(kPinyinSyllables[index - 1]);
}

// The caller must pass a character from FirstHan up to FirstHan + FirstLetterCount - 1, as the
// offset goes into the table unchecked.
char firstLetter(char16_t c) { return kPinyinFirstLetters[c - FirstHan]; }

std::shared_ptr<MyUserModel> userNamed(const QString &user)
{
    auto m = std::make_shared<MyUserModel>();
    m->user = user;
    return m;
}

QStringList usersOf(const addition::UserList &list)
{
    QStringList users;
    for (const auto &m : list)
        users << m->user;
    return users;
}

} // namespace

TEST(PinyinTablesTest, TheFixedValuesAndTheShapeOfTheTables)
{
    EXPECT_EQ(QByteArray(kPinyinFirstLetters, 16), "YDYQSXMWZSSXJBYM");
    EXPECT_EQ(firstLetter(u'中'), 'Z');
    EXPECT_EQ(firstLetter(u'国'), 'G');
    // The letter table is separate from the full readings and need not agree with them: this
    // character gives Z here, while the full conversion below begins its name with CHANG.
    EXPECT_EQ(firstLetter(u'长'), 'Z');
    EXPECT_EQ(firstLetter(u'佛'), 'B');
    EXPECT_EQ(firstLetter(u'龥'), 'Y') << "the range's last character";
    // The assertion ends the test at the first bad cell instead of reporting thousands. Besides
    // the capitals only '#' may stand in a cell.
    for (int i = 0; i < FirstLetterCount; ++i)
        ASSERT_TRUE((kPinyinFirstLetters[i] >= 'A' && kPinyinFirstLetters[i] <= 'Z') || kPinyinFirstLetters[i] == '#') << i;

    const struct {
        const char16_t *character;
        const char *reading;
    } readings[] = {{u"李", "LI"}, {u"四", "SI"}, {u"三", "SAN"}, {u"王", "WANG"}, {u"行", "HANG"},
                    {u"吕", "LV"}, {u"女", "NV"}, {u"佛", ""},    {u"①", ""},     {u"Ａ", ""}};
    for (const auto &r : readings)
        EXPECT_EQ(gbkReading(QString::fromUtf16(r.character)), r.reading) << QString::fromUtf16(r.character).toStdString();

    // One empty entry and 404 different syllables make 405 positions, which is why 405 is the
    // highest index allowed further down: it reads position 404.
    int empty = 0, withReading = 0;
    std::set<std::string> distinct;
    for (const char *s : kPinyinSyllables) {
        empty += *s == 0;
        if (*s) {
            distinct.insert(s);
            EXPECT_EQ(QString::fromLatin1(s), QString::fromLatin1(s).toUpper());
            EXPECT_FALSE(QString::fromLatin1(s).contains('U') && QString::fromLatin1(s).contains(QChar(0xFC)));
        }
    }
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(distinct.size(), 404u) << "no syllable twice";
    EXPECT_EQ((QStringList{kPinyinSyllables[0], kPinyinSyllables[1], kPinyinSyllables[2], kPinyinSyllables[3],
                           kPinyinSyllables[4], kPinyinSyllables[5]}),
              (QStringList{"A", "AI", "AN", "ANG", "AO", "BA"}));
    for (const int index : kGBKSyllableIndex) {
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 405);
        withReading += index != 0;
    }
    // GBK has 21,003 Chinese characters. A count above the upper bound would mean that signs had
    // been given readings as well.
    EXPECT_GT(withReading, 20000);
    EXPECT_LT(withReading, 21100) << "the Chinese characters of GBK, nothing else";

    QStringList row2;
    for (const char *s : kGBKRow2Readings)
        row2 << s;
    // Writes the numbers from one end to the other, both included: run(1, 10) is "1" up to "10".
    const auto run = [](int from, int to) {
        QStringList r;
        for (int n = from; n <= to; ++n)
            r << QString::number(n);
        return r;
    };
    const QStringList two{"", ""};
    // The pieces add up to 10 + 6 + 20 + 20 + 10 + 2 + 10 + 2 + 12 + 2 = 94 cells, the length of
    // one GB 2312 row. The empty strings hold the places of cells without a number, so a shift by
    // one cell fails the comparison.
    EXPECT_EQ(row2, run(1, 10) + QStringList(6, QString()) + run(1, 20) + run(1, 20) + run(1, 10) + two + run(1, 10) + two
                        + run(1, 12) + two);
}

TEST(PinyinTest, TheConversionsOfNames)
{
    // The conversions differ in what they keep. For "A1 b*2" the initials keep letters only (AB),
    // the second form keeps digits, blanks and signs too (A1 B*2), and the full form keeps the
    // digits but drops the blank and the star (A1B2). The bucket skips leading blanks but not
    // digits, so "  王" falls under W and "3d" under "{", which follows Z in ASCII and so sorts
    // last.
    const struct {
        QString text;
        QString initials, withOthers, full, bucket;
    } cases[] = {
        {"李四", "LS", "LS", "LISI", "L"},
        {"李四abc", "LSABC", "LSABC", "LISIABC", "L"},
        {"长安", "ZA", "ZA", "CHANGAN", "Z"},
        {"佛山", "BS", "BS", "FOSHAN", "B"},
        {"吕布", "LB", "LB", "LVBU", "L"},
        {"王 小明", "WXM", "W XM", "WANGXIAOMING", "W"},
        {"A1 b*2", "AB", "A1 B*2", "A1B2", "A"},
        {"①②", "", "", "12", "{"},
        {"Ａｂ", "", "", "Ab", "{"},
        {"  王", "W", "  W", "WANG", "W"},
        {"abc", "ABC", "ABC", "ABC", "A"},
        {"3d", "D", "3D", "3D", "{"},
        {"王😀明", "WM", "WM", "WANGMING", "W"}, // beyond GBK: nothing
        {"", "", "", "", "{"},
        {" \n ", "", "  ", "\n", "{"}, // a line break is no kept sign, but plain ASCII in full
    };
    for (const auto &c : cases) {
        const std::string where = c.text.toStdString();
        EXPECT_EQ(PingYin::pinyinString(c.text), c.initials) << where;
        EXPECT_EQ(PingYin::pinyinStringWithOtherCharacters(c.text), c.withOthers) << where;
        EXPECT_EQ(PingYin::pinyinFullString(c.text), c.full) << where;
        EXPECT_EQ(PingYin::sortedCharacter(c.text), c.bucket) << where;
    }
    // A comparison cannot tell a null QString from an empty one, so the null result is asked for
    // directly.
    EXPECT_TRUE(PingYin::pinyinString(QString()).isNull());
    EXPECT_TRUE(PingYin::pinyinFullString(QString()).isNull());
}

TEST(PinyinTest, KeysMatchInTheInitialsThenTheFullPinyinThenTheText)
{
    // The order of the tries shows in the ranges for "李四", whose initials are LS and full pinyin
    // LISI. "S" occurs in both, and {1, 1} is its place in LS, so the initials come first. "lisi"
    // is found only in the full form, and its length 4 counts letters there, not characters of the
    // name. "isi" lies inside LISI but not at its start, and that is no match.
    const struct {
        QString key;
        bool match;
        PingYin::MatchRange range;
    } cases[] = {
        {"ls", true, {0, 2}}, {"S", true, {1, 1}}, {"lisi", true, {0, 4}}, {"isi", false, {}},
        {"四", true, {1, 1}}, {"", false, {}},     {"wang", false, {}},
    };
    for (const auto &c : cases) {
        // Starts from values that no case expects, so a match that leaves the range unwritten is
        // noticed. After a failed match the range is not looked at.
        PingYin::MatchRange range{99, 99};
        EXPECT_EQ(PingYin::isMatchPinYinString("李四", c.key, &range), c.match) << c.key.toStdString();
        if (c.match)
            EXPECT_EQ(range, c.range) << c.key.toStdString();
    }
    // The range is optional, and a key in capitals matches as one in small letters does.
    EXPECT_TRUE(PingYin::isMatchPinYinString("李四", "LS"));
}

TEST(PinyinTest, UserRecordsSortByTheirIdsWithLettersBeforeCharactersOfTheSameSound)
{
    const addition::UserList list{userNamed("阿兰"), userNamed("Alan"), userNamed("王五"), userNamed("bob")};
    const QStringList up = usersOf(addition::sortedUserModelsByNameAscend(list, true));
    // Both names have the pinyin ALAN, so only the rule for letters can order them. The test
    // compares their positions and leaves the other two names open.
    EXPECT_LT(up.indexOf("Alan"), up.indexOf("阿兰")) << up.join(' ').toStdString();
    const QStringList down = usersOf(addition::sortedUserModelsByNameAscend(list, false));
    EXPECT_LT(down.indexOf("阿兰"), down.indexOf("Alan"));
    // The returned lists share their records with this one through the pointers, so the pinyin
    // cached during the sort can be read here.
    EXPECT_EQ(list[0]->sortedPy, "ALAN") << "the cache is filled";
    EXPECT_EQ(list[1]->sortedPy, "ALAN");

    // A full-width name collates with its ASCII twin: only the rule puts
    // the one that begins with a letter first (last when descending).
    EXPECT_EQ(usersOf(addition::sortedUserModelsByNameAscend({userNamed("Ａlan"), userNamed("Alan")}, true)),
              (QStringList{"Alan", "Ａlan"}));
    // Here and in the call above, the input stands in the reverse of the expected order, so a sort
    // that leaves equal names alone would fail.
    EXPECT_EQ(usersOf(addition::sortedUserModelsByNameAscend({userNamed("Alan"), userNamed("Ａlan")}, false)),
              (QStringList{"Ａlan", "Alan"}));

    MyUserModel empty, a;
    a.user = "Alan";
    // A record without pinyin compares as 0 from either side and in either direction.
    EXPECT_EQ(addition::innerSortModel1(empty, a, true), 0);
    EXPECT_EQ(addition::innerSortModel1(a, empty, false), 0);
    MyUserModel bob;
    bob.user = "bob";
    EXPECT_EQ(addition::innerSortModel1(a, bob, true), -1);
    EXPECT_EQ(addition::innerSortModel1(a, bob, false), 1);
}

TEST(PinyinTest, TheCollationKeyKeptOnARecordFollowsItsId)
{
    // Sorting again reuses each record's key: a record whose id changed
    // since, set anew or edited in place, must sort by its new id.
    addition::UserList list{userNamed("carl"), userNamed("bob"), userNamed("dave")};
    // This overload sorts the caller's list in place, where the one taking the list itself returns
    // a sorted copy.
    addition::sortedUserModelsByNameAscend(&list, true);
    ASSERT_EQ(usersOf(list), (QStringList{"bob", "carl", "dave"}));
    // Index 0 holds bob after the first sort. Under its new id it must go last; a stale key would
    // leave it first.
    list[0]->user = "zed";
    addition::sortedUserModelsByNameAscend(&list, true);
    EXPECT_EQ(usersOf(list), (QStringList{"carl", "dave", "zed"}));
    // Index 2 now holds zed. Overwriting one character makes it aed, which must move from the end
    // to the front.
    list[2]->user[0] = u'a';
    addition::sortedUserModelsByNameAscend(&list, true);
    EXPECT_EQ(usersOf(list), (QStringList{"aed", "carl", "dave"}));

    // A key asked by another collator is that collator's: numbers in ids
    // collate by value only in the numeric one.
    QCollator plain{QLocale(QLocale::English)}, numeric{QLocale(QLocale::English)};
    numeric.setNumericMode(true);
    MyUserModel ten, nine;
    ten.user = "a10";
    nine.user = "a9";
    // As text "a10" comes before "a9", since 1 is less than 9; by value 10 comes after 9. The last
    // check returns to the plain collator, so that a key left from the numeric one would show.
    EXPECT_LT(ten.userSortKey(plain).compare(nine.userSortKey(plain)), 0);
    EXPECT_GT(ten.userSortKey(numeric).compare(nine.userSortKey(numeric)), 0);
    EXPECT_LT(ten.userSortKey(plain).compare(nine.userSortKey(plain)), 0) << "and back";
}

TEST(PinyinTest, TheKeysOfARecordOrderAsTheirCollatorCompares)
{
    const struct {
        const char *a;
        const char *b;
    } pairs[] = {{"alan", "Bob"}, {"Alan", "alan"}, {"ALAN", "alan2"}, {"zed", "Zed"}, {"阿兰", "Alan"}, {"10001", "9"}};
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::Chinese)}) {
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
            QCollator collator{locale};
            collator.setCaseSensitivity(sensitivity);
            for (const auto &p : pairs) {
                // Fresh records for each pair and collator mean that no key kept from an earlier
                // round takes part.
                MyUserModel a, b;
                a.user = p.a;
                b.user = p.b;
                // Only the sign of either comparison has a meaning, so both are brought down to
                // -1, 0 or 1 before they are compared.
                const int bySign = (collator.compare(a.user, b.user) > 0) - (collator.compare(a.user, b.user) < 0);
                const int byKey = a.userSortKey(collator).compare(b.userSortKey(collator));
                EXPECT_EQ((byKey > 0) - (byKey < 0), bySign)
                    << p.a << " / " << p.b << " in " << locale.name().toStdString() << ", case " << int(sensitivity);
            }
        }
    }
}

TEST(PinyinTest, RecordsWithoutPinyinNeitherBreakTheSortNorGetLost)
{
    // Empty ids are equal to everything: no strict order. Every record
    // comes back once, and the named ones stay in order among themselves
    // where no empty one sits between them.
    addition::UserList list;
    // Every third record, 100 in all, has an empty id. The others count down from u998 to u700, so
    // the input is in falling order and the sort has real work to do.
    for (int i = 0; i < 300; ++i)
        list.push_back(userNamed(i % 3 == 0 ? QString() : QString("u%1").arg(999 - i, 3, 10, QChar('0'))));
    addition::UserList sorted = list;
    addition::sortedUserModelsByNameAscend(&sorted, true);
    ASSERT_EQ(sorted.size(), list.size());
    // Empty ids cannot be told apart by their text, so the records are counted by address: a lost
    // or doubled one makes the set smaller than the list.
    std::set<MyUserModel *> seen;
    for (const auto &m : sorted)
        seen.insert(m.get());
    EXPECT_EQ(seen.size(), list.size());

    addition::UserList named;
    for (const auto &m : list)
        if (!m->user.isEmpty())
            named.push_back(m);
    // Without the empty ids the order is strict again. The ids share one prefix and have three
    // digits each, so plain text comparison is a fair check of the result.
    addition::sortedUserModelsByNameAscend(&named, true);
    EXPECT_TRUE(std::is_sorted(named.begin(), named.end(), [](const auto &a, const auto &b) { return a->user < b->user; }));
}
