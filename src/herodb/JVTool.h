#pragma once

#include <QString>
#include <QUrl>

// Turns the pack's raw picture addresses into URLs. The whole address is
// escaped, query and fragment marks too: the pack holds plain file addresses,
// and an address that arrives already escaped is escaped again ("%20" comes
// out as "%2520"), as the rest of the application has always requested it.
class JVTool {
public:
    // The URL of the escaped text; an empty URL when escaping gives nothing.
    // QUrl keeps an escaped "~" as "~", its equivalent form.
    static QUrl encodeURL(const QString &text);

    // The escaped text itself, UTF-8 percent-encoded: letters, digits and
    // "/:-._" stay, every other character is escaped.
    static QString escapedText(const QString &text);
};
