#include "core/BZInteractiveNavigationController.h"

#include "core/KXAppEngine.h"
#include "core/kximage.h"
#include "core/kxleftbarbuttonitem.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Slider.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kBarPicture = QStringLiteral("顶部");
const QString kNarrowBarPicture = QStringLiteral("顶部-320");
constexpr double kNarrowScreenWidth = 320;
const QString kTitleColorKey = QStringLiteral("T11");
constexpr double kBarPlaceImageHeight = 64;
// The 3D model view keeps every pan of its own.
const char kModelViewClass[] = "GLModelView";

ui::Image clearImage()
{
    return kximage::imageWithCornerRadius(0, 0, QColor(), Qt::transparent);
}

} // namespace

BZInteractiveNavigationController::BZInteractiveNavigationController(ui::ViewController *rootViewController)
    : ui::NavigationController(rootViewController)
    , m_popTransitionController(std::make_unique<BZPopTransitionController>(this))
{
}

BZInteractiveNavigationController::~BZInteractiveNavigationController()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
    setDelegate(nullptr);
    if (m_pan)
        m_pan->setDelegate(nullptr);
}

void BZInteractiveNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    navigationBar()->setTranslucent(false);
    setDelegate(this);
    m_bPopWithPan = false;
    m_bInteractive = true;
    m_otherScrollView.clear();
    m_pan = new ui::PanGestureRecognizer([this](ui::GestureRecognizer &) { handlePan(); });
    m_pan->setDelegate(this);
    view()->addGestureRecognizer(m_pan);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void BZInteractiveNavigationController::viewSwitchTheme()
{
    ui::NavigationBar *bar = navigationBar();
    const bool narrow = ui::Screen::bounds().width() == kNarrowScreenWidth;
    bar->setBackgroundImage(ui::imageNamed(narrow ? kNarrowBarPicture : kBarPicture));
    const QColor title = KXAppEngine::colorForColorKey(kTitleColorKey);
    if (!title.isValid())
        return;
    ui::NavigationBar::TitleTextAttributes attributes;
    attributes.foregroundColor = title;
    attributes.font = ui::Font::boldSystemFont(TitleFontSize);
    attributes.shadowColor = QColor(Qt::transparent);
    attributes.shadowOffset = ui::Size(0, 0);
    bar->setTitleTextAttributes(attributes);
    bar->setShadowImage(clearImage());
}

void BZInteractiveNavigationController::pushViewController(ui::ViewController *controller, bool animated)
{
    if (ui::ViewController *top = topViewController()) {
        if (ui::View *covered = top->viewIfLoaded())
            covered->endEditing(true);
    }
    ui::NavigationController::pushViewController(controller, animated);
}

void BZInteractiveNavigationController::backItemAction()
{
    ui::Toast::dismiss();
    popViewControllerAnimated(true);
}

void BZInteractiveNavigationController::enableOtherScrollView()
{
    for (const QPointer<ui::ScrollView> &scrollView : m_otherScrollView) {
        if (scrollView)
            scrollView->setScrollEnabled(true);
    }
    m_otherScrollView.clear();
}

void BZInteractiveNavigationController::setInteractiveAnimation(
    BZPopTransitionController::InteractiveAnimation animation)
{
    m_popTransitionController->setInteractiveAnimation(std::move(animation));
}

// --- The back pan ---------------------------------------------------------------------------

void BZInteractiveNavigationController::handlePan()
{
    ui::View *root = view();
    const ui::Point velocity = m_pan->velocityInView(root);
    const ui::Point location = m_pan->locationInView(root);
    const ui::GestureRecognizer::State state = m_pan->state();
    if (state == ui::GestureRecognizer::State::Began || state == ui::GestureRecognizer::State::Changed) {
        m_moveVelocity = velocity;
        m_moveTime = m_pan->lastEventTime();
    }
    switch (m_pan->state()) {
    case ui::GestureRecognizer::State::Began:
        if (velocity.x > 0 && location.x < EdgeWidth && m_bInteractive) {
            m_bPopWithPan = true;
            popViewControllerAnimated(true);
            break;
        }
        [[fallthrough]];
    case ui::GestureRecognizer::State::Changed:
        if (m_bPopWithPan)
            m_popTransitionController->updateInteractiveTransition(
                std::max(m_pan->translationInView(root).x / root->bounds().width(), 0.0));
        break;
    case ui::GestureRecognizer::State::Ended:
    case ui::GestureRecognizer::State::Cancelled:
        if (m_bPopWithPan) {
            m_bPopWithPan = false;
            if (releaseVelocity(velocity).x > 0 && location.x > ui::Screen::bounds().width() / 2)
                m_popTransitionController->finishInteractiveTransition();
            else
                m_popTransitionController->cancelInteractiveTransition();
        }
        enableOtherScrollView();
        break;
    default:
        break;
    }
}

ui::Point BZInteractiveNavigationController::releaseVelocity(const ui::Point &atLift) const
{
    // Slow moves come further apart than the pan's velocity window, so a
    // lift just after one reads as no speed at all although the finger was
    // still going; it goes the way of that last move. A finger that rested
    // longer, or was taken away, keeps what the pan says.
    const bool rightAfterAMove = m_pan->lastEventTime() - m_moveTime <= ui::PanGestureRecognizer::VelocityWindow;
    if (atLift.x == 0 && m_pan->state() == ui::GestureRecognizer::State::Ended && rightAfterAMove)
        return m_moveVelocity;
    return atLift;
}

