// The guess result panels: the bet panel's presets, field and all-in alert,
// the lines of a placed bet and of each outcome with the user's option in
// red, the placed-bet layouts, sharing with its task credit, and forwards.
#include "GuessScreenFixture.h"

#include "guess/screens/KXGuessDetailResult0.h"
#include "guess/screens/KXGuessDetailResult1.h"
#include "guess/screens/KXGuessDetailResult2.h"
#include "guess/screens/KXGuessDetailResult3.h"
#include "guess/screens/KXGuessDetailResult4.h"
#include "guess/screens/KXGuessDetailResult5.h"

#include "guess/CompetitionTeam.h"
#include "guess/GuessDetail.h"

#include "account/ShareSheet.h"
#include "widgets/KXAlertView.h"

#include "core/KXAppEngine.h"

#include "../core/QStringPrinter.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Label.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using guessscreenstest::GuessScreenFixture;

// Builds the model through the same dictionary constructor that server data would use, so the
// panels read parsed fields. The sortOrder argument picks the user's side by matching an option's
// sort_order: "1" gives 晨曦, "2" gives secondName, and a value such as "9" matches neither. The
// figures inside are fixed, and the texts expected by the tests below depend on them.
std::shared_ptr<GuessDetail> resultGuess(const QVariantList &presets, const QString &sortOrder,
                                         const QString &secondName = QStringLiteral("怒潮"))
{
    // Every score and rank has its own value (300, 7, -200, 3, 1500), so a label that reads the
    // wrong field shows a wrong number instead of passing by chance.
    return GuessDetail::modelWithDictionary(QVariantMap{
        {"id", "4001"},
        {"title", QStringLiteral("春季赛决赛")},
        {"status", 1},
        {"bet_score_options", presets},
        {"options", QVariantList{QVariantMap{{"id", "40011"}, {"name", QStringLiteral("晨曦")}, {"sort_order", "1"}},
                                 QVariantMap{{"id", "40012"}, {"name", secondName}, {"sort_order", "2"}}}},
        {"bet_record", QVariantMap{{"sort_order", sortOrder},
                                   {"bet_score", 300},
                                   {"bet_score_rank", 7},
                                   {"result_score", -200},
                                   {"win_score_rank", 3},
                                   {"share_url", "http://127.0.0.1/share/guess/4001"}}},
        {"user", QVariantMap{{"usable_score", 1500}}}});
}

// An owner answering every message, counting them.
class ResultOwner : public KXGuessDetailResultDelegate,
                    public KXGuessDetailResultWatching,
                    public KXGuessDetailResultRedoing,
                    public KXGuessDetailResultAdding,
                    public KXGuessDetailResultStakeRanking,
                    public KXGuessDetailResultProfitRanking,
                    public KXGuessDetailResultGuessing,
                    public KXGuessDetailResultEarning,
                    public KXGuessDetailResultHelping,
                    public KXGuessDetailResultBetting {
public:
    // Each handler appends one word to the same list, so a single comparison checks which messages
    // came, how often and in what order. The panel argument is ignored, which lets several panels
    // share one owner.
    void guessDetailResultDidGoWatch(KXGuessDetailResult &) override { heard << "watch"; }
    void guessDetailResultDidRedo(KXGuessDetailResult &) override { heard << "redo"; }
    void guessDetailResultDidAdd(KXGuessDetailResult &) override { heard << "add"; }
    void guessDetailResultDidGoRank4Bet(KXGuessDetailResult &) override { heard << "rank4bet"; }
    void guessDetailResultDidGoRank4Profit(KXGuessDetailResult &) override { heard << "rank4profit"; }
    void guessDetailResultDidGoGuess(KXGuessDetailResult &) override { heard << "guess"; }
    void guessDetailResultDidGoEarn(KXGuessDetailResult &) override { heard << "earn"; }
    void guessDetailResultDidHelp(KXGuessDetailResult &) override { heard << "help"; }
    // The amount is joined to the word, so a test sees the exact text the panel handed over,
    // including text that is no number.
    void guessDetailResult(KXGuessDetailResult &, const QString &didBet) override { heard << "bet:" + didBet; }
    QStringList heard;
};

