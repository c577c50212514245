// The escaping of picture addresses, one table for every place that escapes
// them: the URL JVTool makes and the texts the item views make.
#include "herodb/EquipRecommendCell.h"
#include "herodb/EquipmentButton.h"
#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentListCell.h"
#include "herodb/JVTool.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The escaping functions belong to unrelated classes but share one signature, so a name and a
// callable are enough to run them through the same cases.
struct JVToolPlace {
    const char *name;
    std::function<QString(const QString &)> escape;
};

const std::vector<JVToolPlace> &jvToolPlaces()
{
    // Built once, on the first call. A further place that escapes addresses needs only a line here
    // to be held to every case below.
    static const std::vector<JVToolPlace> places{
        {"JVTool::escapedText", &JVTool::escapedText},
        {"EquipRecommendCell::encodeURL", &EquipRecommendCell::encodeURL},
        {"EquipmentButton::encodeURL", &EquipmentButton::encodeURL},
        {"EquipmentDetailVC::encodeURL", &EquipmentDetailVC::encodeURL},
        {"EquipmentListCell::encodeURL", &EquipmentListCell::encodeURL},
    };
    return places;
}

struct JVToolCase {
    const char *desc;
    QString text;
    QString escaped;
};

std::vector<JVToolCase> jvToolCases()
{
    std::vector<JVToolCase> cases{
        {"letters, digits and /:-._ stay", "http://Host-1.example/a_b/C.png", "http://Host-1.example/a_b/C.png"},
        {"a space", "a b", "a%20b"},
        {"an escape is escaped again", "a%20b", "a%2520b"},
        {"Chinese as UTF-8", QStringLiteral("图片"), "%E5%9B%BE%E7%89%87"},
        {"a whole address with query and fragment", "http://h/p.png?w=1&h=2#top",
         "http://h/p.png%3Fw%3D1%26h%3D2%23top"},
        {"nothing", "", ""},
    };
    // Each of the 28 characters escaped on its own, between two letters.
    const QString marks = QStringLiteral("?#[]@!$ &'()*+,;=\"<>%{}|\\^~`");
    // Checks the literal itself: the escaped quote and the escaped backslash are one character
    // each. A mark lost while editing the string would otherwise drop its case silently.
    EXPECT_EQ(marks.size(), 28);
    for (const QChar c : marks) {
        // The escape is the character's code as two upper-case hex digits: "?" is 3F, so "a?b"
        // must become "a%3Fb". The letters on both sides show that the neighbours are left alone.
        const QString hex = QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        cases.push_back({"one of the 28", QStringLiteral("a") + c + "b", "a%" + hex + "b"});
    }
    return cases;
}

} // namespace

TEST(JVToolTest, EveryPlaceEscapesAddressesAlike)
{
    for (const JVToolCase &c : jvToolCases()) {
        for (const JVToolPlace &place : jvToolPlaces())
            EXPECT_EQ(place.escape(c.text).toStdString(), c.escaped.toStdString())
                << place.name << ": " << c.desc << " \"" << c.text.toStdString() << "\"";
        // The URL is the escaped text (QUrl writes an escaped "~" as "~", the same address).
        const QUrl url = JVTool::encodeURL(c.text);
        // Strict parsing takes the expected text as it stands, where the default mode would first
        // try to repair it.
        EXPECT_EQ(url, QUrl(c.escaped, QUrl::StrictMode)) << c.desc << " \"" << c.text.toStdString() << "\"";
        // Only an empty text may give an empty URL. This keeps the comparison above from passing
        // just because both sides came out empty.
        EXPECT_EQ(url.isEmpty(), c.escaped.isEmpty()) << c.desc;
    }
}

TEST(JVToolTest, TheURLSendsTheEscapesItWasGiven)
{
    // Holds a raw space, an existing escape and a query, so each kind is seen in one address.
    const QUrl url = JVTool::encodeURL(QStringLiteral("http://127.0.0.1:8765/files/a b%20c.png?x=1"));
    EXPECT_TRUE(url.isValid());
    // Colons and slashes are not escaped, which is why host and port can still be told apart in
    // the escaped text.
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), 8765);
    EXPECT_FALSE(url.hasQuery()) << "the query mark is part of the path once escaped";
    // The raw space becomes "%20", the "%" of the existing escape becomes "%25" and so gives
    // "%2520", and "?" and "=" become "%3F" and "%3D". Encoding the URL for sending must not
    // escape or decode any of this a second time.
    EXPECT_EQ(url.toEncoded(), QByteArray("http://127.0.0.1:8765/files/a%20b%2520c.png%3Fx%3D1"));
}
