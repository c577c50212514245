#include "news/FeedInfomationVC.h"

#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsDetailData.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/KXCommentsListVC.h"
#include "community/model/KXRequestManager+Community.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"
#include "post/model/KXRequestManager+temp.h"
#include "wallet/KXRequestManager+Task.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include "news/FeedInfomationWebView.h"
#ifdef KX_WITH_WEB
#include "web/WebView.h"
#else
#include "news/NewsShareData.h"
#endif

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <utility>

namespace {

const QString kActionsMoreEvent = QStringLiteral("topic_more");
const QString kActionsCollectEvent = QStringLiteral("topic_collect");
const QString kActionsShareEvent = QStringLiteral("topic_share");
const QString kActionsShareReportType = QStringLiteral("info");
constexpr int kActionsPageRunnerTimeoutMs = 3000;
const QString kActionsFlagOn = QStringLiteral("1");
const QString kActionsFlagOff = QStringLiteral("0");
// useraction.add's target types and actions, and the favourite's type.
const QString kActionsNewsTarget = QStringLiteral("0");
const QString kActionsCommentTarget = QStringLiteral("1");
const QString kActionsLike = QStringLiteral("0");
const QString kActionsDislike = QStringLiteral("1");
const QString kActionsFavouriteType = QStringLiteral("0");
constexpr int kActionsFavouriteAdd = 0;
constexpr int kActionsFavouriteRemove = 1;
constexpr int kActionsNightTheme = 1;
constexpr int kActionsDayTheme = 0;
// Where the menu hangs: under the button at the bar's right end.
constexpr double kActionsMenuRightInset = 30;
constexpr double kActionsMenuY = 72;

const QString kActionsDetailApi = QStringLiteral("news.getbyid");
const QString kActionsHotCommentApi = QStringLiteral("news.gethotcomment");
const QString kActionsTopicDynamicApi = QStringLiteral("topic.getdynamic");

QString actionsRaised(const QString &count)
{
    return QString::number(kxscan::leadingInteger<qint64>(count) + 1);
}

void actionsDropCache(const QVariantMap &param) { KXURLCache::clearCacheWithParam(param); }

// The rate-limit key of a comment aimed as the bar state says: an empty
// parent id (the write button's) still counts as a reply.
QString actionsTimeLimitKey(const std::shared_ptr<CommentViewModel> &record)
{
    return record && record->parentID ? BaseKeyboardViewController::ReplyCommentTimeLimitKey
                                      : BaseKeyboardViewController::TopicCommentTimeLimitKey;
}

} // namespace

// ---- the menu --------------------------------------------------------------------------

KXPopupMenu *FeedInfomationVC::menu() const { return qobject_cast<KXPopupMenu *>(m_menu.data()); }

