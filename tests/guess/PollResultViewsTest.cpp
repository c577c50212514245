// The four result views of the older betting screen: which view a type
// makes, what each shows for the bet record it is given (either kind of
// guess record), and the codes and analytics events of their taps.
#include "../guessscreens/GuessScreenFixture.h"

#include "guess/screens/KXPollDetailResultFaildView.h"
#include "guess/screens/KXPollDetailResultFinishView.h"
#include "guess/screens/KXPollDetailResultLoseView.h"
#include "guess/screens/KXPollDetailResultWinView.h"

#include "guess/BetRecordNewData.h"
#include "guess/KXPollData.h"

#include "match/model/CompetitionsMatchDetail.h"
#include "match/model/CompetitionsMatchDetailDataTeams.h"

#include "foundation/UserDefaults.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <memory>

namespace {

// Records the codes a view reports.
class TouchRecorder : public KXPollDetailResultViewDelegate, public KXPollDetailResultViewTouching {
public:
    // Keeps every code in order instead of just the last one, so a tap that reported twice would
    // show up as two entries.
    void onPollDetailViewTouchAction(unsigned action) override { codes.push_back(action); }
    std::vector<unsigned> codes;
};

// A delegate that does not answer the optional message.
class SilentDelegate : public KXPollDetailResultViewDelegate {};

// The field names are those shared by the poll and the bet record data, so one map can build
// either record. By default it has two options whose sort orders are "0" and "1"; a bet with
// sort_order "1" therefore means 怒潮. Callers pass their own list to test another order or no
// options at all.
QVariantMap guessFields(const QVariantMap &bet, const QVariantList &options = {
                            QVariantMap{{"id", "11"}, {"name", "晨曦"}, {"sort_order", "0"}},
                            QVariantMap{{"id", "12"}, {"name", "怒潮"}, {"sort_order", "1"}}})
{
    return {{"id", "4001"}, {"title", "晨曦 vs 怒潮"}, {"currency_type", "a"}, {"options", options},
            {"bet_record", bet}};
}

std::shared_ptr<KXPollData> poll(const QVariantMap &bet, const QVariantList &options)
{
    return KXPollData::createWithDictionary(guessFields(bet, options));
}

// A separate overload, so that the default options stay written in one place, in guessFields.
std::shared_ptr<KXPollData> poll(const QVariantMap &bet)
{
    return KXPollData::createWithDictionary(guessFields(bet));
}

template <class View>
std::unique_ptr<View> make()
{
    // The factory returns a bare pointer that the caller has to delete; wrapping it at once keeps
    // the view from leaking when an assertion ends the test early.
    return std::unique_ptr<View>(KXPollDetailResultView::viewFromNib<View>());
}

// The characters of the label's text drawn in the colour.
QString inColor(const ui::Label *label, const QColor &color)
{
    // Walks the text one character at a time and joins the matches, so separate coloured runs come
    // back as one string. Comparing the result with the team name proves both that the whole name
    // is coloured and that nothing around it is.
    const ui::AttributedString &text = label->attributedText();
    QString found;
    for (int i = 0; i < text.length(); ++i) {
        const auto c = text.attributesAt(i).foregroundColor;
        if (c && *c == color)
            found += text.string().at(i);
    }
    return found;
}

class PollResultViewsTest : public guessscreenstest::GuessScreenFixture {};

} // namespace

