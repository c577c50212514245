#pragma once

#include "advert/SplashScreenDataClass.h"
#include "advert/SplashViewControllerDelegate.h"
#include "advert/model/SelfAdvert.h"

#include "ui/controllers/ViewController.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// The splash screen over the launch picture: when the remote configuration
// allows a splash advert it shows one the advert store already holds with its
// picture cached, for three seconds with a skip count-down, reports its
// impression, and tells its delegate when the main screen should take over:
// no advert, a tap on the advert, or the end of the count-down (or a skip).
// It never waits for the network; it only starts loading the advert of a
// later launch.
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
    const std::shared_ptr<SplashScreenDataClass> &splashData() const { return m_splashData; }
    const std::shared_ptr<SelfAdvert> &selfSplashData() const { return m_selfSplashData; }

    void loadView() override;
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // The same record the advert loader makes of an ad-network advert.
    static std::shared_ptr<SplashScreenDataClass>
    extractInmobiSplashAdFromResponseFromAdDictionary(const QVariantMap &advert,
                                                      const std::optional<QVariantMap> &imageData);

    // Chooses the advert by the switches "f_switch_self_splash_advert" (own
    // adverts first) and "f_switch_inmobi_splash_advert"; with both off
    // nothing happens. Runs once, when the screen has been built.
    void initData();
    // Shows a stored advert: it leaves its archive first, then its
    // impression is reported, and the advert of a later launch is loaded.
    void addSplash(const std::shared_ptr<SplashScreenDataClass> &splash);
    void addSelfSplash(const std::shared_ptr<SelfAdvert> &advert);
    // No advert of that kind to show: one is loaded for a later launch and
    // the delegate hears didSplashAdLoad(false).
    void noSplash();
    void noSelfSplash();

    // One second of the count-down; at 0 it skips.
    void updateTimer();
    // Skip: the count-down stops and the delegate hears the dismissal.
    void splashBtnClicked();
    // A tap on the advert: the count-down stops, the advert's click is
    // reported and the delegate hears what the tap asks for, by the switches
    // as they stand at the tap.
    void OnSplashAdClicked();

private:
    struct Click {
        KXAdClickKind kind = KXAdClickKindInnerURL;
        QUrl url;
    };
    void buildSkipControls();
    void showPicture(const QString &url);
    void beginCountDown();
    std::optional<Click> selfSplashClick();
    std::optional<Click> splashClick();

    SplashViewControllerDelegate *m_delegate = nullptr;
    QPointer<ui::View> m_splashView;
    QPointer<ui::ImageView> m_imageView;
    QPointer<ui::Label> m_cancelLabel;
    QPointer<ui::Button> m_cancelButton;
    QTimer m_timer;
    int m_secondsCountDown = 0;
    std::shared_ptr<SplashScreenDataClass> m_splashData;
    std::shared_ptr<SelfAdvert> m_selfSplashData;
};
