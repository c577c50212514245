#pragma once

#include "core/BaseTableViewCell.h"
#include "ui/table/IndexPath.h"

#include "foundation/WeakDelegate.h"

class AvatarButton;
class BaseLabel;
#include "im/MyContactCellDelegate.h"

namespace ui {
class Button;
}

// One person of the friend or black list: avatar, nickname and, for a
// friend, the signature, with a button that opens a chat ("聊天") or, in
// black-list mode, takes the person off the list ("解除").
class MyContactCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit MyContactCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~MyContactCell() override;

    // Set before the record is given: the mode shows with setData().
    bool isBlackList() const { return m_isBlackList; }
    void setIsBlackList(bool on) { m_isBlackList = on; }
    // Not owned; a delegate that is a QObject is dropped when it goes.
    MyContactCellDelegate *delegate() const;
    void setDelegate(MyContactCellDelegate *delegate);
    const ui::IndexPath &indexPath() const { return m_indexPath; }
    void setIndexPath(const ui::IndexPath &indexPath) { m_indexPath = indexPath; }

    // A std::shared_ptr<MyFriendModelData> is shown; anything else only kept.
    void setData(std::any record) override;
    void handleOperation();
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    static double cellHeight(const std::any &record);

    AvatarButton *header() const { return m_header; }
    BaseLabel *nameLabel() const { return m_nameLabel; }
    BaseLabel *signatuerLabel() const { return m_signatuerLabel; }
    ui::Button *operationBtn() const { return m_operationBtn; }
    ui::View *boarderView() const { return m_boarderView; }

    static constexpr double Height = 60;
    static inline const QString ChatTitle = QStringLiteral("聊天");
    static inline const QString RemoveTitle = QStringLiteral("解除");

private:
    void build();
    void applyMode();

    bool m_isBlackList = false;
    fnd::WeakDelegate<MyContactCellDelegate> m_delegate;
    ui::IndexPath m_indexPath;
    AvatarButton *m_header = nullptr;
    BaseLabel *m_nameLabel = nullptr;
    BaseLabel *m_signatuerLabel = nullptr;
    ui::Button *m_operationBtn = nullptr;
    ui::View *m_boarderView = nullptr;
};
