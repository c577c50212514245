#include "ColorTableBundle.h"
#include "QStringPrinter.h"
#include "ThemeFixture.h"

#include "core/kxl3.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxyjtabbar.h"
#include "core/KXFadeColorButton.h"

#include "foundation/UserDefaults.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/OutlineLabel.h"

namespace {

using kxl3Test = ThemeFixture;

QColor hex(const char *text)
{
    return QColor(QString("#") + text);
}

} // namespace

TEST_F(kxl3Test, TitlesAndTextButtonsTakeT11AsAGradientOrAsOnePlainColour)
{
    struct Case {
        const char *desc;
        const char *t11;
        // Title label: gradient start and end, or (invalid start) the plain colour in `end`.
        QColor titleStart, titleEnd;
        // Text bar button, likewise.
        QColor buttonStart, buttonEnd;
    };
    const Case cases[] = {
        {"one colour", "336699", QColor(), hex("336699"), QColor(), hex("336699")},
        {"two colours", "ffffff-ffe0d2", hex("ffe0d2"), hex("ffffff"), hex("ffe0d2"), hex("ffffff")},
        {"three colours", "111111-222222-333333", hex("333333"), hex("111111"), hex("222222"), hex("111111")},
    };
    for (const Case &c : cases) {
        ColorTableBundle bundle({{"T11", c.t11}});
        ui::ViewController screen;
        kxl3::setCustomTitle(&screen, "设置");
        auto *title = dynamic_cast<ui::OutlineLabel *>(screen.navigationItem()->titleView());
        ASSERT_NE(title, nullptr) << c.desc;
        const ui::BarButtonItems items = kxleftbarbuttonitem::leftRightBTNsWithName("完成", nullptr, {});
        auto *button = dynamic_cast<KXFadeColorButton *>(items[1]->customView()->subviews().front());
        ASSERT_NE(button, nullptr) << c.desc;
        const struct {
            const char *what;
            ui::OutlineLabel *label;
            QColor start, end;
        } shown[] = {{"title", title, c.titleStart, c.titleEnd},
                     {"button", button->newTitleLabel(), c.buttonStart, c.buttonEnd}};
        for (const auto &s : shown) {
            if (s.start.isValid()) {
                EXPECT_EQ(s.label->gradientStartColor(), s.start) << c.desc << ", " << s.what;
                EXPECT_EQ(s.label->gradientEndColor(), s.end) << c.desc << ", " << s.what;
                EXPECT_EQ(s.label->baseColor(), QColor(Qt::white)) << c.desc << ", " << s.what;
                EXPECT_NEAR(s.label->textShadowColor().alphaF(), 0.3, 0.01) << c.desc << ", " << s.what;
                EXPECT_EQ(s.label->textShadowOffset(), ui::Size(0, 1.5)) << c.desc << ", " << s.what;
            } else {
                EXPECT_FALSE(s.label->hasGradient()) << c.desc << ", " << s.what;
                EXPECT_EQ(s.label->textColor(), s.end) << c.desc << ", " << s.what;
                EXPECT_FALSE(s.label->textShadowColor().isValid()) << c.desc << ", " << s.what;
            }
        }
    }
}

