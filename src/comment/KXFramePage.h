#pragma once

#include "ui/richtext/HtmlAttachment.h"

#include <QString>
#include <QUrl>

// The page an embedded frame of a comment (a player another user posted) is
// shown in: the frame element rebuilt from the attachment's attributes inside
// an otherwise empty body. The attributes are outside input, so every value
// is HTML-escaped between double quotes and only plain attribute names are
// written; a value holding a quote stays one value and cannot add attributes
// or markup of its own. Both comment cells build their frames' pages here.
class KXFramePage {
public:
    // "<body style=" margin: 0;"><iframe width=100% height=100% name="value" … /></body>"
    // with every attribute of the attachment except `width` and `height`, in
    // document order. Left out as well: names that are not plain (letters,
    // digits, "-", "_", ":", "."), script handlers ("on…"), `srcdoc`, and a
    // `src` that is no web address (http, https or "//…").
    static QString html(const ui::HtmlAttachment::Attributes &attributes);
    static QString html(const ui::HtmlAttachment &attachment);

    // The text with &, <, >, " and ' as character references.
    static QString escapeAttributeValue(const QString &value);
    // Whether an attribute of the attachment is written into the page.
    static bool keepsAttribute(const QString &name, const QString &value);

    // Whether a frame page may load the address: the page itself (about: and
    // data: addresses) and web pages. Everything else, the application's own
    // addresses among them, stays out: the frame's page has no way into the
    // application.
    static bool allowsNavigation(const QUrl &url);
};
