#include "core/kxstring.h"

#include "support/TempSandbox.h"

#include "QStringPrinter.h"

#include <QFile>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

struct RuleCase {
    std::string desc;
    QString text;
    bool want;
};

} // namespace

TEST(kxstringTest, PasswordRulesAgreeOnEveryText)
{
    const RuleCase cases[] = {
        {"six letters and digits", "abc123", true},
        {"twenty characters", "abcdefghij0123456789", true},
        {"five characters", "abc12", false},
        {"twenty-one characters", "abcdefghij0123456789x", false},
        {"a blank inside", "abc 123", false},
        {"a non-ASCII letter", "abcdé12", false},
        {"a trailing line break", "abc123\n", false},
        {"no text", QString(), false},
    };
    for (const RuleCase &c : cases) {
        EXPECT_EQ(kxstring::isPassword(c.text), c.want) << c.desc;
        EXPECT_EQ(kxstring::isValidPassword(c.text), c.want) << c.desc;
    }
}

TEST(kxstringTest, FormRules)
{
    const struct {
        std::string desc;
        bool (*rule)(const QString &);
        QString text;
        bool want;
    } cases[] = {
        {"mobile: 11 digits from 1", kxstring::isValidateMobile, "13800138000", true},
        {"mobile: 10 digits", kxstring::isValidateMobile, "1380013800", false},
        {"mobile: 12 digits", kxstring::isValidateMobile, "138001380000", false},
        {"mobile: leading 2", kxstring::isValidateMobile, "23800138000", false},
        {"code: six digits", kxstring::isVerifyCode, "123456", true},
        {"code: five digits", kxstring::isVerifyCode, "12345", false},
        {"code: seven digits", kxstring::isVerifyCode, "1234567", false},
        {"number: the empty text", kxstring::isNumber, QStringLiteral(""), true},
        {"number: no text at all", kxstring::isNumber, QString(), false},
        {"number: digits", kxstring::isNumber, "0042", true},
        {"number: a sign", kxstring::isNumber, "-1", false},
        {"email: plain", kxstring::isValidateEmail, "a.b+c@mail.example.cn", true},
        {"email: no domain dot", kxstring::isValidateEmail, "a@localhost", false},
        {"email: five-letter ending", kxstring::isValidateEmail, "a@b.abcde", false},
        {"special: full-width yuan", kxstring::isContainsSpecialChar, "价格￥", true},
        {"special: full-width bracket", kxstring::isContainsSpecialChar, "【公告】", true},
        {"special: ASCII at", kxstring::isContainsSpecialChar, "me@home", true},
        {"special: letters, digits, Chinese", kxstring::isContainsSpecialChar, "玩家abc123", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rule(c.text), c.want) << c.desc;
}

TEST(kxstringTest, EmojiTestFollowsTheCodePointRules)
{
    const RuleCase cases[] = {
        {"U+263B alone is not one", QString(QChar(0x263B)), false},
        {"U+263A alone is one", QString(QChar(0x263A)), true},
        {"copyright sign", QString(QChar(0x00A9)), true},
        {"keycap sequence", QString("1") + QChar(0x20E3), true},
        {"a face from the emoji plane", QString::fromUcs4(U"\U0001F600"), true},
        {"plane 1 above U+1F77F is outside the rule", QString::fromUcs4(U"\U0001F900"), false},
        {"plain Chinese", "你好，世界", false},
        {"star in a sentence", QString("good") + QChar(0x2B50), true},
    };
    for (const RuleCase &c : cases)
        EXPECT_EQ(kxstring::isContainsEmoji(c.text), c.want) << c.desc;
}

TEST(kxstringTest, ContainsStringInArraySkipsNonTextsAndEmptyTexts)
{
    EXPECT_TRUE(kxstring::containsStringInArray("hello world", {42, QString("wor")}));
    EXPECT_FALSE(kxstring::containsStringInArray("hello world", {42, QString("")}));
    EXPECT_FALSE(kxstring::containsStringInArray("hello", {}));
}

TEST(kxstringTest, DigestsAreLowerCaseHex)
{
    EXPECT_EQ(kxstring::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(kxstring::md5(QString("abc") + QChar(0) + "def"), kxstring::md5("abc"))
        << "the digest stops at the first NUL";
    EXPECT_EQ(kxstring::md5("密码"), kxstring::md5("密码").toLower());

    testsupport::TempSandbox sandbox;
    QByteArray content(20000, 'x');
    const QString path = sandbox.writeFile("Documents/big.bin", content);
    EXPECT_EQ(kxstring::fileMD5(path), "e5d2c6fe7777b38038eb8315e1f5c734") << "streamed over several chunks";
    EXPECT_TRUE(kxstring::fileMD5(sandbox.root() + "/missing").isNull());
}

TEST(kxstringTest, HtmlIsFilteredAndRendered)
{
    EXPECT_EQ(kxstring::filterHTML("<p>a&amp;b</p><script type=\"x\">alert(1)</script>"
                                   "<style>p{}</style><b>c</b>"),
              "a&amp;bc");
    EXPECT_EQ(kxstring::filterHTML("< script >x</ script >tail"), "tail");
    EXPECT_EQ(kxstring::noHtmlString("<p>a&amp;b <img src=\"x.png\"> c</p>"), QString("a&b ") + QChar(0xFFFC) + " c");
}

TEST(kxstringTest, UrlParametersAndIdentifiers)
{
    EXPECT_EQ(kxstring::stringByURLEncodingStringParameter("a b&c=d/e?f~g-h_i.j"), "a%20b%26c%3Dd%2Fe%3Ff~g-h_i.j");
    EXPECT_EQ(kxstring::stringByURLEncodingStringParameter("中"), "%E4%B8%AD");

    const QString id = kxstring::uuid();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.count(u'-'), 4);
    EXPECT_NE(id, kxstring::uuid());

    testsupport::TempSandbox sandbox;
    EXPECT_EQ(kxstring::documentPath(), sandbox.root() + "/Documents");
}

TEST(kxstringTest, MeasuringWrapsWithinTheWidthAndRoundsUp)
{
    QFont font;
    font.setPixelSize(15);
    const QString line = "word ";
    const QRectF one = kxstring::boundingRectWithSize("word", QSizeF(300, 1000), font);
    const QRectF many = kxstring::boundingRectWithSize(line.repeated(40), QSizeF(100, 1000), font);
    EXPECT_EQ(one.topLeft(), QPointF(0, 0));
    EXPECT_EQ(one.width(), std::ceil(one.width()));
    EXPECT_EQ(one.height(), std::ceil(QFontMetricsF(font).height()));
    EXPECT_LE(many.width(), 100);
    EXPECT_GT(many.height(), 5 * one.height()) << "forty words wrap onto many lines";
    EXPECT_EQ(kxstring::boundingRectWithSize(line.repeated(40), QSizeF(100, 40), font).height(), 40)
        << "the last visible line is cut at the given height";
}
