#pragma once

#include "ui/View.h"

#include <QColor>
#include <QString>

namespace ui {
class Label;
}

// The unread badge of a message-centre row: a small rounded label that
// widens with its text about the centre it was set up with, and hides
// itself for an empty text or "0" (keeping the text shown before).
class MessageTipView : public ui::View {
    Q_OBJECT

public:
    explicit MessageTipView(const ui::Rect &frame = ui::Rect());
    ~MessageTipView() override;

    // A badge 20 high and 20 per character of the text wide, at the origin;
    // the text is not shown until setInfoString().
    static MessageTipView *initWithInfoString(const QString &text);

    void setInfoString(const QString &text);
    QString infoString() const { return m_infoString; }
    void setBgColor(const QColor &color);
    QColor bgColor() const { return m_bgColor; }
    ui::Label *infoLabel() const { return m_infoLabel; }
    ui::Point initCenter() const { return m_initCenter; }

private:
    ui::Label *m_infoLabel = nullptr;
    ui::Point m_initCenter;
    QString m_infoString;
    QColor m_bgColor;
};
