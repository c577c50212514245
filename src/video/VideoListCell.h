#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/text/TextAttributes.h"

#include <QColor>
#include <QString>

#include <any>
#include <optional>

namespace ui {
class ImageView;
class Label;
}

// The row of a video post, on the subject page and among the search's hits
// (either record; they share the keys shown): the first video's thumbnail
// with a play badge, the title with the search text marked, the
// description, the publish time and the comment count; a top tag for
// sticky posts. Every row is 96 high.
//
// Binding a record stores it and leaves the rest to the row's next layout,
// as a label leaves its text's layout to painting: a row bound again and
// again before it is laid out (a reload, a burst of rows) builds its last
// record alone. Each outlet's accessor shows the bound record first, so
// whatever reads the row sees it as bound.
class VideoListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    static constexpr double Height = 96;

    explicit VideoListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~VideoListCell() override;

    static ui::TableView::CellBuilder nib();
    static double cellHeight(const std::any &record);

    // A KXVideoListModelData or a SearchKeyWordData.
    void setData(std::any record) override;
    void recoverCell();
    // Kept in lower case; the first match in a title, whatever its case, is coloured.
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    // Where the search text first stands in the title, ignoring case; -1 when it does not.
    static int highlightStart(const QString &title, const QString &searchString);
    // The count as shown: "" below 1, as it came up to 9999, else "%.2f万".
    static QString commentCountText(const QString &commentCount);

    ui::View *contentBgView() const;
    ui::View *highlightView() const;
    ui::ImageView *avaImageView() const;
    ui::ImageView *videoImageView() const;
    ui::ImageView *tagImageView() const;
    ui::Label *titleLabel() const;
    ui::Label *detailContentLabel() const;
    ui::Label *timeLabel() const;
    ui::Label *commentLabel() const;
    ui::Label *commentCountLabel() const;
    ui::View *rightContent() const;

private:
    // Shows the record bound last if it is not shown yet.
    void showPendingRecord() const;
    void showRecord();
    void buildOutlets();
    void placeTextColumn(bool besideThumbnail);
    void placeTitle(bool besideTag);
    void showTitle(const QString &title);
    void applyPictures();
    void takeTitleColors();

    QString m_searchString;
    // A record was bound and is not shown yet.
    bool m_recordPending = false;
    // The text last given, before lower-casing: rows bound one after the
    // other are all given the same one.
    QString m_givenSearchString;
    // The title's looks, plain and marked, taken once per theme.
    ui::TextAttributes m_plainTitle;
    ui::TextAttributes m_markedTitle;
    // Where the texts were last placed (none yet).
    std::optional<bool> m_placedBesideThumbnail;
    std::optional<bool> m_placedBesideTag;
    ui::View *m_contentBgView = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::ImageView *m_avaImageView = nullptr;
    ui::ImageView *m_videoImageView = nullptr;
    ui::ImageView *m_tagImageView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_detailContentLabel = nullptr;
    ui::Label *m_timeLabel = nullptr;
    ui::Label *m_commentLabel = nullptr;
    ui::Label *m_commentCountLabel = nullptr;
    ui::View *m_rightContent = nullptr;
};
