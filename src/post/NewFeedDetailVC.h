/*
 * Presents a page that serves its own table as data source and delegate and takes the callbacks of
 * the post cells. Posts are kept as a list of sections with the newest one last, so code that
 * wants that section goes by newestSection() and not by a fixed index. Four separate request
 * handles and three filter ids make up the rest of the loading state. The views are held through
 * QPointer and read back by accessors that can give null.
 */
#pragma once

#include "community/NewFeedListCellDelegate.h"
#include "widgets/KXCascadeFilterView.h"
#include "community/model/FeedDynamicTopicData.h"

#include "post/FeedDetailSectionCell.h"

#include "core/BaseViewController.h"
#include "core/UCGetMoreCell.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class FeedDetailDynamicTopic;
class FeedDetailDynamicTopicData;
class NewFeedListData;

// A topic's page: the topic's hot posts, then its newest ones, each paged on
// its own, narrowed by the server area, the poster's sex and the ranking. The
// caller pushes it. Other subsystems make it by its class name,
// "NewFeedDetailVC", with the topic record's dictionary under
// "topicDictionary" (KXNamedScreen); only the topic's id is read.
class NewFeedDetailVC : public BaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public NewFeedListCellDelegate,
                        public NewFeedListCellUserFunc,
                        public NewFeedListCellLike,
                        public NewFeedListCellGoArguments,
                        public NewFeedListCellTalkLink {
    Q_OBJECT
    Q_PROPERTY(QVariantMap topicDictionary READ topicDictionary WRITE setTopicDictionary)

public:
    using Post = std::shared_ptr<NewFeedListData>;
    using Section = std::vector<Post>;

    // Leaves topic() null, the three filters at "0" and the handles at -1. A page made this way
    // has no topic until setTopicDictionary gives it one.
    NewFeedDetailVC() = default;
    // initWithTopic:
    explicit NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic);
    ~NewFeedDetailVC() override;

    // Returns the page's own pointer by reference, and setTopicDictionary makes a new record
    // behind it. A caller that needs the old record to last must copy the shared_ptr.
    const std::shared_ptr<FeedDynamicTopicData> &topic() const { return m_topic; }
    // The topic as its record's dictionary; setting one makes the record anew.
    QVariantMap topicDictionary() const;
    // Also reached through Qt's property system, as setProperty("topicDictionary", map), so the
    // name in Q_PROPERTY and the dictionary type must stay as they are for callers that know only
    // the string.
    void setTopicDictionary(const QVariantMap &dictionary);

    // --- State ----------------------------------------------------------------------
    const std::vector<Section> &dataArray() const { return m_dataArray; }
    const std::shared_ptr<FeedDetailDynamicTopic> &responseData() const { return m_responseData; }
    // Null before the table is built and again once it has been destroyed, since the QPointer
    // behind it clears itself. The same holds for the other view accessors, so test the result
    // before use.
    ui::TableView *tableView() const { return m_tableView; }
    FeedDetailSectionCell *sectionCell() const { return m_sectionCell; }
    UCGetMoreCell *moreCell() const { return m_moreCell; }
    const QString &selectedAreaId() const { return m_selectedAreaId; }
    const QString &selectedSexId() const { return m_selectedSexId; }
    const QString &selectedRankId() const { return m_selectedRankId; }
    // The filters a later first page sends ("0": no narrowing).
    void setFilters(const QString &areaId, const QString &sexId, const QString &rankId);
    // Each of the four handles has its own member starting at -1, so starting one kind of request
    // does not overwrite the handle of another.
    int getDataHandle() const { return m_getDataHandle; }
    int newFeedHandl() const { return m_newFeedHandl; }
    int wonderfulHandl() const { return m_wonderfulHandl; }
    int serverListHandle() const { return m_serverListHandle; }
    // The server areas as filter items, "全部" first; empty until they arrive.
    const std::optional<QVariantList> &areaDics() const { return m_areaDics; }
    KXCascadeFilterView *myFilterView() const { return m_myFilterView; }
    ui::Button *filterButton() const { return m_filterButton; }
    ui::Button *shareButton() const { return m_shareButton; }
    ui::Button *commentView() const { return m_commentView; }
    // Where the one-time guide bubble was asked to point (window coordinates).
    const std::optional<ui::Point> &guidePoint() const { return m_guidePoint; }
    // True while the page has a hot section in front of the newest one.
    bool hasHotSection() const { return m_dataArray.size() == 2; }

    // --- Operations -------------------------------------------------------------------
    void getDataFunc();
    void getMore();
    void getMoreFeed();
    void deleteListItem(const QVariant &object);
    void mutiSelect(ui::Button *button);
    void share();
    void goDynamicPublish();
    void getServerData();
    // Regions ({"id", "name", "children"}) as filter items ({"name", "value",
    // "list"}); nothing for an empty or missing list.
    static std::optional<QVariantList> convertAreaDics(const QVariant &regions);

    // --- Table --------------------------------------------------------------------------
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

    void userFunc(const Post &record) override;
    void like(const Post &record, NewFeedListCell *cell) override;
    void goArguments(const Post &record) override;
    // The argument's type is left open by std::any, so the receiver has to name the exact stored
    // type in its cast; a near match, such as const char * for QString, does not convert.
    void talkLink(const std::any &argument) override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("话题");
    static inline const QString HotTitle = QStringLiteral("精彩动态");
    static inline const QString NewestTitle = QStringLiteral("最新动态");
    static inline const QString EmptyText = QStringLiteral("还没有人注意到这个有趣的话题~ 快来占领它！");
    static inline const QString CellIdentifier = QStringLiteral("cell");
    static constexpr double SectionHeaderHeight = 38;
    static constexpr double BottomBarHeight = 44;
    static constexpr double FilterBarHeight = 36;
    static inline const QString CommentText = QStringLiteral("我有话说...");
    static inline const QString AreaTitle = QStringLiteral("选大区");
    static inline const QString SexTitle = QStringLiteral("选性别");
    static inline const QString RankTitle = QStringLiteral("看榜单");

