#pragma once

#include "ui/View.h"

#include <QString>

#include <memory>

namespace ui {
class ConstraintRule;
class Label;
}

// One labelled property bar of the hero header: a short caption, then a thin
// outlined track whose fill ends `number` points before the track's end. The
// owner turns a value into that inset; a bar is as high as its caption.
class PropertyView : public ui::View {
    Q_OBJECT

public:
    // Builds the caption, the track and the fill (a full fill).
    PropertyView();
    // A bare view without caption, track or fill.
    explicit PropertyView(const ui::Rect &frame);
    ~PropertyView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int number() const { return m_number; }
    // Applies the inset at once (updateConstraints on the bar itself).
    void setNumber(int number);

    void updateConstraints() override;

    ui::Label *label() const { return m_label; }
    ui::View *belowView() const { return m_belowView; }
    ui::View *frontView() const { return m_frontView; }

    static constexpr double TrackHeight = 5;
    static constexpr double TrackGap = 2;
    static constexpr double TrackRadius = 3;
    static constexpr double CaptionFontSize = 10;
    static inline const QString TrackColorHex = QStringLiteral("1cddcc");
    static inline const QString InitialTitle = QStringLiteral("哈哈");

private:
    void createSubViews();

    QString m_title;
    int m_number = 0;
    ui::Label *m_label = nullptr;
    ui::View *m_belowView = nullptr;
    ui::View *m_frontView = nullptr;
    std::shared_ptr<ui::ConstraintRule> m_fillTrailing;
};
