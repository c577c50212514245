#pragma once

#include "video/KXVideoListModelData.h"
#include "video/VideoTileText.h"

#include "core/KXThemeProtocol.h"

#include "ui/controls/Button.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class ImageView;
}

// One tile of a recommend row: the cover of the post's first video, its
// title, like count and a short relative time. The whole tile is a button
// that reports its record: it draws its fill (by its state), the like icon
// and the three texts itself in one paint, and the cover too while it shows
// a still picture: the cover's view only holds what its loads bring. A theme switch reaches it through
// its row (viewSwitchTheme()).
class KXVidioListRecommentItemView : public ui::Button, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KXVideoListModelData>;
    using ItemClicked = std::function<void(const Record &)>;

    KXVidioListRecommentItemView();
    ~KXVidioListRecommentItemView() override;
    // The tile as its designer laid it out, styled.
    static KXVidioListRecommentItemView *loadFromNib();

    const Record &data() const { return m_data; }
    void setData(Record data);
    void setItemFrame(const ui::Rect &frame);
    const ItemClicked &itemClicked() const { return m_itemClicked; }
    void setItemClicked(ItemClicked itemClicked) { m_itemClicked = std::move(itemClicked); }
    void itemViewClicked();

    // "n秒前" within a minute, "今天h点m分", "昨天h点m分", else "M月d日"; the empty
    // text for a time beyond any calendar.
    static QString formatteStringSince1970(double secondsSince1970);
    // "yyyy-MM-dd", made once.
    static const QString &shortFormatter();

    ui::ImageView *coverImageView() const { return m_cover; }
    // The background button is the tile itself: the B2 fill, B3 while pressed.
    ui::Button *backgroundButton() { return this; }
    // What the tile draws, each text's frame in the tile's own coordinates
    // (frames as of the last layout).
    const QString &titleText() const { return m_title.text(); }
    const ui::Rect &titleFrame() const { return m_title.frame(); }
    const QString &likeCountText() const { return m_likeCount.text(); }
    // The like icon and count share this area; the icon sits at its left.
    const ui::Rect &likeFrame() const { return m_likeFrame; }
    const ui::Rect &likeIconFrame() const { return m_likeIconFrame; }
    const ui::Rect &likeCountFrame() const { return m_likeCount.frame(); }
    const QString &timeText() const { return m_time.text(); }
    const ui::Rect &timeFrame() const { return m_time.frame(); }

    // Applies the colour keys and the like picture of the current theme.
    void viewSwitchTheme() override;
    QString accessibleText() const override { return titleText(); }

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void awakeFromNib();
    void placeLikeCount();
    void likeCountNeedsPlacing();
    void drawFill(QPainter &painter, const ui::Rect &rect);
    void drawCover(QPainter &painter, const ui::Rect &rect);
    const ui::Image &coverPicture(const QPainter &painter, const ui::Image &shown, const ui::Rect &target);
    void loadCover(const QString &address);
    void coverDidChange();

    struct FlatFill {
        qint64 pixels;
        QColor color;
    };
    // What the tile was last asked to show of its cover.
    struct CoverLook {
        ui::Image image;
        ui::ContentMode mode;
        QColor field;
        bool drawnByTile;
        bool operator==(const CoverLook &o) const;
    };

    Record m_data;
    ItemClicked m_itemClicked;
    ui::ImageView *m_cover = nullptr;
    VideoTileText m_title;
    VideoTileText m_likeCount;
    VideoTileText m_time;
    ui::Image m_likeIcon;
    // The last cover picture drawn from a premultiplied copy, and the copy.
    ui::Image m_coverPicture;
    ui::Image m_coverCopy;
    ui::Rect m_likeFrame;
    ui::Rect m_likeIconFrame;
    std::vector<FlatFill> m_flatFills;
    std::optional<CoverLook> m_coverLook;
    bool m_likeCountUnplaced = false;
};