TEST_F(PollResultViewsTest, EachTypeMakesItsViewAndOtherTypesNone)
{
    // Two views serve two types each: 1 and 4 make the placed view, 3 and 5 the lost view. Types
    // from 6 on have no view, which an empty kind stands for.
    const struct {
        unsigned type;
        const char *kind;
    } cases[] = {{0, "failed"}, {1, "placed"}, {2, "won"}, {3, "lost"}, {4, "placed"}, {5, "lost"}, {6, ""}, {99, ""}};
    for (const auto &c : cases) {
        std::unique_ptr<KXPollDetailResultView> view(KXPollDetailResultView::viewWithType(c.type));
        // A dynamic_cast of a null pointer gives null, so a type without a view falls through the
        // whole chain to the empty kind and needs no branch of its own.
        const QString kind = dynamic_cast<KXPollDetailResultFaildView *>(view.get())    ? "failed"
                             : dynamic_cast<KXPollDetailResultFinishView *>(view.get()) ? "placed"
                             : dynamic_cast<KXPollDetailResultWinView *>(view.get())    ? "won"
                             : dynamic_cast<KXPollDetailResultLoseView *>(view.get())   ? "lost"
                                                                                         : "";
        EXPECT_EQ(kind, c.kind) << "type " << c.type;
        // Checked apart from the kind, because an unexpected view class would also end in the
        // empty kind. Only this line tells that from no view at all.
        EXPECT_EQ(view == nullptr, QString(c.kind).isEmpty()) << "type " << c.type;
    }
}

TEST_F(PollResultViewsTest, TheChosenOptionIsTheBetsSortOrderElseTheFirstAndItsNameIsRed)
{
    // The list position and the sort order disagree here on purpose. Sort order "0" must find 晨曦
    // in second place; picking by index would give 怒潮.
    const QVariantList reversed{QVariantMap{{"id", "12"}, {"name", "怒潮"}, {"sort_order", "1"}},
                                QVariantMap{{"id", "11"}, {"name", "晨曦"}, {"sort_order", "0"}}};
    // With "7" no option matches and the first in the list is taken, which is 怒潮 although its sort
    // order is "1". With no options the name is empty, but the sentence around it is still shown.
    const struct {
        const char *desc;
        QString sortOrder;
        QVariantList options;
        QString name;
    } cases[] = {
        {"matched wherever it stands", "0", reversed, "晨曦"},
        {"no match: the first", "7", reversed, "怒潮"},
        {"no options: empty", "1", {}, ""},
    };
    for (const auto &c : cases) {
        auto won = make<KXPollDetailResultWinView>();
        won->setData(poll({{"sort_order", c.sortOrder}, {"win_count", "0"}}, c.options));
        EXPECT_EQ(won->youChoiceLabel()->text(), QString("你选择的 %1战队胜利").arg(c.name)) << c.desc;
        // For the case without options both sides are empty, so this also proves that no other
        // character turned red.
        EXPECT_EQ(inColor(won->youChoiceLabel(), KXPollDetailResultView::SystemRed), c.name) << c.desc;
        auto lost = make<KXPollDetailResultLoseView>();
        lost->setData(poll({{"sort_order", c.sortOrder}, {"result_status", "1"}}, c.options));
        // The lost view's sentence has a space after the name and the won view's has none, so the
        // two formats cannot share one expected text.
        EXPECT_EQ(lost->yourChoiceLabel()->text(), QString("你选择的 %1 战队失败").arg(c.name)) << c.desc;
        EXPECT_EQ(inColor(lost->yourChoiceLabel(), KXPollDetailResultView::SystemRed), c.name) << c.desc;
    }
}

