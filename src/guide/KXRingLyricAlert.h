#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QString>

namespace ui {
class Label;
}

// A ringtone's name and spoken lines on a panel over a dimmed window; a tap
// anywhere closes it.
class KXRingLyricAlert : public ui::View {
    Q_OBJECT

public:
    // Made and shown on the application's window.
    static KXRingLyricAlert *alertShowWith(const QString &title, const QString &detail);
    // Made, not shown.
    static KXRingLyricAlert *alerWithTitle(const QString &title, const QString &detail);

    // Covers the application delegate's window, edge to edge.
    void show();
    void disappear();

    ui::View *contentView() const { return m_contentView; }
    ui::Label *title() const { return m_title; }
    ui::Label *detail() const { return m_detail; }

    static constexpr double CoverAlpha = 0.3;
    static constexpr double ContentCornerRadius = 4;

protected:
    void layoutSubviews() override;

private:
    KXRingLyricAlert();
    void awakeFromNib();

    QPointer<ui::View> m_contentView;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_detail;
};
