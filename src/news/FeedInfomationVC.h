#pragma once

#include "comment/BaseKeyboardViewController.h"
#include "comment/BaseKeyboardViewControllerHooks.h"
#include "news/FeedInfomationWebViewDelegate.h"
#include "news/NewsDetailData.h"

#include "foundation/Error.h"
#include "ui/View.h"
#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class FeedInfomationWebView;
class NewsDynamicData;
class VZFeedListData;

namespace ui {
class ConstraintRule;
class WebView;
}

// The news detail screen for one news item, opened by its id from lists,
// pushes and links: the server's article page in the article view, the
// comment bar (type 1) along the bottom, the menu button and the bar that
// leads to the offline videos. It loads the item, then its
// recommendations, hot comments and counters, and keeps the bar (and the
// opener's list row, when given) in step with the counters.
class FeedInfomationVC : public BaseKeyboardViewController,
                         public BaseKeyboardShowComment,
                         public FeedInfomationWebViewDelegate {
    Q_OBJECT

public:
    explicit FeedInfomationVC(const QString &feedId);
    ~FeedInfomationVC() override;

    QString feedId() const { return m_feedId; }
    // Whether the screen's menu offers the day and night switch (shown by default).
    bool showThemeSwitch() const { return m_showThemeSwitch; }
    void setShowThemeSwitch(bool show) { m_showThemeSwitch = show; }

    // Unset until the first detail reply.
    const std::shared_ptr<NewsDetailData> &newsDetailData() const { return m_newsDetailData; }
    void setNewsDetailData(std::shared_ptr<NewsDetailData> data) { m_newsDetailData = std::move(data); }
    // The opener's list row, kept in step with the counts and like flags.
    const std::shared_ptr<VZFeedListData> &reloadModel() const { return m_reloadModel; }
    void setReloadModel(std::shared_ptr<VZFeedListData> model) { m_reloadModel = std::move(model); }

    // The article view; null where the build has no web engine.
    FeedInfomationWebView *webView() const;
    ui::Button *moreButton() const { return m_moreButton; }
    ui::Button *enterVideoDownloadBtn() const { return m_enterVideoDownloadBtn; }
    // The article view's top line, which the video layout moves.
    const std::shared_ptr<ui::ConstraintRule> &webViewTopConstraint() const { return m_webViewTopConstraint; }

    // Request handles, -1 while no request of the kind runs.
    int topicRequestHandle() const { return m_topicRequestHandle; }
    int recommendRequestHandle() const { return m_recommendRequestHandle; }
    int hotCommendRequestHandle() const { return m_hotCommendRequestHandle; }
    int getDynamicHandl() const { return m_getDynamicHandl; }

    int showComment() override { return 1; }

    // (Re)loads the item; a call while the detail request runs does nothing.
    void obtainTopicDetailInfoFromWeb();
    void obtainRecommendNews();
    void obtainHotCommend();
    void obtainDynamicReuqest();
    // The detail's page into the article view.
    void reloadWebData();
    // The bar's counts and state from the detail, and the list row's. For the
    // same topic the text being typed and the reply target stay: only a new
    // topic installs a fresh bar state.
    void reloadCommentData();
    // Ends the load's progress overlay once the last follow-up has answered,
    // with that one's error when it failed.
    void dismissHUDWithError(const std::optional<fnd::Error> &error);
    // After every load of the article page: its theme and traffic mode.
    void webViewDidFinishLoad(ui::WebView *webView);

    void viewSwitchTheme() override;

    static inline const QString DetailTitle = QStringLiteral("详情");
    static inline const QString LoadFailedTitle = QStringLiteral("加载失败");
    static inline const QString LoadFailedMessage = QStringLiteral("请点击屏幕重新加载");
    static inline const QString CommentClosedTitle = QStringLiteral("评论已关闭");
    static constexpr double LoadFailedOffsetY = -20;
    static constexpr int DownloadArrowTag = 1021;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    class PageLink;

    void buildLayout();
    void buildMoreButton();
    void buildDownloadBar();
    void buildArticleView();
    void applyCounters(const NewsDynamicData &counters);

    QString m_feedId;
    bool m_showThemeSwitch = true;
    std::shared_ptr<NewsDetailData> m_newsDetailData;
    std::shared_ptr<VZFeedListData> m_reloadModel;

    QPointer<ui::View> m_webView;
    std::unique_ptr<PageLink> m_pageLink;
    std::shared_ptr<ui::ConstraintRule> m_webViewTopConstraint;
    QPointer<ui::Button> m_moreButton;
    QPointer<ui::Button> m_enterVideoDownloadBtn;

    int m_topicRequestHandle = -1;
    int m_recommendRequestHandle = -1;
    int m_hotCommendRequestHandle = -1;
    int m_getDynamicHandl = -1;
    int m_favHandl = -1;
    int m_goodDownHandl = -1;
    int m_pulishComment = -1;
    int m_cellFuncHandl = -1;
    int m_getVideoHandle = -1;
};
