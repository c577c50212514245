#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace ui {

struct HtmlToken {
    enum class Type { Text, StartTag, EndTag };
    Type type = Type::Text;
    // Tag names lower-cased.
    QString name;
    // Attribute names lower-cased, values with entities decoded, in order.
    QList<QPair<QString, QString>> attributes;
    // Text with entities decoded.
    QString text;
    bool selfClosing = false;
};

// Splits HTML into text and tags as a lenient browser would: a "<" that
// opens no tag is text, unclosed quotes run to the end, comments and
// declarations are skipped, and the content of `script` and `style` is
// dropped. Never fails.
class HtmlTokenizer {
public:
    explicit HtmlTokenizer(const QString &html) : m_html(html) {}

    std::optional<HtmlToken> next();

    // Decodes character references (named ones of the common set, decimal
    // and hexadecimal); an unknown or malformed one stays as written.
    static QString decodeEntities(const QString &text);

private:
    std::optional<HtmlToken> readTag();
    void skipRawText(const QString &name);
    void skipBlanks();

    QString m_html;
    qsizetype m_pos = 0;
};

} // namespace ui
