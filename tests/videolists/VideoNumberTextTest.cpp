/*
 * Holds the two number helpers of VideoNumberText to Qt's own conversions. The expected value is
 * computed by Qt for the same input, so the lists only have to choose telling inputs.
 */
#include "video/VideoNumberText.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Only plain runs of digits are read directly; every text must read as
// QString's own conversions read it.
TEST(VideoNumberTextTest, TextsReadAsQStringReadsThem)
{
    // The pair 9223372036854775807 and 9223372036854775808 straddles the largest qlonglong: the
    // first converts, the second makes toLongLong return 0.
    for (const char *text : {"", "0", "7", "007", "1717200000", "1717200000.5", "-12", "+12", " 12", "12 ", "1e3",
                             "0x1f", "abc", "12a", "999999999999999", "9999999999999999", "123456789012345678",
                             "9223372036854775807", "9223372036854775808", "99999999999999999999", "１２", "١٢"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(VideoNumberText::integerOf(t), t.toLongLong()) << text;
        EXPECT_EQ(VideoNumberText::numberOf(t), t.toDouble()) << text;
    }
}

TEST(VideoNumberTextTest, IntegersAreAppendedAsQStringWritesThem)
{
    // The lowest value has no positive counterpart, so negating it before writing the digits would
    // overflow.
    for (const qlonglong n : {0LL, 1LL, 9LL, 10LL, 59LL, -1LL, -10LL, 1717200000LL, std::numeric_limits<qlonglong>::max(),
                              std::numeric_limits<qlonglong>::min()}) {
        QString text = QStringLiteral("前");
        VideoNumberText::appendInteger(text, n);
        EXPECT_EQ(text, QStringLiteral("前") + QString::number(n)) << n;
    }
}

} // namespace
