/*
 * Puts the account card on a test window and checks its layout, avatar loading, buttons and drawn
 * colours. Tests go through show(), which hands the account data and the two button blocks to
 * UserLoginView and forces a layout, then read frames, texts or pixels from the card. The window,
 * the host and the test server come from the fixture: onWindow() finds the card by its tag, and
 * requestsForPath() counts what the server was asked for. The loops take each card down, by a
 * button or by hidenSelf(), before the next pass, because a new card does not replace one that is
 * up.
 */
#include "LoginScreenFixture.h"

#include "account/UserLoginView.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "ui/testing/TouchInput.h"

namespace {

using logintest::LoginScreenFixture;

class UserLoginViewTest : public LoginScreenFixture {
protected:
    // Without blocks the card gets empty ones, which a tap has to cope with. A null card is passed
    // on as it is, so that the caller's ASSERT_NE can report it.
    UserLoginView *show(const QVariant &data, UserLoginView::Block login = {}, UserLoginView::Block change = {})
    {
        UserLoginView *card = UserLoginView::showLoginViewWithData(
            data, UserLoginView::ChangeTitle, UserLoginView::LoginTitle, std::move(login), std::move(change));
        // Callers read frames right after this returns, without running the event loop, so the
        // layout is forced here.
        if (card)
            card->layoutIfNeeded();
        return card;
    }
    // Null when no view has the tag or when the tagged view is of another type. With two cards up
    // it yields just one of them.
    UserLoginView *onWindow() const { return dynamic_cast<UserLoginView *>(window->viewWithTag(UserLoginView::ViewTag)); }
    static int requestsForPath(const QString &path)
    {
        int count = 0;
        // The comparison yields 0 or 1, so a request adds one when its path is exactly this one.
        for (const QJsonValue &request : server().requests())
            count += request.toObject().value("path").toString() == path;
        return count;
    }
};

} // namespace

TEST_F(UserLoginViewTest, TheCardIsLaidOutInFractionsOfTheScreenWidth)
{
    // The measures follow the screen's width, not its height: on 320 points they are 320 / 375 of
    // those on 375, so the card is 308 * 0.8533 = 262.83 high and the avatar 95 * 0.8533 = 81.07.
    // The inset is a fifteenth of the width, 25 or 21.33 points.
    const struct {
        std::string desc;
        ui::Size screen;
        double inset, card, title, avatar, button;
    } cases[] = {
        {"375 points", {375, 667}, 25, 308, 28, 95, 50},
        {"320 points", {320, 480}, 320.0 / 15, 262.83, 23.89, 81.07, 42.67},
    };
    for (const auto &c : cases) {
        openHost(c.screen);
        UserLoginView *card = show(QVariantMap{{"nickname", "样例"}});
        ASSERT_NE(card, nullptr) << c.desc;
        EXPECT_EQ(card->tag(), 1578) << c.desc;
        EXPECT_EQ(card->superview(), window) << c.desc;
        EXPECT_EQ(card->frame(), window->bounds()) << c.desc;
        EXPECT_EQ(kxconfig::configBackground(card), "B14") << c.desc;
        const ui::Rect content = card->contentView()->frame();
        EXPECT_NEAR(content.minX(), c.inset, 0.01) << c.desc;
        EXPECT_NEAR(content.width(), c.screen.width - 2 * c.inset, 0.01) << c.desc;
        EXPECT_NEAR(content.height(), c.card, 0.01) << c.desc;
        EXPECT_NEAR(content.center().y, c.screen.height / 2, 0.01) << c.desc;
        EXPECT_EQ(card->contentView()->cornerRadius(), 5) << c.desc;

        EXPECT_NEAR(card->titleLabel()->frame().minY(), c.title, 0.01) << c.desc;
        EXPECT_NEAR(card->titleLabel()->frame().center().x, content.width() / 2, 0.5) << c.desc;
        const ui::Rect avatar = card->headImageView()->frame();
        EXPECT_NEAR(avatar.width(), c.avatar, 0.01) << c.desc;
        EXPECT_NEAR(avatar.height(), c.avatar, 0.01) << c.desc;
        // The gaps scale too: 0.064 of the width is 24 points on 375 and 20.48 on 320; the gap
        // below the avatar is 10 and 8.53.
        EXPECT_NEAR(avatar.minY() - card->titleLabel()->frame().maxY(), 0.064 * c.screen.width, 0.01) << c.desc;
        EXPECT_NEAR(card->headImageView()->cornerRadius(), c.avatar / 2, 0.01) << c.desc;
        EXPECT_NEAR(card->nameLabel()->frame().minY() - avatar.maxY(), 0.026667 * c.screen.width, 0.01) << c.desc;

        const ui::Rect change = card->changeBtn()->frame();
        const ui::Rect login = card->loginBtn()->frame();
        EXPECT_NEAR(change.height(), c.button, 0.01) << c.desc;
        EXPECT_NEAR(change.maxY(), content.height(), 0.01) << c.desc;
        EXPECT_NEAR(change.width(), content.width(), 0.01) << c.desc;
        EXPECT_NEAR(card->lowerLine()->frame().height(), 0.5, 0.001) << c.desc;
        EXPECT_NEAR(card->lowerLine()->frame().maxY(), change.minY(), 0.01) << c.desc;
        EXPECT_NEAR(login.height(), c.button, 0.01) << c.desc;
        EXPECT_NEAR(login.maxY(), card->lowerLine()->frame().minY(), 0.01) << c.desc;
        EXPECT_NEAR(card->upperLine()->frame().maxY(), login.minY(), 0.01) << c.desc;
        EXPECT_EQ(card->changeBtn()->title(ui::ControlStateNormal), "不是我的账号，换个手机号注册") << c.desc;
        EXPECT_EQ(card->loginBtn()->title(ui::ControlStateNormal), "是我的账号，直接登录") << c.desc;
        UserLoginView::hidenSelf();
    }
}

