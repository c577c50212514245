// The task screen against the development server: loading at every
// appearance, the order, the rows, the detail button's analytics and alert,
// every jump rule, the empty list and a failed load with its retry.
#include "WalletScreenFixture.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/KXMyTaskListCell.h"

#include "wallet/KXTaskCenterListData.h"

#include "account/KXForgetPassPhone.h"
#include "account/KXInviteFriendVC.h"

#include "widgets/KXAlertView.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/kxl3.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

using wallettest::WalletScreenFixture;

// Builds a complete task in the server's form, with numbers as text. Entries in more replace the
// defaults, because insert overwrites a key that is already there.
QJsonObject taskJson(const QString &id, const QString &weight, const QString &created, const QVariantMap &more = {})
{
    QJsonObject task{{"id", id},           {"name", "task " + id}, {"weight", weight},     {"create_time", created},
                     {"score_a", "0"},     {"score_b", "10"},      {"btn_display", "1"},   {"btn_text", "去完成"},
                     {"btn_jump_text", ""}, {"alias", "a" + id},   {"content", "how " + id}};
    for (auto it = more.begin(); it != more.end(); ++it)
        task.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return task;
}

// For tasks handed straight to jump or showDetail: they pass through neither the server nor the
// list, so only the fields set here are filled.
std::shared_ptr<KXTaskCenterListData> taskWith(const QString &jump, const QString &alias = {})
{
    auto task = std::make_shared<KXTaskCenterListData>();
    task->btn_jump_text = jump;
    task->alias = alias;
    task->content = QStringLiteral("说明文字");
    return task;
}

// A screen that answers both of the jump messages itself.
class AnsweringTaskList : public KXMyTaskList, public KXMyTaskJumping, public KXMyTaskIllustrating {
public:
    // Both overrides only note the identifier, so a test can see what reached the screen and in
    // which order.
    void jumpToCorrespondingViewControllerWithIdentifier(const QString &identifier) override { jumps << identifier; }
    void showTaskIllustrateWithIdentifier(const QString &identifier) override { illustrations << identifier; }
    QStringList jumps;
    QStringList illustrations;
};

class KXMyTaskListTest : public WalletScreenFixture {
protected:
    // Expects the first load to be over on return. Tests that look at the loading state or at a
    // failure push the screen themselves. The template parameter lets a test open a subclass.
    template <class Screen = KXMyTaskList>
    Screen *open()
    {
        auto *screen = push(new Screen());
        EXPECT_TRUE(waitLoaded(screen, 1));
        return screen;
    }
    // The logged request only proves that the server was asked, so the screen is watched too:
    // firstEnter turns false after a success, and the retry button appears after a failure. Once a
    // load has succeeded the second condition holds at once, so for later loads this waits for the
    // request alone.
    static bool waitLoaded(KXMyTaskList *screen, int loads)
    {
        return waitRequests("taskcenter.list", loads)
            && ui::test::runUntil([screen] { return !screen->firstEnter() || kxl3::NoDataButton(screen); }, 10000);
    }
    static KXMyTaskListCell *row(KXMyTaskList *screen, int index)
    {
        // Laid out first so that the cells match the current data. The result is null when the row
        // has no cell or one of another type.
        screen->tableView()->layoutIfNeeded();
        return dynamic_cast<KXMyTaskListCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
    static QStringList ids(const KXMyTaskList::Tasks &tasks)
    {
        QStringList out;
        for (const auto &task : tasks)
            out << task->id;
        return out;
    }
    // The alert on screen, once it shows (null when none comes).
    KXAlertView *shownAlert(bool wait = true)
    {
        // Searches from the host and not from the screen's own view, so the alert is found
        // wherever in the host it hangs.
        const auto find = [this] {
            return dynamic_cast<KXAlertView *>(ui::test::findViewInHost(
                host.get(), [](ui::View *v) { return dynamic_cast<KXAlertView *>(v) != nullptr; }));
        };
        // Without wait it looks just once. alertGone needs that: it polls by itself, and a wait
        // inside would hold each round for up to five seconds.
        if (wait)
            ui::test::runUntil([&] { return find() != nullptr; }, 5000);
        return find();
    }
    bool alertGone()
    {
        return ui::test::runUntil([this] { return shownAlert(false) == nullptr; }, 5000);
    }
};

} // namespace

