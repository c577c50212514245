#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The choice lists draw this picture in a 19 × 11 point frame as a tick
// beside the chosen row's text: at another size or as a filled badge it
// comes out squashed.
TEST(TickPictureTest, TheChoiceTickIsAThinTickOfItsUsersSize)
{
    const QImage tick(QCoreApplication::applicationDirPath() + "/resources/images/动态-选中.png");
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(tick.size(), QSize(38, 22)) << "19 × 11 points at two pixels a point";
    int inked = 0;
    for (int y = 0; y < tick.height(); ++y) {
        for (int x = 0; x < tick.width(); ++x)
            inked += qAlpha(tick.pixel(x, y)) > 0;
    }
    const int all = tick.width() * tick.height();
    EXPECT_GT(inked, all / 10) << "something is drawn";
    EXPECT_LT(inked, all / 2) << "a stroke, not a filled shape";
    EXPECT_EQ(qAlpha(tick.pixel(tick.width() / 2, 6)), 0) << "open above the turn, as a tick is";
    EXPECT_GT(qAlpha(tick.pixel(tick.width() * 2 / 5, tick.height() - 4)), 0) << "the tick's foot";
}

} // namespace
