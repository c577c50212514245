/*
 * Checks a picture tile with a delete badge: taps on the two parts run separate blocks, and both
 * ways of constructing the tile give the same parts. The fixture places one tile on the window
 * with the badge overlapping the picture, so view order matters for touches. Blocks set by
 * recordBlocks append to one shared list, from which tests read both the order of the calls and
 * the tile passed along.
 */
#include "../widgets/ThemedWindowFixture.h"

#include "comment/DynamicsImageView.h"

#include "ui/ContentMode.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"

#include <QColor>

#include <vector>

// A tile on the key window, its parts placed as the picture strip places them.
class DynamicsImageViewTest : public ThemedWindowFixture {
protected:
    // The base set-up comes first, since the tile is added to the window at the end.
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        tile = new DynamicsImageView(ui::Rect(20, 40, 120, 180));
        tile->img()->setFrame(ui::Rect(0, 33, 79.875, 120));
        tile->img()->setImage(ui::Image::filled(Qt::red, ui::Size(10, 10)));
        // The badge spans x 57.375 to 92.25 and y 21.75 to 52.875, so it covers the picture's top
        // right corner. Its centre, about (74.8, 37.3), lies over the picture too, where the upper
        // view has to win the touch.
        tile->delBtn()->setFrame(ui::Rect(57.375, 21.75, 34.875, 31.125));
        tile->delBtn()->setImage(ui::Image::filled(Qt::blue, ui::Size(10, 10)), ui::ControlStateNormal);
        window->addSubview(tile);
    }

    // What each block heard, in order: "add" or "del" with the tile it got.
    void recordBlocks()
    {
        tile->setAddImageFunc([this](DynamicsImageView *sender) { heard.push_back({"add", sender}); });
        tile->setDelBlock([this](DynamicsImageView *sender) { heard.push_back({"del", sender}); });
    }

    struct Heard {
        const char *block;
        DynamicsImageView *tile;
    };
    DynamicsImageView *tile = nullptr;
    std::vector<Heard> heard;
};

TEST_F(DynamicsImageViewTest, APictureTapAndABadgeTapEachRunTheirOwnBlockWithTheTile)
{
    recordBlocks();
    // The badge reaches 19.875 points down the picture (52.875 - 33), so a tap at y 90 stays clear
    // of it.
    ui::test::tap(tile->img(), ui::Point(20, 90));
    ui::test::tap(tile->delBtn());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_STREQ(heard[0].block, "add");
    EXPECT_EQ(heard[0].tile, tile);
    EXPECT_STREQ(heard[1].block, "del");
    EXPECT_EQ(heard[1].tile, tile);
}

TEST_F(DynamicsImageViewTest, TapsWithoutBlocksDoNothing)
{
    ui::test::tap(tile->img(), ui::Point(20, 90));
    ui::test::tap(tile->delBtn());
    recordBlocks();
    // Clears one block after both were set: the picture's tap falls silent while the badge's block
    // goes on working.
    tile->setAddImageFunc({});
    ui::test::tap(tile->img(), ui::Point(20, 90));
    ui::test::tap(tile->delBtn());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_STREQ(heard[0].block, "del");
}

TEST_F(DynamicsImageViewTest, ABlockMayReplaceItselfWhileItRuns)
{
    int runs = 0;
    tile->setAddImageFunc([&runs](DynamicsImageView *sender) {
        // Drops the running block; a tile that ran its stored block in
        // place would go on inside a destroyed function.
        sender->setAddImageFunc([](DynamicsImageView *) {});
        // Uses the capture after the swap, which is the access that needs the running function to
        // be still alive.
        ++runs;
    });
    ui::test::tap(tile->img(), ui::Point(20, 90));
    // The first tap counts 1 and installs an empty block; this one runs the empty block, so the
    // count stays at 1.
    ui::test::tap(tile->img(), ui::Point(20, 90));
    EXPECT_EQ(runs, 1);
}

TEST_F(DynamicsImageViewTest, ATileMadeEitherWayHasAClearBackgroundAndATouchablePictureUnderItsBadge)
{
    // Made without a frame and kept off the window, whereas the fixture's tile was given its frame
    // on construction.
    DynamicsImageView plain;
    for (DynamicsImageView *made : {tile, &plain}) {
        ASSERT_NE(made->img(), nullptr);
        ASSERT_NE(made->delBtn(), nullptr);
        const std::vector<ui::View *> &parts = made->subviews();
        ASSERT_EQ(parts.size(), 2u);
        // Later subviews lie on top, so the badge has to come second to be seen and touched where
        // the two overlap.
        EXPECT_EQ(parts[0], made->img());
        EXPECT_EQ(parts[1], made->delBtn());
        // Aspect fill can make a picture larger than its frame, and clipping cuts off the
        // overhang.
        EXPECT_TRUE(made->img()->clipsToBounds());
        EXPECT_EQ(made->img()->contentMode(), ui::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(made->img()->isUserInteractionEnabled());
        EXPECT_EQ(made->backgroundColor().alpha(), 0);
    }
}
