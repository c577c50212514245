#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/controls/Image.h"

#include <QList>

#include <any>
#include <memory>

class LineView;
class RichTextLabel;
class VZFeedListData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The row of a guide subject's post list: the picture (with a video mark
// once it has loaded) on the left, the title with its pinned mark, one line
// of content, the age and the counts at the right. Lengths scale with the
// screen's width as the row was drawn for 375 points. With the system flag
// "推荐列表背景缩进" on, the row is a card inset 7 points. The row measures
// itself and keeps its height on the record. Follows the theme.
class AlbumDetail_Adapter08 : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VZFeedListData>;

    explicit AlbumDetail_Adapter08(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   const QString &reuseIdentifier = QString());
    ~AlbumDetail_Adapter08() override;

    // A VZFeedListData (also as a KBaseContent) inside the any; anything
    // else changes nothing.
    void setData(std::any record) override;
    void setData(const Record &record);
    // Places and loads the picture and decides the video mark.
    void addDataToImages(const Record &record);

    // The height setData() stored on the record, else an estimate.
    static double cellHeight(const std::any &record);
    static double cellHeight(const Record &record);

    const Record &saveData() const { return m_saveData; }
    void setSaveData(const Record &record) { m_saveData = record; }

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;

    // Under its own name, as a table cell; harmless to call again.
    static bool registerByName();
    // Whether the system configuration turns the inset card on.
    static bool usesInsetBackground();

    ui::ImageView *recommendImage() const { return m_recommendImage; }
    ui::ImageView *videoImage() const { return m_videoImage; }
    ui::Label *timeLbl() const { return m_timeLbl; }
    ui::Label *contentLbl() const { return m_contentLbl; }
    RichTextLabel *titleLbl() const { return m_titleLbl; }
    LineView *hline() const { return m_hline; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::Button *argugmentBtn() const { return m_argugmentBtn; }
    ui::View *highlightView() const { return m_highlightView; }
    // Null without the inset setting.
    ui::ImageView *backgroundView() const { return m_backgroundView; }
    const QList<ui::Image> &imageArray() const { return m_imageArray; }
    double width() const { return m_width; }

protected:
    void awakeFromNib() override;

private:
    ui::Button *buttonInit();
    void placePicture();
    void layoutCounts(const Record &record, double y);
    void applyTheme();

    ui::ImageView *m_recommendImage = nullptr;
    ui::Label *m_timeLbl = nullptr;
    ui::ImageView *m_videoImage = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::Button *m_argugmentBtn = nullptr;
    LineView *m_hline = nullptr;
    double m_width = 0;
    ui::View *m_highlightView = nullptr;
    RichTextLabel *m_titleLbl = nullptr;
    ui::Label *m_contentLbl = nullptr;
    QList<ui::Image> m_imageArray;
    ui::ImageView *m_backgroundView = nullptr;
    Record m_saveData;
    bool m_inset = false;
    QString m_titleKey;
};
