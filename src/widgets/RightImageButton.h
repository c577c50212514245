#pragma once

#include "ui/controls/Button.h"

#include <QFont>

#include <optional>

// A button of filter bars: the title on the left and the image on its right,
// centred together in the content rectangle.
class RightImageButton : public ui::Button {
    Q_OBJECT

public:
    explicit RightImageButton(const ui::Rect &frame = ui::Rect());

    // The font the title is measured in; the system font of 17 points is put
    // in place the first time a size is needed and none is set.
    QFont titleFont() const;
    void setTitleFont(const QFont &font) { m_titleFont = font; }
    // The gap between title and image; 0 or less becomes 5 the first time
    // the image is placed.
    double titleImgSpace() const { return m_titleImgSpace; }
    void setTitleImgSpace(double space) { m_titleImgSpace = space; }

    ui::Rect titleRectForContentRect(const ui::Rect &contentRect) const override;
    ui::Rect imageRectForContentRect(const ui::Rect &contentRect) const override;

    static constexpr double DefaultTitleFontSize = 17;
    static constexpr double DefaultTitleImgSpace = 5;

private:
    ui::Size titleSize() const;

    mutable std::optional<QFont> m_titleFont;
    mutable double m_titleImgSpace = 0;
};
