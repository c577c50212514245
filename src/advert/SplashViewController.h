#pragma once

#include "advert/SplashViewControllerDelegate.h"

#include "ui/controllers/ViewController.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// The splash screen over the launch picture: when the remote configuration
// allows a splash advert it shows a stored one for three seconds with a skip
// count-down, and tells its delegate when the main screen should take over:
// no advert, a tap on the advert, or the end of the count-down (or a skip).
class SplashViewController : public ui::ViewController {
public:
    static constexpr int CountDownSeconds = 3;

    SplashViewController();
    ~SplashViewController() override;

    // Not owned; set before the screen is shown.
    SplashViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SplashViewControllerDelegate *delegate) { m_delegate = delegate; }

    ui::View *splashView() const { return m_splashView; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *cancelLabel() const { return m_cancelLabel; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    int secondsCountDown() const { return m_secondsCountDown; }
    bool isCountingDown() const { return m_timer.isActive(); }

    void loadView() override;
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // Chooses the advert by the switches "f_switch_self_splash_advert" (own
    // adverts first) and "f_switch_inmobi_splash_advert"; with both off
    // nothing happens. Runs once, when the screen has been built.
    void initData();
    // No advert of that kind to show: the delegate hears didSplashAdLoad(false).
    void noSplash();
    void noSelfSplash();

    // What a tap resolves to; none when a tap asks for nothing.
    struct Click {
        KXAdClickKind kind = KXAdClickKindInnerURL;
        QUrl url;
    };
    // Shows an advert's picture with the skip controls and starts the
    // count-down: the step shared by the own and the ad-network adverts.
    void beginCountDown(const ui::Image &picture, std::optional<Click> click);

    // One second of the count-down; at 0 it skips.
    void updateTimer();
    // Skip: the count-down stops and the delegate hears the dismissal.
    void splashBtnClicked();
    // A tap on the advert: the count-down stops and the delegate hears the click.
    void OnSplashAdClicked();

private:
    void buildSkipControls();

    SplashViewControllerDelegate *m_delegate = nullptr;
    QPointer<ui::View> m_splashView;
    QPointer<ui::ImageView> m_imageView;
    QPointer<ui::Label> m_cancelLabel;
    QPointer<ui::Button> m_cancelButton;
    QTimer m_timer;
    int m_secondsCountDown = 0;
    std::optional<Click> m_click;
};