// Takes on only the watching interface, so a panel holding it has to find out at run time that the
// other messages have no receiver.
class WatchOnlyOwner : public KXGuessDetailResultDelegate, public KXGuessDetailResultWatching {
public:
    void guessDetailResultDidGoWatch(KXGuessDetailResult &) override { ++watched; }
    int watched = 0;
};

class KXGuessDetailResultTest : public GuessScreenFixture {
protected:
    // Puts the panel under the root view and hands it back with its concrete type, so callers can
    // use accessors that only this panel class has. The panel stays on screen until the test ends
    // or deletes it.
    template <class Panel>
    Panel *show(Panel *panel)
    {
        root->view()->addSubview(panel);
        return panel;
    }
    // Looks through the whole window and not the panel, since the alert is not expected inside the
    // panel. It gives null when no alert is up, which the tests poll to learn that one has closed.
    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    ShareSheet *shownSheet() const { return ui::test::findViewOfType<ShareSheet>(window); }
    // Finds a button by its normal title, so the tests do not depend on the order of the buttons.
    // It returns null for an unknown title, hence callers assert the result before pressing.
    static ui::Button *alertButton(KXAlertView *alert, const QString &title)
    {
        for (ui::Button *button : alert->buttons())
            if (button->title(ui::ControlStateNormal) == title)
                return button;
        return nullptr;
    }
    // Where the label is red: the positions of its characters in the chosen colour.
    static QList<int> redPlaces(const ui::Label *label)
    {
        QList<int> places;
        const ui::AttributedString &text = label->attributedText();
        for (int i = 0; i < text.length(); ++i) {
            // The colour is optional at each character; a place without one is tested for first
            // and counts as not red.
            const auto colour = text.attributesAt(i).foregroundColor;
            if (colour && *colour == KXGuessDetailResult::ChosenNameColor)
                places << i;
        }
        return places;
    }

    // The test framework builds a new fixture object for each test, so the list of heard messages
    // starts out empty every time.
    ResultOwner owner;
};

} // namespace

