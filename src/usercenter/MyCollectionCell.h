#pragma once

#include "core/BaseTableViewCell.h"

#include <any>
#include <memory>

class BaseLabel;
class RichTextLabel;
class VZFeedListData;

namespace ui {
class View;
}

// One favourite: picture and video marks before the title, the author
// (not for news), the relative time and the comment and like counts on the
// right. Every favourite row has the same height.
class MyCollectionCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit MyCollectionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());
    ~MyCollectionCell() override;

    // A std::shared_ptr<VZFeedListData>; anything else leaves the row as it was.
    void setData(std::any record) override;
    const std::shared_ptr<VZFeedListData> &record() const { return m_record; }
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;
    void viewSwitchTheme() override;

    RichTextLabel *titleLabel() const { return m_titleLabel; }
    BaseLabel *authorLabel() const { return m_authorLabel; }
    BaseLabel *timeLabel() const { return m_timeLabel; }
    // The right-hand and the left-hand count.
    BaseLabel *rightCountLabel() const { return m_rightCountLabel; }
    BaseLabel *leftCountLabel() const { return m_leftCountLabel; }
    ui::View *separator() const { return m_separator; }
    ui::View *highlightView() const { return m_highlightView; }

    static double cellHeight(const std::any &record);

    static constexpr double Height = 63.5;
    static inline const QString PicturesMark = QStringLiteral("攻略-玩法-图片");
    static inline const QString VideoMark = QStringLiteral("攻略-玩法-视频");

private:
    void build();
    void showMarks();
    void showTitle();
    void showAuthorAndTime();
    void showCounts();

    std::shared_ptr<VZFeedListData> m_record;
    RichTextLabel *m_titleLabel = nullptr;
    BaseLabel *m_authorLabel = nullptr;
    BaseLabel *m_timeLabel = nullptr;
    BaseLabel *m_rightCountLabel = nullptr;
    BaseLabel *m_leftCountLabel = nullptr;
    ui::View *m_separator = nullptr;
    ui::View *m_highlightView = nullptr;
};
