#include "../core/ThemeFixture.h"

#include "widgets/KXBlankView.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

using KXBlankViewTest = ThemeFixture;

constexpr double kMiddle = 300; // of a 600-point-high view

ui::Image picture()
{
    return ui::imageNamed("空白提示-加载失败"); // 120 x 120
}

} // namespace

TEST_F(KXBlankViewTest, PartsStackBelowThePictureWhichEndsAtTheMiddleLine)
{
    struct Case {
        const char *desc;
        bool image;
        QString title, message;
        double offset;
        // Expected tops (NaN: part absent); the picture's bottom is the middle.
        double titleTop, messageTop;
    };
    const double none = std::nan("");
    KXBlankView probe;
    const double titleH = [&] {
        probe.title()("x");
        return probe.titleLabel()->sizeThatFits({}).height;
    }();
    const double messageH = [&] {
        probe.message()("x");
        return probe.messageLabel()->sizeThatFits({}).height;
    }();
    const Case cases[] = {
        {"message only", false, {}, "没有找到符合的结果", 0, none, kMiddle - messageH},
        {"title and message", false, "标题", "详情", 0, kMiddle - titleH, kMiddle + 8},
        {"picture and message", true, {}, "详情", 0, none, kMiddle + 20},
        {"picture, title and message", true, "标题", "详情", 0, kMiddle + 20, kMiddle + 20 + titleH + 8},
        {"moved down", true, "标题", {}, 40, kMiddle + 40 + 20, none},
        {"moved up", false, {}, "详情", -30, none, kMiddle - 30 - messageH},
    };
    for (const Case &c : cases) {
        KXBlankView blank(ui::Rect(0, 0, 320, 600));
        blank.image()(c.image ? picture() : ui::Image())->title()(c.title)->message()(c.message)->offsetY()(c.offset);
        blank.layoutIfNeeded();
        EXPECT_EQ(blank.imageView() != nullptr, c.image) << c.desc;
        if (blank.imageView()) {
            EXPECT_EQ(blank.imageView()->frame(), ui::Rect(100, kMiddle + c.offset - 120, 120, 120)) << c.desc;
        }
        EXPECT_EQ(blank.titleLabel() != nullptr, !std::isnan(c.titleTop)) << c.desc;
        if (blank.titleLabel()) {
            EXPECT_DOUBLE_EQ(blank.titleLabel()->frame().y(), c.titleTop) << c.desc;
            EXPECT_DOUBLE_EQ(blank.titleLabel()->frame().x(), 20) << c.desc << ": at most 20 in from the left";
        }
        EXPECT_EQ(blank.messageLabel() != nullptr, !std::isnan(c.messageTop)) << c.desc;
        if (blank.messageLabel()) {
            EXPECT_DOUBLE_EQ(blank.messageLabel()->frame().y(), c.messageTop) << c.desc;
            EXPECT_DOUBLE_EQ(blank.messageLabel()->frame().width(), 280) << c.desc;
        }
        EXPECT_FALSE(blank.backgroundColor().isValid()) << c.desc << ": what lies behind stays visible";
    }
}

TEST_F(KXBlankViewTest, ClearingAPartDropsItAndTheRestMovesUp)
{
    KXBlankView blank(ui::Rect(0, 0, 320, 600));
    blank.image()(picture())->title()("标题");
    ui::ImageView *first = blank.imageView();
    blank.image()(picture());
    EXPECT_EQ(blank.imageView(), first) << "a second picture reuses the view";
    ui::Label *title = blank.titleLabel();
    blank.title()("新标题");
    EXPECT_EQ(blank.titleLabel(), title);

    blank.image()(ui::Image());
    EXPECT_EQ(blank.imageView(), nullptr);
    EXPECT_EQ(blank.subviews().size(), 1u) << "no picture view left behind";
    blank.setNeedsUpdateConstraints();
    blank.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(blank.titleLabel()->frame().maxY(), kMiddle);

    blank.message()("一");
    ui::Label *message = blank.messageLabel();
    blank.message()("二");
    EXPECT_EQ(blank.messageLabel(), message) << "a second message reuses the label";
    EXPECT_EQ(blank.subviews().size(), 2u);
}

TEST_F(KXBlankViewTest, TheChainAnswersNothingOnceTheViewIsGone)
{
    auto *blank = new KXBlankView(ui::Rect(0, 0, 320, 600));
    const auto setTitle = blank->title();
    EXPECT_EQ(setTitle("标题"), blank);
    delete blank;
    EXPECT_EQ(setTitle("again"), nullptr);
}