TEST_F(KXMyTaskListTest, TheListLoadsAtEveryAppearanceWithTheOverlayOnlyFirst)
{
    // The delay of 1.5 seconds keeps the first load pending while the overlay is checked.
    server().setDelay("taskcenter.list", 1500);
    auto *screen = push(new KXMyTaskList());
    EXPECT_EQ(screen->title(), KXMyTaskList::Title);
    EXPECT_TRUE(screen->firstEnter());
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress);
    ASSERT_TRUE(waitLoaded(screen, 1));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_TRUE(screen->placeView()->isHidden());
    EXPECT_EQ(screen->dataArray().size(), 6u);

    // Popping back to the screen is a new appearance and starts the second load.
    server().setDelay("taskcenter.list", 0);
    push(new BaseViewController());
    popTo(screen);
    // Read before waiting for the request, while an overlay of this load would still be up.
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Progress) << "only the first load shows the overlay";
    EXPECT_TRUE(waitRequests("taskcenter.list", 2));
}

TEST_F(KXMyTaskListTest, LargerWeightsComeFirstThenLaterTasksAndTiesKeepTheServersOrder)
{
    // Weights are texts but sort as numbers: by text "3" would come before "10". " +5" counts as
    // 5, "many" lands where 0 belongs, between 1 and -2, and 99999999999 stays the largest
    // although it exceeds 32 bits. The two fives are decided by create_time, 200 before 100. The
    // three ties agree in both, so they keep the reply's order, which takes a stable sort.
    server().setReply("taskcenter.list", 200,
                      listReply({taskJson("w3", "3", "1"), taskJson("word", "many", "1"), taskJson("w10", "10", "1"),
                                 taskJson("old5", "5", "100"), taskJson("new5", " +5", "200"),
                                 taskJson("tieA", "1", "7"), taskJson("tieB", "1", "7"), taskJson("tieC", "1", "7"),
                                 taskJson("neg", "-2", "1"), taskJson("huge", "99999999999", "1")}));
    KXMyTaskList *screen = open();
    EXPECT_EQ(ids(screen->dataArray()),
              QStringList({"huge", "w10", "new5", "old5", "w3", "tieA", "tieB", "tieC", "word", "neg"}));
}

TEST_F(KXMyTaskListTest, TheRewardLineAndTheButtonsFollowTheTask)
{
    // The weights fall from 9 to 5, so rows 0 to 4 follow the order written here.
    server().setReply("taskcenter.list", 200,
                      listReply({taskJson("1", "9", "1", {{"score_b", "0"}, {"score_a", "5"}}),
                                 taskJson("2", "8", "1", {{"score_b", "20"}, {"score_a", "0"}}),
                                 taskJson("3", "7", "1", {{"score_b", "20"}, {"score_a", ""}}),
                                 taskJson("4", "6", "1", {{"btn_display", "0"}}),
                                 taskJson("5", "5", "1", {{"btn_display", ""}, {"btn_text", "去看看"}})}));
    KXMyTaskList *screen = open();
    ASSERT_EQ(screen->dataArray().size(), 5u);
    // Row 0 has 5 in score_a, but only score_b feeds the line, and that is 0.
    EXPECT_TRUE(row(screen, 0)->markLabel()->isHidden()) << "no reward in b";
    KXMyTaskListCell *shown = row(screen, 1);
    EXPECT_FALSE(shown->markLabel()->isHidden());
    const ui::AttributedString reward = shown->markLabel()->attributedText();
    EXPECT_EQ(reward.string(), QStringLiteral("+20 星豆"));
    // In "+20 星豆" index 0 is the plus sign and index 4 the first character after the blank, so the
    // two checks fall in differently coloured parts.
    EXPECT_EQ(*reward.attributesAt(0).foregroundColor, KXAppEngine::colorForColorKey("T18"));
    EXPECT_EQ(*reward.attributesAt(4).foregroundColor, KXAppEngine::colorForColorKey("T1"));
    // Row 2 has the same score_b as row 1. The only difference in the scores is the empty score_a
    // in place of "0", and that is enough to hide the line.
    EXPECT_TRUE(row(screen, 2)->markLabel()->isHidden()) << "hidden by an empty score_a";

    KXMyTaskListCell *noGo = row(screen, 3);
    // The button frames are set by layout, so it has to run before they are read.
    noGo->layoutIfNeeded();
    EXPECT_TRUE(noGo->goButton()->isHidden());
    // With the go button hidden, the detail button takes its place and ends 12 from the right
    // edge. In the next row it ends 10 to the left of the go button.
    EXPECT_EQ(noGo->detailButton()->frame().maxX(), noGo->contentView()->bounds().width() - 12);
    KXMyTaskListCell *withGo = row(screen, 4);
    withGo->layoutIfNeeded();
    // An empty btn_display shows the button just as "1" does; of the values used here only "0"
    // hides it.
    EXPECT_FALSE(withGo->goButton()->isHidden());
    EXPECT_EQ(withGo->goButton()->title(ui::ControlStateNormal), QStringLiteral("去看看"));
    EXPECT_EQ(withGo->detailButton()->frame().maxX(), withGo->goButton()->frame().x() - 10);
    EXPECT_EQ(withGo->detailButton()->frame().size, ui::Size(74, 23));
    EXPECT_GT(screen->tableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 23 + 21);
}

