#pragma once

#include "ui/View.h"
#include "ui/richtext/HtmlAttachment.h"

#include <QString>

#include <functional>
#include <utility>

namespace ui {
class ImageView;
}

// The view a comment cell shows an embedded frame in: the frame's page
// (KXFramePage) in a web view of its own, with page scrolling off, no base
// address and no bridge into the application (it refuses every navigation
// KXFramePage does not allow). Where the build has no web engine it shows no
// page and never finishes loading.
//
// The cell lays a placeholder picture over it and keeps that picture as the
// view's customObj (kxviewlayout); the load-finished callback is where the
// cell takes it away again.
class KXFrameView : public ui::View {
    Q_OBJECT

public:
    explicit KXFrameView(const ui::Rect &frame = ui::Rect());
    ~KXFrameView() override;

    // Builds the attachment's page and loads it.
    void loadAttachment(const ui::HtmlAttachment &attachment);
    void loadPage(const QString &html);
    // The page last loaded.
    QString pageHtml() const { return m_pageHtml; }

    // Runs once per load that showed the page.
    void setLoadFinished(std::function<void(KXFrameView *)> callback) { m_loadFinished = std::move(callback); }
    bool hasFinishedLoading() const { return m_finished; }

    // The web view showing the page, or null in a build without the engine.
    ui::View *pageView() const { return m_pageView; }
    // Whether this build shows frame pages at all.
    static bool showsPages();

    // The placeholder (grey, picture centred, the view's size) a cell lays
    // over the frame until its page has loaded; stored as the view's
    // customObj. removePlaceholder() takes it away if it is still there.
    ui::ImageView *addPlaceholder();
    ui::ImageView *placeholder() const;
    void removePlaceholder();

protected:
    void layoutSubviews() override;

private:
    void pageDidFinish();

    QString m_pageHtml;
    ui::View *m_pageView = nullptr;
    bool m_finished = false;
    std::function<void(KXFrameView *)> m_loadFinished;
    class PageDelegate;
    PageDelegate *m_pageDelegate = nullptr;
};
