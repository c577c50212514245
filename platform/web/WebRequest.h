#pragma once

#include <QUrl>

namespace ui {

// A navigation a web view is about to make, as its delegate is asked about
// it: the address and whether it loads the page's own document (the main
// frame) or that of a frame inside it.
struct WebRequest {
    QUrl url;
    bool isMainFrame = true;

    // The address's absolute text as the page gives it (percent-encoded,
    // as a link's href reads).
    QString absoluteString() const { return url.toString(QUrl::FullyEncoded); }
};

} // namespace ui
