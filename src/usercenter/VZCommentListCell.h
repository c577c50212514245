#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/richtext/RichTextViewDelegate.h"

#include <QString>

#include <any>
#include <functional>

class LineView;

namespace ui {
class Button;
class ImageView;
class Label;
class RichTextView;
} // namespace ui

// A comment with its text rendered from HTML (emoji as pictures) above one
// line about what it was written on. Type 0 shows one of a user's replies
// (a VZPostListData); any other type a comment reminder of the message
// centre (a VZNotificationListData), whose topic line shows only while what
// it answered is still there.
class VZCommentListCell : public BaseTableViewCell, public ui::RichTextViewDelegate {
    Q_OBJECT

public:
    using TopicClick = std::function<void(const std::any &record)>;
    using HeadClicked = std::function<void()>;

    explicit VZCommentListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~VZCommentListCell() override;

    static double cellHeight(const std::any &record);

    qint64 type() const { return m_type; }
    void setType(qint64 type);
    // A std::shared_ptr<VZPostListData> or std::shared_ptr<VZNotificationListData>.
    void setData(std::any record) override;
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    void setTopicClick(TopicClick block) { m_topicClick = std::move(block); }
    void setHeadClicked(HeadClicked block) { m_headClicked = std::move(block); }

    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;

    ui::RichTextView *content() const { return m_content; }
    ui::Label *topic() const { return m_topic; }
    ui::Button *topicBtn() const { return m_topicBtn; }
    ui::ImageView *avatar() const { return m_avatar; }
    ui::Button *headButton() const { return m_headButton; }
    ui::Label *userName() const { return m_userName; }
    ui::Label *floorAndTime() const { return m_floorAndTime; }
    ui::Button *reCommentBtn() const { return m_reCommentBtn; }
    LineView *line() const { return m_line; }

    static inline const QString ReplyPicture = QStringLiteral("小评论");

private:
    void build();
    void toMyUserInfo();
    void topicTapped();
    bool showReply(const std::any &record);
    bool showReminder(const std::any &record);
    void placeHeadButton();

    qint64 m_type = 0;
    std::any m_record;
    bool m_placedByRecord = false;
    TopicClick m_topicClick;
    HeadClicked m_headClicked;
    ui::RichTextView *m_content = nullptr;
    ui::Label *m_topic = nullptr;
    ui::Button *m_topicBtn = nullptr;
    ui::ImageView *m_avatar = nullptr;
    ui::Button *m_headButton = nullptr;
    ui::Label *m_userName = nullptr;
    ui::Label *m_floorAndTime = nullptr;
    ui::Button *m_reCommentBtn = nullptr;
    LineView *m_line = nullptr;
};
