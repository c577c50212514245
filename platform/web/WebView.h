#pragma once

#include "foundation/WeakDelegate.h"
#include "ui/View.h"
#include "web/WebViewDelegate.h"
#include "web/WebViewError.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ui {

class WebPageBackend;
class WebScriptRunner;
struct WebPageLoad;

// A view that shows a web page on the web engine: loads, history, script
// evaluation, navigation decisions through its delegate (the application's
// web bridge lives there) and the process-wide user agent. Touches that start
// on it reach the page as mouse input; the wheel scrolls the page while
// scrolling is enabled and is left to the superviews otherwise.
//
// Scripts are evaluated asynchronously: where a caller needs the page's answer
// before going on, it continues in the callback and gives a time-out, so a
// page that never answers cannot hold it up.
//
// Every web view uses the engine's default profile: cookies, cache and the
// user agent are shared by the whole process and kept in memory only. The
// engine (and its helper processes) starts when the first web view is made,
// which loads the engine's module (WebEngineModule); without the module a
// view shows nothing and answers loads and scripts with EngineUnavailable.
// Call WebEngineSetup::prepare() in main() before the QApplication exists.
class WebView : public View {
    Q_OBJECT

public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;
    // The script's value (numbers, strings, booleans, QVariantList for
    // arrays, QVariantMap for objects; invalid for undefined and null), or an
    // error (WebViewError) and an invalid value. Called exactly once.
    using ScriptCallback = std::function<void(const QVariant &result, const std::optional<fnd::Error> &error)>;

    explicit WebView(const Rect &frame = Rect());
    ~WebView() override;

    // Not owned. A delegate that is a QObject is forgotten when destroyed.
    WebViewDelegate *delegate() const;
    void setDelegate(WebViewDelegate *delegate);

    // --- Loading --------------------------------------------------------
    void loadRequest(const QUrl &url, const HeaderList &headers = {});
    // Relative addresses in the HTML resolve against baseURL, which is also
    // the page's address (about:blank when empty). Text past the engine's
    // limit (about 2 MB) is not shown; the delegate is told of the failure.
    void loadHTMLString(const QString &html, const QUrl &baseURL);
    static constexpr qsizetype MaximumHTMLBytes = 2 * 1024 * 1024 - 64;

    // The address of the document shown (or being loaded).
    QUrl url() const;
    bool isLoading() const { return m_loading; }
    // From 0 to 1 while loading; 1 once a load has finished.
    double estimatedProgress() const { return m_progress; }
    // The document's own title; empty when it has none.
    QString title() const;
    // Whether the page shows the HTML text given to loadHTMLString, not a
    // document loaded by address or one the page navigated to, whatever its
    // address. Pages judge by it what the
    // application's own HTML may be told; it changes when a new document
    // starts loading.
    bool showsLoadedHTML() const { return m_showsLoadedHTML; }

    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    // --- Scripts ----------------------------------------------------------
    // Runs the script in the page's main frame. A promise is waited for and
    // its settled value answered; an exception or a rejection comes back as
    // a ScriptThrew error. Without a time-out the callback waits as long as
    // the page takes (a promise's wait ends, with PageReplaced, when another
    // document replaces the page). Callbacks pending when the view is
    // destroyed are dropped.
    void evaluateJavaScript(const QString &script, ScriptCallback callback);
    // The same, but calls back with a ScriptTimedOut error when no answer has
    // come within timeoutMs; a later answer is then ignored.
    void evaluateJavaScript(const QString &script, int timeoutMs, ScriptCallback callback);

    // --- Content and appearance ------------------------------------------
    // The document's scrollable size in points, as the engine last reported
    // it (zero before the first layout); contentSizeChanged() follows it.
    Size contentSize() const { return m_contentSize; }
    // Opaque (the default), the page has a white background; otherwise what
    // the page does not paint shows the view's background colour and what
    // lies behind the view. Set it before the first load: the engine does not
    // always repaint a page already shown when only its background changes.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    // Off, the page shows no scroll bars and wheel input goes on to the
    // superviews (a view that scrolls the page together with native content).
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    // Kept for callers that set it; the engine always lays pages out to the
    // view's width and honours their viewport settings.
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

    // --- User agent -------------------------------------------------------
    // The engine's own user agent, whatever custom one is registered; known
    // without starting the engine (WebUserAgent).
    static QString defaultUserAgent();
    // Sent by every web view of the process from now on (requests and
    // navigator.userAgent); an empty text goes back to the default. Before
    // the first web view it is only kept: the engine starts with that view.
    static void setCustomUserAgent(const QString &userAgent);
    static QString customUserAgent();

    // --- View -------------------------------------------------------------
    QWidget *mouseEventTarget() const override;
    bool handleWheel(const QWheelEvent &event, const Point &location) override;

signals:
    void contentSizeChanged(ui::Size size);
    void estimatedProgressChanged(double progress);

protected:
    void layoutSubviews() override;
    void widgetGeometryDidChange() override;

private:
    bool decideNavigation(const QUrl &url, WebNavigationType type, bool isMainFrame);
    void loadingChanged(const WebPageLoad &load);
    void progressChanged(int percent);
    void setProgress(double progress);
    void reportFailure(const fnd::Error &error);
    void reportFailureLater(const fnd::Error &error);
    void placeEngineView();

    // Null when the engine's module could not be loaded: the view then
    // shows nothing and answers every load and script with an error.
    std::unique_ptr<WebPageBackend> m_page;
    WebScriptRunner *m_scripts = nullptr;
    fnd::WeakDelegate<WebViewDelegate> m_delegate;

    bool m_loading = false;
    double m_progress = 0;
    Size m_contentSize;
    bool m_opaque = true;
    bool m_scrollEnabled = true;
    bool m_scalesPageToFit = false;
    // Set between loadHTMLString and the engine's navigation to its data
    // address, which the delegate sees as the base address.
    std::optional<QUrl> m_htmlBase;
    // The engine's data address of the HTML text last given to
    // loadHTMLString: a document of that address is that text.
    QUrl m_loadedHTMLAddress;
    QUrl m_loadedHTMLBase; // the base address that text was given with
    // What the main frame's next document and the shown one are.
    bool m_nextShowsLoadedHTML = false;
    bool m_showsLoadedHTML = false;
    // Refused main-frame navigations whose start and stop the engine still
    // reports; they are not loads of this view.
    QList<QUrl> m_refused;
};

} // namespace ui
