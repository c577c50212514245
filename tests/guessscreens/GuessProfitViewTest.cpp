/*
 * Builds the profit card, feeds it records and taps, and checks its frames, texts, font sizes and
 * delegate calls without taking pictures. SetUp makes a new card for each test, and setBetMapModel
 * is the one way a record enters it: the card fills its labels and passes the same record on to
 * the map inside. The fixture owns the card until a test adds it to a screen's view; from then on
 * the test must clear the pointer, or TearDown would delete it a second time.
 */
#include "GuessProfitMapFixture.h"

#include "guess/screens/GuessProfitView.h"

#include "foundation/UserDefaults.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

namespace {

using guessscreenstest::GuessProfitMapFixture;

// Answers the bet board and the past rewards, not the rules.
class TwoTapOwner : public GuessProfitViewDelegate,
                    public GuessProfitViewBetBangDelegate,
                    public GuessProfitViewForthRewardDelegate {
public:
    void gueesProfitViewDidSelectedBetBang(GuessProfitView &) override { ++betBang; }
    void gueesProfitViewDidSelectedForthReward(GuessProfitView &) override { ++forthReward; }
    int betBang = 0;
    int forthReward = 0;
};

class GuessProfitViewTest : public GuessProfitMapFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessProfitMapFixture::SetUp());
        // Both defaults are in place before the card is built, so a title made in its constructor
        // can already read them. The placeholder test expects the name stored here, 星豆, inside the
        // profit title.
        fnd::UserDefaults::standard().setObject("a", "moneyUseType");
        fnd::UserDefaults::standard().setObject(QStringLiteral("星豆"), "moxmoneya");
        card = new GuessProfitView(ui::Rect(12, 70, MapWidth, 0));
        // The card is built with height 0 and gets its real height from its width here: a width of
        // 351 gives about 259.82.
        card->setFrame(ui::Rect(12, 70, MapWidth, GuessProfitView::heightForWidth(MapWidth)));
    }
    void TearDown() override
    {
        // Goes before the base's TearDown, while what that takes down still stands. Deleting null
        // is harmless, which lets a test that gave the card away set the pointer to null.
        delete card;
        GuessProfitMapFixture::TearDown();
    }
    // Sizes are compared with those of a system font of the same nominal size, so the checks hold
    // whatever pointSizeF makes of the number.
    static double fontSize(ui::Label *label) { return label->font().pointSizeF(); }

    GuessProfitView *card = nullptr;
};

} // namespace

TEST_F(GuessProfitViewTest, TheCardIsAsHighAsItsSectionsAndTheMapAtItsWidth)
{
    // The map's height is its width divided by 2.21: 351 / 2.21 is about 158.82, and with the 56
    // and 45 of the two sections above it the card comes to 259.82.
    EXPECT_NEAR(card->sizeThatFits({}).height, 56 + 45 + 351 / 2.21, 1e-9);
    EXPECT_NEAR(card->sizeThatFits({}).height, 259.8, 0.05);
    card->layoutIfNeeded();
    EXPECT_EQ(card->topView()->frame(), ui::Rect(0, 0, 351, 56));
    EXPECT_EQ(card->middleView()->frame(), ui::Rect(0, 56, 351, 45));
    // The map starts where the sections end, 56 + 45 = 101. The check on maxY below then ties the
    // card's height to the same sum, so changing one section without heightForWidth fails here.
    EXPECT_NEAR(card->mapView()->frame().y(), 101, 1e-9);
    EXPECT_NEAR(card->mapView()->frame().height(), 351 / 2.21, 1e-9);
    EXPECT_NEAR(card->mapView()->frame().maxY(), card->bounds().height(), 1e-9) << "the map ends the card";
    EXPECT_EQ(card->backgroundColor(), QColor(0x2b, 0x2f, 0x60));
    EXPECT_EQ(card->cornerRadius(), 5);
}

TEST_F(GuessProfitViewTest, PlaceholdersBeforeTheFirstRecordAndFallbacksOfANilOne)
{
    // These texts stand only until the first setBetMapModel call. Even a null record replaces
    // them, as the second half of this test shows.
    EXPECT_EQ(card->rankNumLabel()->text(), "1000");
    EXPECT_EQ(card->profitNumLabel()->text(), "1000");
    EXPECT_EQ(card->rewardNumLabel()->text(), "1000");
    EXPECT_EQ(card->centerTimeLabel()->text(), QStringLiteral("进阶之路"));
    // The title is found by its beginning, because the currency in brackets after it is what the
    // test is about. If no label matches, the pointer stays null and the ASSERT ends the test
    // before it is used.
    ui::Label *profitTitle = nullptr;
    for (ui::View *v : card->topView()->subviews())
        if (auto *l = qobject_cast<ui::Label *>(v); l && l->text().startsWith(QStringLiteral("本期盈利")))
            profitTitle = l;
    ASSERT_NE(profitTitle, nullptr);
    EXPECT_EQ(profitTitle->text(), QStringLiteral("本期盈利（星豆）")) << "the currency in use, by name";

    // Null is a valid argument: the numbers fall to 0, the reward to 暂无 in the small font, and the
    // period keeps its brackets with nothing between them.
    card->setBetMapModel(nullptr);
    EXPECT_EQ(card->rewardNumLabel()->text(), QStringLiteral("暂无"));
    EXPECT_EQ(fontSize(card->rewardNumLabel()), ui::Font::systemFont(13).pointSizeF());
    EXPECT_EQ(card->profitNumLabel()->text(), "0");
    EXPECT_EQ(card->rankNumLabel()->text(), "0");
    EXPECT_EQ(card->centerTimeLabel()->text(), QStringLiteral("本期（）"));
    EXPECT_EQ(card->mapView()->model(), nullptr) << "the map shows its empty state";
}

