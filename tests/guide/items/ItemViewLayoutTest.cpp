// The item views' frames and the hints the row reads, on screens 320, 375
// and 414 points wide: every length of the 375-point design scaled by W / 375.
#include "ItemViewFixture.h"

#include "guide/items/AGirdFour.h"
#include "guide/items/AGirdOne.h"
#include "guide/items/AGirdThree.h"
#include "guide/items/AGirdTwo.h"
#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter02.h"
#include "guide/items/G1_Adapter03.h"
#include "guide/items/G1_Adapter04.h"
#include "guide/items/G1_Adapter05.h"
#include "guide/items/G1_Adapter06.h"
#include "guide/items/L1_Adapter01.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Label.h"

#include <functional>
#include <vector>

namespace {

// Makes item views by class name on a window of a chosen screen width and compares their frames,
// row hints, colour keys and picture borders with values written out here. A table of expected
// frames is built for one width at a time, and the first test walks it at three widths, reaching
// each view's parts through typed getters wrapped to take a plain view. The screen size is shared
// state on the host: it has to be set before a view is made, because the frames are checked
// straight after creation. The album is the exception, as it is placed again when a record
// arrives.
struct ItemLayoutPart {
    const char *what;
    std::function<ui::View *(ui::View *)> part;
    ui::Rect frame;
};

// One row of the table: the class to make, its own frame, and the two hints, which are compared
// only if the made view turns out to be a BaseItemView.
struct ItemLayoutCase {
    const char *className;
    ui::Rect frame;
    double marginTop;
    bool needLine;
    std::vector<ItemLayoutPart> parts;
};

// Wraps a getter such as G1_Adapter01::imgView so that parts of different classes fit in one list.
// The lambda holds the member pointer by value, so it outlives this call. A view of another class
// yields null, which the test reports under the part's name instead of calling the getter on the
// wrong type.
template <class T, class P>
std::function<ui::View *(ui::View *)> itemLayoutPart(P *(T::*getter)() const)
{
    return [getter](ui::View *view) -> ui::View * {
        auto *typed = dynamic_cast<T *>(view);
        return typed ? (typed->*getter)() : nullptr;
    };
}

// Numbers inside u() scale with the width, bare ones stay fixed: text heights of 15, 16 or 18, the
// 1-point line, paddings of 15. L1_Adapter01 is thus 40.96 + 30 = 70.96 high at 320. Parts may be
// larger than their view: the G1_Adapter02 picture is 105 wide at 375 in a view of 97.
std::vector<ItemLayoutCase> itemLayoutCases(double w)
{
    // Multiplies before dividing, so at 375 a length comes back unchanged; u(165) at 320 is 52800
    // / 375 = 140.8.
    const auto u = [w](double n) { return n * w / 375; };
    return {
        {"G1_Adapter01", {0, 0, u(165), u(132)}, 15, false,
         {{"picture", itemLayoutPart(&G1_Adapter01::imgView), {0, 0, u(165), u(100)}},
          {"title", itemLayoutPart(&G1_Adapter01::titleLbl), {0, u(100), u(165), u(32)}},
          {"line", itemLayoutPart(&G1_Adapter01::lineView), {0, u(131), u(165), 1}}}},
        {"G1_Adapter02", {0, 0, u(97), u(113) + 16}, 15, false,
         {{"picture", itemLayoutPart(&G1_Adapter02::imgView), {0, 0, u(105), u(105)}},
          {"title", itemLayoutPart(&G1_Adapter02::titleLbl), {0, u(105) + u(8), u(105), 16}}}},
        {"G1_Adapter03", {0, 0, u(75), u(83) + 15}, 15, false,
         {{"picture", itemLayoutPart(&G1_Adapter03::imgView), {0, 0, u(75), u(75)}},
          {"title", itemLayoutPart(&G1_Adapter03::titleLbl), {0, u(75) + u(8), u(75), 15}}}},
        {"L1_Adapter01", {0, 0, w, u(48) + 30}, 15, true,
         {{"picture", itemLayoutPart(&L1_Adapter01::imgView), {0, 15, u(48), u(48)}}}},
        {"G1_Adapter04", {0, 0, u(345), u(50)}, 15, false,
         {{"title bar", itemLayoutPart(&G1_Adapter04::cellBtn), {0, 0, u(345), u(50)}}}},
        {"G1_Adapter05", {0, 0, u(165), u(43)}, 15, false,
         {{"title bar", itemLayoutPart(&G1_Adapter05::cellBtn), {0, 0, u(165), u(43)}}}},
        {"G1_Adapter06", {0, 0, u(107), u(43)}, 15, false,
         {{"title bar", itemLayoutPart(&G1_Adapter06::cellBtn), {0, 0, u(107), u(43)}}}},
        {"Album_Adapter08", {0, 0, w, u(272)}, 0, false,
         {{"strip", itemLayoutPart(&Album_Adapter08::headerView), {0, 0, w, u(13)}}}},
        {"AGirdOne", {0, 0, u(168), u(132)}, 0, false,
         {{"picture", itemLayoutPart(&AGirdOne::imgView), {0, 0, u(168), u(100)}},
          {"title", itemLayoutPart(&AGirdOne::titleLbl), {0, u(100), u(168), u(32)}},
          {"line", itemLayoutPart(&AGirdOne::lineView), {0, u(131), u(168), 1}}}},
        {"AGirdTwo", {0, 0, u(97), u(121)}, 0, false,
         {{"picture", itemLayoutPart(&AGirdTwo::imgView), {0, 0, u(97), u(97)}},
          {"title", itemLayoutPart(&AGirdTwo::titleLbl), {0, u(97) + u(8), u(97), 16}}}},
        {"AGirdThree", {0, 0, u(70), u(78) + 15}, 0, false,
         {{"picture", itemLayoutPart(&AGirdThree::imgView), {0, 0, u(70), u(70)}},
          {"title", itemLayoutPart(&AGirdThree::titleLbl), {0, u(70) + u(8), u(70), 15}}}},
        {"AGirdFour", {0, 0, w, u(48) + 30}, 0, false,
         {{"picture", itemLayoutPart(&AGirdFour::imgView), {15, 15, u(48), u(48)}}}},
    };
}

class ItemViewLayoutTest : public ItemViewFixture {};

} // namespace