protected:
    void viewDidLoad() override;

private:
    void firstPageArrived(const std::shared_ptr<FeedDetailDynamicTopic> &reply);
    void firstPageFailed(const QString &message);
    // The section is an index into m_dataArray. The newest posts are at 0 when they stand alone
    // and at 1 behind a hot section, so the index has to fit the sections as they are when the
    // reply arrives.
    void newestPageArrived(size_t section, const std::vector<Post> &posts, const QString &listSize);
    void hotPageArrived(const std::vector<Post> &posts);
    void buildTable();
    void addTableHeaderUser();
    void addTableHeaderHots();
    void addRightItems();
    void initCommentView();
    void makeFilter();
    void filterChose(const QString &section, const QString &value);
    void layoutTable(bool underFilter);
    const FeedDetailDynamicTopicData *topicRecord() const;
    void openPost(const Post &record);
    bool isMoreRow(const ui::IndexPath &indexPath) const;
    bool isSectionRow(const ui::IndexPath &indexPath) const;
    // Last index: 1 with a hot section, 0 without one. It needs at least one section, because 0 -
    // 1 in size_t wraps round to the largest value instead of giving -1.
    size_t newestSection() const { return m_dataArray.size() - 1; }

    std::shared_ptr<FeedDynamicTopicData> m_topic;
    std::shared_ptr<FeedDetailDynamicTopic> m_responseData;
    // Order and count both carry meaning: hasHotSection goes by the count of two alone and
    // newestSection takes the last entry, so a further kind of section would break both.
    std::vector<Section> m_dataArray;
    QPointer<ui::TableView> m_tableView;
    QPointer<FeedDetailSectionCell> m_sectionCell;
    QPointer<UCGetMoreCell> m_moreCell;
    QPointer<ui::Button> m_noDataButton;
    QPointer<ui::Button> m_filterButton;
    QPointer<ui::Button> m_shareButton;
    QPointer<ui::Button> m_commentView;
    QPointer<KXCascadeFilterView> m_myFilterView;
    // Holds no value until areas have been converted, and convertAreaDics gives no value for an
    // empty list either, so test the optional before reading it.
    std::optional<QVariantList> m_areaDics;
    std::optional<ui::Point> m_guidePoint;
    int m_serverListHandle = -1;
    ui::View *m_blankView = nullptr;
    QString m_selectedAreaId = QStringLiteral("0");
    QString m_selectedSexId = QStringLiteral("0");
    QString m_selectedRankId = QStringLiteral("0");
    int m_getDataHandle = -1;
    int m_newFeedHandl = -1;
    int m_wonderfulHandl = -1;
};
