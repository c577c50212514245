#include "ui/testing/ViewFinder.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"

namespace ui::test {

namespace {

void collect(View *v, const std::function<bool(View *)> &matches, std::vector<View *> &out, bool firstOnly)
{
    if (matches(v)) {
        out.push_back(v);
        if (firstOnly)
            return;
    }
    for (View *subview : v->subviews()) {
        collect(subview, matches, out, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

} // namespace

std::vector<View *> findViews(View *root, const std::function<bool(View *)> &matches)
{
    std::vector<View *> out;
    if (root)
        collect(root, matches, out, false);
    return out;
}

View *findView(View *root, const std::function<bool(View *)> &matches)
{
    std::vector<View *> out;
    if (root)
        collect(root, matches, out, true);
    return out.empty() ? nullptr : out.front();
}

View *findViewWithTag(View *root, int tag)
{
    return root ? root->viewWithTag(tag) : nullptr;
}

std::vector<View *> findViewsWithText(View *root, const QString &text, bool exact)
{
    return findViews(root, [&](View *v) {
        const QString shown = v->accessibleText();
        return exact ? shown == text : (!shown.isEmpty() && shown.contains(text));
    });
}

View *findViewWithText(View *root, const QString &text, bool exact)
{
    return findView(root, [&](View *v) {
        const QString shown = v->accessibleText();
        return exact ? shown == text : (!shown.isEmpty() && shown.contains(text));
    });
}

View *findViewInHost(HostWindow *host, const std::function<bool(View *)> &matches)
{
    if (!host)
        return nullptr;
    const std::vector<Window *> windows = host->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (View *found = findView(*it, matches))
            return found;
    return nullptr;
}

} // namespace ui::test