TEST_F(ItemViewLayoutTest, FramesAndRowHintsFollowTheScreenWidth)
{
    for (double w : {320.0, 375.0, 414.0}) {
        // Comes before the table's views are made, since nothing lays them out again before their
        // frames are read.
        host.setScreenSize(ui::Size(w, 667));
        for (const ItemLayoutCase &c : itemLayoutCases(w)) {
            SCOPED_TRACE(std::string(c.className) + " at " + std::to_string(int(w)));
            ui::View *view = make(c.className);
            ASSERT_NE(view, nullptr);
            // Compared within 1e-9, because the views may scale in another order of operations and
            // differ from u() in the last bits.
            EXPECT_TRUE(near(view->frame(), c.frame));
            for (const ItemLayoutPart &p : c.parts) {
                ui::View *part = p.part(view);
                // Fatal, as the next line dereferences the part; a null means a wrong class or a
                // part that was not created.
                ASSERT_NE(part, nullptr) << p.what;
                EXPECT_TRUE(near(part->frame(), p.frame)) << p.what;
            }
            // The cast tells item views from the fixed AGird tiles. A row that expects a margin of
            // 15 but gets a view that is no BaseItemView fails in the else branch, so its hints
            // cannot go unchecked.
            if (auto *item = dynamic_cast<BaseItemView *>(view)) {
                EXPECT_EQ(item->marginTop(), c.marginTop);
                EXPECT_EQ(item->needLine(), c.needLine);
                ASSERT_NE(item->tapButton(), nullptr);
                EXPECT_TRUE(near(item->tapButton()->frame(), view->bounds())) << "the tap covers the view";
            } else {
                EXPECT_EQ(c.marginTop, 0) << "a fixed tile is no item view";
            }
            // Every view is put at the top left, so without this the 36 views of the loops would
            // pile up on the window.
            view->removeFromSuperview();
        }
    }
}

TEST_F(ItemViewLayoutTest, TheTwoColumnGridItemAtTheSmallestAndLargestScreen)
{
    // Written as literals, not through u(), so a mistake in the shared formula cannot hide: 165 *
    // 414 / 375 = 182.16 and 132 * 414 / 375 = 145.728.
    const struct {
        double w, width, height;
    } cases[] = {{320, 140.8, 112.64}, {414, 182.16, 145.728}};
    for (const auto &c : cases) {
        host.setScreenSize(ui::Size(c.w, 667));
        auto *view = make<G1_Adapter01>("G1_Adapter01");
        ASSERT_NE(view, nullptr);
        EXPECT_DOUBLE_EQ(view->frame().width(), c.width);
        EXPECT_DOUBLE_EQ(view->frame().height(), c.height);
    }
}