void FeedInfomationVC::showMenu(ui::Button *sender)
{
    // A menu still up goes first: it would give the button its touches back.
    closeMenu();
    if (sender)
        sender->setUserInteractionEnabled(false);
    analytics::AnalyticsClient::shared().event(kActionsMoreEvent);

    auto *menu = new KXPopupMenu();
    m_menu = menu;
    const QPointer<FeedInfomationVC> screen(this);
    menu->setDataSources([screen](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        if (!screen)
            return;
        const NewsDetailData *detail = screen->m_newsDetailData.get();
        if (detail && detail->is_fav == kActionsFlagOn) {
            const auto item = add(QStringLiteral("已收藏"), QStringLiteral("动态-已收藏"), QStringLiteral("动态-收藏"),
                                  MenuFavouriteTag);
            std::swap(item->normalColor, item->highlightedColor);
        } else {
            add(QStringLiteral("收藏"), QStringLiteral("动态-收藏"), QStringLiteral("动态-已收藏"), MenuFavouriteTag);
        }
        if (KXAppEngine::boolForUCMKey(ShareSwitchKey))
            add(QStringLiteral("分享"), QStringLiteral("动态-分享"), QStringLiteral("动态-分享-"), MenuShareTag);
        const bool themeOffered =
            kxscan::leadingInteger<qint64>(KXAppEngine::stringForSystemKey(ThemeSwitchSystemKey)) != 0;
        if (themeOffered && screen->m_showThemeSwitch) {
            const auto theme = KXAppEngine::themeManager();
            if (theme && theme->themeType() == kActionsNightTheme)
                add(QStringLiteral("日间模式"), QStringLiteral("日间"), QStringLiteral("日间按下"), MenuThemeTag);
            else
                add(QStringLiteral("夜间模式"), QStringLiteral("夜间"), QStringLiteral("夜间按下"), MenuThemeTag);
        }
        add(QStringLiteral("刷新"), QStringLiteral("动态-刷新"), QStringLiteral("动态-刷新-选中"), MenuRefreshTag);
    });
    // A menu whose screen has gone only takes itself away.
    const auto orphaned = [](KXPopupMenu *shown) {
        shown->dismiss();
        shown->deleteLater();
    };
    menu->setDidSelected([screen, orphaned](KXPopupMenu *shown, const std::shared_ptr<KXPopupMenuItem> &item) {
        if (!screen) {
            orphaned(shown);
            return;
        }
        if (item)
            screen->menuChose(item->tag);
        screen->closeMenu();
    });
    menu->setDidCanceled([screen, orphaned](KXPopupMenu *shown) {
        if (screen)
            screen->closeMenu();
        else
            orphaned(shown);
    });
    menu->showFromPoint(ui::Point(ui::Screen::bounds().width() - kActionsMenuRightInset, kActionsMenuY));
}

