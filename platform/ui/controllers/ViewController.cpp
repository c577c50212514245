#include "ui/controllers/ViewController.h"

#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controllers/ViewControllerPresentation.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcController, "ui.controller")

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Children go first, while this is still a controller they can detach from.
    for (ViewController *child : std::vector<ViewController *>(m_children)) {
        child->m_parent = nullptr;
        delete child;
    }
    m_children.clear();
    if (m_parent)
        std::erase(m_parent->m_children, this);
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    if (ViewController *presented = m_presented) {
        ViewControllerPresentation::tearDown(this);
        presented->m_presenting = nullptr;
        delete presented;
    }
    if (View *view = m_view) {
        view->setNextResponder(nullptr);
        // A view inside another one stays there, as its superview holds it.
        if (!view->superview())
            delete view;
    }
}

// --- View -------------------------------------------------------------------

View *ViewController::view()
{
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        m_loadingView = false;
        if (!m_view) {
            qCWarning(lcController) << metaObject()->className() << "made no view in loadView(); using a plain one";
            setView(new View(Screen::bounds()));
        }
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(new View(Screen::bounds()));
}

void ViewController::setView(View *view)
{
    if (view == m_view)
        return;
    if (View *old = m_view) {
        old->setNextResponder(nullptr);
        old->setOwner(nullptr);
    }
    m_view = view;
    if (view) {
        // Kept while detached (popped, covered): the controller holds its view.
        view->setOwner(this);
        view->setNextResponder(this);
    }
}

// --- Title ------------------------------------------------------------------

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(m_title, this);
    return m_navigationItem;
}

// --- Appearance ---------------------------------------------------------------

std::vector<ViewController *> ViewController::childrenInView() const
{
    std::vector<ViewController *> shown;
    for (ViewController *child : m_children) {
        View *v = child->m_view;
        if (v && m_view && v->isDescendantOfView(m_view))
            shown.push_back(child);
    }
    return shown;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing == isVisible())
        return;
    view();
    m_appearanceAnimated = animated;
    m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    QPointer<ViewController> self(this);
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    if (self)
        forwardAppearanceBegin(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance != Appearance::Appearing && m_appearance != Appearance::Disappearing)
        return;
    const bool appearing = m_appearance == Appearance::Appearing;
    m_appearance = appearing ? Appearance::Appeared : Appearance::Disappeared;
    QPointer<ViewController> self(this);
    if (appearing)
        viewDidAppear(m_appearanceAnimated);
    else
        viewDidDisappear(m_appearanceAnimated);
    if (self)
        forwardAppearanceEnd();
}

void ViewController::forwardAppearanceBegin(bool appearing, bool animated)
{
    for (ViewController *child : childrenInView())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::forwardAppearanceEnd()
{
    for (ViewController *child : childrenInView())
        child->endAppearanceTransition();
}

// --- Containment --------------------------------------------------------------

void ViewController::insertChild(ViewController *child, size_t index)
{
    if (!child || child == this)
        return;
    if (child->m_parent && child->m_parent != this)
        child->m_parent->detachChild(child);
    std::erase(m_children, child);
    m_children.insert(m_children.begin() + std::min(index, m_children.size()), child);
    child->m_parent = this;
    child->setParent(this);
}

void ViewController::detachChild(ViewController *child)
{
    if (!child || child->m_parent != this)
        return;
    std::erase(m_children, child);
    child->m_parent = nullptr;
    if (child->parent() == this)
        child->setParent(nullptr);
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    for (const ViewController *a = this; a; a = a->m_parent)
        if (a == child) {
            qCWarning(lcController) << "refusing to make a controller a child of its own descendant";
            return;
        }
    child->willMoveToParentViewController(this);
    insertChild(child, m_children.size());
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    parent->detachChild(this);
    didMoveToParentViewController(nullptr);
    releaseWhenUnclaimed(this);
}

void ViewController::releaseWhenUnclaimed(ViewController *controller)
{
    if (!controller || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [guard = QPointer(controller)] {
        if (guard && !guard->parent() && !guard->m_parent && !guard->m_presenting)
            delete guard.data();
    });
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *a = m_parent; a; a = a->m_parent)
        if (auto *nav = qobject_cast<NavigationController *>(a))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *a = m_parent; a; a = a->m_parent)
        if (auto *tabs = qobject_cast<TabBarController *>(a))
            return tabs;
    return nullptr;
}

ViewController *ViewController::familyRoot()
{
    ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

const ViewController *ViewController::familyRoot() const
{
    const ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

ViewController *ViewController::presentedViewController() const
{
    if (m_presented)
        return m_presented;
    return familyRoot()->m_presented;
}

ViewController *ViewController::presentingViewController() const
{
    for (const ViewController *a = this; a; a = a->m_parent)
        if (a->m_presenting)
            return a->m_presenting;
    return nullptr;
}

void ViewController::presentViewController(ViewController *controller, bool animated, Completion completion)
{
    ViewControllerPresentation::present(this, controller, animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion)
{
    ViewControllerPresentation::dismiss(this, animated, std::move(completion));
}

Responder *ViewController::nextResponder() const
{
    if (m_view && m_view->superview())
        return m_view->superview();
    return m_parent;
}

// --- Window root ----------------------------------------------------------------

void ViewController::windowRootDidChange(Window *window, ViewController *previous, ViewController *current)
{
    const bool shown = window && !window->isHidden();
    if (previous) {
        ViewControllerPresentation::tearDown(previous);
        if (shown)
            previous->beginAppearanceTransition(false, false);
        if (View *v = previous->m_view; v && v->superview() == window)
            v->removeFromSuperview();
        if (shown)
            previous->endAppearanceTransition();
        if (previous->parent() == window)
            previous->setParent(nullptr);
        releaseWhenUnclaimed(previous);
    }
    if (!current)
        return;
    if (current->m_parent)
        current->m_parent->detachChild(current);
    current->setParent(window);
    View *v = current->view();
    v->setFrame(window->bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Behind whatever the window already shows above its content (covers).
    window->insertSubviewAtIndex(v, 0);
    if (shown) {
        current->beginAppearanceTransition(true, false);
        current->endAppearanceTransition();
    }
}

void ViewController::windowVisibilityDidChange(Window *window, ViewController *root)
{
    if (!root || !root->m_view || root->m_view->superview() != window)
        return;
    const bool shown = !window->isHidden();
    if (shown == root->isVisible())
        return;
    root->beginAppearanceTransition(shown, false);
    root->endAppearanceTransition();
}

} // namespace ui
