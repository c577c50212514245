#pragma once

#include "ui/controls/Image.h"

#include <QColor>
#include <QString>

// One row of the popup menu: its title and icon in the normal and the
// touched look, and the caller's number for it.
class KXPopupMenuItem {
public:
    QString title;
    ui::Image normalImage;
    QColor normalColor;
    ui::Image highlightedImage;
    QColor highlightedColor;
    qint64 tag = 0;
    // Copied into the row button's selected state.
    bool selected = false;
};