TEST_F(UserLoginViewTest, TheAvatarComesFromTheSmallPictureElseTheFullOneElseOnlyThePlaceholderShows)
{
    const QString base = server().baseUrl() + "/files/images/";
    // Each loading case uses a picture of its own, so a copy cached by an earlier case cannot
    // stand in for the request. An empty small address counts as none and falls through to the
    // full one.
    const struct {
        std::string desc;
        QVariantMap data;
        QString loaded;
    } cases[] = {
        {"both", {{"nickname", "甲"}, {"avatar_small", base + "halves.png"}, {"avatar", base + "green.jpg"}},
         "/files/images/halves.png"},
        {"an empty small one", {{"nickname", "乙"}, {"avatar_small", ""}, {"avatar", base + "halves@2x.png"}},
         "/files/images/halves@2x.png"},
        {"only the full one", {{"nickname", "丙"}, {"avatar", base + "frames.gif"}}, "/files/images/frames.gif"},
        {"neither", {}, ""},
    };
    for (const auto &c : cases) {
        // Empties the request log, so the counts below belong to this case alone.
        server().reset();
        UserLoginView *card = show(c.data);
        ASSERT_NE(card, nullptr) << c.desc;
        EXPECT_EQ(card->nameLabel()->text(), c.data.value("nickname").toString()) << c.desc;
        if (c.loaded.isEmpty()) {
            // Gives a stray request 100 ms to reach the server before its absence counts.
            ui::test::runFor(100);
            EXPECT_TRUE(server().requests().isEmpty()) << c.desc << ": nothing is loaded";
            EXPECT_EQ(card->headImageView()->image().qimage(), kxplaceholder::imageWithType(1).qimage()) << c.desc;
            // Two null images compare equal, so the check above would also pass with no
            // placeholder at all; this one rules that out.
            EXPECT_FALSE(card->headImageView()->image().isNull()) << c.desc;
        } else {
            EXPECT_FALSE(card->headImageView()->image().isNull()) << c.desc << ": the placeholder first";
            EXPECT_TRUE(ui::test::runUntil([&] { return requestsForPath(c.loaded) == 1; }, 5000)) << c.desc;
            // The wanted request has been counted; the extra time lets a second one show up, say
            // for the full picture in the case that has both.
            ui::test::runFor(50);
            EXPECT_EQ(server().requests().size(), 1) << c.desc << ": only that one";
        }
        UserLoginView::hidenSelf();
    }
    UserLoginView *ignored = show(QVariant(QVariantList{1}));
    EXPECT_TRUE(ignored->nameLabel()->text().isEmpty()) << "a list is no account";
}