bool BZInteractiveNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer &recognizer)
{
    if (&recognizer != m_pan.data())
        return true;
    m_handlPan = viewControllers().size() > 1;
    return m_handlPan;
}

bool BZInteractiveNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &,
                                                                            const ui::Touch &touch)
{
    return dynamic_cast<ui::Slider *>(touch.view()) == nullptr;
}

bool BZInteractiveNavigationController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    ui::GestureRecognizer &recognizer, ui::GestureRecognizer &other)
{
    if (&recognizer != m_pan.data())
        return false;
    ui::View *root = view();
    const ui::Point translation = m_pan->translationInView(root);
    const ui::Point velocity = m_pan->velocityInView(root);
    const ui::Point location = m_pan->locationInView(root);
    // Infinite when the pan is level, not a number before it moved.
    const double ratio = std::abs(translation.x) / std::abs(translation.y);
    ui::View *otherView = other.view();
    if (otherView && qstrcmp(otherView->metaObject()->className(), kModelViewClass) == 0)
        return false;
    if (TopBand.contains(location))
        return false;
    if (auto *scrollView = dynamic_cast<ui::ScrollView *>(otherView))
        return scrollViewMayRunAlong(*scrollView, velocity, ratio);
    return velocity.x > 0 && velocity.x < MaximumSimultaneousVelocity && ratio > 1;
}

bool BZInteractiveNavigationController::scrollViewMayRunAlong(ui::ScrollView &scrollView, const ui::Point &velocity,
                                                              double ratio)
{
    // Lists run sideways only as pagers (FantasyView's table), whose left
    // edge is at offset x 0.
    const bool atLeftEdge = scrollView.contentOffset().x == 0;
    const bool mayRun = atLeftEdge && velocity.x < MaximumSimultaneousVelocity && ratio > ScrollViewMinimumRatio
                        && viewControllers().size() > 1;
    if (!mayRun)
        return false;
    if (velocity.x > 0) {
        const auto it = std::find(m_otherScrollView.begin(), m_otherScrollView.end(), &scrollView);
        if (it != m_otherScrollView.end())
            m_otherScrollView.erase(it);
        m_otherScrollView.emplace_back(&scrollView);
        scrollView.setScrollEnabled(false);
    }
    return true;
}

// --- Navigation delegate ------------------------------------------------------------------------

ui::ViewControllerAnimatedTransitioning *
BZInteractiveNavigationController::navigationControllerAnimationControllerForOperationFromViewControllerToViewController(
    ui::NavigationController *, ui::NavigationController::Operation operation, ui::ViewController *,
    ui::ViewController *)
{
    if (operation == ui::NavigationController::Operation::Pop && m_bPopWithPan)
        return m_popTransitionController.get();
    return nullptr;
}

ui::ViewControllerInteractiveTransitioning *
BZInteractiveNavigationController::navigationControllerInteractionControllerForAnimationController(
    ui::NavigationController *, ui::ViewControllerAnimatedTransitioning *animator)
{
    return animator == m_popTransitionController.get() ? m_popTransitionController.get() : nullptr;
}

void BZInteractiveNavigationController::navigationControllerWillShowViewControllerAnimated(
    ui::NavigationController *, ui::ViewController *viewController, bool)
{
    m_bInteractive = false;
    if (viewControllers().size() >= 2 && viewController->navigationItem()->leftBarButtonItems().empty())
        addBackButton(viewController);
}

void BZInteractiveNavigationController::navigationControllerDidShowViewControllerAnimated(ui::NavigationController *,
                                                                                         ui::ViewController *, bool)
{
    m_bInteractive = true;
}

void BZInteractiveNavigationController::addBackButton(ui::ViewController *controller)
{
    QPointer<BZInteractiveNavigationController> self(this);
    QPointer<ui::ViewController> screen(controller);
    QObject *target = dynamic_cast<BackItemTarget *>(controller) ? static_cast<QObject *>(controller) : this;
    controller->navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, BackButtonWidth, target,
        [self, screen] {
            if (auto *own = dynamic_cast<BackItemTarget *>(screen.data()))
                own->backItemAction();
            else if (self)
                self->backItemAction();
        }));
}

// --- Bar looks --------------------------------------------------------------------------------------

ui::ImageView *BZInteractiveNavigationController::navigationBarPlaceImage()
{
    auto *picture = new ui::ImageView(ui::Rect(0, 0, ui::Screen::bounds().width(), kBarPlaceImageHeight));
    picture->setImage(ui::imageNamed(kBarPicture));
    return picture;
}

void BZInteractiveNavigationController::setNavigationBarClear()
{
    ui::NavigationBar *bar = navigationBar();
    bar->setBackgroundImage(clearImage());
    bar->setShadowImage(clearImage());
    bar->setTranslucent(true);
}

void BZInteractiveNavigationController::setNavigationBarImage()
{
    navigationBar()->setTranslucent(false);
    if (ui::NavigationController *outer = navigationController()) {
        outer->navigationBar()->setBackgroundImage(ui::imageNamed(kBarPicture));
        outer->navigationBar()->setShadowImage(clearImage());
    }
}