TEST_F(KXGuessDetailResultTest, ThePresetButtonsShowTheAmountsThenAllIn)
{
    // All-in takes the first button after the presets: with four presets it is the fifth, with
    // none the first, and six presets leave no button for it. Amounts may come as numbers or as
    // strings, which is why "1000" is quoted among plain numbers.
    const struct {
        const char *desc;
        QVariantList presets;
        QStringList titles; // "" hidden
    } cases[] = {
        {"four presets", {100, 500, "1000", 5000}, {"100", "500", "1000", "5000", "全押", ""}},
        {"none", {}, {"全押", "", "", "", "", ""}},
        {"six presets", {1, 2, 3, 4, 5, 6}, {"1", "2", "3", "4", "5", "6"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        auto *panel = show(KXGuessDetailResult0::viewWithDelegate(&owner));
        panel->setGuessDetail(resultGuess(c.presets, "1"));
        // An assertion that stops the test, because the loop below indexes six buttons.
        ASSERT_EQ(panel->coinButtons().size(), 6);
        for (int i = 0; i < 6; ++i) {
            ui::Button *coin = panel->coinButtons()[i];
            // A button must be hidden exactly where the expected title is empty. Its title is
            // compared only when it shows, so whatever text a hidden button holds is left open.
            EXPECT_EQ(coin->isHidden(), c.titles[i].isEmpty()) << i;
            if (!c.titles[i].isEmpty())
                EXPECT_EQ(coin->title(ui::ControlStateNormal), c.titles[i]) << i;
            // No amount has been chosen yet, so the border is expected on the hidden buttons as
            // well as the shown ones.
            EXPECT_EQ(coin->borderWidth(), 0.6) << i;
        }
        EXPECT_EQ(panel->inputTextField()->text(), "0");
        EXPECT_EQ(panel->beansLabel()->text(), "可用星豆：1500");
        // This label reads the bet already recorded (bet_score, 300), whereas the line above it
        // reads the balance (usable_score, 1500).
        EXPECT_EQ(panel->scoreLabel()->text(), "300");
        // Removed before the next case, so that panels do not pile up under the root view.
        delete panel;
    }
}

TEST_F(KXGuessDetailResultTest, APresetFillsTheFieldAndTypingLetsItGo)
{
    auto *panel = show(KXGuessDetailResult0::viewWithDelegate(&owner));
    panel->setGuessDetail(resultGuess({100, 500}, "1"));
    ui::Button *hundred = panel->coinButtons()[0];
    ui::Button *fiveHundred = panel->coinButtons()[1];
    hundred->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(panel->inputTextField()->text(), "100");
    // Three things change together when a preset is chosen: the remembered button, its selected
    // state and its border, which drops from 0.6 to 0. The checks after the second press show that
    // the earlier button gets its old look back.
    EXPECT_EQ(panel->selectedCoinButton(), hundred);
    EXPECT_TRUE(hundred->isSelected());
    EXPECT_EQ(hundred->borderWidth(), 0);
    fiveHundred->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(panel->inputTextField()->text(), "500");
    EXPECT_FALSE(hundred->isSelected());
    EXPECT_EQ(hundred->borderWidth(), 0.6) << "the one let go is bordered again";

    // The keys go to the line editor inside the field, so this runs the path of a user's typing;
    // setText further down is a plain assignment.
    panel->inputTextField()->becomeFirstResponder();
    QTest::keyClicks(panel->inputTextField()->editor(), "7");
    // The key lands after the preset's text, so "500" and "7" give "5007". That is no longer the
    // preset's amount, and so no button may stay selected.
    EXPECT_EQ(panel->inputTextField()->text(), "5007");
    EXPECT_EQ(panel->selectedCoinButton(), nullptr);
    EXPECT_FALSE(fiveHundred->isSelected());
    EXPECT_EQ(fiveHundred->borderWidth(), 0.6);

    // Assigned directly to get a letter into the field. The panel must pass the text on as it
    // stands, which leaves judging the amount to the delegate.
    panel->inputTextField()->setText("12a");
    panel->actionButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(owner.heard, QStringList{"bet:12a"}) << "the raw text, unchecked";
}

TEST_F(KXGuessDetailResultTest, AllInAsksFirstAndCancellingChangesNothing)
{
    auto *panel = show(KXGuessDetailResult0::viewWithDelegate(&owner));
    panel->setGuessDetail(resultGuess({100}, "1"));
    // With a single preset, index 0 is "100" and all-in follows at index 1; the title check below
    // guards this assumption.
    ui::Button *allIn = panel->coinButtons()[1];
    ASSERT_EQ(allIn->title(ui::ControlStateNormal), "全押");

    // The press may only raise the alert. The field and the selection are looked at after each
    // answer, because they must change on 确定 alone.
    allIn->sendActionsForControlEvents(ui::TouchUpInside);
    KXAlertView *alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "您确认要全押？");
    EXPECT_EQ(alert->messageLabel()->text(), "您的全部星豆为：1500");
    ASSERT_NE(alertButton(alert, "取消"), nullptr);
    alertButton(alert, "取消")->sendActionsForControlEvents(ui::TouchUpInside);
    // The alert need not vanish within the press, so the event loop runs until it can no longer be
    // found, for at most five seconds. Without this wait the next lookup could return the alert
    // that is closing.
    EXPECT_TRUE(ui::test::runUntil([this] { return shownAlert() == nullptr; }, 5000));
    EXPECT_EQ(panel->inputTextField()->text(), "0");
    EXPECT_EQ(panel->selectedCoinButton(), nullptr);

    allIn->sendActionsForControlEvents(ui::TouchUpInside);
    // Looked up afresh, since the earlier pointer belongs to an alert that has already gone.
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alertButton(alert, "确定"), nullptr);
    alertButton(alert, "确定")->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(ui::test::runUntil([this] { return shownAlert() == nullptr; }, 5000));
    // The whole balance from usable_score goes into the field, and from here the all-in button
    // behaves like a chosen preset: selected and without a border.
    EXPECT_EQ(panel->inputTextField()->text(), "1500");
    EXPECT_EQ(panel->selectedCoinButton(), allIn);
    EXPECT_EQ(allIn->borderWidth(), 0);
}

