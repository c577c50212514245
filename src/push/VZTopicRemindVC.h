#pragma once

#include "core/BaseViewController.h"
#include "core/KXCellClass.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>

class KXModelTableViewController;
class VZNotificationListData;

namespace ui {
class Button;
}

// The signed-in user's comment reminders, newest first, ten a page. A tap
// opens what was commented (the post at a floor, a floor's comments, a
// comment list) unless it is gone; the avatar opens the author. "删除"
// deletes them all once the server has confirmed. The row and the screens a
// tap opens belong to subsystems above this one: the application hands
// them in (setHooks) at start-up.
class VZTopicRemindVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCSetContent,
                        public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Record = std::shared_ptr<VZNotificationListData>;

    // What a tap on a reminder opens.
    enum class Tap {
        Nothing,
        Deleted,       // "该内容已被删除"
        TopicComments, // the comment list of the topic (the reminder as a topic, type 1)
        Post,          // the post of `to_id` at floor `from_floor`
        NewsComments,  // the comments of the news item `topic_id` with match `related_id` (type 0)
        CommentDetail, // the comments of floor `post_id` from `sort`, with times
        Profile,       // the author, `from_user_id`
    };
    static Tap tapFor(const VZNotificationListData &reminder);

    struct Hooks {
        // The row class; `prepareRow` makes a cell a reminder row whose avatar runs the action.
        KXCellClass rowClass;
        std::function<void(ui::TableViewCell *cell, Action avatarTapped)> prepareRow;
        // A new screen for what a tap opens (never Nothing or Deleted); null opens nothing.
        std::function<ui::ViewController *(Tap tap, const Record &reminder)> screenFor;
    };
    static void setHooks(Hooks hooks);
    static const Hooks &hooks();

    // Either action may be empty. The screen sets its own title.
    VZTopicRemindVC(Action messageRead, Action messageClear);
    ~VZTopicRemindVC() override;

    KXModelTableViewController *tableController() const { return m_tableController; }
    ui::Button *moreButton() const { return m_moreButton; }
    void deleteAll();
    void open(const Record &reminder);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("评论提醒");
    static inline const QString EmptyText = QStringLiteral("消息列表为空");
    static inline const QString DeleteTitle = QStringLiteral("删除");
    static inline const QString DeleteQuestion = QStringLiteral("确定删除全部提醒？");
    static inline const QString DeleteFailedText = QStringLiteral("删除失败");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString DeletedText = QStringLiteral("该内容已被删除");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");

protected:
    void viewDidLoad() override;

private:
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    void updateEmptyState();
    void deleteConfirmed();
    void deleted();
    void pushScreen(ui::ViewController *screen);

    Action m_messageRead;
    Action m_messageClear;
    KXModelTableViewController *m_tableController = nullptr;
    ui::Button *m_moreButton = nullptr;
    int m_getDataHandl = -1;
};
