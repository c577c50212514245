/*
 * A button of the custom type that reads its face code from the attached object each time it is
 * asked.
 */
#include "comment/FaceButton.h"

#include "core/kxviewlayout.h"

#include <any>

FaceButton::FaceButton(const ui::Rect &frame)
    : ui::Button(ui::Button::Type::Custom, frame)
{
}

FaceButton::~FaceButton() = default;

QString FaceButton::faceCode() const
{
    const std::any *object = kxviewlayout::customObj(this);
    // The pointer form of any_cast returns null for another stored type instead of throwing.
    const QString *code = object ? std::any_cast<QString>(object) : nullptr;
    return code ? *code : QString();
}
