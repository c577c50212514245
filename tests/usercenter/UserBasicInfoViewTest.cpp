/*
 * Checks the profile header: how a user record fills its labels and buttons, where they sit, what
 * taps call and how it looks in both themes. The fixture stops the clock at noon on 1 May 2016,
 * creates the header and adds it to the top screen's view. The tests then pass setUserData a
 * record parsed from a map of fields and read the parts back. The clock has to be set before a
 * record is shown, because the displayed age depends on the current date.
 */
#include "UserCenterScreenFixture.h"

#include "usercenter/UserBasicInfoView.h"

#include "widgets/AvatarButton.h"
#include "widgets/YJSexButton.h"
#include "core/BaseLabel.h"
#include "core/KXClock.h"
#include "core/LineView.h"
#include "core/kxstring.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/Rendering.h"
#include "ui/text/HexColor.h"
#include "ui/text/Label.h"

#include <QSizeF>

class UserBasicInfoViewTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        // Ends the set-up if the base class failed, because the lines below use its navigation
        // controller.
        ASSERT_NO_FATAL_FAILURE(UserCenterScreenFixture::SetUp());
        KXClock::setNowProvider([] { return QDateTime(QDate(2016, 5, 1), QTime(12, 0)); });
        header = UserBasicInfoView::viewFromNib();
        header->setFrame(ui::Rect(0, 120, 375, UserBasicInfoView::DefaultSize.height));
        navigation->topViewController()->view()->addSubview(header);
    }
    void TearDown() override
    {
        // An empty provider ends the fixed time, which is set for the whole process and not just
        // for this fixture.
        KXClock::setNowProvider({});
        UserCenterScreenFixture::TearDown();
    }
    // Only the listed fields are parsed, so a test can show what the header makes of a missing
    // one.
    static std::shared_ptr<KXUser> record(const QVariantMap &fields)
    {
        auto user = std::make_shared<KXUser>();
        user->parse(fields);
        return user;
    }
    // The width of the title on one line in the button's own font. The limit of 1e6 is wide enough
    // that the text never wraps.
    double textWidth(ui::Button *button) const
    {
        return kxstring::boundingRectWithSize(button->currentTitle(), QSizeF(1e6, button->bounds().height()),
                                              button->titleLabel()->font())
            .width();
    }

    UserBasicInfoView *header = nullptr;
};