TEST_F(GuessProfitViewTest, ARecordsValuesWithTheRewardsSizeByItsCharacters)
{
    // Of these rewards only the one made of plain digits and letters gets size 15. A space,
    // Chinese characters or a plus sign bring it down to 13, as does the fallback text.
    struct Case {
        QVariant reward;
        QString shown;
        double size;
    } cases[] = {{"48QB", "48QB", 15}, {"48 QB", "48 QB", 13}, {QStringLiteral("京东卡"), QStringLiteral("京东卡"), 13},
                 {"+48", "+48", 13}, {QVariant(), QStringLiteral("暂无"), 13}};
    for (const Case &c : cases) {
        // An invalid reward leaves the key out of the record altogether, so the last case tests a
        // missing field and not an empty one.
        QVariantMap fields{{"profit", -120}, {"rand_read", "12"}, {"start_time", "12.01"}, {"level_total", 8}};
        if (c.reward.isValid())
            fields.insert("reward", c.reward);
        auto model = BetMapModel::modelWithDictionary(fields);
        // One card takes all the records in turn, so the second case also proves that the 15 set
        // by the first is brought back to 13.
        card->setBetMapModel(model);
        EXPECT_EQ(card->rewardNumLabel()->text(), c.shown);
        EXPECT_EQ(fontSize(card->rewardNumLabel()), ui::Font::systemFont(c.size).pointSizeF()) << c.shown.toStdString();
        EXPECT_EQ(card->profitNumLabel()->text(), "-120") << "a loss keeps its sign";
        EXPECT_EQ(card->rankNumLabel()->text(), "12");
        EXPECT_EQ(card->centerTimeLabel()->text(), QStringLiteral("本期（12.01-）")) << "a start without an end";
        EXPECT_EQ(card->mapView()->model(), model) << "the record goes on to the map";
    }
    card->setBetMapModel(BetMapModel::modelWithDictionary(QVariantMap{{"start_time", "12.01"}, {"end_time", "12.07"}}));
    EXPECT_EQ(card->centerTimeLabel()->text(), QStringLiteral("本期（12.01-12.07）"));
}

TEST_F(GuessProfitViewTest, TapsReachOnlyADelegateThatAnswersThem)
{
    // The card needs a place in a screen that has appeared before touches can be sent to it, hence
    // the push before the taps.
    auto *screen = new ui::ViewController();
    push(screen);
    screen->view()->addSubview(card);
    card->layoutIfNeeded();
    ui::Button *button = nullptr;
    ui::Label *intro = nullptr, *forth = nullptr;
    for (ui::View *v : card->topView()->subviews())
        if (auto *b = qobject_cast<ui::Button *>(v))
            button = b;
    for (ui::View *v : card->middleView()->subviews())
        if (auto *l = qobject_cast<ui::Label *>(v)) {
            if (l->text() == QStringLiteral("玩法介绍"))
                intro = l;
            if (l->text() == QStringLiteral("往期奖励"))
                forth = l;
        }
    ASSERT_TRUE(button && intro && forth);
    EXPECT_EQ(button->title(ui::ControlStateNormal), QStringLiteral("竞猜盈利榜"));
    // The label's right edge lies at 351 - 24 = 327 in the middle section.
    EXPECT_NEAR(forth->frame().maxX(), 351 - 24, 1e-9) << "24 points from the right edge";

    // Without a delegate nothing happens (and nothing breaks).
    ui::test::tap(button);
    ui::test::tap(intro);

    TwoTapOwner owner;
    card->setDelegate(&owner);
    ui::test::tap(button);
    ui::test::tap(forth);
    // This label has no handler in TwoTapOwner. It is tapped last, so the wait below also covers a
    // tap that must be dropped quietly.
    ui::test::tap(intro);
    ASSERT_TRUE(ui::test::runUntil([&] { return owner.betBang == 1 && owner.forthReward == 1; }, 10000))
        << owner.betBang << " " << owner.forthReward;
    // Both counts are already 1 here; the extra 50 ms give a doubled or late call time to show up
    // before the exact checks.
    ui::test::runFor(50);
    EXPECT_EQ(owner.betBang, 1);
    EXPECT_EQ(owner.forthReward, 1);
    // The owner lives on this function's stack while the card lives on with the screen, so the
    // link is cut before the owner goes.
    card->setDelegate(nullptr);
    card = nullptr; // the screen's view holds it now and takes it along
}
