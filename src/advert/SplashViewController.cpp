#include "advert/SplashViewController.h"

#include "core/KXAppEngine.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kSelfSplashSwitch = QStringLiteral("f_switch_self_splash_advert");
const QString kNetworkSplashSwitch = QStringLiteral("f_switch_inmobi_splash_advert");
const QString kLabelColorKey = QStringLiteral("B14");
const char *const kCountDownFormat = "%1 跳过";

constexpr int kTickMs = 1000;

// The count-down label in the top right corner, and over it a larger
// invisible skip button whose top right corner is the screen's.
constexpr double kLabelTop = 25;
constexpr double kLabelRightInset = 15;
constexpr double kLabelWidth = 65;
constexpr double kLabelHeight = 30;
constexpr double kLabelCornerRadius = 15;
constexpr double kLabelFontSize = 16;
constexpr double kSkipWidth = 95;
constexpr double kSkipHeight = 50;

QString countDownText(int seconds) { return QString::fromUtf8(kCountDownFormat).arg(seconds); }

} // namespace

SplashViewController::SplashViewController()
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SplashViewController::updateTimer);
}

SplashViewController::~SplashViewController() = default;

void SplashViewController::loadView()
{
    auto *root = new ui::View(ui::Screen::bounds());
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_splashView = new ui::View(root->bounds());
    m_splashView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_splashView);

    m_imageView = new ui::ImageView(m_splashView->bounds());
    m_imageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_imageView->setContentMode(ui::ContentMode::ScaleToFill);
    m_imageView->setUserInteractionEnabled(true);
    m_imageView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) {
        OnSplashAdClicked();
    }));
    m_splashView->addSubview(m_imageView);
    buildSkipControls();
    setView(root);
}

void SplashViewController::buildSkipControls()
{
    const double width = m_splashView->bounds().width();
    m_cancelLabel = new ui::Label(
        ui::Rect(width - kLabelRightInset - kLabelWidth, kLabelTop, kLabelWidth, kLabelHeight));
    m_cancelLabel->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_cancelLabel->setBackgroundColor(KXAppEngine::colorForColorKey(kLabelColorKey));
    m_cancelLabel->setTextColor(Qt::white);
    m_cancelLabel->setTextAlignment(ui::TextAlignment::Center);
    m_cancelLabel->setFont(ui::Font::systemFont(kLabelFontSize));
    m_cancelLabel->setCornerRadius(kLabelCornerRadius);
    m_cancelLabel->setClipsToBounds(true);
    m_cancelLabel->setText(countDownText(CountDownSeconds));
    m_cancelLabel->setHidden(true);
    m_splashView->addSubview(m_cancelLabel);

    m_cancelButton = new ui::Button(ui::Rect(width - kSkipWidth, 0, kSkipWidth, kSkipHeight));
    m_cancelButton->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_cancelButton->setHidden(true);
    m_cancelButton->addTarget(ui::TouchUpInside, this, [this] { splashBtnClicked(); });
    m_splashView->addSubview(m_cancelButton);
}

void SplashViewController::viewDidLoad()
{
    if (m_delegate)
        m_imageView->setImage(m_delegate->placehoderImage());
    initData();
}

void SplashViewController::initData()
{
    // Showing a stored advert joins here with the advert store, which hands
    // an advert whose picture is cached to beginCountDown; until then no
    // advert is ever held.
    if (KXAppEngine::boolForUCMKey(kSelfSplashSwitch))
        noSelfSplash();
    else if (KXAppEngine::boolForUCMKey(kNetworkSplashSwitch))
        noSplash();
}

void SplashViewController::noSplash()
{
    if (m_delegate)
        m_delegate->splashViewControllerDidSplashAdLoad(this, false);
}

void SplashViewController::noSelfSplash()
{
    if (m_delegate)
        m_delegate->splashViewControllerDidSplashAdLoad(this, false);
}

void SplashViewController::beginCountDown(const ui::Image &picture, std::optional<Click> click)
{
    loadViewIfNeeded();
    m_click = std::move(click);
    if (!picture.isNull())
        m_imageView->setImage(picture);
    m_secondsCountDown = CountDownSeconds;
    m_cancelLabel->setText(countDownText(m_secondsCountDown));
    m_cancelLabel->setHidden(false);
    m_cancelButton->setHidden(false);
    m_timer.start();
}

void SplashViewController::updateTimer()
{
    --m_secondsCountDown;
    if (m_cancelLabel)
        m_cancelLabel->setText(countDownText(m_secondsCountDown));
    if (m_secondsCountDown <= 0)
        splashBtnClicked();
}

void SplashViewController::splashBtnClicked()
{
    m_timer.stop();
    if (m_delegate)
        m_delegate->splashViewControllerDidSplashAdDismiss(this);
}

void SplashViewController::OnSplashAdClicked()
{
    fnd::log::info(QStringLiteral("SplashAdClicked"));
    m_timer.stop();
    if (m_click && m_delegate)
        m_delegate->splashViewControllerDidClichedAdUrl(this, m_click->kind, m_click->url);
}
