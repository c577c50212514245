#include "core/kxviewgeometry.h"
#include "core/kxviewlayout.h"

#include "foundation/ClassRegistry.h"
#include "ui/HostWindow.h"
#include "ui/scroll/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

struct DesignedView : ui::View {};
struct UnregisteredView : ui::View {};

} // namespace

TEST(kxviewlayoutTest, FrameSettersChangeOneFieldAndGettersReadIt)
{
    const struct {
        const char *desc;
        std::function<void(ui::View *)> change;
        ui::Rect expected;
    } cases[] = {
        {"x", [](ui::View *v) { kxviewlayout::setFrameX(v, 3.5); }, {3.5, 20, 30, 40}},
        {"y", [](ui::View *v) { kxviewlayout::setFrameY(v, -2); }, {10, -2, 30, 40}},
        {"width", [](ui::View *v) { kxviewlayout::setFrameWidth(v, 7); }, {10, 20, 7, 40}},
        {"NaN width", [](ui::View *v) { kxviewlayout::setFrameWidth(v, std::nan("")); }, {10, 20, 0, 40}},
        {"height", [](ui::View *v) { kxviewlayout::setFrameHeight(v, 119.2); }, {10, 20, 30, 119.2}},
        {"size", [](ui::View *v) { kxviewlayout::setFrameSize(v, {1, 2}); }, {10, 20, 1, 2}},
        {"origin", [](ui::View *v) { kxviewlayout::setFrameOrigin(v, {5, 6}); }, {5, 6, 30, 40}},
        {"left", [](ui::View *v) { kxviewgeometry::setLeft(v, 1); }, {1, 20, 30, 40}},
        {"top", [](ui::View *v) { kxviewgeometry::setTop(v, 2); }, {10, 2, 30, 40}},
        {"right edge at 100", [](ui::View *v) { kxviewgeometry::setRight(v, 100); }, {70, 20, 30, 40}},
        {"bottom edge at 100", [](ui::View *v) { kxviewgeometry::setBottom(v, 100); }, {10, 60, 30, 40}},
        {"centre x", [](ui::View *v) { kxviewgeometry::setCenterX(v, 50); }, {35, 20, 30, 40}},
        {"centre y", [](ui::View *v) { kxviewgeometry::setCenterY(v, 50); }, {10, 30, 30, 40}},
        {"tt width", [](ui::View *v) { kxviewgeometry::setWidth(v, 8); }, {10, 20, 8, 40}},
        {"tt height", [](ui::View *v) { kxviewgeometry::setHeight(v, 9); }, {10, 20, 30, 9}},
        {"tt origin", [](ui::View *v) { kxviewgeometry::setOrigin(v, {0, 0}); }, {0, 0, 30, 40}},
        {"tt size", [](ui::View *v) { kxviewgeometry::setSize(v, {3, 4}); }, {10, 20, 3, 4}},
    };
    for (const auto &c : cases) {
        ui::View view(ui::Rect(10, 20, 30, 40));
        c.change(&view);
        EXPECT_EQ(view.frame(), c.expected) << c.desc;
        EXPECT_EQ(kxviewlayout::getFrameX(&view), float(c.expected.x())) << c.desc;
        EXPECT_EQ(kxviewlayout::getFrameBottom(&view), float(c.expected.y()) + float(c.expected.height())) << c.desc;
        EXPECT_EQ(kxviewgeometry::right(&view), c.expected.x() + c.expected.width()) << c.desc;
        EXPECT_EQ(kxviewgeometry::centerY(&view), c.expected.y() + c.expected.height() / 2) << c.desc;
    }
    EXPECT_EQ(kxviewlayout::getFrameWidth(nullptr), 0.f);
    kxviewlayout::setFrameX(nullptr, 1); // ignored
}

TEST(kxviewlayoutTest, GettersAre32BitAndHiddenViewsTakeNoRoom)
{
    ui::View view(ui::Rect(0.1, 0, 0.2, 0));
    EXPECT_EQ(kxviewlayout::getFrameRight(&view), 0.1f + 0.2f) << "added in single precision";
    EXPECT_NE(double(kxviewlayout::getFrameRight(&view)), 0.1 + 0.2);

    ui::View item(ui::Rect(10, 5, 50, 20));
    EXPECT_EQ(kxviewlayout::getVisibleFrameRight(&item), 60.f);
    EXPECT_EQ(kxviewlayout::getVisibleFrameBottom(&item), 25.f);
    item.setHidden(true);
    EXPECT_EQ(kxviewlayout::getVisibleFrameRight(&item), 10.f);
    EXPECT_EQ(kxviewlayout::getVisibleFrameBottom(&item), 5.f);
}

