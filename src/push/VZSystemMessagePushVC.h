#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>

class KXModelTableViewController;
class VZSystemMessageListDataDataLink;

namespace ui {
class Button;
}

// The system announcements as a conversation with the system: one bubble
// each, the newest at the bottom, older pages by pulling at the top. Every
// page loaded counts as read (the read mark, then the read action); the
// more button's "清空" deletes them all once the server has confirmed.
class VZSystemMessagePushVC : public BaseViewController,
                              public KXModelTableViewControllerDelegate,
                              public KXTableVCGetData,
                              public KXTableVCSetContent {
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Link = std::shared_ptr<VZSystemMessageListDataDataLink>;

    // Either action may be empty. The caller sets the title.
    VZSystemMessagePushVC(Action messageRead, Action messageClear);
    ~VZSystemMessagePushVC() override;

    KXModelTableViewController *tableController() const { return m_tableController; }
    ui::Button *moreButton() const { return m_moreButton; }
    // The question of "清空"; a list without rows asks nothing.
    void clearAll();
    // "101" the system browser, "100" the in-application browser, "0" the post.
    void openLink(const Link &link);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;

    static inline const QString EmptyText = QStringLiteral("消息列表为空");
    static inline const QString ClearTitle = QStringLiteral("清空");
    static inline const QString ClearQuestion = QStringLiteral("确定删除全部对话？");
    static inline const QString ClearFailedText = QStringLiteral("删除失败");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");

protected:
    void viewDidLoad() override;

private:
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    void updateEmptyState();
    void clearConfirmed();
    void cleared(const QString &maxId);

    Action m_messageRead;
    Action m_messageClear;
    KXModelTableViewController *m_tableController = nullptr;
    ui::Button *m_moreButton = nullptr;
    int m_getDataHandl = -1;
};
