#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariantList>

// How the main screen's tab bar looks: one item per tab (keys
// "unselectImage", "selectImage" and "barText"), the title colours of the
// selected and the other tabs (one colour is plain; two or more make a
// gradient from the second to the first), the title font, the button
// backgrounds, and a picture laid behind all buttons. Shared with the bar,
// which takes the picture's name once it has laid it.
class YJTabBarViewData {
public:
    YJTabBarViewData();

    QVariantList itemData;
    QList<QColor> selectTextColor;
    QList<QColor> unSelectTextColor;
    // The system font of 10 points.
    QFont textFont;
    QColor selectbgColor;
    // Used only when no background picture is named.
    QColor unselectBgColor;
    QString bgImage;

    static constexpr double TextFontSize = 10;
};
