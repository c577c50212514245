// The resolution chooser alone and under the player's resolution button:
// rows enabled by the record's addresses, the stored default, marks, and
// where it opens.
#include "VideoScreenFixture.h"

#include "video/PlayerAddressChoice.h"
#include "video/PlayerController.h"
#include "video/PlayerSelectView.h"

#include "core/kxcolor.h"

#include <memory>

// Checks the three-row resolution chooser, first alone and then opened by the player's button. A
// record decides which rows are enabled; a tap on an enabled row stores the default resolution,
// marks the row and then tells the confirm callback. In the player the button toggles one chooser
// object between shown and hidden, and hiding the bars hides it as well.
class PlayerSelectViewTest : public videotest::VideoScreenFixture {};

TEST_F(PlayerSelectViewTest, RowsWithoutAnAddressAreDisabledAndATapStoresTheChoiceBeforeItIsTold)
{
    const struct {
        const char *desc;
        QString json;
        // In row order sd, hd, shd. A blank sd address counts as none, while a list of segments
        // enables shd without a plain address.
        std::vector<bool> enabled;
    } cases[] = {
        {"only hd", R"({"id":"1","video_urls":{"hd":"http://a/hd.mp4"}})", {false, true, false}},
        {"segments count", R"({"id":"1","video_urls":{"sd":" ","multi_mp4_shd":[{"url":"http://a/1","seconds":"3"}]}})", {false, false, true}},
        {"no addresses", R"({"id":"1"})", {false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        PlayerSelectView chooser(ui::Rect(0, 0, 58, 99));
        chooser.setVideoSource(record(c.json));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(chooser.dataSource()[size_t(row)].enabel, c.enabled[size_t(row)]) << row;
            EXPECT_EQ(chooser.rowButton(row)->isEnabled(), c.enabled[size_t(row)]) << row;
        }
    }

    PlayerAddressChoice::setDefautlResolutionType(KXVideoResolution::SD);
    PlayerSelectView chooser(ui::Rect(0, 0, 58, 99));
    chooser.setVideoSource(record(R"({"id":"1","video_urls":{"hd":"http://a/hd.mp4"}})"));
    root->view()->addSubview(&chooser);
    EXPECT_EQ(chooser.rowButton(0)->currentTitleColor(), kxcolor::kx_colorWithHexString("6c6c6c"));
    // No resolution is -1, so the value also shows whether the callback ran at all.
    int storedWhenTold = -1;
    QString told;
    // The stored default is read inside the callback, because reading it after the tap could not
    // prove that storing came first.
    chooser.setSettingConfirm([&](int resolution, const QString &name) {
        storedWhenTold = PlayerAddressChoice::defautlResolutionType();
        told = QString::number(resolution) + name;
    });
    ui::test::tap(chooser.rowButton(0));
    EXPECT_TRUE(told.isEmpty()) << "a disabled row takes no tap";
    ui::test::tap(chooser.rowButton(1));
    EXPECT_EQ(told, "1高清");
    EXPECT_EQ(storedWhenTold, 1);
    EXPECT_TRUE(chooser.rowButton(1)->isSelected());

    // There are rows 0 to 2 only. Type 5 is kept as the current type, yet the mark stays on row 1.
    chooser.setCurrentPlayType(5);
    EXPECT_EQ(chooser.currentPlayType(), 5);
    EXPECT_TRUE(chooser.dataSource()[1].isSelected) << "an unknown type changes no mark";
    PlayerSelectView fresh(ui::Rect(0, 0, 58, 99));
    fresh.setCurrentPlayType(5);
    for (const dataModel &row : fresh.dataSource())
        EXPECT_FALSE(row.isSelected) << "and marks none";
    chooser.setCurrentPlayType(2);
    EXPECT_TRUE(chooser.rowButton(2)->isSelected());
    EXPECT_FALSE(chooser.rowButton(1)->isSelected());
    // The chooser is a local object, so it leaves the root's view before it is destroyed.
    chooser.removeFromSuperview();
}

TEST_F(PlayerSelectViewTest, TheResolutionButtonOpensTheChooserBelowTheBarAndClosesIt)
{
    // The presentation owns the full-screen form.
    auto *presented = new PlayerController(record(R"({"id":"1","video_urls":{"sd":"http://a/sd.mp4","hd":"http://a/hd.mp4"}})"));
    // Turns null when the dismissed player is deleted. The reference below must not be used after
    // that.
    const QPointer<PlayerController> alive(presented);
    PlayerController &player = *presented;
    player.setPlayerType(PlayerController::FullScreen);
    player.setIsFullScreen(true);
    root->presentViewController(&player, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return player.isViewLoaded() && player.settingsButton(); }));
    EXPECT_EQ(player.selectView(), nullptr);
    ui::Button *button = player.settingsButton();
    player.settingBtnClick();
    PlayerSelectView *chooser = player.selectView();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isHidden());
    // The x is in the button's own frame: a button at 400 puts the chooser at 394, its top edge on
    // the bar's lower edge.
    EXPECT_EQ(chooser->frame(), ui::Rect(button->frame().origin.x - 6, player.normalTopBar()->frame().maxY(), 58, 99));
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(chooser->currentPlayType(), player.currentResolutionType());
    EXPECT_FALSE(chooser->dataSource()[2].enabel);
    player.settingBtnClick();
    EXPECT_TRUE(chooser->isHidden());
    EXPECT_FALSE(button->isSelected());
    // The third click opens it again, so that the next call has something to hide.
    player.settingBtnClick();
    player.disMissOtherView();
    EXPECT_TRUE(chooser->isHidden()) << "the bars take it along";
    player.backButtonClick();
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_TRUE(ui::test::runUntil([&] { return !alive; })) << "released with its presentation";
}