// Places that depend on more than the scale: the list item's title beside its
// picture, the album's title and picture placed when a record comes, with the
// width read again at that moment.
TEST_F(ItemViewLayoutTest, TitlesBesidePicturesAndTheAlbumPlacedWhenFilled)
{
    for (double w : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(w);
        const auto u = [w](double n) { return n * w / 375; };
        host.setScreenSize(ui::Size(w, 667));
        auto *list = make<L1_Adapter01>("L1_Adapter01");
        ASSERT_NE(list, nullptr);
        // The picture's width scales but the gap of 15 does not, giving 55.96 at 320.
        EXPECT_DOUBLE_EQ(list->titleLbl()->frame().x(), u(48) + 15);
        // Only the order is fixed here: the title may touch the arrow but not run under it, and
        // the arrow stays on the screen.
        EXPECT_LE(list->titleLbl()->frame().maxX(), list->rightArrow()->frame().minX());
        EXPECT_LE(list->rightArrow()->frame().maxX(), w);
        auto *row = make<AGirdFour>("AGirdFour");
        ASSERT_NE(row, nullptr);
        // The tile's picture starts 15 in, so its title sits 15 further right than the list
        // item's: 70.96 at 320.
        EXPECT_DOUBLE_EQ(row->titileLbl()->frame().x(), 15 + u(48) + 15);

        // The album is made at 375 and filled at w. Frames kept from creation would then be wrong
        // at 320 and 414, which is how the test sees that the width is read again.
        host.setScreenSize(ui::Size(375, 667));
        auto *album = make<Album_Adapter08>("Album_Adapter08");
        ASSERT_NE(album, nullptr);
        // The loader shows each picture its own way once one comes.
        EXPECT_EQ(album->img()->contentMode(), ui::ContentMode::ScaleAspectFill);
        host.setScreenSize(ui::Size(w, 667));
        // The record has a title and no picture, so the picture's frame must be set without
        // waiting for a download.
        album->setData(post(R"({"title": "专辑"})"));
        // At 320 this is about 302.93 wide, the screen less both scaled margins, while the height
        // stays 18.
        EXPECT_TRUE(near(album->label()->frame(), ui::Rect(u(10), u(23), w - u(20), 18)));
        EXPECT_TRUE(near(album->img()->frame(), ui::Rect(u(12), u(61), u(350), u(170))));
        EXPECT_TRUE(album->img()->clipsToBounds());
    }
}

// The colour keys each view keeps, so a theme switch recolours it, and the
// pictures' frames.
TEST_F(ItemViewLayoutTest, ColourKeysBordersAndCorners)
{
    auto *grid = make<G1_Adapter01>("G1_Adapter01");
    auto *framed = make<G1_Adapter03>("G1_Adapter03");
    auto *bar = make<G1_Adapter04>("G1_Adapter04");
    auto *album = make<Album_Adapter08>("Album_Adapter08");
    auto *tile = make<AGirdOne>("AGirdOne");
    // make returns null after a failed expectation, so this stops the test before the views are
    // used.
    ASSERT_TRUE(grid && framed && bar && album && tile);
    // These calls read the stored key, not the resolved colour, so a view painted once with the
    // right colour but without a key would fail.
    EXPECT_EQ(kxconfig::configBackground(grid), "B2");
    EXPECT_TRUE(grid->imgView()->clipsToBounds());
    EXPECT_EQ(kxconfig::configText(grid->titleLbl()), "T3");
    EXPECT_EQ(kxconfig::configBackground(grid->lineView()), "L2");
    EXPECT_EQ(kxconfig::configText(framed->titleLbl()), "T3");
    EXPECT_EQ(kxconfig::configNText(bar->cellBtn()), "T3");
    EXPECT_EQ(bar->cornerRadius(), 9);
    // The button fills the bar, and taps on it are meant for the item's tap button.
    EXPECT_FALSE(bar->cellBtn()->isUserInteractionEnabled());
    const ui::Size barPicture = ui::imageNamed("攻略-100px").size();
    // A picture without size would make both expected caps 0, and the comparison would prove
    // nothing.
    ASSERT_GT(barPicture.width, 0);
    const ui::EdgeInsets caps = bar->cellBtn()->currentBackgroundImage().capInsets();
    // Half the size is cut to a whole number, so a picture 51 wide would need a left cap of 25.
    EXPECT_EQ(caps.left, int(barPicture.width / 2)) << "stretched from the middle";
    EXPECT_EQ(caps.top, int(barPicture.height / 2));
    EXPECT_EQ(kxconfig::configBackground(album), "B2");
    EXPECT_EQ(kxconfig::configBackground(album->headerView()), "B3");
    EXPECT_EQ(kxconfig::configText(album->label()), "T2");
    EXPECT_EQ(tile->backgroundColor(), QColor(Qt::white)) << "white over its B2";

    // Three borders are plain white; the four-column grid's is whatever B2 resolves to in the
    // current theme. Only the tiles have rounded corners.
    const struct {
        const char *desc;
        ui::View *picture;
        double border;
        QColor borderColor;
        double cornerRadius;
    } pictures[] = {
        {"three-column grid", make<G1_Adapter02>("G1_Adapter02")->imgView(), 1, Qt::white, 0},
        {"four-column grid", framed->imgView(), 1, KXAppEngine::colorForColorKey("B2"), 0},
        {"three-column tile", make<AGirdTwo>("AGirdTwo")->imgView(), 1, Qt::white, 5},
        {"four-column tile", make<AGirdThree>("AGirdThree")->imgView(), 1, Qt::white, 5},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.desc);
        EXPECT_TRUE(p.picture->clipsToBounds());
        EXPECT_EQ(p.picture->borderWidth(), p.border);
        EXPECT_EQ(p.picture->borderColor(), p.borderColor);
        EXPECT_EQ(p.picture->cornerRadius(), p.cornerRadius);
    }
    EXPECT_EQ(make<AGirdTwo>("AGirdTwo")->backgroundColor(), QColor(128, 0, 128)) << "purple";
}