TEST_F(KXMyTaskListTest, TheDetailButtonRecordsByAliasThenExplainsTheTask)
{
    KXMyTaskList *screen = open();
    // The alias decides the event's name and also which record it goes to, event or eventEnd. Keep
    // each alias as spelled, fogame_ as well as forgame_, since it is passed to showDetail exactly
    // like this.
    const struct {
        QString alias;
        QString event;
        QString type;
    } cases[] = {
        {"infinite_invitepeople", "missionDetail_invite", "event"},
        {"once_bindphone", "missionDetail_binding", "event"},
        {"once_completepersoninfo", "missionDetail_complete", "event"},
        {"fogame_once_favsomething", "missionDetail_collection", "event"},
        {"fogame_daily_quizzes_share", "missionShare_guessing", "event"},
        {"once_addwechat", "missionDetail_addwechat", "eventEnd"},
        {"once_get_friends", "missionDetail_get_friends", "eventEnd"},
        {"forgame_daily_publish_post", "missionDetail_comment", "eventEnd"},
        {"forgame_daily_click_good", "missionDetail_upvote", "eventEnd"},
        {"forgame_daily_publish_dynamic", "missionDetail_publish_dynamic", "eventEnd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alias.toStdString());
        screen->showDetail(*taskWith({}, c.alias));
        // The records grow over the whole test and each name stands once in the table, so a count
        // of 1 means that this pass recorded it and no earlier one did.
        EXPECT_EQ(recorded(c.type).count(c.event), 1);
        KXAlertView *alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->messageLabel()->text(), QStringLiteral("说明文字"));
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().first()->title(ui::ControlStateNormal), QStringLiteral("知道了"));
        // The alert must be gone before the next pass, or shownAlert would find the old one and
        // the check would prove nothing.
        alert->buttons().first()->sendActionsForControlEvents(ui::TouchUpInside);
        ASSERT_TRUE(alertGone());
    }
    // Both records are summed, so an event for an alias outside the table would show whichever of
    // them it went to.
    const int before = recorded("event").size() + recorded("eventEnd").size();
    screen->showDetail(*taskWith({}, "fogame_daily_day_active"));
    ASSERT_NE(shownAlert(), nullptr) << "no event, but the alert";
    shownAlert()->buttons().first()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(recorded("event").size() + recorded("eventEnd").size(), before);
}

TEST_F(KXMyTaskListTest, TheGoButtonOpensTheTasksPlace)
{
    KXMyTaskList *screen = open();

    // jump is called directly with a made-up task, so the rules are tested without a matching row
    // in the list.
    screen->jump(*taskWith("page_invite_friend"));
    EXPECT_NE(dynamic_cast<KXInviteFriendVC *>(navigation->topViewController()), nullptr);
    popTo(screen);

    screen->jump(*taskWith("page_bind_mobile"));
    // Binding a phone is presented in a navigation controller of its own, not pushed. It therefore
    // has to be dismissed below, where the other screens are popped.
    auto *presented = dynamic_cast<BZInteractiveNavigationController *>(screen->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto *bind = dynamic_cast<KXForgetPassPhone *>(presented->topViewController());
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->type(), KXPhoneVerifyTypeBindPhone);
    screen->dismissViewControllerAnimated(false);
    // Gives the event loop a turn to finish the dismissal before the next jump.
    ui::test::runFor(0);

    // Screens of other parts, by name: pushed when registered, else the tap
    // is inert (the older record screen is not built here).
    static const bool named =
        fnd::ClassRegistry::registerClass<wallettest::ProfileStandIn, ui::ViewController>(QStringLiteral("KXPersonTableVC"))
        && fnd::ClassRegistry::registerClass<wallettest::SquareStandIn, ui::ViewController>(QStringLiteral("NewDynamicRootVC"));
    ASSERT_TRUE(named);
    screen->jump(*taskWith("page_personal_profile"));
    EXPECT_NE(dynamic_cast<wallettest::ProfileStandIn *>(navigation->topViewController()), nullptr);
    popTo(screen);
    screen->jump(*taskWith("page_square"));
    EXPECT_NE(dynamic_cast<wallettest::SquareStandIn *>(navigation->topViewController()), nullptr);
    popTo(screen);
    screen->jump(*taskWith("page_user_bet"));
    EXPECT_EQ(navigation->topViewController(), screen);
    // The comparison covers the whole record: four jumps left an event, in the order they were
    // made, and page_user_bet left none.
    EXPECT_EQ(recorded("event"), QStringList({"missionWay_invite", "missionWay_binding", "missionWay_complete",
                                              "missionWay_publish_dynamic"}));

    // Web addresses: only the web's schemes give the browser an address.
    const struct {
        QString jump;
        QUrl url;
    } web[] = {{"http://127.0.0.1/activity", QUrl("http://127.0.0.1/activity")},
               {"https://127.0.0.1/a?b=1", QUrl("https://127.0.0.1/a?b=1")},
               {"file:///etc/passwd#http", QUrl()},
               {"page_http_help", QUrl()}};
    // The last two texts contain "http" without being web addresses. They still open the browser,
    // but it gets an empty address: finding "http" in the text chooses the screen, and the scheme
    // decides whether the address is passed on.
    for (const auto &w : web) {
        SCOPED_TRACE(w.jump.toStdString());
        screen->jump(*taskWith(w.jump));
        auto *browser = dynamic_cast<wallettest::BrowserStandIn *>(navigation->topViewController());
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->url(), w.url);
        popTo(screen);
    }

    // "HTTP" in capitals is not matched, so it ends in the same notice as an empty or unknown
    // target, and nothing is pushed.
    for (const QString lost : {"HTTP://127.0.0.1/x", "", "page_unknown"}) {
        // Cleared in each pass, or the notice of the pass before would satisfy the check.
        ui::Toast::dismiss();
        screen->jump(*taskWith(lost));
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, KXMyTaskList::LostText)) << lost.toStdString();
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

