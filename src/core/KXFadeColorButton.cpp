#include "core/KXFadeColorButton.h"

#include "ui/text/Label.h"
#include "ui/text/OutlineLabel.h"

namespace {

const QColor kBaseColor = Qt::white;

bool isSet(const KXFadeColorButton::TitleColor &color)
{
    return !std::holds_alternative<std::monostate>(color);
}

} // namespace

KXFadeColorButton::KXFadeColorButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
}

KXFadeColorButton::~KXFadeColorButton() = default;

void KXFadeColorButton::setTitleColor(const TitleColor &color, ui::ControlStates state)
{
    switch (state) {
    case ui::ControlStateNormal:
        m_normalColor = color;
        applyTitleColor(newTitleLabel(), color);
        break;
    case ui::ControlStateHighlighted:
        m_highlightColor = color;
        break;
    case ui::ControlStateDisabled:
        m_disableColor = color;
        break;
    case ui::ControlStateSelected:
        m_selectColor = color;
        break;
    default:
        break;
    }
}

void KXFadeColorButton::setTitle(const QString &title, ui::ControlStates state)
{
    ui::Button::setTitle(title, state);
    newTitleLabel()->setText(titleLabel()->text());
}

void KXFadeColorButton::setHighlighted(bool highlighted)
{
    ui::Button::setHighlighted(highlighted);
    applyCurrentState();
}

void KXFadeColorButton::setEnabled(bool enabled)
{
    ui::Button::setEnabled(enabled);
    applyCurrentState();
}

void KXFadeColorButton::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    applyCurrentState();
}

ui::OutlineLabel *KXFadeColorButton::newTitleLabel()
{
    if (!m_newTitleLabel) {
        m_newTitleLabel = new ui::OutlineLabel(titleLabel()->frame());
        m_newTitleLabel->setFont(titleLabel()->font());
        m_newTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    }
    if (m_newTitleLabel->superview() != this)
        addSubview(m_newTitleLabel);
    return m_newTitleLabel;
}

KXFadeColorButton::TitleColor KXFadeColorButton::colorForCurrentState() const
{
    const TitleColor *own = nullptr;
    switch (state()) {
    case ui::ControlStateHighlighted:
        own = &m_highlightColor;
        break;
    case ui::ControlStateDisabled:
        own = &m_disableColor;
        break;
    case ui::ControlStateSelected:
        own = &m_selectColor;
        break;
    default:
        break;
    }
    return own && isSet(*own) ? *own : m_normalColor;
}

void KXFadeColorButton::applyCurrentState()
{
    ui::OutlineLabel *label = newTitleLabel();
    applyTitleColor(label, colorForCurrentState());
    applyPlatformTitleColor();
    label->setText(title(state()));
}

void KXFadeColorButton::applyPlatformTitleColor()
{
    // Colours given through ui::Button (the colour-key helpers do) show as
    // plain colours while the state has none of this button's own.
    if (isSet(colorForCurrentState()))
        return;
    const QColor platform = ui::Button::titleColor(state());
    newTitleLabel()->setTextColor(platform.isValid() ? platform : kBaseColor);
}

void KXFadeColorButton::applyTitleColor(ui::OutlineLabel *label, const TitleColor &color)
{
    if (!label)
        return;
    if (const auto *colors = std::get_if<QList<QColor>>(&color); colors && colors->size() >= 2) {
        label->setGradientColors(colors->at(1), colors->at(0));
        label->setBaseColor(kBaseColor);
        label->setTextColor(kBaseColor);
        QColor shadow(Qt::black);
        shadow.setAlphaF(ShadowAlpha);
        label->setTextShadowColor(shadow);
        label->setTextShadowOffset(ui::Size(0, ShadowOffsetY));
    } else if (const auto *plain = std::get_if<QColor>(&color)) {
        label->clearGradient();
        label->setBaseColor(QColor());
        label->setTextShadowColor(QColor());
        label->setTextShadowOffset(ui::Size());
        label->setTextColor(*plain);
    } else {
        label->setTextColor(kBaseColor);
    }
}

void KXFadeColorButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    ui::Label *platformLabel = titleLabel();
    ui::OutlineLabel *label = newTitleLabel();
    label->setFont(platformLabel->font());
    label->setFrame(platformLabel->frame());
    applyPlatformTitleColor();
    if (platformLabel->superview()) {
        // Detached, not deleted: the button still measures and places the title with it.
        platformLabel->setOwner(this);
        platformLabel->removeFromSuperview();
    }
}