TEST_F(PollResultViewsTest, WinsLinesOfThePlacedAndTheWonView)
{
    // With no wins the percentage is ignored, even at 80. With 3 wins and a percentage of 0 the
    // views part ways: the placed view drops its second line, while the won view still writes 0%.
    // A fraction such as 12.5 is shown as it came, without rounding.
    const struct {
        const char *winCount;
        const char *percent;
        QString placed;
        QString first;
        QString second;
    } cases[] = {
        {"0", "80", "你还未取得竞猜胜场噢~\n预祝你早日拿到首胜！", "您还未取得胜场", "预祝您早日拿到首胜"},
        {"3", "0", "你累计胜场数为3场", "你累计胜场数为3场", "你是超越了0%的玩家的预言帝"},
        {"3", "12.5", "你累计胜场数为3场\n你是超越了12.5%玩家的预言帝", "你累计胜场数为3场",
         "你是超越了12.5%的玩家的预言帝"},
    };
    for (const auto &c : cases) {
        // One bet feeds both views. Its result score (705) and its stake (300) differ, so the
        // points check below would notice if the won view showed the stake.
        const QVariantMap bet{{"win_count", c.winCount}, {"percent_rank", c.percent}, {"result_score", "705"},
                              {"bet_score", "300"}, {"sort_order", "1"}, {"result_status", "2"}};
        auto placed = make<KXPollDetailResultFinishView>();
        placed->setData(poll(bet));
        EXPECT_EQ(placed->countLbl()->text(), c.placed) << c.winCount << "/" << c.percent;
        auto won = make<KXPollDetailResultWinView>();
        won->setData(poll(bet));
        EXPECT_EQ(won->firstLabel()->text(), c.first) << c.winCount << "/" << c.percent;
        EXPECT_EQ(won->secondLabel()->text(), c.second) << c.winCount << "/" << c.percent;
        EXPECT_EQ(won->winPointLabel()->text(), "705");
    }
}

TEST_F(PollResultViewsTest, ThePlacedViewShowsStakeAndTeamAndNarrowsItsBarWhileDrawing)
{
    // The currency's display name is read from the user defaults under this key, so it must be
    // stored before setData builds the stake line.
    fnd::UserDefaults::standard().setObject(QStringLiteral("星豆"), QStringLiteral("moxmoneya"));
    // Status "2" shows the continue button beside a bar 310 wide; status "3" hides the button,
    // narrows the bar to 250 and gives the button that same width. Frames are compared as well as
    // visibility, because hiding the button alone would leave the bar too wide.
    const struct {
        const char *status;
        bool continueShown;
        double bar;
        double continueWidth;
    } cases[] = {{"3", false, 250, 250}, {"2", true, 310, 148}};
    for (const auto &c : cases) {
        auto placed = make<KXPollDetailResultFinishView>();
        placed->setData(poll({{"result_status", c.status}, {"bet_score", "300"}, {"win_count", "0"}}));
        EXPECT_EQ(placed->continueBTN()->isHidden(), !c.continueShown) << c.status;
        EXPECT_EQ(placed->btnBGView()->frame().width(), c.bar) << c.status;
        EXPECT_EQ(placed->continueBTN()->frame().width(), c.continueWidth) << c.status;
        EXPECT_EQ(placed->coinLbl()->text(), "累计下注: 300星豆");
    }
    // A fresh view, so that the title starts out empty and the null team can be seen to leave it
    // so.
    auto placed = make<KXPollDetailResultFinishView>();
    placed->setGameData(nullptr);
    EXPECT_TRUE(placed->titleLbl()->text().isEmpty()) << "no team changes nothing";
    auto team = CompetitionsMatchDetailDataTeams::createWithDictionary(QVariantMap{{"name", "怒潮"}});
    placed->setGameData(team);
    EXPECT_EQ(placed->titleLbl()->text(), "你选择了 怒潮 战队");
    EXPECT_EQ(inColor(placed->titleLbl(), KXPollDetailResultView::SystemRed), "怒潮");
    // Without a stored name the stake line ends after the amount, with no placeholder. Removing
    // the key also keeps the name from reaching tests that run later in the same process.
    fnd::UserDefaults::standard().removeObjectForKey(QStringLiteral("moxmoneya"));
    placed->setData(poll({{"bet_score", "50"}}));
    EXPECT_EQ(placed->coinLbl()->text(), "累计下注: 50") << "no display name stored";
}