TEST_F(UserBasicInfoViewTest, FillsEveryPartFromTheRecord)
{
    struct Case {
        const char *desc;
        QVariantMap fields;
        QString name, age, attentions, fans, signature;
        int sexType;
    };
    // The age is the difference of the years: born on 1990-12-31 gives 2016 - 1990 = 26 in May,
    // though the birthday is still to come. Only sex 1 and 2 give a type of their own, 0 and 3
    // both give type 0. A signature of nothing but spaces counts as none and shows the default.
    const Case cases[] = {
        {"only an id", {{"user_id", "10002"}}, "", "", "关注 0", "粉丝 0", UserBasicInfoView::DefaultSignature, 0},
        {"a full profile",
         {{"user_id", "10002"}, {"nickname", "小明"}, {"sex", "1"}, {"birth", "1990-12-31"}, {"attentions", "12"},
          {"fans", "3"}, {"signature", "你好"}},
         "小明", "26", "关注 12", "粉丝 3", "你好", 1},
        {"female, blank signature",
         {{"nickname", "A"}, {"sex", "2"}, {"birth", "2000-01-01"}, {"signature", "   "}},
         "A", "16", "关注 0", "粉丝 0", UserBasicInfoView::DefaultSignature, 2},
        {"sex 0", {{"nickname", "B"}, {"sex", "0"}, {"birth", "1990-01-01"}}, "B", "26", "关注 0", "粉丝 0",
         UserBasicInfoView::DefaultSignature, 0},
        {"sex 3, no birth", {{"nickname", "C"}, {"sex", "3"}}, "C", "", "关注 0", "粉丝 0",
         UserBasicInfoView::DefaultSignature, 0},
        {"unreadable birth", {{"birth", "0000-00-00"}}, "", "", "关注 0", "粉丝 0", UserBasicInfoView::DefaultSignature, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // One header serves all cases, so a value left over from the record before would be
        // noticed.
        header->setUserData(record(c.fields));
        EXPECT_EQ(header->userNameLabel()->text(), c.name);
        EXPECT_EQ(header->sexButton()->sexType(), c.sexType);
        EXPECT_EQ(header->sexButton()->age(), c.age);
        // The badge hides only when it has nothing to tell: sex 0 with a birth date still shows
        // its 26.
        EXPECT_EQ(header->sexButton()->isHidden(), c.sexType == 0 && c.age.isEmpty());
        EXPECT_EQ(header->attentedNumBtn()->currentTitle(), c.attentions);
        EXPECT_EQ(header->fansNumBtn()->currentTitle(), c.fans);
        EXPECT_EQ(header->signatureLabel()->text(), c.signature);
        // The name is centred, the badge 10 pt to its right.
        EXPECT_NEAR(header->userNameLabel()->frame().midX(), header->bounds().width() / 2, 0.5);
        EXPECT_DOUBLE_EQ(header->sexButton()->frame().x(), header->userNameLabel()->frame().maxX() + 10);
        EXPECT_NEAR(header->sexButton()->frame().midY(), header->userNameLabel()->frame().midY(), 0.01);
    }
    // Nothing: unchanged.
    header->setUserData(nullptr);
    // These are the values of the last case in the table, which a null record leaves standing.
    EXPECT_EQ(header->userNameLabel()->text(), "");
    EXPECT_EQ(header->signatureLabel()->text(), UserBasicInfoView::DefaultSignature);
}

TEST_F(UserBasicInfoViewTest, TheCountsSitEitherSideOfTheSeparator)
{
    header->setUserData(record({{"attentions", "12"}, {"fans", "3"}}));
    const double centre = header->line1()->frame().midX();
    ui::Button *follows = header->attentedNumBtn();
    ui::Button *fans = header->fansNumBtn();
    EXPECT_EQ(follows->currentTitle(), "关注 12");
    // The button starts 20 points plus its text width left of the separator and is 2 wider than
    // the text, so its right edge comes to centre - 20 + 2 = centre - 18.
    EXPECT_DOUBLE_EQ(follows->frame().x(), centre - 20 - textWidth(follows));
    EXPECT_DOUBLE_EQ(follows->frame().width(), textWidth(follows) + 2);
    EXPECT_DOUBLE_EQ(follows->frame().maxX(), centre - 18);
    EXPECT_DOUBLE_EQ(fans->frame().x(), centre + 20);
    EXPECT_DOUBLE_EQ(fans->frame().width(), textWidth(fans) + 2);
}

TEST_F(UserBasicInfoViewTest, TapsReachTheBlocksThatAreSet)
{
    header->setUserData(record({{"attentions", "12"}, {"fans", "3"}}));
    ui::test::runFor(0);
    // No block yet: taps do nothing (and do not crash).
    ui::test::tap(header->avatarButton());
    ui::test::tap(header->attentedNumBtn());
    ui::test::tap(header->fansNumBtn());
    // The blocks hold this list by reference, so no tap may follow once the test body has ended.
    QStringList calls;
    header->setSeeBigHeadImage([&] { calls << "avatar"; });
    header->setUserAttentions([&] { calls << "attentions"; });
    header->setUserFans([&] { calls << "fans"; });
    ui::test::tap(header->avatarButton());
    ui::test::tap(header->attentedNumBtn());
    ui::test::tap(header->fansNumBtn());
    EXPECT_EQ(calls, (QStringList{"avatar", "attentions", "fans"}));
}

TEST_F(UserBasicInfoViewTest, TheHeaderInBothThemesWithTheSameSeparator)
{
    // A known white behind the header lets the last check in the loop tell a clear header from a
    // painted one.
    navigation->topViewController()->view()->setBackgroundColor(Qt::white);
    header->setUserData(record({{"nickname", "小明"}, {"sex", "2"}, {"birth", "1990-12-31"}, {"attentions", "12"},
                                {"fans", "3"}, {"signature", "签名"}}));
    shotsInBothThemes("profile-header");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        EXPECT_EQ(header->avatarButton()->currentImage().isNull(), false) << "the default picture after a switch";
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        // The expected colour is the same constant in both rounds; onScreen only turns it into
        // what is seen in that theme.
        LineView *line = header->line1();
        EXPECT_TRUE(near(fineColorAt(fine, line, ui::Point(0.3, line->bounds().height() / 2)),
                         onScreen(ui::colorFromHex(UserBasicInfoView::SeparatorColor), night), 12));
        EXPECT_TRUE(near(fineColorAt(fine, header->userNameLabel(), ui::Point(-30, 5)),
                         onScreen(Qt::white, night), 12)) << "the header itself is clear";
    }
    // The loop ends at night, so the day theme is put back.
    theme->switchToTheme(KXThemeTypeDay);
}