TEST(kxviewlayoutTest, CornersAndCirclesRememberWhatWasAsked)
{
    ui::View view(ui::Rect(0, 0, 40, 40));
    EXPECT_EQ(kxviewlayout::cornered(&view), 0.f);
    EXPECT_FALSE(kxviewlayout::isCircle(&view));
    kxviewlayout::setCornered(&view, 6);
    EXPECT_TRUE(view.clipsToBounds());
    EXPECT_EQ(view.cornerRadius(), 6);
    EXPECT_EQ(kxviewlayout::cornered(&view), 6.f);

    kxviewlayout::setIsCircle(&view, true);
    EXPECT_EQ(view.cornerRadius(), 20);
    kxviewlayout::setFrameWidth(&view, 100);
    EXPECT_EQ(view.cornerRadius(), 20) << "a later width change keeps the radius";
    kxviewlayout::setIsCircle(&view, false);
    EXPECT_FALSE(kxviewlayout::isCircle(&view));
    EXPECT_EQ(view.cornerRadius(), 20) << "false leaves the radius";
}

TEST(kxviewlayoutTest, AttachedObjectsAndRemovingEverySubview)
{
    ui::View view;
    EXPECT_EQ(kxviewlayout::customObj(&view), nullptr);
    kxviewlayout::setCustomObj(&view, QString("one"));
    kxviewlayout::setAnotherCusObj(&view, 2);
    EXPECT_EQ(std::any_cast<QString>(*kxviewlayout::customObj(&view)), "one");
    EXPECT_EQ(std::any_cast<int>(*kxviewlayout::anotherCusObj(&view)), 2);
    kxviewlayout::setCustomObj(&view, {});
    EXPECT_EQ(kxviewlayout::customObj(&view), nullptr);

    for (int i = 0; i < 3; ++i)
        view.addSubview(new ui::View);
    kxviewlayout::removeAllSubView(&view);
    EXPECT_TRUE(view.subviews().empty());
    ui::View::deleteUnclaimedViews();
}

TEST(kxviewlayoutTest, DesignFramesScaleToTheScreen)
{
    const struct {
        ui::Size screen;
        ui::Rect design;
        ui::Rect expected;
    } cases[] = {
        {{320, 480}, {375, 667, 375, 667}, {320, 568, 320, 568}},
        {{375, 667}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {{414, 736}, {75, 66.7, 375, 667}, {82.8, 73.6, 414, 736}},
        {{320, 568}, {0, 0, 187.5, 333.5}, {0, 0, 160, 284}},
    };
    for (const auto &c : cases) {
        ui::HostWindow host(c.screen);
        ui::View view(c.design);
        kxviewlayout::calcRectFrom750Size(&view);
        const ui::Rect f = view.frame();
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << c.screen.width << "x" << c.screen.height << " " << c.design;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << c.design;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.design;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.design;
    }
}

TEST(kxviewlayoutTest, ScreenPositionsAddTheAncestorsAndTakeOffScrolling)
{
    ui::View root(ui::Rect(5, 7, 375, 667));
    auto *table = new ui::ScrollView(ui::Rect(0, 64, 375, 600));
    table->setContentSize({375, 2000});
    root.addSubview(table);
    auto *cell = new ui::View(ui::Rect(3, 500, 100, 44));
    table->addSubview(cell);
    table->setContentOffset({0, 300});

    EXPECT_EQ(kxviewgeometry::ttScreenY(cell), 500 + 64 + 7);
    EXPECT_EQ(kxviewgeometry::screenViewY(cell), 200 + 64 + 7);
    EXPECT_EQ(kxviewgeometry::ttScreenX(cell), 3 + 0 + 5);
    EXPECT_EQ(kxviewgeometry::screenFrame(cell), ui::Rect(8, 271, 100, 44));
    EXPECT_EQ(kxviewgeometry::screenViewY(table), 64 + 7 - 300) << "the scroll view's own offset counts";
    EXPECT_EQ(kxviewgeometry::ttScreenX(nullptr), 0);
}

TEST(kxviewlayoutTest, NibInstancesComeFromTheRegisteredClass)
{
    ASSERT_TRUE(fnd::ClassRegistry::registerClass<DesignedView>("DesignedView"));
    std::unique_ptr<DesignedView> view(kxviewlayout::instanceFromNib<DesignedView>());
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(kxviewlayout::instanceFromNib<UnregisteredView>(), nullptr);
}
