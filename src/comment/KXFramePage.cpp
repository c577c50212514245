/*
 * Builds the HTML page for an embedded frame and decides which addresses such a page may load.
 * html() walks the attributes in order, skips those keepsAttribute() refuses, escapes the
 * remaining values and wraps the frame element in a body. keepsAttribute() judges the name first
 * and looks at the value for `src` alone. allowsNavigation() works apart from this, on the
 * addresses a page asks for. No state is kept between calls.
 */
#include "comment/KXFramePage.h"

#include <QStringList>

namespace {

const QString kKXFramePageOpening = QStringLiteral("<iframe width=100% height=100% ");
const QString kKXFramePageClosing = QStringLiteral(" />");
const QString kKXFramePageBody = QStringLiteral("<body style=\" margin: 0;\">%1</body>");
// The frame fills its page: the attachment's own size is the view's.
const QStringList kKXFramePageSizeAttributes = {QStringLiteral("width"), QStringLiteral("height")};
// A page of its own inside the frame, written by whoever wrote the comment.
const QString kKXFramePageSourceDocument = QStringLiteral("srcdoc");
const QString kKXFramePageSource = QStringLiteral("src");
const QStringList kKXFramePageSchemes = {QStringLiteral("about"), QStringLiteral("http"), QStringLiteral("https")};

// The first character must be a letter, so "data-id" passes while "-id" and "1a" do not. Blanks,
// quotes, "=" and ">" are refused, which lets html() write a name without escaping it.
bool kxFramePagePlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && (i == 0 || !(digit || c == u'-' || c == u'_' || c == u':' || c == u'.')))
            return false;
    }
    return true;
}

// Engines drop tabs and line breaks inside addresses and blanks around them,
// so "java&#9;script:" must not pass as something else: any control
// character refuses the address.
bool kxFramePageWebAddress(const QString &value)
{
    const QString trimmed = value.trimmed();
    for (const QChar c : trimmed)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QString lower = trimmed.toLower();
    return lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://"))
        || lower.startsWith(QStringLiteral("//"));
}

} // namespace

QString KXFramePage::escapeAttributeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

bool KXFramePage::keepsAttribute(const QString &name, const QString &value)
{
    if (!kxFramePagePlainName(name))
        return false;
    // HTML attribute names ignore case, so "SRCDOC" and "OnLoad" have to meet the same rules as
    // their lower-case forms.
    const QString lower = name.toLower();
    if (kKXFramePageSizeAttributes.contains(lower) || lower == kKXFramePageSourceDocument)
        return false;
    if (lower.startsWith(QStringLiteral("on")))
        return false;
    if (lower == kKXFramePageSource)
        return kxFramePageWebAddress(value);
    return true;
}

QString KXFramePage::html(const ui::HtmlAttachment::Attributes &attributes)
{
    QString frame = kKXFramePageOpening;
    for (const auto &[name, value] : attributes) {
        if (!keepsAttribute(name, value))
            continue;
        // The name goes out in its original case; the blank at the end separates it from the next
        // attribute or the closing.
        frame += name + QStringLiteral("=\"") + escapeAttributeValue(value) + QStringLiteral("\" ");
    }
    frame += kKXFramePageClosing;
    // arg() does not scan the text it inserts, so a "%1" inside an attribute value stays as it is.
    return kKXFramePageBody.arg(frame);
}

QString KXFramePage::html(const ui::HtmlAttachment &attachment)
{
    return html(attachment.attributes());
}

bool KXFramePage::allowsNavigation(const QUrl &url)
{
    // A relative address has an empty scheme and is refused.
    return url.isValid() && kKXFramePageSchemes.contains(url.scheme().toLower());
}
