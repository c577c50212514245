#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/controls/Image.h"

#include <QList>

#include <any>
#include <memory>

class LineView;
class VeskoFeedListData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The row of one strategy item: the cover (with a play mark for a video) on
// the left, the title and the publishing time beside it, the comment and
// like counts at the right. Every length scales with the screen's width as
// the row was drawn for 375 points. With the system flag "推荐列表背景缩进" on,
// the row sits on an inset background and the cover is placed by that
// layout first (it ends at the same place). Follows the theme.
class VeskoRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VeskoFeedListData>;

    explicit VeskoRecommendCell(const QString &reuseIdentifier = QString());
    ~VeskoRecommendCell() override;

    // A Record inside the any; anything else shows nothing new.
    void setData(std::any record) override;
    void setData(const Record &record);
    // Lays the cover out and loads it; the play mark shows only once the
    // picture has come and only while the cell still shows that record.
    void addDataToImages(const Record &record);
    // The cover's centre on the middle of the row, its x kept.
    void setRecommendImageCenter();

    const Record &saveData() const { return m_saveData; }
    void setSaveData(const Record &record) { m_saveData = record; }

    // W x 95 / 375 for every record.
    static double cellHeight(const std::any &record);
    static double rowHeight();

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;

    ui::ImageView *recommendImage() const { return m_recommendImage; }
    ui::ImageView *videoImage() const { return m_videoImage; }
    ui::Label *timeLbl() const { return m_timeLbl; }
    ui::Label *contentLbl() const { return m_contentLbl; }
    ui::Label *titleLbl() const { return m_titleLbl; }
    LineView *hline() const { return m_hline; }
    ui::Button *argugmentBtn() const { return m_argugmentBtn; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::View *highlightView() const { return m_highlightView; }
    ui::View *backgroundInsetView() const { return m_backgroundView; }
    // Collected per record ("动态-顶" for a pinned one); not drawn.
    const QList<ui::Image> &imageArray() const { return m_imageArray; }
    double width() const { return m_width; }

    // Whether the system configuration turns the inset background on.
    static bool usesInsetBackground();

protected:
    void awakeFromNib() override;

private:
    ui::Button *buttonInit();
    void placeCoverByLayout();
    void applyTheme();

    ui::ImageView *m_recommendImage = nullptr;
    ui::ImageView *m_videoImage = nullptr;
    ui::Label *m_timeLbl = nullptr;
    ui::Label *m_contentLbl = nullptr;
    LineView *m_hline = nullptr;
    ui::Label *m_titleLbl = nullptr;
    ui::Button *m_argugmentBtn = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::View *m_backgroundView = nullptr;
    QList<ui::Image> m_imageArray;
    double m_width = 0;
    bool m_insetBackground = false;
    Record m_saveData;
};
