#pragma once

#include "ui/Responder.h"
#include "ui/View.h"
#include "ui/controllers/ControllerTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class Window;

// The controller of one screen: it makes its view when first asked
// (loadView, then viewDidLoad), hears when the view appears and disappears,
// carries the title and the navigation item the bars show, holds child
// controllers and presents others modally.
//
// Ownership: a container (parent controller, navigation stack, tab bar
// controller, presenting controller, window) owns the controllers in it as
// their QObject parent. A controller that leaves its container (popped,
// removed, dismissed, replaced as a window's root) and has found no new
// place or QObject parent by the next turn of the event loop is deleted,
// as views are; one made with `new` and never placed belongs to its creator.
// A controller keeps its view alive while the view is detached; a view that
// is still inside another view when its controller goes stays there.
//
// Appearance: viewWillAppear/viewDidAppear and viewWillDisappear/
// viewDidDisappear come in pairs, in the order the platform uses for a
// transition from A to B: A will disappear, B will appear, (animation),
// A did disappear, B did appear. The containers here (window root,
// navigation and tab bar controllers, presentation) send them; a custom
// container sends them to its children with begin/endAppearanceTransition.
// A controller forwards its own appearance calls to the children whose views
// are inside its view (containers choose: the top or selected child).
class ViewController : public QObject, public Responder {
    Q_OBJECT
    // So a screen made by class name can be given its title with its other properties.
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;

    // --- View -------------------------------------------------------------
    // Loads the view when it is not loaded yet.
    View *view();
    View *viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Replaces the view (the old one goes unless it sits in another view);
    // viewDidLoad does not run.
    void setView(View *view);

    // Makes the view: the default is a plain view of the screen's size.
    // Overrides create their own and hand it to setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

    // --- Title and bars -----------------------------------------------------
    QString title() const { return m_title; }
    // Also the navigation item's title.
    virtual void setTitle(const QString &title);
    // Made on first use; lives as long as the controller.
    NavigationItem *navigationItem();

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool on) { m_hidesBottomBarWhenPushed = on; }
    // Under which bars the view extends: with the top edge (the default) and
    // a translucent navigation bar the view starts at the top of the screen;
    // otherwise below the bar.
    RectEdges edgesForExtendedLayout() const { return m_extendedEdges; }
    void setEdgesForExtendedLayout(RectEdges edges) { m_extendedEdges = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return m_includesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { m_includesOpaqueBars = on; }
    // Kept and answered only: scroll views here are not inset automatically.
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { m_adjustsScrollInsets = on; }

    // --- Answers about the status bar and orientation ---------------------------
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const { return StatusBarAnimation::Fade; }
    virtual bool shouldAutorotate() const { return false; }
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const
    {
        return InterfaceOrientationMaskPortrait;
    }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const
    {
        return InterfaceOrientation::Portrait;
    }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
    {
        return orientation == InterfaceOrientation::Portrait;
    }

    // --- Appearance -----------------------------------------------------------
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    // Appeared or on the way there.
    bool isVisible() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }
    // Will appear / will disappear now (loading the view first), did appear /
    // did disappear at the end. A begin that does not change the direction
    // is ignored, and so is an end without a begin. Both are forwarded to
    // children (forwardAppearanceBegin/End).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- Containment ------------------------------------------------------------
    ViewController *parentViewController() const { return m_parent; }
    const std::vector<ViewController *> &childViewControllers() const { return m_children; }
    // Calls child->willMoveToParentViewController(this); the caller adds the
    // child's view and then calls child->didMoveToParentViewController(this).
    void addChildViewController(ViewController *child);
    // Calls didMoveToParentViewController(nullptr); the caller calls
    // willMoveToParentViewController(nullptr) and removes the view first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController *parent) {}
    virtual void didMoveToParentViewController(ViewController *parent) {}

    // The nearest ancestor of that kind, or null.
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // --- Modal presentation ------------------------------------------------------
    // The presentation is made by the root of this controller's family (the
    // topmost parent), which becomes the presented controller's presenting
    // controller and owns it. The view is laid over the whole window of the
    // presenter (sliding up from the bottom when animated). The completion
    // runs once, after the presented controller did appear. Refused (logged,
    // no completion) while the presenter already presents one or is not in a
    // window; asked while the presenter's presented controller is being
    // dismissed, it waits for the end of that dismissal.
    void presentViewController(ViewController *controller, bool animated, Completion completion = {});
    // Dismisses what this controller (or its family's root) presents, with
    // everything that one presents in turn; when it presents nothing and is
    // itself presented, dismisses itself. The completion runs once at the end,
    // also when there was nothing to dismiss. Asked during the presentation
    // animation, it waits for its end. The dismissed controller goes at the
    // next loop turn unless someone claims it (setParent) meanwhile.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    // What this controller's family presents, or null.
    ViewController *presentedViewController() const;
    // The controller that presents this one or one of its ancestors, or null.
    ViewController *presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }

    static constexpr double PresentationDuration = 0.4;

    // The view's superview, else the parent controller.
    Responder *nextResponder() const override;

protected:
    // Where this controller's appearance calls go on: by default to every
    // child whose view is loaded and inside this controller's view.
    // Containers override both to choose (the top or the selected child).
    virtual void forwardAppearanceBegin(bool appearing, bool animated);
    virtual void forwardAppearanceEnd();
    std::vector<ViewController *> childrenInView() const;

    // Containers: place a child in or out of the children list without the
    // willMove/didMove calls (they send those themselves at the right time).
    void insertChild(ViewController *child, size_t index);
    void detachChild(ViewController *child);
    // Deletes the controller at the next loop turn unless it has found a
    // place (a parent controller, a QObject parent, a presenter) by then.
    static void releaseWhenUnclaimed(ViewController *controller);

private:
    friend class Window;
    friend class ViewControllerPresentation;

    // The window's root: called by Window.
    static void windowRootDidChange(Window *window, ViewController *previous, ViewController *current);
    static void windowVisibilityDidChange(Window *window, ViewController *root);

    ViewController *familyRoot();
    const ViewController *familyRoot() const;

    QPointer<View> m_view;
    bool m_loadingView = false;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;

    ViewController *m_parent = nullptr;
    std::vector<ViewController *> m_children;

    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    // Presentation requests that wait for the running one to end.
    std::vector<std::function<void()>> m_waitingForPresentation;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;

    bool m_hidesBottomBarWhenPushed = false;
    RectEdges m_extendedEdges = RectEdgeAll;
    bool m_includesOpaqueBars = false;
    bool m_adjustsScrollInsets = true;
};

} // namespace ui
