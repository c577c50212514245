#pragma once

#include <QString>
#include <QUrl>

namespace ui {

// A change of a page's load as the engine's module reports it to the web
// view, in Qt's value types only.
struct WebPageLoad {
    enum Status { Started, Succeeded, Failed, Stopped };
    Status status = Started;
    QUrl url;
    int errorCode = 0;
    QString errorString;
    // The engine's kind of error ("connection", "dns", "status", ...).
    QString errorKind;
    // The server answered with an error status (its page is still shown).
    bool httpStatusError = false;
};

} // namespace ui
