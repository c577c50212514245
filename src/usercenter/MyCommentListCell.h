#pragma once

#include "usercenter/VZCommendCellDelegate.h"

#include "core/BaseTableViewCell.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>

class LineView;
class VZPostListData;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// One of a user's comments: the commenter, the relative time, the comment
// in at most two lines, the comment it answers (the quote) beside a bar,
// and a button titled with the post or news item it belongs to.
class MyCommentListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using TopicClick = std::function<void(const std::shared_ptr<VZPostListData> &record)>;

    explicit MyCommentListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~MyCommentListCell() override;

    // A std::shared_ptr<VZPostListData>; anything else leaves the row as it was.
    void setData(std::any record) override;
    const std::shared_ptr<VZPostListData> &listData() const { return m_listData; }
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    VZCommendCellDelegate *delegate() const { return m_delegate; }
    // Not owned; cleared by the list before it goes.
    void setDelegate(VZCommendCellDelegate *delegate) { m_delegate = delegate; }
    // Run with the record when the avatar or the name is tapped.
    void setTopicClick(TopicClick block) { m_topicClick = std::move(block); }

    // Measured anew on every call: the comment's and the quote's lines, each
    // at most two.
    static double cellHeight(const std::any &record);
    // The width of the text column.
    static double normalWidth();
    // The height of the text in the row's 15-point font wrapped at width.
    static double textHeight(const QString &text, double width);

    ui::ImageView *avatar() const { return m_avatar; }
    ui::Label *userName() const { return m_userName; }
    ui::Label *floorAndTime() const { return m_floorAndTime; }
    ui::Label *newCommentLabel() const { return m_newCommentLabel; }
    ui::Label *referencedLabel() const { return m_referencedLabel; }
    ui::View *commendLine() const { return m_commendLine; }
    ui::View *recWrapperView() const { return m_recWrapperView; }
    ui::Button *origionTitleBtn() const { return m_origionTitleBtn; }
    LineView *line() const { return m_line; }

private:
    void build();
    void applyColors();
    void showQuote();
    void titleTapped();
    void userTapped();

    std::shared_ptr<VZPostListData> m_listData;
    VZCommendCellDelegate *m_delegate = nullptr;
    TopicClick m_topicClick;
    bool m_quoteMuted = false;
    ui::ImageView *m_avatar = nullptr;
    ui::Label *m_userName = nullptr;
    ui::Label *m_floorAndTime = nullptr;
    ui::Label *m_newCommentLabel = nullptr;
    ui::Label *m_referencedLabel = nullptr;
    ui::View *m_commendLine = nullptr;
    ui::View *m_recWrapperView = nullptr;
    ui::ImageView *m_backgrounImage0 = nullptr;
    ui::Button *m_origionTitleBtn = nullptr;
    LineView *m_line = nullptr;
};