void FeedInfomationVC::closeMenu()
{
    if (KXPopupMenu *shown = menu()) {
        shown->dismiss();
        // A choice arrives from inside the menu's own table.
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    if (m_moreButton)
        m_moreButton->setUserInteractionEnabled(true);
}

void FeedInfomationVC::menuChose(qint64 tag)
{
    switch (tag) {
    case MenuFavouriteTag:
        analytics::AnalyticsClient::shared().event(kActionsCollectEvent);
        favRequest();
        break;
    case MenuShareTag:
        analytics::AnalyticsClient::shared().event(kActionsShareEvent);
        shareFromMenu();
        break;
    case MenuThemeTag:
        if (const auto theme = KXAppEngine::themeManager())
            theme->switchToTheme(theme->themeType() == kActionsNightTheme ? kActionsDayTheme : kActionsNightTheme);
        break;
    case MenuRefreshTag:
        // A refresh asks the server: the response cache would otherwise hand
        // back the very copy (an item that came without its article) the
        // user is refreshing away from.
        if (m_topicRequestHandle == -1)
            actionsDropCache({{QStringLiteral("api"), kActionsDetailApi}, {QStringLiteral("id"), m_feedId}});
        obtainTopicDetailInfoFromWeb();
        break;
    default:
        break;
    }
}

void FeedInfomationVC::shareFromMenu()
{
    // The page supplies the title, text, picture and address itself.
    const QPointer<FeedInfomationVC> screen(this);
    ShareSheet::RunJsString runner = [screen](const QString &script, ShareSheet *, ShareSheet::ScriptAnswer answer) {
#ifdef KX_WITH_WEB
        FeedInfomationWebView *article = screen ? screen->webView() : nullptr;
        if (article && article->webView()) {
            article->webView()->evaluateJavaScript(
                script, kActionsPageRunnerTimeoutMs,
                [answer](const QVariant &result, const std::optional<fnd::Error> &error) {
                    answer(error ? QString() : result.toString());
                });
            return;
        }
        answer(QString());
#else
        // No page to ask without the engine: the record answers as the page would.
        Q_UNUSED(script);
        answer(screen && screen->newsDetailData() ? NewsShareData::pageAnswer(*screen->newsDetailData()) : QString());
#endif
    };
    ShareSheet *sheet = ShareSheet::showShareSheetWithTitle(QString(), QString(), QVariant(), QString(), runner);
    if (sheet)
        sheet->setStartBlock([] { KXRequestManagerTask::itemshareByType(kActionsShareReportType, {}, {}); });
}

// ---- favourite ---------------------------------------------------------------------------

void FeedInfomationVC::favRequest()
{
    if (!KXUser::isLogin()) {
        const QPointer<FeedInfomationVC> screen(this);
        KXUserBrel::doLoginWithResult([screen](bool success) {
            if (success && screen)
                screen->favRequest();
        });
        return;
    }
    if (m_favHandl != -1)
        return;
    const bool removing = m_newsDetailData && m_newsDetailData->is_fav == kActionsFlagOn;
    ui::Toast::show();
    const QPointer<FeedInfomationVC> screen(this);
    const QString newsId = m_feedId;
    m_favHandl = KXRequestManagerTemp::favTopicWithType(
        kActionsFavouriteType, newsId, removing ? kActionsFavouriteRemove : kActionsFavouriteAdd,
        [screen, removing, newsId](const KXResponse &, int) {
            ui::Toast::showSuccess(removing ? FavouriteRemovedText : FavouriteAddedText);
            actionsDropCache({{"api", kActionsDetailApi}, {"id", newsId}});
            if (!screen)
                return;
            screen->m_favHandl = -1;
            if (screen->m_newsDetailData)
                screen->m_newsDetailData->is_fav = removing ? kActionsFlagOff : kActionsFlagOn;
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_favHandl = -1;
        });
}

// ---- like and dislike of the item ----------------------------------------------------------

void FeedInfomationVC::onKeyboardViewLike()
{
    NewsDetailData *detail = m_newsDetailData.get();
    if (detail && detail->is_up == kActionsFlagOff && m_goodDownHandl == -1) {
        const QPointer<FeedInfomationVC> screen(this);
        // A failed like keeps the raised count until the next counters reply.
        const auto idle = [screen] {
            if (screen)
                screen->m_goodDownHandl = -1;
        };
        m_goodDownHandl = KXRequestManagerTemp::useractionAddWithTargetType(
            kActionsNewsTarget, m_feedId, kActionsLike, [idle](const KXResponse &, int) { idle(); },
            [idle](const fnd::Error &, int) { idle(); });
        detail->is_up = kActionsFlagOn;
        detail->good_count = actionsRaised(detail->good_count);
        // Every cached detail, not only this item's.
        actionsDropCache({{"api", kActionsDetailApi}});
    }
    reloadCommentData();
}

void FeedInfomationVC::onKeyboardViewUnlike()
{
    NewsDetailData *detail = m_newsDetailData.get();
    if (detail && detail->is_down == kActionsFlagOff && m_goodDownHandl == -1) {
        const QPointer<FeedInfomationVC> screen(this);
        const auto idle = [screen] {
            if (screen)
                screen->m_goodDownHandl = -1;
        };
        m_goodDownHandl = KXRequestManagerTemp::useractionAddWithTargetType(
            kActionsNewsTarget, m_feedId, kActionsDislike, [idle](const KXResponse &, int) { idle(); },
            [idle](const fnd::Error &, int) { idle(); });
        const std::shared_ptr<CommentViewModel> &bar = commentViewdata();
        bar->btnState = 2;
        detail->down_count = actionsRaised(bar->unLikeCnt);
        detail->is_down = kActionsFlagOn;
        actionsDropCache({{"api", kActionsDetailApi}});
        actionsDropCache({{"api", kActionsTopicDynamicApi}, {"topicId", m_feedId}});
    }
    reloadCommentData();
}

// ---- writing a comment ---------------------------------------------------------------------

void FeedInfomationVC::keyBoardWillShow()
{
    const std::shared_ptr<CommentViewModel> &bar = commentViewdata();
    bar->topicID = m_feedId;
    bar->parentID = QStringLiteral("");
    if (CommentKeyBoard *board = keyboard()) {
        board->setNeedPic(!KXCommons::judgeNil(QVariant(m_feedId)));
        board->setPlaceHolder(KeyboardPlaceholder);
        board->setMaxLength(CommentMaxLength);
    }
    setCurrentPlaceholder(KeyboardPlaceholder);
}

void FeedInfomationVC::replyTo(const QString &userName, const QString &commentId)
{
    showNewsCommentKeyboardWithPlaceHolder(ReplyPlaceholder.arg(userName), m_feedId, commentId, CommentMaxLength);
}

void FeedInfomationVC::commitInputContent(const QString &text, CommentKeyBoard *keyBoard)
{
    if (m_pulishComment != -1)
        return;
    const QString key = actionsTimeLimitKey(commentViewdata());
    const qint64 now = KXClock::now().toSecsSinceEpoch();
    const qint64 last = fnd::UserDefaults::standard().integerForKey(key);
    const qint64 minimum = kxscan::leadingInteger<qint64>(KXAppEngine::stringForUCMKey(key));
    if (now - last < minimum) {
        ui::Toast::showInfo(QStringLiteral("喔噢，火箭级的发表速度！请稍等一下再试试~"));
        return;
    }
    if (kxstring::isContainsEmoji(text)) {
        ui::Toast::showInfo(QStringLiteral("内容不能包含系统表情"));
        return;
    }
    ui::Toast::show();
    const QPointer<FeedInfomationVC> screen(this);
    const QPointer<CommentKeyBoard> board(keyBoard);
    const std::optional<QString> &parentID = commentViewdata()->parentID;
    m_pulishComment = KXRequestManagerTemp::doPostWithNewsId(
        m_feedId, parentID.value_or(QStringLiteral("")), text,
        [screen, board](const KXResponse &, int) {
            if (screen)
                screen->m_pulishComment = -1;
            fnd::Dispatch::after(PublishedToastDelayMs, [] { ui::Toast::showSuccess(PublishedText); });
            if (board)
                board->clearup();
            actionsDropCache({{"api", kActionsHotCommentApi}});
            actionsDropCache({{"api", kActionsDetailApi}});
            if (!screen)
                return;
            fnd::Dispatch::after(
                SendFinishDelayMs,
                [screen] {
                    if (screen)
                        screen->refreashDataOnSendFinish();
                },
                screen.data());
            // The kind as the bar state says now.
            fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
            defaults.setInteger(KXClock::now().toSecsSinceEpoch(), actionsTimeLimitKey(screen->commentViewdata()));
            defaults.synchronize();
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_pulishComment = -1;
        });
}

void FeedInfomationVC::refreashDataOnSendFinish()
{
    obtainHotCommend();
    if (m_newsDetailData)
        m_newsDetailData->comment_count = actionsRaised(m_newsDetailData->comment_count);
    reloadCommentData();
}

// ---- the comment list -----------------------------------------------------------------------

void FeedInfomationVC::onKeyboardViewComment() { pushCommentsList(); }

void FeedInfomationVC::webViewDidSelectedMoreHotComment(FeedInfomationWebView *) { pushCommentsList(); }

void FeedInfomationVC::pushCommentsList()
{
    const NewsDetailData *detail = m_newsDetailData.get();
    const QString id = detail ? detail->id : QString();
    auto model = std::make_shared<CommentViewModel>();
    if (detail) {
        model->commentCnt = detail->comment_count;
        model->unLikeCnt = detail->down_count;
        model->likeCnt = detail->good_count;
        model->btnState = detail->is_up == kActionsFlagOn ? 1 : detail->is_down == kActionsFlagOn ? 2 : 0;
    }
    model->topicID = id;
    auto *list = new KXCommentsListVC(id, 0);
    list->setCommentViewdata(model);
    const QPointer<FeedInfomationVC> screen(this);
    list->setCommentSuccessBlock([screen](KXCommentsListVC *) {
        if (screen && screen->m_newsDetailData)
            screen->m_newsDetailData->comment_count = actionsRaised(screen->m_newsDetailData->comment_count);
    });
    pushScreen(list);
}

// ---- hot comments -------------------------------------------------------------------------

std::shared_ptr<NewsHotCommentModelData> FeedInfomationVC::hotCommentOfCell(FeedTopicCommendCell *cell) const
{
    if (FeedInfomationWebView *article = webView(); article && cell)
        return article->hotCommentArray().recordAt(cell->indexPath().row);
    return nullptr;
}

void FeedInfomationVC::loginThenStopPlayer()
{
    const QPointer<FeedInfomationVC> screen(this);
    KXUserBrel::doLoginWithResult([screen](bool) {
        if (screen)
            screen->stopPlayer();
    });
}

void FeedInfomationVC::feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell)
{
    if (!KXUser::isLogin()) {
        loginThenStopPlayer();
        return;
    }
    const std::shared_ptr<NewsHotCommentModelData> record = hotCommentOfCell(cell);
    if (!record || m_cellFuncHandl != -1 || record->is_up != kActionsFlagOff)
        return;
    record->good_count = actionsRaised(record->good_count);
    record->is_up = kActionsFlagOn;
    cell->praiseCommend();
    ui::Toast::show();
    const QPointer<FeedInfomationVC> screen(this);
    m_cellFuncHandl = KXRequestManagerTemp::useractionAddWithTargetType(
        kActionsCommentTarget, record->id, kActionsLike,
        [screen](const KXResponse &, int) {
            ui::Toast::dismiss();
            if (screen)
                screen->m_cellFuncHandl = -1;
        },
        // The raised count stays on the record and the cell.
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_cellFuncHandl = -1;
        });
}

