#pragma once

#include "community/NewFeedListCellDelegate.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "ui/controls/Button.h"
#include "ui/text/AttributedString.h"

#include <QColor>
#include <QPointer>

#include <any>
#include <functional>
#include <memory>
#include <vector>

class FeedDynamicTopicData;
class VZFeedListData;


// The square, the third tab: the newest posts of every topic, headed by the
// featured topics (a picture for the first, a grid for the next ones), with
// a publish button on the tab bar and a button that brings the list back to
// the top. The post detail and the editor live in a library above this one;
// that library hands their makers in at start-up.
class NewDynamicRootVC : public BaseViewController,
                         public KXModelTableViewControllerDelegate,
                         public KXTableVCGetData,
                         public KXTableVCSetContent,
                         public KXTableVCDidSelectRow,
                         public KXTableVCScrollViewDidScroll,
                         public NewFeedListCellDelegate,
                         public NewFeedListCellUserFunc,
                         public NewFeedListCellLike,
                         public NewFeedListCellGoArguments,
                         public NewFeedListCellTalkLink {
    Q_OBJECT

public:
    using Post = std::shared_ptr<VZFeedListData>;
    using Topic = std::shared_ptr<FeedDynamicTopicData>;
    using BackData = std::function<void(const Post &)>;
    // The post detail for a post, whose back block gets the post as it leaves.
    using PostDetailMaker = std::function<std::unique_ptr<ui::ViewController>(const Post &, BackData)>;
    // The editor of a new post with the topic button, running the block after a send.
    using PublishMaker = std::function<std::unique_ptr<ui::ViewController>(std::function<void()>)>;

    NewDynamicRootVC();
    ~NewDynamicRootVC() override;

    static void setPostDetailMaker(PostDetailMaker maker);
    static void setPublishMaker(PublishMaker maker);

    // --- State --------------------------------------------------------------------
    KXModelTableViewController *tableVC() const { return m_tableVC; }
    const std::vector<Topic> &bannerArray() const { return m_bannerArray; }
    void setBannerArray(std::vector<Topic> topics) { m_bannerArray = std::move(topics); }
    int getDataHandle() const { return m_getDataHandle; }
    int topicFuncHandl() const { return m_topicFuncHandl; }
    ui::Button *topButton() const { return m_topButton; }
    ui::Button *publishButton() const { return m_publishButton; }

    // --- Operations -------------------------------------------------------------------
    void getBannerTopic();
    // The featured topics as the table's header, rebuilt from bannerArray.
    void addTableHeader();
    // The grid's topics: bannerArray[1] onwards, cut to an odd number (at most five).
    std::vector<Topic> gridTopics() const;
    static ui::AttributedString addAttStyle(const QString &text, bool isFinale, const QColor &color);
    static QColor getBannerColor(int index);
    void publishDynm();
    void gotoDynamicPublishWithAnimate(bool animated);
    void topButtonAction();
    void deleteListItem(const QVariant &object);

    // --- Callbacks ---------------------------------------------------------------------
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void tableVCScrollViewDidScroll(KXModelTableViewController &tableVC) override;
    void userFunc(const std::shared_ptr<NewFeedListData> &record) override;
    void like(const std::shared_ptr<NewFeedListData> &record, NewFeedListCell *cell) override;
    void goArguments(const std::shared_ptr<NewFeedListData> &record) override;
    void talkLink(const std::any &argument) override;
    void tabControllerClicked() override;
    void viewSwitchTheme() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString ClassName = QStringLiteral("NewDynamicRootVC");
    static inline const QString Title = QStringLiteral("广场");
    static inline const QString MoreTopicsText = QStringLiteral("更多热门话题");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static constexpr int FirstTopicTag = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    void goFeedDetail(const std::shared_ptr<NewFeedListData> &record);
    void openTopic(const Topic &topic);
    void toTopicDetailBtnClicked();
    void bannerTarget(int tag);
    void moreFeed();
    void initTopButton();
    void identityTopButton();
    void showNetworkNotice();
    ui::View *buildGrid(const std::vector<Topic> &grid, double w, double u);
    void installPublishItem();

    QPointer<KXModelTableViewController> m_tableVC;
    std::vector<Topic> m_bannerArray;
    int m_getDataHandle = -1;
    int m_topicFuncHandl = -1;
    QPointer<ui::Button> m_topButton;
    QPointer<ui::Button> m_publishButton;
    QPointer<ui::Button> m_noDataButton;
};
