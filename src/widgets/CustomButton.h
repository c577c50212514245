#pragma once

#include "ui/controls/Button.h"

#include <QHash>

class BaseLabel;

// A button of option grids whose title is its own two-line centred label:
// the button keeps the title and title colour of each state itself (keyed by
// the state's number, "0" normal, "4" selected) and shows the normal or the
// selected one in the label.
class CustomButton : public ui::Button {
    Q_OBJECT

public:
    explicit CustomButton(const ui::Rect &frame = ui::Rect());

    // The platform title stays empty; the label shows the normal title.
    void setTitle(const QString &title, ui::ControlStates state);
    void setTitleColor(const QColor &color, ui::ControlStates state);
    // The stored title, or the empty text.
    QString titleForState(ui::ControlStates state) const;
    // Selected: the selected title (else the normal one) in the selected
    // colour when there is one; not selected: the normal title and colour.
    void setSelected(bool selected) override;

    void setLabelFont(const QFont &font);
    void setLabelAligment(ui::TextAlignment alignment);

    BaseLabel *label() const { return m_label; }
    const QHash<QString, QString> &titleDic() const { return m_titleDic; }
    const QHash<QString, QColor> &colorDic() const { return m_colorDic; }

    static constexpr double LabelInset = 5;

private:
    static QString keyFor(ui::ControlStates state);
    void showState(ui::ControlStates state);

    BaseLabel *m_label = nullptr;
    QHash<QString, QString> m_titleDic;
    QHash<QString, QColor> m_colorDic;
};