TEST_F(PollResultViewsTest, TheLostViewTellsALossFromABetSettledWithoutProfit)
{
    // Only status "4" gets the wording for a win without profit: its points label holds a text
    // instead of the stake, and the ranking button appears. An empty status is shown just like the
    // plain loss "1", so a record without a result falls back to the loss wording.
    const struct {
        const char *status;
        QString failed;
        QString type;
        QString points;
        bool ranking;
    } cases[] = {
        {"4", "因赔率或投注过低，收益低于1", "赢", "无收益", true},
        {"1", "亲~别灰心，就当是人品积攒", "输", "300", false},
        {"", "亲~别灰心，就当是人品积攒", "输", "300", false},
    };
    for (const auto &c : cases) {
        auto lost = make<KXPollDetailResultLoseView>();
        // Checked before setData, since otherwise a button that was merely never shown could not
        // be told from one that the loss cases hide.
        EXPECT_TRUE(lost->rankingButton()->isHidden()) << "hidden from the start";
        lost->setData(poll({{"result_status", c.status}, {"bet_score", "300"}, {"sort_order", "0"}}));
        EXPECT_EQ(lost->pollFailedLabel()->text(), c.failed) << c.status;
        EXPECT_EQ(lost->typeLbl()->text(), c.type) << c.status;
        EXPECT_EQ(lost->losePointLabel()->text(), c.points) << c.status;
        EXPECT_EQ(lost->rankingButton()->isHidden(), !c.ranking) << c.status;
        // The tip is the guess's title, which guessFields sets, and does not depend on the status.
        EXPECT_EQ(lost->tipLabel()->text(), "晨曦 vs 怒潮") << c.status;
        EXPECT_FALSE(lost->pollLosedImageView()->image().isNull()) << c.status;
    }
}

TEST_F(PollResultViewsTest, ABetRecordOfTheRecordEntryFillsTheViewsAsAPollDoes)
{
    // Built from the same field map as the polls but as the other record class. The expected texts
    // follow the same rules: sort order "1" picks 怒潮, and 2 wins with 40 percent give the
    // percentage line.
    auto record = BetRecordNewData::createWithDictionary(
        guessFields({{"sort_order", "1"}, {"result_status", "0"}, {"result_score", "88"}, {"win_count", "2"},
                     {"percent_rank", "40"}}));
    auto won = make<KXPollDetailResultWinView>();
    won->setData(record);
    EXPECT_EQ(won->youChoiceLabel()->text(), "你选择的 怒潮战队胜利");
    EXPECT_EQ(won->winPointLabel()->text(), "88");
    EXPECT_EQ(won->secondLabel()->text(), "你是超越了40%的玩家的预言帝");
}

TEST_F(PollResultViewsTest, AnotherKindOfRecordLeavesEveryText)
{
    // A match record is a valid model object but neither kind of guess record. The views must keep
    // it as their data without reading any bet fields from it.
    auto other = CompetitionsMatchDetail::createWithDictionary(QVariantMap{{"code", "200"}});
    auto placed = make<KXPollDetailResultFinishView>();
    // The label already has a text from the nib, so it is saved first and compared later instead
    // of being assumed empty.
    const QString coins = placed->coinLbl()->text();
    placed->setData(other);
    EXPECT_EQ(placed->data(), other) << "stored";
    EXPECT_EQ(placed->coinLbl()->text(), coins);
    // The bar is narrowed only by a guess record's status. A record of another kind must leave it
    // at its full width.
    EXPECT_EQ(placed->btnBGView()->frame().width(), KXPollDetailResultFinishView::WideBarWidth);
    auto won = make<KXPollDetailResultWinView>();
    won->setData(other);
    EXPECT_TRUE(won->youChoiceLabel()->text().isEmpty());
    EXPECT_TRUE(won->winPointLabel()->text().isEmpty());
    auto lost = make<KXPollDetailResultLoseView>();
    lost->setData(other);
    EXPECT_TRUE(lost->typeLbl()->text().isEmpty());
    EXPECT_TRUE(lost->rankingButton()->isHidden());
}

