#include "widgets/YJPressButton.h"

#include "core/kximage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kPressButtonArrow = QStringLiteral("下拉按钮");
const QString kPressButtonArrowPressed = QStringLiteral("下拉按钮-press");

ui::Image pressButtonArrow(const QString &name, const QColor &color)
{
    return kximage::imageWithTintColor(ui::imageNamed(name), color);
}

} // namespace

YJPressButton::YJPressButton(const ui::Rect &frame)
    : ui::Button(frame)
{
    awakeFromNib();
}

YJPressButton::~YJPressButton() = default;

void YJPressButton::awakeFromNib()
{
    setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    m_normalArrow = new ui::ImageView();
    m_pressedArrow = new ui::ImageView();
    if (!m_label || !m_group)
        initContent();
    m_normalArrow->setImage(pressButtonArrow(kPressButtonArrow, titleColor(ui::ControlStateNormal)));
    m_pressedArrow->setImage(pressButtonArrow(kPressButtonArrowPressed, titleColor(ui::ControlStateSelected)));
    setSelected(false);
    setTitle(ui::Button::title(ui::ControlStateNormal), ui::ControlStateNormal);
}

void YJPressButton::initContent()
{
    const ui::Rect b = bounds();
    m_label = new ui::Label(ui::Rect(0, 0, b.width() / 2, b.height()));
    m_label->setFont(titleLabel()->font());
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setTextColor(titleColor(ui::ControlStateNormal));
    m_label->setTextAlignment(ui::TextAlignment::Right);
    for (ui::ImageView *arrow : {m_normalArrow, m_pressedArrow}) {
        arrow->setFrame(ui::Rect(0, 0, ArrowSize, ArrowSize));
        arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
    }
    m_group = new ui::View(ui::Rect(0, 0, m_label->frame().width() + ArrowSize, b.height()));
    m_group->setUserInteractionEnabled(false);
    m_group->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    m_group->addSubview(m_label);
    for (ui::ImageView *arrow : {m_normalArrow, m_pressedArrow}) {
        arrow->setCenter(ui::Point(arrow->center().x, b.height() / 2));
        m_group->addSubview(arrow);
    }
    addSubview(m_group);
}

void YJPressButton::setTitle(const QString &title, ui::ControlStates state)
{
    ui::Button::setTitle(QString(), state);
    m_label->setText(title);
    refreshContentFrame();
}

void YJPressButton::setImage(const ui::Image &image, ui::ControlStates state)
{
    ui::Button::setImage(ui::Image(), state);
    if (state == ui::ControlStateNormal)
        m_normalArrow->setImage(image);
    else if (state == ui::ControlStateSelected)
        m_pressedArrow->setImage(image);
    refreshContentFrame();
}

void YJPressButton::setTitleColor(const QColor &color, ui::ControlStates state)
{
    ui::Button::setTitleColor(color, state);
    if (state == ui::ControlStateNormal)
        m_normalArrow->setImage(pressButtonArrow(kPressButtonArrow, color));
    else if (state == ui::ControlStateSelected)
        m_pressedArrow->setImage(pressButtonArrow(kPressButtonArrowPressed, color));
}

void YJPressButton::refreshContentFrame()
{
    const ui::Rect b = bounds();
    const ui::Size text = m_label->sizeThatFits(b.size);
    const double labelWidth = std::min(text.width, b.width());
    const double groupWidth = labelWidth + m_normalArrow->frame().width();
    m_label->setFrame(ui::Rect(0, m_label->frame().y(), labelWidth, m_label->frame().height()));
    for (ui::ImageView *arrow : {m_normalArrow, m_pressedArrow}) {
        const ui::Rect f = arrow->frame();
        arrow->setFrame(ui::Rect(labelWidth, (m_group->frame().height() - f.height()) / 2, f.width(), f.height()));
    }
    m_group->setFrame(
        ui::Rect((b.width() - groupWidth) / 2, m_group->frame().y(), groupWidth, m_group->frame().height()));
}

void YJPressButton::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    m_pressed = selected;
    m_pressedArrow->setHidden(!selected);
    m_normalArrow->setHidden(selected);
    m_label->setTextColor(titleColor(selected ? ui::ControlStateSelected : ui::ControlStateNormal));
}

void YJPressButton::setPressImageSize(const ui::Size &size)
{
    for (ui::ImageView *arrow : {m_normalArrow, m_pressedArrow})
        arrow->setFrame(ui::Rect(arrow->frame().x(), (bounds().height() - size.height) / 2, size.width, size.height));
}

void YJPressButton::setPressImageHiden(bool hidden)
{
    m_isNoPress = hidden;
    m_normalArrow->setHidden(hidden);
    m_pressedArrow->setHidden(true);
}