TEST_F(KXGuessDetailResultTest, EachPanelTellsItsLineWithTheOptionInRedOnce)
{
    // The option named "战队": the line holds the name twice, only the first is red.
    const auto guess = resultGuess({}, "2", QStringLiteral("战队"));
    // The sentence ends in 战队 by itself, so an option of that name puts the same two characters in
    // it twice. This tells colouring by position from colouring every match.
    auto *placed = show(KXGuessDetailResult2::viewWithDelegate(&owner));
    placed->setGuessDetail(guess);
    EXPECT_EQ(placed->infoLabel1()->text(), "你选择了  战队  战队");
    // Counting from 0, 你选择了 fills 0 to 3 and two spaces fill 4 and 5, so the name sits at 6 and 7.
    // After two more spaces the fixed word starts at 10, the place examined next.
    EXPECT_EQ(redPlaces(placed->infoLabel1()), (QList<int>{6, 7}));
    const auto plain = placed->infoLabel1()->attributedText().attributesAt(10).foregroundColor;
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, KXAppEngine::colorForColorKey("T3"));
    EXPECT_EQ(placed->infoLabel2()->text(), "投注：300星豆");
    EXPECT_EQ(placed->tipsLabel1()->text(), "您的投注金额在本场排名为：7名");

    const auto named = resultGuess({}, "1");
    auto *won = show(KXGuessDetailResult3::viewWithDelegate(&owner));
    won->setGuessDetail(named);
    EXPECT_EQ(won->infoLabel1()->text(), "你下注的  晨曦  战队胜利");
    EXPECT_EQ(redPlaces(won->infoLabel1()), (QList<int>{6, 7}));
    // The result is printed with its sign as the model gives it. The same -200 appears on the
    // losing panel below, so neither panel derives the sign from its own meaning.
    EXPECT_EQ(won->statusButton()->title(ui::ControlStateNormal), "-200");
    EXPECT_EQ(won->tipsLabel1()->text(), "您的收益在本场排名为：3名");

    auto *refunded = show(KXGuessDetailResult4::viewWithDelegate(&owner));
    refunded->setGuessDetail(named);
    EXPECT_EQ(refunded->infoLabel1()->text(), "你下注的  晨曦  战队胜利");
    EXPECT_EQ(refunded->tipsLabel1()->text(), "因赔率过低，收益低于1星豆\n无法结算，你的本金已返还");

    auto *lost = show(KXGuessDetailResult5::viewWithDelegate(&owner));
    lost->setGuessDetail(resultGuess({}, "2"));
    EXPECT_EQ(lost->infoLabel1()->text(), "你下注的  怒潮  战队失败");
    EXPECT_EQ(redPlaces(lost->infoLabel1()), (QList<int>{6, 7}));
    EXPECT_EQ(lost->statusButton()->title(ui::ControlStateNormal), "-200");

    // The order "9" belongs to no option. The sentence is still put together, with an empty name
    // between its two pairs of spaces, and nothing in it may be coloured.
    auto *unmatched = show(KXGuessDetailResult5::viewWithDelegate(&owner));
    unmatched->setGuessDetail(resultGuess({}, "9"));
    EXPECT_EQ(unmatched->infoLabel1()->text(), "你下注的    战队失败") << "no option: the name is missing";
    EXPECT_TRUE(redPlaces(unmatched->infoLabel1()).isEmpty());
}

