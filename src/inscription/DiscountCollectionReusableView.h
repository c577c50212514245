#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/collection/CollectionReusableView.h"

#include <QString>

namespace ui {
class Label;
}

// The titled header of a section: a short accent bar and the title on the
// section's background, as the hero pages and the discount grid head their
// blocks, and after it the discount grid's free period. Follows the theme.
class DiscountCollectionReusableView : public ui::CollectionReusableView, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit DiscountCollectionReusableView(const ui::Rect &frame = ui::Rect(0, 0, DefaultWidth, DefaultHeight));
    ~DiscountCollectionReusableView() override;

    // Keeps a copy of the text and shows it in the title label.
    void setTitle(const QString &title);
    const QString &title() const { return m_title; }
    // Shows "(period)" after the title; hidden until set.
    void setTime(const QString &time);

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *titleName() const { return m_titleLabel; }
    ui::Label *deadLine() const { return m_deadLine; }
    ui::View *accentView() const { return m_accentView; }

    void layoutSubviews() override;
    void viewSwitchTheme() override;

    static constexpr double DefaultWidth = 375;
    static constexpr double DefaultHeight = 52;

private:
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_deadLine = nullptr;
    ui::View *m_accentView = nullptr;
    QString m_title;
};
