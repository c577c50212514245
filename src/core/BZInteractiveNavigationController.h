#pragma once

#include "core/BZPopTransitionController.h"
#include "core/KXThemeProtocol.h"
#include "ui/GestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace ui {
class ImageView;
class ScrollView;
}

// The application's navigation controller. On top of the stack it adds a
// back pan (from near the left edge the top screen follows the finger off
// to the right, and the release pops it or puts it back), cooperation with
// horizontal scroll views that rest at their left edge, a themed bar, and
// a back button for every pushed screen without left items of its own.
class BZInteractiveNavigationController : public ui::NavigationController,
                                          public ui::NavigationControllerDelegate,
                                          public ui::GestureRecognizerDelegate,
                                          public KXThemeProtocol {
    Q_OBJECT

public:
    // A screen that wants to know it was popped by the back pan.
    class PopListener {
    public:
        virtual ~PopListener() = default;
        virtual void onInteractiveNavigationControllPop() = 0;
    };
    // A pushed screen that handles its own back button.
    class BackItemTarget {
    public:
        virtual ~BackItemTarget() = default;
        virtual void backItemAction() = 0;
    };

    explicit BZInteractiveNavigationController(ui::ViewController *rootViewController = nullptr);
    ~BZInteractiveNavigationController() override;

    // Closes the keyboard of the screen being covered, then pushes.
    void pushViewController(ui::ViewController *controller, bool animated) override;
    // Takes down the progress overlay and pops the top screen.
    void backItemAction();
    // The bar's picture and title style of the current theme.
    void viewSwitchTheme() override;
    // Lets every scroll view stilled during the back pan scroll again.
    void enableOtherScrollView();
    // Kept for every later pan-driven pop.
    void setInteractiveAnimation(BZPopTransitionController::InteractiveAnimation animation);

    // False from the moment a screen is about to show until it has shown,
    // and while a pop transition settles: no pan pop starts meanwhile.
    bool bInteractive() const { return m_bInteractive; }
    void setBInteractive(bool on) { m_bInteractive = on; }
    bool bPopWithPan() const { return m_bPopWithPan; }
    ui::PanGestureRecognizer *pan() const { return m_pan; }
    BZPopTransitionController *popTransitionController() const { return m_popTransitionController.get(); }
    const std::vector<QPointer<ui::ScrollView>> &otherScrollView() const { return m_otherScrollView; }

    // --- Bar looks (NavigationBarColor) ---------------------------------------
    // A stand-in bar background a screen with a clear bar lays at its top.
    ui::ImageView *navigationBarPlaceImage();
    // A clear, translucent bar without a hairline.
    void setNavigationBarClear();
    // An opaque bar; a navigation controller holding this one gets the bar
    // picture and no hairline.
    void setNavigationBarImage();

    bool shouldAutorotate() const override { return true; }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    static constexpr double EdgeWidth = 60;
    static constexpr double MaximumSimultaneousVelocity = 600;
    static constexpr double ScrollViewMinimumRatio = 4;
    static constexpr double TitleFontSize = 19;
    static constexpr double BackButtonWidth = 44;
    // Where pagers and banners near the top keep their horizontal swipes.
    static constexpr ui::Rect TopBand{0, 0, 320, 225};

protected:
    void viewDidLoad() override;

    // Navigation delegate
    ui::ViewControllerAnimatedTransitioning *navigationControllerAnimationControllerForOperationFromViewControllerToViewController(
        ui::NavigationController *navigationController, ui::NavigationController::Operation operation, ui::ViewController *from,
        ui::ViewController *to) override;
    ui::ViewControllerInteractiveTransitioning *navigationControllerInteractionControllerForAnimationController(
        ui::NavigationController *navigationController, ui::ViewControllerAnimatedTransitioning *animator) override;
    void navigationControllerWillShowViewControllerAnimated(ui::NavigationController *navigationController,
                                                           ui::ViewController *viewController, bool animated) override;
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController *navigationController,
                                                          ui::ViewController *viewController, bool animated) override;

    // Pan delegate
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer &recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer &recognizer,
                                                                           ui::GestureRecognizer &other) override;

private:
    void handlePan();
    ui::Point releaseVelocity(const ui::Point &atLift) const;
    void addBackButton(ui::ViewController *controller);
    bool scrollViewMayRunAlong(ui::ScrollView &scrollView, const ui::Point &velocity, double ratio);

    bool m_handlPan = false;
    bool m_bPopWithPan = false;
    bool m_bInteractive = true;
    // The pan's velocity and time at its last move, for the release.
    ui::Point m_moveVelocity;
    double m_moveTime = 0;
    // The pan belongs to the view, which can go before this controller.
    QPointer<ui::PanGestureRecognizer> m_pan;
    std::unique_ptr<BZPopTransitionController> m_popTransitionController;
    std::vector<QPointer<ui::ScrollView>> m_otherScrollView;
};
