#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/Geometry.h"

#include <QFont>

#include <memory>
#include <vector>

class BaseLabel;
class LineView;
class RichTextLabel;
class VZFeedListData;

namespace ui {
class Button;
class Image;
class ImageView;
class View;
} // namespace ui

// A row of the recommended list: a news item, a post or a feed advert, with
// its cover and play mark, a title that may start with the pin mark, one line
// of text, the time and the comment count; an advert shows its whole text
// and "推广" instead. The title's colour tells read items from unread ones.
// The row stores its height on the record.
class VZRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VZFeedListData>;

    explicit VZRecommendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~VZRecommendCell() override;

    void setData(std::any record) override;
    void setData(const Record &record);
    static double cellHeight(const std::any &record);
    static double cellHeight(const VZFeedListData &record);
    // The advert's text and mark, or the plain row's, in the content frame given.
    void setAdData(const VZFeedListData &record, const ui::Rect &contentLblFrame);
    void addDataToImages(const VZFeedListData &record);
    const Record &saveData() const { return m_saveData; }
    // An advert's text as shown: 25 UTF-16 units and "..." from 25 on,
    // never splitting a character.
    static QString advertText(const QString &content);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;

    // --- Views -----------------------------------------------------------------
    ui::ImageView *recommendImage() const { return m_recommendImage; }
    BaseLabel *timeLbl() const { return m_timeLbl; }
    ui::ImageView *videoImage() const { return m_videoImage; }
    LineView *hline() const { return m_hline; }
    BaseLabel *contentLbl() const { return m_contentLbl; }
    RichTextLabel *titleLbl() const { return m_titleLbl; }
    ui::Button *argugmentBtn() const { return m_argugmentBtn; }
    ui::View *highlightView() const { return m_highlightView; }
    ui::View *cardView() const { return m_backgroundView; }
    double width() const { return m_width; }
    const std::vector<ui::Image> &imageArray() const;

    static inline const QString CommentFormat = QStringLiteral("评论  %1");
    static inline const QString AdvertMark = QStringLiteral("推广");
    static inline const QString PlayPicture = QStringLiteral("推荐-视频图标");
    static inline const QString PinPicture = QStringLiteral("动态-顶");
    static inline const QString InsetKey = QStringLiteral("推荐列表背景缩进");
    static constexpr int AdvertTextLimit = 25;

private:
    void layoutFrames(const VZFeedListData &record, bool card);
    void layoutComments(const VZFeedListData &record);
    bool inset() const;

    ui::ImageView *m_recommendImage = nullptr;
    BaseLabel *m_timeLbl = nullptr;
    ui::ImageView *m_videoImage = nullptr;
    LineView *m_hline = nullptr;
    BaseLabel *m_contentLbl = nullptr;
    RichTextLabel *m_titleLbl = nullptr;
    ui::Button *m_argugmentBtn = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::View *m_backgroundView = nullptr;
    double m_width = 0;
    QFont m_contentFont;
    QFont m_buttonFont;
    double m_titleLineHeight = 0;
    Record m_saveData;
};
