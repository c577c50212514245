#include "widgets/StarLevelView.h"
#include "widgets/StarView.h"

#include "core/BaseLabel.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bundle pictures standing in for the caller's star pictures.
const QString kFilled = QStringLiteral("动态-选中");
const QString kEmpty = QStringLiteral("active_page_image");

std::shared_ptr<StarModel> model(qint64 count)
{
    auto m = StarModel::starModelWithStarNum(count);
    m->allStarImgName = kFilled;
    m->noStarImgName = kEmpty;
    return m;
}

// "*" for a filled star, "." for an empty one, "?" for anything else.
std::string starModel(const StarView &view)
{
    std::string out;
    for (ui::Button *star : view.starBTNs()) {
        const ui::Image shown = star->backgroundImage(ui::ControlStateNormal);
        out += shown == ui::imageNamed(kFilled) ? '*' : shown == ui::imageNamed(kEmpty) ? '.' : '?';
    }
    return out;
}

class StarViewTest : public ::testing::Test {
protected:
    StarViewTest() { window.makeKeyAndVisible(); }
    ~StarViewTest() override { ui::View::deleteUnclaimedViews(); }

    ui::HostWindow host;
    ui::Window window;
};

} // namespace

TEST_F(StarViewTest, ACountFillsThatManyStarsAndNoMoreThanFive)
{
    ASSERT_FALSE(ui::imageNamed(kFilled).isNull());
    struct Case {
        qint64 count;
        const char *shown;
    } const cases[] = {{-1, "....."}, {0, "....."}, {1, "*...."}, {3, "***.."}, {5, "*****"}, {7, "*****"}};
    for (const Case &c : cases) {
        StarView view(ui::Rect(0, 0, 200, 40), model(c.count), {});
        EXPECT_EQ(starModel(view), c.shown) << c.count;
    }
}

TEST_F(StarViewTest, TouchingAStarFillsItAndTheStarsBeforeItAndReportsTheCount)
{
    std::vector<qint64> told;
    auto *view = new StarView(ui::Rect(0, 100, 200, 40), model(1), [&](qint64 n) { told.push_back(n); });
    window.addSubview(view);
    ASSERT_EQ(view->starBTNs().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->starBTNs()[size_t(i)]->tag(), 10 + i);

    ui::test::press(view->starBTNs()[2], {5, 5});
    EXPECT_EQ(starModel(*view), "***..") << "at touch-down";
    ui::test::release(view->starBTNs()[2], {5, 5});
    ui::test::tap(view->starBTNs()[4]);
    EXPECT_EQ(told, (std::vector<qint64>{3, 5}));
    EXPECT_EQ(starModel(*view), "*****");

    view->setStarModel(nullptr);
    EXPECT_EQ(starModel(*view), "*****") << "a null model changes nothing on screen";
    view->setStarNumBlock({});
    ui::test::tap(view->starBTNs()[0]);
    EXPECT_EQ(told.size(), 2u) << "no block, no report";
}

TEST_F(StarViewTest, StarsKeepTheirSetUpCentresUnlessTheyShareTheWholeWidth)
{
    auto *view = new StarView(ui::Rect(0, 0, 200, 40), model(0), {});
    window.addSubview(view);
    for (int i = 0; i < 5; ++i) {
        const ui::Rect f = view->starBTNs()[size_t(i)]->frame();
        EXPECT_NEAR(f.center().x, 16 + i * 32, 1e-9) << i;
        EXPECT_NEAR(f.center().y, 20, 1e-9) << i;
        EXPECT_NEAR(f.width(), 28, 1e-9) << i;
    }
    view->setFrame(ui::Rect(0, 0, 300, 60));
    view->layoutIfNeeded();
    EXPECT_NEAR(view->starBTNs()[4]->frame().center().x, 144, 1e-9) << "resizing moves nothing";

    view->setBtnSpace(5);
    view->setStarAligmentFull(true);
    view->layoutIfNeeded();
    const double c = (300 - 4 * 5) / 5.0;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->starBTNs()[size_t(i)]->frame(), ui::Rect(c * i + i * 5, 0, c, 60)) << i;
}

TEST_F(StarViewTest, TheLabelledRowPutsTheCaptionBeforeTheStarsAndPassesTheCountOn)
{
    qint64 told = 0;
    StarLevelView *row = StarLevelView::initWithModel(model(2), [&](qint64 n) { told = n; });
    window.addSubview(row);
    EXPECT_EQ(row->frame(), ui::Rect(0, 0, 375, 40));
    EXPECT_EQ(row->captionLabel()->text(), "星级");
    EXPECT_EQ(row->captionLabel()->bounds().size, ui::Size(75, 32));
    EXPECT_EQ(row->captionLabel()->center(), ui::Point(56.25, 20));
    EXPECT_EQ(row->starView()->frame(), ui::Rect(75, 0, 300, 40));
    EXPECT_EQ(starModel(*row->starView()), "**...");
    ui::test::tap(row->starView()->starBTNs()[3]);
    EXPECT_EQ(told, 4);

    auto *quiet = new StarLevelView(ui::Rect(0, 100, 200, 40), model(0), {});
    window.addSubview(quiet);
    ui::test::tap(quiet->starView()->starBTNs()[1]);
    EXPECT_EQ(starModel(*quiet->starView()), "**...") << "a row without a block still shows the choice";
}
