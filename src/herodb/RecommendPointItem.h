#pragma once

#include "ui/View.h"

#include <QString>

namespace ui {
class ImageView;
class Label;
}

// One numbered skill icon of the recommended points: the round icon and a
// small dark badge with the number over its top-left corner. Built in code,
// side by side with fourteen others by RecommendPointCell, which sizes it.
class RecommendPointItem : public ui::View {
    Q_OBJECT

public:
    RecommendPointItem();
    ~RecommendPointItem() override;

    // The badge's text.
    void setNumber(const QString &number);
    const QString &number() const { return m_number; }
    // Loads the icon into imageView with the small-picture placeholder.
    void setImageUrl(const QString &imageUrl);
    const QString &imageUrl() const { return m_imageUrl; }

    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *label() const { return m_label; }

    // The item side on a screen of that width: the width less two 20-pt
    // margins and five 15-pt gaps, shared by six, the fraction dropped.
    static double sideForScreenWidth(double screenWidth);
    // The side on the current screen.
    static double side();

    static constexpr double BadgeSide = 12;
    static constexpr double BadgeFontSize = 9;
    static constexpr double BadgeCornerRadius = 1.5;

private:
    void createItem();

    QString m_number;
    QString m_imageUrl;
    ui::ImageView *m_imageView = nullptr;
    ui::Label *m_label = nullptr;
};
