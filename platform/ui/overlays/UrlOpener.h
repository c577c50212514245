#pragma once

#include <QUrl>

#include <functional>

namespace ui {

// Opens an address outside the application, as the phone's open-URL service
// does: web addresses (http, https) and the store's pages (itms-apps) go to
// the desktop's opener; any other
// address is refused, and the refusal is logged with the scheme alone (the
// rest of an address may carry tokens). On the offscreen platform (tests,
// headless runs) there is no browser: addresses are not opened unless a
// handler is installed.
class UrlOpener {
public:
    // Where accepted addresses go; answers whether they could be handed over.
    using Handler = std::function<bool(const QUrl &url)>;

    // Whether openUrl() would hand the address over.
    static bool canOpenUrl(const QUrl &url);
    // False when refused or when the handler could not open it.
    static bool openUrl(const QUrl &url);

    // Replaces the handler (the desktop's browser by default), so that tests
    // open nothing for real; an empty handler brings the browser back.
    // Answers the handler it replaces (empty for the browser).
    static Handler setHandler(Handler handler);
};

} // namespace ui
