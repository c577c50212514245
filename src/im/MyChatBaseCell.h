#pragma once

#include "ui/table/TableViewCell.h"

#include <QPointer>

#include <memory>

class BaseCellDelegate;
class BaseLabel;
class MyMsgBaseModel;

namespace fnd {
class Timer;
}
namespace ui {
class ActivityIndicator;
class GestureRecognizer;
class Image;
class ImageView;
} // namespace ui

// The row every chat bubble derives from: the round avatar on the sender's
// side, the sender's name over a received bubble in a group, the bubble
// picture and the status view beside it (spinner while sending, red mark
// once failed). While a message is being sent the row polls it every
// 0.1 s. Its colours are fixed; the rows that derive take theirs from
// colour keys.
class MyChatBaseCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit MyChatBaseCell(const QString &reuseIdentifier = QString());
    ~MyChatBaseCell() override;

    ui::ImageView *headView = nullptr;
    BaseLabel *nameLable();               // made on first use
    ui::ImageView *bubble = nullptr;
    ui::View *statusView();               // made hidden on first use
    // The status view's contents, made when a record first needs them: a
    // history of sent messages shows neither.
    ui::ImageView *failedImageView();
    ui::ActivityIndicator *sendingView();
    qint64 chatType = 0;
    bool inMsg = false;
    fnd::Timer *progressTimer = nullptr;  // the polls keep their own timers
    std::shared_ptr<MyMsgBaseModel> model;
    BaseCellDelegate *delegate = nullptr; // not owned
    bool isFeedback = false;

    virtual void setContent(const std::shared_ptr<MyMsgBaseModel> &record);
    void layoutSubviews() override;

    // The name row's height: 19 over a received bubble outside one-to-one chats.
    static double nickViewHeightWithType(qint64 chatType, bool msgIn);
    ui::Image bubbleImage(bool incoming) const;

    void updateStatusView();
    // One tick of the status poll `timer`, for the record shown now.
    void updateProgress(fnd::Timer *timer);
    // Puts the chat screen's keyboard away; rows that derive handle the tap after it.
    virtual void bubblePressed(ui::GestureRecognizer &tap);

    bool becomeFirstResponder() override { return true; }
    ui::View *showMenuView() const;

    static constexpr double AvatarSide = 40;
    static constexpr double AvatarTop = 12;
    static constexpr double AvatarInset = 10;
    static constexpr double BubbleGap = 9;
    static constexpr double StatusGap = 5;
    static constexpr double StatusSide = 20;

protected:
    // Centres the status view on the bubble's height, 5 points outside it,
    // unless the message was sent.
    void placeStatusView();
    // The avatar, then the failed-message rule: the tap contract of the
    // text, rich-text and picture rows (location in the content view).
    void handleTap(const ui::Point &where);
    void sendFailed();

private:
    void showSpinner();
    void showFailedMark();
    void clearStatus();
    void loadAvatar();
    void placeBubbleImage();

    BaseLabel *m_nameLable = nullptr;
    ui::View *m_statusView = nullptr;
    ui::ImageView *m_failedImageView = nullptr;
    ui::ActivityIndicator *m_sendingView = nullptr;
    // The avatar last asked for, and whether its picture arrived.
    struct AvatarAsked {
        bool valid = false;
        int kind = 0;
        QString address;
        int theme = 0;
        bool shown = false;
        quint64 generation = 0;
    };
    AvatarAsked m_avatarAsked;
    bool m_bubbleShown = false;
    bool m_bubbleIncoming = false;
    int m_bubbleTheme = 0;
};
