#pragma once

#include "ui/collection/CollectionViewCell.h"

#include <QPointer>

#include <any>
#include <vector>

namespace ui {
class ImageView;
class Label;
}

// One wallpaper album (PaperSubData): its square cover with the last update
// date over the cover's foot, and its title below. The side is the cell's
// width when it is made.
class KXPaperAlbumCell : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit KXPaperAlbumCell(const ui::Rect &frame = ui::Rect());
    ~KXPaperAlbumCell() override;

    void setupAlbumCellWith(const std::vector<std::any> &array, const ui::IndexPath &indexPath);

    ui::View *itemView() const { return m_itemView; }
    ui::ImageView *icon() const { return m_icon; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    ui::Label *titleLabel() const { return m_titleLabel; }

    static inline const QString ReuseIdentifier = QStringLiteral("KXPaperAlbumCellID");
    // "更新<month>月<day>日" of the moment seconds after 1970, in local time.
    static QString updateText(const QString &seconds);

private:
    QPointer<ui::View> m_itemView;
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_timeLabel;
    QPointer<ui::Label> m_titleLabel;
};