TEST_F(UserLoginViewTest, EachButtonRunsItsBlockWhileTheCardIsUpThenRemovesIt)
{
    const struct {
        std::string desc;
        bool tapLogin;
        bool withBlocks;
    } cases[] = {
        {"login", true, true},
        {"change account", false, true},
        {"login without blocks", true, false},
        {"change without blocks", false, false},
    };
    for (const auto &c : cases) {
        QStringList calls;
        const auto block = [&](const QString &name) {
            // The list is captured by reference and lives for one pass of the loop, while the name
            // is copied because the argument is a temporary. Asking onWindow() inside the block
            // records whether the card was still up when the block ran.
            return [&calls, name, this] { calls << name + (onWindow() ? ":up" : ":gone"); };
        };
        UserLoginView *card = c.withBlocks ? show(QVariantMap(), block("login"), block("change")) : show(QVariantMap());
        ASSERT_EQ(onWindow(), card) << c.desc;
        ui::test::tap(c.tapLogin ? card->loginBtn() : card->changeBtn());
        if (c.withBlocks)
            EXPECT_EQ(calls, QStringList{c.tapLogin ? "login:up" : "change:up"}) << c.desc;
        else
            EXPECT_TRUE(calls.isEmpty()) << c.desc;
        EXPECT_EQ(onWindow(), nullptr) << c.desc;
        // The card is read after its removal, so the object has to outlive being taken off the
        // window.
        EXPECT_EQ(card->superview(), nullptr) << c.desc;
    }
}

TEST_F(UserLoginViewTest, ASecondCardIsShownOverTheFirstAndEachButtonRemovesOne)
{
    UserLoginView *first = show(QVariantMap{{"nickname", "一"}});
    UserLoginView *second = show(QVariantMap{{"nickname", "二"}});
    ASSERT_NE(first, second);
    EXPECT_EQ(window->subviews().back(), second) << "the newer on top";
    ui::test::tap(second->loginBtn());
    // Both cards carry the same tag, so the test counts those still attached and leaves open which
    // one the tap removed.
    const int left = int(first->superview() != nullptr) + int(second->superview() != nullptr);
    EXPECT_EQ(left, 1);
    UserLoginView::hidenSelf();
    EXPECT_EQ(onWindow(), nullptr);
}

TEST_F(UserLoginViewTest, TheCardIsDrawnInBothThemesAtBothSizes)
{
    for (KXThemeType themeType : {KXThemeTypeDay, KXThemeTypeNight}) {
        const bool night = themeType == KXThemeTypeNight;
        for (const ui::Size size : {ui::Size(375, 667), ui::Size(320, 480)}) {
            openHost(size, themeType);
            UserLoginView *card = show(QVariantMap{{"nickname", "样例玩家"}});
            ASSERT_NE(card, nullptr);
            host->layoutIfNeeded();
            const QString name = QString("UserLoginView-%1-%2x%3").arg(night ? "night" : "day").arg(size.width).arg(size.height);
            ASSERT_FALSE(shot(name).isNull());
            const QImage image = ui::test::renderHost(host.get(), 2);
            // The card fills the window, so its content frame serves as window coordinates,
            // doubled for an image drawn at two pixels a point. On the 375-point screen the sample
            // is at x = 2 * (25 + 8) = 66.
            const ui::Rect content = card->contentView()->frame();
            // Inside the card, between the name and the upper line: the card's colour.
            const QPoint inCard(int(2 * (content.minX() + 8)),
                                int(2 * (content.minY() + card->upperLine()->frame().minY() - 6)));
            EXPECT_TRUE(near(image.pixelColor(inCard), onScreen(tableColor(night, "B2"), night))) << name.toStdString();
            // The upper line (0.6 points on its top edge) shows across the card.
            const int lineRow = int(2 * (content.minY() + card->upperLine()->frame().minY()));
            bool lineShows = false;
            // A row to either side is accepted because the line need not start on a whole pixel
            // row: on 320 points the card's top alone is at (480 - 262.83) / 2 = 108.58 points, or
            // row 217.17.
            for (int row = lineRow - 1; row <= lineRow + 1; ++row)
                lineShows = lineShows || image.pixelColor(int(2 * content.center().x), row) != image.pixelColor(inCard);
            EXPECT_TRUE(lineShows) << name.toStdString();
            UserLoginView::hidenSelf();
        }
    }
}
