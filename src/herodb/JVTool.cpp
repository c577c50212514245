#include "herodb/JVTool.h"

namespace {
// Kept as they are beyond letters, digits, "-", "." and "_"; the escaping
// routine keeps "~" too unless told otherwise.
constexpr char kJVToolKept[] = "/:";
constexpr char kJVToolAlsoEscaped[] = "~";
} // namespace

QString JVTool::escapedText(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kJVToolKept, kJVToolAlsoEscaped));
}

QUrl JVTool::encodeURL(const QString &text)
{
    const QString escaped = escapedText(text);
    if (escaped.isEmpty())
        return QUrl(QString());
    return QUrl(escaped, QUrl::StrictMode);
}
