#pragma once

#include "ui/Geometry.h"
#include "ui/overlays/ProgressOverlay.h"

class BaseLabel;

namespace ui {
class Button;
} // namespace ui

// The overlay of an incoming call: the caller's text (the creator sets it)
// over accept, refuse and ignore buttons in a white box. It only builds the
// view; nothing shows it yet.
class RecvCallView : public ui::ProgressOverlay {
    Q_OBJECT

public:
    // The box is 280 by 120 unless a frame's size is given.
    RecvCallView();
    explicit RecvCallView(const ui::Rect &frame);
    ~RecvCallView() override;

    BaseLabel *msgLabel() const { return m_msgLabel; }
    ui::Button *acceptButton() const { return m_acceptButton; }
    ui::Button *refuseButton() const { return m_refuseButton; }
    ui::Button *ignoreButton() const { return m_ignoreButton; }
    ui::View *contentBox() const { return m_content; }

private:
    ui::View *m_content = nullptr;
    BaseLabel *m_msgLabel = nullptr;
    ui::Button *m_acceptButton = nullptr;
    ui::Button *m_refuseButton = nullptr;
    ui::Button *m_ignoreButton = nullptr;
};
