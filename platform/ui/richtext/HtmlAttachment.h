#pragma once

#include "ui/text/TextAttachment.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ui {

// An element of rendered HTML that stands in the text as one object
// character: a picture (`img`), an embedded frame (`iframe`) or an object
// placeholder (`object`). It keeps every attribute of the element as written
// (names lower-cased, values with entities decoded, in document order), so
// the view that shows the text can build the real thing from them. It draws
// nothing of its own unless an image is set: the views the rich-text view's
// delegate supplies show it.
class HtmlAttachment : public TextAttachment {
public:
    enum class Kind { Image, Frame, Object };
    using Attributes = QList<QPair<QString, QString>>;

    HtmlAttachment(Kind kind, Attributes attributes, const Size &displaySize);

    Kind kind() const { return m_kind; }
    // "img", "iframe" or "object".
    QString tagName() const;
    const Attributes &attributes() const { return m_attributes; }
    bool hasAttribute(const QString &name) const;
    // The first value of the attribute, or an empty text.
    QString attribute(const QString &name) const;
    // The `src` attribute: a picture's address or file name, a frame's page.
    QString contentUrl() const { return attribute(QStringLiteral("src")); }
    // What the element asked for before the largest size capped it.
    Size originalSize() const { return m_originalSize; }
    void setOriginalSize(const Size &size) { m_originalSize = size; }

private:
    Kind m_kind;
    Attributes m_attributes;
    Size m_originalSize;
};

} // namespace ui
