#include "web/WebDocumentHeight.h"

#include "web/WebView.h"
#include "web/WebViewError.h"

#include <QString>
#include <QVariant>

#include <cmath>

namespace ui {
namespace {

// The bottom of the document's last box: the root element's box and the
// body's box with its bottom margin, whichever reaches further. Neither is
// stretched to the viewport the way the scrolling element's sizes are.
const char kWebDocumentHeightMeasure[] = R"JS(
function () {
  var e = document.documentElement, b = document.body;
  if (!e) return 0;
  var h = e.getBoundingClientRect().height;
  if (b) {
    var r = b.getBoundingClientRect();
    var m = parseFloat(getComputedStyle(b).marginBottom) || 0;
    h = Math.max(h, r.bottom + window.scrollY + m);
  }
  return Math.ceil(h);
}
)JS";

// Answers at once when the height is not `known`, otherwise once it stops
// being so (resizes of the root and the body, changes of the tree, late
// loads of pictures and the page itself).
const char kWebDocumentHeightWatch[] = R"JS(
(function (known) {
  var measure = (%1);
  return new Promise(function (resolve) {
    var now = measure();
    if (now !== known) { resolve(now); return; }
    var done = false, ro = null, mo = null;
    function check() {
      if (done) return;
      var h = measure();
      if (h === known) return;
      done = true;
      if (ro) ro.disconnect();
      if (mo) mo.disconnect();
      window.removeEventListener('load', check, true);
      resolve(h);
    }
    if (window.ResizeObserver) {
      ro = new ResizeObserver(check);
      ro.observe(document.documentElement);
      if (document.body) ro.observe(document.body);
    }
    mo = new MutationObserver(check);
    mo.observe(document.documentElement, {childList: true, subtree: true, attributes: true, characterData: true});
    window.addEventListener('load', check, true);
  });
})(%2)
)JS";

} // namespace

WebDocumentHeight::WebDocumentHeight(WebView *webView)
    : QObject(webView)
    , m_webView(webView)
{
    // The engine reports a new document's contents size once it has laid it
    // out, and progress 1 near the end of every load; either starts a watch
    // when none runs in the page.
    connect(webView, &WebView::contentSizeChanged, this, [this] { watchIfIdle(); });
    connect(webView, &WebView::estimatedProgressChanged, this, [this](double progress) {
        if (progress >= 1)
            watchIfIdle();
    });
}

WebDocumentHeight::~WebDocumentHeight() = default;

QString WebDocumentHeight::measureScript()
{
    return QStringLiteral("(%1)()").arg(QString::fromUtf8(kWebDocumentHeightMeasure).trimmed());
}

void WebDocumentHeight::remeasure()
{
    arm(-1);
}

void WebDocumentHeight::watchIfIdle()
{
    if (!m_watching)
        arm(-1);
}

void WebDocumentHeight::arm(double known)
{
    if (!m_webView)
        return;
    const quint64 generation = ++m_generation;
    m_watching = true;
    const QString script = QString::fromUtf8(kWebDocumentHeightWatch)
                               .arg(QString::fromUtf8(kWebDocumentHeightMeasure).trimmed())
                               .arg(known);
    QPointer<WebDocumentHeight> self(this);
    m_webView->evaluateJavaScript(script, [self, generation](const QVariant &result, const auto &error) {
        if (!self || generation != self->m_generation)
            return;
        self->m_watching = false;
        // The watched document was replaced: measure the one that took its place.
        if (error && error->domain() == WebViewError::Domain && error->code() == WebViewError::PageReplaced) {
            self->arm(-1);
            return;
        }
        // A page that threw is measured again at its next change the engine sees.
        if (error || !result.canConvert<double>())
            return;
        const double height = result.toDouble();
        if (!std::isfinite(height) || height < 0)
            return;
        if (height != self->m_height) {
            self->m_height = height;
            emit self->heightChanged(height);
        }
        if (self)
            self->arm(height);
    });
}

} // namespace ui
