#include "widgets/CustomButton.h"

#include "core/KXCommons.h"
#include "core/BaseLabel.h"

namespace {

constexpr int kLabelLines = 2;

} // namespace

CustomButton::CustomButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
    m_label = new BaseLabel(ui::Rect(LabelInset, 0, frame.width() - 2 * LabelInset, frame.height()));
    m_label->setNumberOfLines(kLabelLines);
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    addSubview(m_label);
}

QString CustomButton::keyFor(ui::ControlStates state)
{
    return QString::number(state);
}

void CustomButton::setTitle(const QString &title, ui::ControlStates state)
{
    ui::Button::setTitle(QString(""), state);
    m_titleDic.insert(keyFor(state), title);
    if (state == ui::ControlStateNormal)
        m_label->setText(title);
}

void CustomButton::setTitleColor(const QColor &color, ui::ControlStates state)
{
    ui::Button::setTitleColor(color, state);
    m_colorDic.insert(keyFor(state), color);
    if (state == ui::ControlStateNormal)
        m_label->setTextColor(color);
}

QString CustomButton::titleForState(ui::ControlStates state) const
{
    const QString title = m_titleDic.value(keyFor(state));
    return KXCommons::judgeNil(title) ? QString("") : title;
}

void CustomButton::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    showState(selected ? ui::ControlStateSelected : ui::ControlStateNormal);
}

void CustomButton::showState(ui::ControlStates state)
{
    QString title = titleForState(state);
    if (title.isEmpty())
        title = titleForState(ui::ControlStateNormal);
    m_label->setText(title);
    const auto color = m_colorDic.constFind(keyFor(state));
    if (color != m_colorDic.constEnd())
        m_label->setTextColor(*color);
}

void CustomButton::setLabelFont(const QFont &font)
{
    m_label->setFont(font);
}

void CustomButton::setLabelAligment(ui::TextAlignment alignment)
{
    m_label->setTextAlignment(alignment);
}
