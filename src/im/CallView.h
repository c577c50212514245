#pragma once

#include "ui/Geometry.h"
#include "ui/overlays/ProgressOverlay.h"

class BaseLabel;

namespace ui {
class ActivityIndicator;
class Button;
} // namespace ui

// The overlay of an outgoing call: a spinner, "等待对方接听..." and a cancel
// button in a white box. It only builds the view; nothing shows it yet.
class CallView : public ui::ProgressOverlay {
    Q_OBJECT

public:
    // The box is 200 by 120 unless a frame's size is given.
    CallView();
    explicit CallView(const ui::Rect &frame);
    ~CallView() override;

    ui::ActivityIndicator *activityIndicatorView() const { return m_activityIndicatorView; }
    BaseLabel *msgLabel() const { return m_msgLabel; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    ui::View *contentBox() const { return m_content; }

    static inline const QString WaitingText = QStringLiteral("等待对方接听...");

private:
    ui::View *m_content = nullptr;
    ui::ActivityIndicator *m_activityIndicatorView = nullptr;
    BaseLabel *m_msgLabel = nullptr;
    ui::Button *m_cancelButton = nullptr;
};