void FeedInfomationVC::feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell)
{
    if (const auto record = hotCommentOfCell(cell))
        pushUserCenter(record->user_id);
}

void FeedInfomationVC::feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell)
{
    const auto record = hotCommentOfCell(cell);
    if (record && record->parent)
        pushUserCenter(record->parent->user_id);
}

void FeedInfomationVC::feedTopicCommendCellContentDidTap(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                         ui::Point, FeedTopicCommendCell *)
{
    if (!KXUser::isLogin()) {
        loginThenStopPlayer();
        return;
    }
    if (record)
        replyTo(record->user_name, record->id);
}

void FeedInfomationVC::feedTopicCommendcellSubCommendDidTap(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point, FeedTopicCommendCell *)
{
    if (!KXUser::isLogin()) {
        loginThenStopPlayer();
        return;
    }
    if (parent)
        replyTo(parent->user_name, parent->id);
}

void FeedInfomationVC::feedTopicCommendCellMainCommendDidLongPrss(
    const std::shared_ptr<NewsHotCommentModelData> &record, ui::Point tapPoint, FeedTopicCommendCell *cell)
{
    showOperationViewWithCell(cell, record, tapPoint);
}

void FeedInfomationVC::feedTopicCommendCellSubCommendDidLongPrss(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point tapPoint, FeedTopicCommendCell *cell)
{
    showOperationViewWithCell(cell, parent, tapPoint);
}

void FeedInfomationVC::showOperationViewWithCell(FeedTopicCommendCell *cell,
                                                 const std::shared_ptr<KBaseContent> &record, ui::Point point)
{
    if (!cell)
        return;
    const ui::Point shown = cell->convertPointToView(point, view());
    const QPointer<FeedInfomationVC> screen(this);
    auto *sheet = KXCommentOperationView::newsCommentSheet(record, cell, this, [screen] {
        if (screen)
            screen->m_isOperationViewShow = false;
    });
    sheet->showAtPoint(shown, view());
    m_isOperationViewShow = true;
}

// ---- recommendations --------------------------------------------------------------------------

void FeedInfomationVC::webViewDidSelectedTopic(FeedInfomationWebView *, const QString &topicId)
{
    pushPost(topicId);
}

void FeedInfomationVC::webViewDidSelectedNews(FeedInfomationWebView *, const QString &newsId)
{
    pushScreen(new FeedInfomationVC(newsId));
}
