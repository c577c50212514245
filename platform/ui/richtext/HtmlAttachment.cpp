/*
 * Keeps the kind, attributes and asked-for size of an HTML element shown as one character, and
 * looks attributes up in document order.
 */
#include "ui/richtext/HtmlAttachment.h"

namespace ui {

// Both sizes start out equal, until setOriginalSize() sets them apart.
HtmlAttachment::HtmlAttachment(Kind kind, Attributes attributes, const Size &displaySize)
    : TextAttachment(QImage(), displaySize), m_kind(kind), m_attributes(std::move(attributes)),
      m_originalSize(displaySize)
{
}

QString HtmlAttachment::tagName() const
{
    switch (m_kind) {
    case Kind::Image: return QStringLiteral("img");
    case Kind::Frame: return QStringLiteral("iframe");
    case Kind::Object: return QStringLiteral("object");
    }
    return {};
}

bool HtmlAttachment::hasAttribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return true;
    return false;
}

// An absent attribute and an empty one look the same here; hasAttribute() tells them apart.
QString HtmlAttachment::attribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return a.second;
    return {};
}

} // namespace ui
