/*
 * Builds the pieces of a call overlay and hands them to the overlay. The box comes first, because
 * the message and button makers add their view to it and return it for the caller to keep. Last,
 * present() makes the filled box the overlay's content.
 */
#include "im/CallOverlayParts.h"

#include "core/BaseLabel.h"

#include "ui/controls/Button.h"
#include "ui/overlays/ProgressOverlay.h"

namespace {

constexpr double kCallBoxRadius = 5;
constexpr double kCallBoxBorder = 1;

} // namespace

namespace calloverlay {

ui::View *makeBox(const ui::Size &size)
{
    auto *box = new ui::View(ui::Rect(0, 0, size.width, size.height));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(kCallBoxRadius);
    box->setBorderWidth(kCallBoxBorder);
    box->setBorderColor(Qt::black);
    return box;
}

BaseLabel *makeMessage(ui::View *box, const ui::Rect &frame, const QString &text)
{
    auto *label = new BaseLabel(frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    // When the box is resized, the label stretches with its width and keeps its height and its
    // distance from the bottom edge.
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    box->addSubview(label);
    return label;
}

ui::Button *makeButton(ui::View *box, const ui::Rect &frame, const QColor &background, const QString &title)
{
    auto *button = new ui::Button(frame);
    button->setBackgroundColor(background);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(Qt::lightGray, ui::ControlStateHighlighted);
    box->addSubview(button);
    return button;
}

void present(ui::ProgressOverlay *overlay, ui::View *box)
{
    overlay->setCustomView(box);
    overlay->setMode(ui::ProgressOverlay::Mode::CustomView);
    // With no margin and a clear panel colour, the white box is all that shows of the overlay's
    // panel.
    overlay->setMargin(0);
    overlay->setColor(Qt::transparent);
}

} // namespace calloverlay
