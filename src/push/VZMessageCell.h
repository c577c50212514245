#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

#include <any>

class LineView;
class MessageTipView;
class MyChatModel;
class VZNotifyListData;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The one row of the message centre's message page: a message group (a
// VZNotifyListData, with its fixed icon and the unread count as it comes) or
// a conversation (a MyChatModel, with the other party's avatar and "99+"
// from 99 unread on). The unread badge sits over the picture's top right.
class VZMessageCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit VZMessageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~VZMessageCell() override;

    static double cellHeight(const std::any &record);
    // A std::shared_ptr<VZNotifyListData> or std::shared_ptr<MyChatModel>.
    void setData(std::any record) override;
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    // The badge text of a conversation with that many unread messages.
    static QString unreadText(quint64 unreadCount);

    ui::ImageView *headImage() const { return m_headImage; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *messageLabel() const { return m_messageLabel; }
    ui::Label *timeLable() const { return m_timeLable; }
    LineView *lineView() const { return m_lineView; }
    MessageTipView *tipView() const { return m_tipView; }

    static constexpr double Height = 70;
    static inline const QString AnnouncementPicture = QStringLiteral("消息_系统推送");
    static inline const QString ReminderPicture = QStringLiteral("消息_话题提醒");

private:
    void build();
    void showGroup(const VZNotifyListData &group);
    void showChat(const MyChatModel &chat);

    ui::ImageView *m_headImage = nullptr;
    ui::Label *m_nameLabel = nullptr;
    ui::Label *m_messageLabel = nullptr;
    ui::Label *m_timeLable = nullptr;
    LineView *m_lineView = nullptr;
    MessageTipView *m_tipView = nullptr;
};
