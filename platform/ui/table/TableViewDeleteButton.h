#pragma once

// Internal: the red confirmation a swiped row reveals at its trailing edge;
// a tap on it commits the delete.

#include "ui/View.h"

#include <functional>

namespace ui {

class TableViewDeleteButton : public View {
    Q_OBJECT

public:
    explicit TableViewDeleteButton(const QString &title);

    QString title() const { return m_title; }
    // The width the title needs.
    double preferredWidth() const;
    std::function<void()> onTap;

    QString accessibleText() const override { return m_title; }

    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void touchesMoved(const TouchSet &touches, const Event &event) override {}
    void touchesEnded(const TouchSet &touches, const Event &event) override;
    void touchesCancelled(const TouchSet &touches, const Event &event) override;

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    QString m_title;
    bool m_pressed = false;
};

} // namespace ui