TEST_F(kxl3Test, TheTitleLabelIsReusedAndSizedToItsTextWithin200By20)
{
    ui::ViewController screen;
    EXPECT_TRUE(kxl3::customTitle(&screen).isNull()) << "never titled";
    kxl3::setCustomTitle(&screen, "推荐");
    auto *label = dynamic_cast<ui::OutlineLabel *>(screen.navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(kxyjtabbar::titleView(&screen), label) << "kept for the tab bar too";
    EXPECT_EQ(kxl3::customTitle(&screen), "推荐");
    const ui::Rect shortBounds = label->bounds();
    EXPECT_GT(shortBounds.width(), 0);
    EXPECT_LT(shortBounds.width(), 100);

    label->setTextColor(Qt::green);
    kxl3::setCustomTitle(&screen, QString(40, QChar(0x957f)));
    EXPECT_EQ(screen.navigationItem()->titleView(), label) << "the same label";
    EXPECT_EQ(label->textColor(), QColor(Qt::green)) << "reused as it is";
    EXPECT_GT(label->bounds().width(), kxl3::TitleMaxWidth - 20) << "cut at the width";
    EXPECT_LE(label->bounds().width(), kxl3::TitleMaxWidth);
    EXPECT_LE(label->bounds().height(), kxl3::TitleMaxHeight) << "one line";
    EXPECT_EQ(kxl3::customTitle(&screen), QString(40, QChar(0x957f)));
}

TEST_F(kxl3Test, TheReloadButtonCoversTheViewOnceAndATapTakesItAwayBeforeReloading)
{
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *screen = new ui::ViewController;
    window.setRootViewController(screen);
    const ui::Rect bounds = screen->view()->bounds();

    QStringList calls;
    ui::Button *button = kxl3::addNoDataButtonWithSEL(screen, [&] {
        calls << QString("first, shown: %1").arg(kxl3::NoDataButton(screen)->superview() != nullptr);
    });
    EXPECT_EQ(kxl3::addNoDataButtonWithSEL(screen, [&] { calls << "latest"; }), button);
    const auto buttons = ui::test::findViewsOfType<ui::Button>(screen->view());
    EXPECT_EQ(buttons, std::vector<ui::Button *>{button}) << "one button";
    EXPECT_EQ(button->title(ui::ControlStateNormal), kxl3::NoDataTitle);
    EXPECT_EQ(button->frame(), ui::Rect(0, 0, bounds.width(), bounds.height()));
    EXPECT_EQ(screen->view()->subviews().back(), button) << "on top";
    ui::View *picture = button->viewWithTag(kxl3::NoDataImageTag);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), ui::Rect(bounds.width() / 2 - 40, bounds.height() / 2 - 100 - 40, 80, 80));
    EXPECT_EQ(button->backgroundColor(), tableColor(false, "B3"));
    EXPECT_EQ(button->titleColor(ui::ControlStateNormal), tableColor(false, "T2"));

    ui::test::tap(button);
    EXPECT_EQ(calls, QStringList{"latest"}) << "only the block of the latest call runs, once";
    EXPECT_EQ(button->superview(), nullptr);

    kxl3::addNoDataButtonWithSEL(screen, {});
    EXPECT_EQ(kxl3::NoDataButton(screen), button) << "kept while out of the view, and reused";
    ui::test::tap(button);
    EXPECT_EQ(button->superview(), nullptr) << "without a block a tap only removes it";
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(kxl3Test, BarButtonsComeAsASpacerAndAContainerOfTheirWidth)
{
    auto *custom = new ui::View(ui::Rect(0, 0, 70, 30));
    const struct {
        const char *desc;
        ui::BarButtonItems items;
        double width;
    } cases[] = {
        {"picture", kxleftbarbuttonitem::leftRightBTNsWithImageName("返回", "返回press", 50, nullptr, {}), 50},
        {"text", kxleftbarbuttonitem::leftRightBTNsWithName("完成", nullptr, {}), 44},
        {"wide text", kxleftbarbuttonitem::leftRightBTNsWithName("我的反馈", 70, nullptr, {}), 70},
        {"back", kxleftbarbuttonitem::getLeftBackBtnWithTarget(nullptr, {}, 44), 44},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.items.size(), 2u) << c.desc;
        EXPECT_EQ(c.items[0]->kind(), ui::BarButtonItem::Kind::FixedSpace) << c.desc;
        EXPECT_EQ(c.items[0]->width(), -15) << c.desc;
        ui::View *container = c.items[1]->customView();
        ASSERT_NE(container, nullptr) << c.desc;
        EXPECT_EQ(container->frame(), ui::Rect(0, 0, c.width, 44)) << c.desc;
        ASSERT_EQ(container->subviews().size(), 1u) << c.desc;
        EXPECT_EQ(container->subviews()[0]->frame(), ui::Rect(0, 0, c.width, 44)) << c.desc;
    }
    const ui::BarButtonItems wrapped = kxleftbarbuttonitem::leftRightBTNsWithCustomView(custom, 10);
    EXPECT_EQ(wrapped[0]->width(), -15);
    EXPECT_EQ(wrapped[1]->customView(), custom);
    EXPECT_EQ(custom->frame(), ui::Rect(0, 0, 70, 30)) << "the caller's view as it is";
}

TEST_F(kxl3Test, TheUserButtonShowsItsRedPointWhileCommentsAreUnread)
{
    const auto imageOf = [](const ui::BarButtonItems &items) {
        return dynamic_cast<ui::Button *>(items[1]->customView()->subviews()[0])->image(ui::ControlStateNormal);
    };
    fnd::UserDefaults::standard().setBool(false, "commentsRed");
    EXPECT_EQ(imageOf(kxleftbarbuttonitem::leftRightBTNsWithImageName("leftUserBTN", {}, 44, nullptr, {})),
              ui::imageNamed("leftUserBTN"));
    fnd::UserDefaults::standard().setBool(true, "commentsRed");
    EXPECT_EQ(imageOf(kxleftbarbuttonitem::leftRightBTNsWithImageName("leftUserBTN", {}, 44, nullptr, {})),
              ui::imageNamed("leftUserBTN红点"));
    EXPECT_EQ(imageOf(kxleftbarbuttonitem::leftRightBTNsWithImageName("返回", {}, 44, nullptr, {})),
              ui::imageNamed("返回")) << "other pictures are as named";
}

TEST_F(kxl3Test, AWideBackButtonKeepsItsArrowAtTheLeftAndTapsReachTheTargetWhileItLives)
{
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *target = new QObject;
    int taps = 0;
    const ui::BarButtonItems narrow = kxleftbarbuttonitem::getLeftBackBtnWithTarget(target, [&] { ++taps; }, 44);
    const ui::BarButtonItems wide = kxleftbarbuttonitem::getLeftBackBtnWithTarget(target, [&] { ++taps; }, 80);
    ui::View *narrowView = narrow[1]->customView();
    ui::View *wideView = wide[1]->customView();
    window.addSubview(narrowView);
    window.addSubview(wideView);
    wideView->setFrame(ui::Rect(0, 100, 80, 44));
    auto *narrowButton = dynamic_cast<ui::Button *>(narrowView->subviews()[0]);
    auto *wideButton = dynamic_cast<ui::Button *>(wideView->subviews()[0]);
    window.layoutIfNeeded();
    EXPECT_EQ(wideButton->imageEdgeInsets(), ui::EdgeInsets(0, -36, 0, 0));
    EXPECT_EQ(narrowButton->imageEdgeInsets(), ui::EdgeInsets());
    EXPECT_DOUBLE_EQ(wideButton->imageView()->frame().x(), narrowButton->imageView()->frame().x());
    EXPECT_EQ(wideButton->image(ui::ControlStateHighlighted), ui::imageNamed("返回press"));

    ui::test::tap(wideButton);
    EXPECT_EQ(taps, 1);
    delete target;
    ui::test::tap(wideButton);
    EXPECT_EQ(taps, 1) << "no target, no action";
}