TEST_F(KXGuessDetailResultTest, ThePlacedBetPanelCentresItsShareButtonWhileDrawing)
{
    auto *panel = show(KXGuessDetailResult2::viewWithDelegate(&owner));
    panel->setGuessDetail(resultGuess({}, "1"));
    EXPECT_EQ(panel->type(), 0);
    // A copy taken before the type changes; it is the reference both for the width while centred
    // and for the exact frame after going back.
    const ui::Rect normal = panel->actionButton2()->frame();
    EXPECT_FALSE(panel->actionButton1()->isHidden());
    panel->setType(1);
    EXPECT_TRUE(panel->actionButton1()->isHidden());
    const ui::Rect centred = panel->actionButton2()->frame();
    EXPECT_EQ(centred.width(), normal.width()) << "at its own width";
    // The middle of the button must fall on half the panel's width. The comparison allows for
    // rounding, as both sides are computed.
    EXPECT_DOUBLE_EQ(centred.x() + centred.width() / 2, panel->bounds().width() / 2);
    // Going back has to restore the original frame and show the first button again, so the centred
    // layout may not overwrite what the normal one needs.
    panel->setType(0);
    EXPECT_FALSE(panel->actionButton1()->isHidden());
    EXPECT_EQ(panel->actionButton2()->frame(), normal);
}

TEST_F(KXGuessDetailResultTest, SharingCreditsTheGuessOnlyOnceAChannelIsPicked)
{
    // The share action is called on the concrete panel classes, so each case carries its own call.
    // The static casts hold because make and share within one case name the same class. The sheet
    // type and wording differ by case: 5 for a placed bet, 1 for a won one.
    const struct {
        const char *desc;
        std::function<KXGuessDetailResult *(ResultOwner *)> make;
        std::function<void(KXGuessDetailResult *)> share;
        int type;
        QString title, content;
    } cases[] = {
        {"a placed bet", [](ResultOwner *o) { return KXGuessDetailResult2::viewWithDelegate(o); },
         [](KXGuessDetailResult *p) { static_cast<KXGuessDetailResult2 *>(p)->shareAction(nullptr); }, 5,
         "春季赛决赛当晨曦遇见怒潮猜猜看谁会获胜？", "快来跟预言帝们一起竞猜嗨翻天！"},
        {"a won bet", [](ResultOwner *o) { return KXGuessDetailResult3::viewWithDelegate(o); },
         [](KXGuessDetailResult *p) { static_cast<KXGuessDetailResult3 *>(p)->shareAction(nullptr); }, 1,
         "这场比赛我看过！最后晨曦赢了！", "我又猜中了！快来跟预言帝们一起竞猜嗨翻天！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Starts the request log anew. The second case expects no credit request at first, which
        // would fail if the request from the first case were still listed.
        server().reset();
        KXGuessDetailResult *panel = show(c.make(&owner));
        panel->setGuessDetail(resultGuess({}, "1"));

        c.share(panel);
        // A guarded pointer, because the sheet may be deleted while it closes. It then turns null
        // by itself, and the waits below can test it without touching a dead object.
        QPointer<ShareSheet> sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->type(), c.type);
        EXPECT_EQ(sheet->shareTitle(), c.title);
        EXPECT_EQ(sheet->shareContent(), c.content);
        EXPECT_EQ(sheet->shareURL(), "http://127.0.0.1/share/guess/4001");
        EXPECT_EQ(sheet->shareImg().value<ui::Image>().qimage(), ui::imageNamed("logo512").qimage());
        sheet->onTapBackground();
        // Both outcomes count as closed: the sheet object is gone, or it is still there but
        // hidden.
        EXPECT_TRUE(ui::test::runUntil([&] { return sheet.isNull() || sheet->isHidden(); }, 5000));
        // Leaves time for a stray request to reach the server; checking at once could miss one
        // that was still on its way.
        ui::test::runFor(50);
        EXPECT_TRUE(server().requestsFor("taskcenter.quizzesshare").isEmpty()) << "closed without a pick";

        c.share(panel);
        sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->channelButtons().isEmpty());
        // Calls the handler for the first channel directly, whichever channel that is. The credit
        // request must follow, carrying the guess's own id "4001" as quizid.
        sheet->onShare(sheet->channelButtons().first());
        ASSERT_TRUE(waitRequests("taskcenter.quizzesshare", 1));
        EXPECT_EQ(server().requestsFor("taskcenter.quizzesshare").first().value("params").toObject(),
                  (QJsonObject{{"quizid", "4001"}}));
        // Only cleans up, so the result is not checked. If the sheet were still in the window, the
        // next case could find it in place of its own.
        ui::test::runUntil([&] { return sheet.isNull(); }, 5000);
        ui::Toast::dismiss();
    }
}

