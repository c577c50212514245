#pragma once

#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextAttachment.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>

namespace ui {

enum class UnderlineStyle { None, Single };

// The keys of TextAttributes, for removing one attribute from a range.
enum class TextAttribute {
    Font,
    ForegroundColor,
    BackgroundColor,
    ParagraphStyle,
    Kern,
    Underline,
    Strikethrough,
    Link,
    Attachment,
};

// The attributes of a run of characters. An unset attribute takes the
// drawing view's value (its font, its text colour) or the default: system
// font of 12 points, black, no background, the default paragraph style.
// An aggregate, so a one-attribute set reads `{.font = f}` (the members
// have initializers so that designated initializers may skip them).
struct TextAttributes {
    std::optional<QFont> font = {};
    std::optional<QColor> foregroundColor = {};
    std::optional<QColor> backgroundColor = {};
    std::optional<ParagraphStyle> paragraphStyle = {};
    // Extra space after each character, in points.
    std::optional<double> kern = {};
    std::optional<UnderlineStyle> underline = {};
    std::optional<UnderlineStyle> strikethrough = {};
    // An address or any identifier the text's owner resolves when tapped.
    std::optional<QString> link = {};
    // Only meaningful on the character U+FFFC.
    std::shared_ptr<TextAttachment> attachment = {};

    bool isEmpty() const;
    // Takes every attribute that `other` sets; the others stay.
    void merge(const TextAttributes &other);
    void remove(TextAttribute key);

    bool operator==(const TextAttributes &o) const = default;
};

} // namespace ui
