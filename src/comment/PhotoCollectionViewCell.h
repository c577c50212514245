#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}

// One tile of the album grid: the picture's thumbnail (or the camera icon)
// and its tick. A plain view, made once per slot of a grid row and filled
// again whenever the row shows; the tick takes no touches, so a tap anywhere
// on the tile reaches the grid.
class PhotoCollectionViewCell : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    PhotoCollectionViewCell();
    ~PhotoCollectionViewCell() override;

    ui::ImageView *image() const { return m_image; }
    ui::Button *selectBtn() const { return m_selectBtn; }

    // The tick pictures again (they have night variants).
    void viewSwitchTheme() override;

    static inline const QString UncheckedImage = QStringLiteral("相册选择照片-未勾选.png");
    static inline const QString CheckedImage = QStringLiteral("相册选择照片-勾选.png");

private:
    ui::ImageView *m_image = nullptr;
    ui::Button *m_selectBtn = nullptr;
};