TEST_F(KXGuessDetailResultTest, ButtonsReachOnlyADelegateThatAnswers)
{
    // The panels share one owner and are pressed in a fixed order, so the list compared at the end
    // pairs each word with one press: the first three come from this panel, "redo" from the next,
    // then one, two and one from the others.
    auto *placed = show(KXGuessDetailResult2::viewWithDelegate(&owner));
    placed->setGuessDetail(resultGuess({}, "1"));
    placed->topButton()->sendActionsForControlEvents(ui::TouchUpInside);
    placed->actionButton1()->sendActionsForControlEvents(ui::TouchUpInside);
    placed->rankingButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // This panel and the ones after it get no guess before their buttons are pressed, so passing a
    // message on must not depend on a model being set.
    auto *retry = show(KXGuessDetailResult1::viewWithDelegate(&owner));
    retry->actionButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    auto *won = show(KXGuessDetailResult3::viewWithDelegate(&owner));
    won->rankingButton()->sendActionsForControlEvents(ui::TouchUpInside);
    auto *refunded = show(KXGuessDetailResult4::viewWithDelegate(&owner));
    refunded->actionButton1()->sendActionsForControlEvents(ui::TouchUpInside);
    refunded->actionButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    auto *bet = show(KXGuessDetailResult0::viewWithDelegate(&owner));
    bet->helpButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(owner.heard, (QStringList{"watch", "add", "rank4bet", "redo", "rank4profit", "guess", "earn", "help"}));

    WatchOnlyOwner watcher;
    // Three buttons are pressed but one message is counted. The other two presses have no receiver
    // and must neither crash nor be taken for watching.
    auto *lost = show(KXGuessDetailResult5::viewWithDelegate(&watcher));
    lost->actionButton1()->sendActionsForControlEvents(ui::TouchUpInside);
    lost->actionButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    lost->topButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(watcher.watched, 1) << "the messages it does not answer are dropped";
    // A panel may be built with no delegate at all. The count of eight heard earlier must stay as
    // it was after its bet button is pressed.
    auto *orphan = show(KXGuessDetailResult0::viewWithDelegate(nullptr));
    orphan->actionButton2()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(owner.heard.size(), 8) << "no delegate: nothing";
}

TEST_F(KXGuessDetailResultTest, TheBetPanelNamesTheChosenSide)
{
    auto *panel = show(KXGuessDetailResult0::viewWithDelegate(&owner));
    panel->setGuessDetail(resultGuess({100}, "1"));
    EXPECT_EQ(panel->teamNameLabel()->text(), "");
    auto side = CompetitionTeam::modelWithDictionary(QVariantMap{{"id", "2"}, {"name", QStringLiteral("怒潮战队")},
                                                                 {"logo", ""}});
    ASSERT_TRUE(side);
    panel->configWithCompetitionTeam(side);
    // Compares the shared pointers, so the panel has to hold the very side it was given and not an
    // equal one.
    EXPECT_EQ(panel->competitionTeam(), side);
    EXPECT_EQ(panel->teamNameLabel()->text(), "怒潮战队");
    // Makes sure the placeholder picture exists; otherwise two null images would compare equal and
    // the check below would prove nothing.
    ASSERT_FALSE(ui::imageNamed("albums_default").isNull());
    EXPECT_EQ(panel->teamIconImageView()->image().qimage(), ui::imageNamed("albums_default").qimage())
        << "the placeholder until a logo comes";
    // A null side is accepted and changes nothing, so the name set earlier has to remain.
    panel->configWithCompetitionTeam(nullptr);
    EXPECT_EQ(panel->teamNameLabel()->text(), "怒潮战队") << "no side: the row stays as it was";
}
