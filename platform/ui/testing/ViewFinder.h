#pragma once

// Finding views in a tree, for tests and screenshot checks. Searches are depth
// first, back to front, and include the root itself.

#include "ui/View.h"

#include <functional>
#include <vector>

namespace ui {
class HostWindow;
}

namespace ui::test {

std::vector<View *> findViews(View *root, const std::function<bool(View *)> &matches);
View *findView(View *root, const std::function<bool(View *)> &matches);

template <class T>
std::vector<T *> findViewsOfType(View *root)
{
    std::vector<T *> found;
    for (View *v : findViews(root, [](View *v) { return dynamic_cast<T *>(v) != nullptr; }))
        found.push_back(dynamic_cast<T *>(v));
    return found;
}

template <class T>
T *findViewOfType(View *root)
{
    return dynamic_cast<T *>(findView(root, [](View *v) { return dynamic_cast<T *>(v) != nullptr; }));
}

View *findViewWithTag(View *root, int tag);
// By the text a view shows (View::accessibleText), whole or as a part.
std::vector<View *> findViewsWithText(View *root, const QString &text, bool exact = true);
View *findViewWithText(View *root, const QString &text, bool exact = true);

// The same over every window of a host, top window first.
View *findViewInHost(HostWindow *host, const std::function<bool(View *)> &matches);

} // namespace ui::test
