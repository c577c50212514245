#include "widgets/kxview.h"

#include "widgets/KXLoadFailedView.h"

#include "ui/View.h"

#include <QPointer>

#include <any>

namespace {

const char kLoadFailedActionKey = 0; // "__loadFailedAction"

ui::View *loadFailedView(ui::View *view)
{
    for (ui::View *subview : view->subviews()) {
        if (subview->tag() == kxview::LoadFailedViewTag)
            return subview;
    }
    return nullptr;
}

} // namespace

namespace kxview {

void showLoadFailed(ui::View *view, std::function<void()> reload)
{
    if (!view || loadFailedView(view))
        return;
    auto *page = new KXLoadFailedView(view->bounds(), [covered = QPointer<ui::View>(view)] {
        if (covered)
            loadFailedAction(covered);
    });
    page->setTag(LoadFailedViewTag);
    page->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view->addSubview(page);
    view->setAttachedObject(&kLoadFailedActionKey, reload ? std::any(std::move(reload)) : std::any());
}

void loadFailedAction(ui::View *view)
{
    if (!view)
        return;
    // Taken out before it runs, so it runs once even when it re-enters.
    std::function<void()> reload;
    if (auto *stored = view->attachedObjectAs<std::function<void()>>(&kLoadFailedActionKey))
        reload = std::move(*stored);
    view->setAttachedObject(&kLoadFailedActionKey, std::any());
    if (reload)
        reload();
    if (ui::View *page = loadFailedView(view))
        page->removeFromSuperview();
}

} // namespace kxview