TEST_F(PollResultViewsTest, TapsReportTheirCodesAfterTheirEventsAlsoWithoutAnAnsweringDelegate)
{
    // The lost view picks its analytics event from the bet's status, so the go-guessing tap is
    // tested with one record of each status.
    const auto tie = poll({{"result_status", "4"}});
    const auto loss = poll({{"result_status", "1"}});
    struct Case {
        const char *desc;
        // Makes a new view for each case and returns it as a bare pointer; the loop below takes
        // ownership.
        std::function<KXPollDetailResultView *()> make;
        std::function<void(KXPollDetailResultView &)> tap;
        unsigned code;
        QString event;
    };
    // Each case names a view by its type and calls the tap's handler directly, without a touch.
    // The boards differ by view: the placed view reports 0, while the won and the lost view both
    // report 1. An empty event means that no analytics event is checked for that tap.
    const Case cases[] = {
        {"retry", [] { return KXPollDetailResultView::viewWithType(0); },
         [](auto &v) { static_cast<KXPollDetailResultFaildView &>(v).onRetry(); }, 3, ""},
        {"continue", [] { return KXPollDetailResultView::viewWithType(1); },
         [](auto &v) { static_cast<KXPollDetailResultFinishView &>(v).onContinue(); }, 2, "addBet"},
        {"invite", [] { return KXPollDetailResultView::viewWithType(1); },
         [](auto &v) { static_cast<KXPollDetailResultFinishView &>(v).onInvite(); }, 5, "Share"},
        {"stake board", [] { return KXPollDetailResultView::viewWithType(4); },
         [](auto &v) { static_cast<KXPollDetailResultFinishView &>(v).goRank4BetAction(); }, 0, ""},
        {"share", [] { return KXPollDetailResultView::viewWithType(2); },
         [](auto &v) { static_cast<KXPollDetailResultWinView &>(v).share(); }, 4, "profitShare"},
        {"won board", [] { return KXPollDetailResultView::viewWithType(2); },
         [](auto &v) { static_cast<KXPollDetailResultWinView &>(v).goRank4ProfitAction(); }, 1, ""},
        {"go guessing after a tie", [tie] { auto *v = KXPollDetailResultView::viewWithType(5); v->setData(tie); return v; },
         [](auto &v) { static_cast<KXPollDetailResultLoseView &>(v).gotoCompete(); }, 7, "tie_quizButton"},
        {"go guessing after a loss", [loss] { auto *v = KXPollDetailResultView::viewWithType(3); v->setData(loss); return v; },
         [](auto &v) { static_cast<KXPollDetailResultLoseView &>(v).gotoCompete(); }, 7, "lose_quizButton"},
        {"more currency", [] { return KXPollDetailResultView::viewWithType(3); },
         [](auto &v) { static_cast<KXPollDetailResultLoseView &>(v).makePoint(); }, 6, ""},
        {"lost board", [] { return KXPollDetailResultView::viewWithType(5); },
         [](auto &v) { static_cast<KXPollDetailResultLoseView &>(v).goRank4ProfitAction(); }, 1, ""},
    };
    for (const Case &c : cases) {
        // Events pile up across the cases, so the count is taken beforehand and only the increase
        // is compared.
        const int before = c.event.isEmpty() ? 0 : eventCount(c.event, QString());
        // Declared before the view and so destroyed after it, which keeps the view's delegate
        // pointer valid for as long as the view lives.
        TouchRecorder recorder;
        std::unique_ptr<KXPollDetailResultView> view(c.make());
        view->setDelegate(&recorder);
        c.tap(*view);
        EXPECT_EQ(recorder.codes, std::vector<unsigned>{c.code}) << c.desc;
        // Destroyed before the view, since it is declared later. By then the delegate has been set
        // to null, so the view is not left pointing at it.
        SilentDelegate silent;
        view->setDelegate(&silent);
        c.tap(*view);
        view->setDelegate(nullptr);
        c.tap(*view);
        EXPECT_EQ(recorder.codes.size(), 1u) << c.desc << ": only an answering delegate hears it";
        // Three taps are made: with the recorder, with the silent delegate and with none. The
        // count therefore rises by 3 while the recorder holds a single code, which shows that the
        // event does not depend on the delegate.
        if (!c.event.isEmpty())
            EXPECT_EQ(eventCount(c.event, QString()), before + 3) << c.desc << ": recorded at every tap";
    }
}