// When the screen implements KXMyTaskJumping and KXMyTaskIllustrating, targets and aliases without
// a rule go to it, and the notice for a lost target stays away.
TEST_F(KXMyTaskListTest, AScreenThatAnswersTheMessagesTakesOverTheFallbacks)
{
    auto *screen = open<AnsweringTaskList>();
    screen->jump(*taskWith(""));
    screen->jump(*taskWith("page_unknown"));
    EXPECT_EQ(screen->jumps, QStringList({"", "page_unknown"}));
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Info);
    screen->showDetail(*taskWith({}, "some_new_alias"));
    screen->showDetail(*taskWith({}, "once_bindphone"));
    // once_bindphone has a rule of its own, so it brings its alert even on this screen and never
    // reaches the override.
    EXPECT_EQ(screen->illustrations, QStringList({"some_new_alias"}));
    ASSERT_NE(shownAlert(), nullptr);
    // Each alert gets a turn of the event loop to leave before the next search; the loop ends when
    // a single look finds none.
    while (KXAlertView *alert = shownAlert(false)) {
        alert->dismiss();
        ui::test::runFor(0);
    }
}

TEST_F(KXMyTaskListTest, AnEmptyListShowsThePlaceViewAndAFailureTheRetryButton)
{
    server().setReply("taskcenter.list", 200, listReply({}));
    KXMyTaskList *screen = open();
    EXPECT_TRUE(screen->tableView()->isHidden());
    ASSERT_FALSE(screen->placeView()->isHidden());
    auto *pictureView = ui::test::findViewOfType<ui::ImageView>(screen->placeView());
    ASSERT_NE(pictureView, nullptr);
    const ui::Rect picture = pictureView->frame();
    // The picture is centred across the view: at a width of 375 its left edge would be (375 - 46)
    // / 2 = 164.5.
    EXPECT_EQ(picture, ui::Rect((screen->view()->bounds().width() - 46) / 2, 122.5, 46, 69));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    server().reset();
    // The login is done anew after the server's reset, before the next screen loads.
    ASSERT_NO_FATAL_FAILURE(logInSample());
    // Status 500 with an HTML body holds no task list at all, unlike the empty list above, and has
    // to lead to the retry button instead of the place view.
    server().setReply("taskcenter.list", 500, "<html>down</html>", "text/html");
    auto *failed = push(new KXMyTaskList());
    ASSERT_TRUE(ui::test::runUntil([failed] { return kxl3::NoDataButton(failed) != nullptr; }, 10000));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_TRUE(failed->tableView()->isHidden());
    EXPECT_TRUE(failed->placeView()->isHidden());
    // A failed load does not use up the first entry, which is why the retry below shows the
    // overlay again.
    EXPECT_TRUE(failed->firstEnter());
    // The error notice is taken down first, so the kind read after the tap belongs to the retry.
    ui::Toast::dismiss();
    kxl3::NoDataButton(failed)->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress) << "before any success the overlay shows again";
    EXPECT_TRUE(waitRequests("taskcenter.list", 2));
}
