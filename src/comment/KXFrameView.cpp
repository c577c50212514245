/*
 * Shows a frame page in a child web view and tells the owner when it has loaded. loadAttachment()
 * has KXFramePage build the page and passes it to loadPage(), which resets the finished flag and
 * starts the load; the page delegate reports the end to pageDidFinish(). The placeholder has no
 * member of its own: it is found through the view's customObj, so code that stores something else
 * there loses track of it.
 */
#include "comment/KXFrameView.h"

#include "comment/KXFramePage.h"

#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"

#include "ui/ContentMode.h"
#include "ui/controls/ImageView.h"

#include <QColor>
#include <QPointer>
#include <QUrl>

#include <any>

#ifdef KX_WITH_WEB
#include "web/WebView.h"
#include "web/WebViewDelegate.h"
#endif

namespace {

const QColor kKXFrameViewPlaceholderBackground(Qt::gray);

} // namespace

#ifdef KX_WITH_WEB
// The frame page's only delegate: the navigation rule of KXFramePage and the
// end of the load; nothing of the application's web bridge.
class KXFrameView::PageDelegate : public ui::WebViewDelegate {
public:
    explicit PageDelegate(KXFrameView *owner)
        : m_owner(owner)
    {
    }
    bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView *, const ui::WebRequest &request,
                                                         ui::WebNavigationType) override
    {
        return KXFramePage::allowsNavigation(request.url);
    }
    void webViewDidFinishLoad(ui::WebView *) override { m_owner->pageDidFinish(); }

private:
    // Not owned. The owner's destructor detaches this delegate from the web view before deleting
    // it, so the pointer outlives its use.
    KXFrameView *m_owner;
};
#else
// The empty class gives the destructor's delete a complete type in a build without the engine; the
// pointer stays null there.
class KXFrameView::PageDelegate {};
#endif

KXFrameView::KXFrameView(const ui::Rect &frame)
    : ui::View(frame)
{
#ifdef KX_WITH_WEB
    m_pageDelegate = new PageDelegate(this);
    auto *web = new ui::WebView(bounds());
    web->setScrollEnabled(false);
    web->setDelegate(m_pageDelegate);
    addSubview(web);
    m_pageView = web;
#endif
}

KXFrameView::~KXFrameView()
{
#ifdef KX_WITH_WEB
    // The web view goes with the children, after this body: it must not call
    // a delegate that is already gone.
    if (auto *web = static_cast<ui::WebView *>(m_pageView))
        web->setDelegate(nullptr);
#endif
    delete m_pageDelegate;
}

bool KXFrameView::showsPages()
{
#ifdef KX_WITH_WEB
    return true;
#else
    return false;
#endif
}

void KXFrameView::loadAttachment(const ui::HtmlAttachment &attachment)
{
    loadPage(KXFramePage::html(attachment));
}

void KXFrameView::loadPage(const QString &html)
{
    m_pageHtml = html;
    // Cleared before the load starts, so that a finish reported during the call below is not wiped
    // out again.
    m_finished = false;
#ifdef KX_WITH_WEB
    static_cast<ui::WebView *>(m_pageView)->loadHTMLString(html, QUrl());
#endif
}

void KXFrameView::pageDidFinish()
{
    // Set before the callback runs, so that hasFinishedLoading() is already true inside it.
    m_finished = true;
    if (m_loadFinished)
        m_loadFinished(this);
}

ui::ImageView *KXFrameView::addPlaceholder()
{
    // Takes away an earlier placeholder first; otherwise its entry would be overwritten below and
    // removePlaceholder() could no longer find it.
    removePlaceholder();
    auto *placeholder = new ui::ImageView(bounds());
    placeholder->setBackgroundColor(kKXFrameViewPlaceholderBackground);
    placeholder->setContentMode(ui::ContentMode::Center);
    placeholder->setImage(kxplaceholder::imageWithType(KXPlaceholderTypeVideoLarge));
    addSubview(placeholder);
    kxviewlayout::setCustomObj(this, std::any(QPointer<ui::View>(placeholder)));
    return placeholder;
}

ui::ImageView *KXFrameView::placeholder() const
{
    const std::any *object = kxviewlayout::customObj(this);
    // any_cast matches the exact type, so addPlaceholder() must store a QPointer<ui::View> and not
    // a QPointer<ui::ImageView>. An object of another type gives null here and counts as no
    // placeholder.
    const auto *view = object ? std::any_cast<QPointer<ui::View>>(object) : nullptr;
    return view ? qobject_cast<ui::ImageView *>(view->data()) : nullptr;
}

void KXFrameView::removePlaceholder()
{
    const std::any *object = kxviewlayout::customObj(this);
    const auto *view = object ? std::any_cast<QPointer<ui::View>>(object) : nullptr;
    if (!view)
        return;
    // A detached view nobody claims goes at the next turn of the loop.
    if (ui::View *placeholder = view->data())
        placeholder->removeFromSuperview();
    // Cleared even when the picture was already deleted elsewhere, so no empty pointer stays
    // behind.
    kxviewlayout::setCustomObj(this, std::any());
}

void KXFrameView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (m_pageView)
        m_pageView->setFrame(bounds());
    if (ui::ImageView *shown = placeholder())
        shown->setFrame(bounds());
}
