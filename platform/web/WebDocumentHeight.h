#pragma once

#include <QObject>
#include <QPointer>

namespace ui {

class WebView;

// Follows the height of the document a web view shows, measured in the page
// itself. The engine's contents size never drops below the view's own height,
// so a view sized to it could grow but never shrink again; the document's
// boxes can. Used by views that lay a page out at its full height inside a
// scroll view of their own (with the web view's scrolling off).
//
// Once the engine has laid a document out, the page is measured and then
// watched (resizes and changes of its tree) by one script call that answers
// when the height differs from the last one; each answer is reported and the
// watch armed again, so nothing polls. A replaced page ends its watch and the
// new document is measured.
class WebDocumentHeight : public QObject {
    Q_OBJECT

public:
    explicit WebDocumentHeight(WebView *webView);
    ~WebDocumentHeight() override;

    // In points; 0 until the first document has been measured.
    double height() const { return m_height; }
    // Measures the document now (and watches it from then on), as a finished
    // load does; for documents changed by the application's own scripts.
    void remeasure();

    // The script that answers the document's height (a number, in points).
    static QString measureScript();

signals:
    void heightChanged(double height);

private:
    void arm(double known);
    void watchIfIdle();

    QPointer<WebView> m_webView;
    double m_height = 0;
    // Answers of watches armed before the latest one are ignored.
    quint64 m_generation = 0;
    bool m_watching = false;
};

} // namespace ui
