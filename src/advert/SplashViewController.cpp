#include "advert/SplashViewController.h"

#include "advert/AdvertDataManager.h"
#include "advert/AdvertManager.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "image/ImageLoader.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kSelfSplashSwitch = QStringLiteral("f_switch_self_splash_advert");
const QString kNetworkSplashSwitch = QStringLiteral("f_switch_inmobi_splash_advert");
const QString kLabelColorKey = QStringLiteral("B14");
const QString kStoreMark = QStringLiteral("/id");
const QString kInstallAction = QStringLiteral("install");
const QString kDownloadTarget = QStringLiteral("download");
const QString kInnerTarget = QStringLiteral("inner_url");
const QString kOuterTarget = QStringLiteral("outter_url");
const QString kPictureUrlKey = QStringLiteral("url");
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

// The picture of an own splash advert: the first entry of its first
// creative's "img" list; empty without one.
QString ownPictureURL(const SelfAdvert &advert)
{
    const auto material = advert.firstMaterial();
    if (!material)
        return {};
    return material->img.toList().value(0).toMap().value(kPictureUrlKey).toString();
}

bool systemCanOpen(const QUrl &url) { return ui::Application::sharedApplication()->canOpenURL(url); }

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
    kxconfig::setConfigBackground(m_cancelLabel, kLabelColorKey);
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

std::shared_ptr<SplashScreenDataClass>
SplashViewController::extractInmobiSplashAdFromResponseFromAdDictionary(const QVariantMap &advert,
                                                                        const std::optional<QVariantMap> &imageData)
{
    return AdvertManager::extractInmobiSplashAdFromResponseFromAdDictionary(advert, imageData);
}

void SplashViewController::initData()
{
    if (KXAppEngine::boolForUCMKey(kSelfSplashSwitch)) {
        if (auto advert = AdvertDataManager::getValidSelfSplashAdvert())
            addSelfSplash(advert);
        else
            noSelfSplash();
    } else if (KXAppEngine::boolForUCMKey(kNetworkSplashSwitch)) {
        if (auto splash = AdvertDataManager::getValidSplash())
            addSplash(splash);
        else
            noSplash();
    }
}

// The advert leaves its archive before anything about it is reported: a
// launch cut short in between neither shows it again nor counts it twice.
void SplashViewController::addSelfSplash(const std::shared_ptr<SelfAdvert> &advert)
{
    if (!advert) {
        noSelfSplash();
        return;
    }
    AdvertDataManager::deleteSelfSplashAdvert(advert);
    const QString picture = ownPictureURL(*advert);
    if (picture.isEmpty()) {
        // Nothing to show and no count-down to end the screen: as if none.
        noSelfSplash();
        return;
    }
    AdvertManager &loader = AdvertManager::sharedInstance();
    if (advert->beacons) {
        for (const auto &report : advert->beacons->show.records())
            loader.postSelfAdvertMessageWithData(report);
    }
    m_selfSplashData = advert;
    showPicture(picture);
    beginCountDown();
    loader.loadSelfSplashAdvert();
}

void SplashViewController::addSplash(const std::shared_ptr<SplashScreenDataClass> &splash)
{
    if (!splash) {
        noSplash();
        return;
    }
    AdvertDataManager::deleteSplash(splash);
    AdvertManager &loader = AdvertManager::sharedInstance();
    loader.displayAdvertMessageWithURL(splash->render_trackers);
    m_splashData = splash;
    showPicture(splash->imageURL());
    beginCountDown();
    loader.loadMoreSplash();
}

void SplashViewController::noSplash()
{
    AdvertManager::sharedInstance().loadMoreSplash();
    if (m_delegate)
        m_delegate->splashViewControllerDidSplashAdLoad(this, false);
}

void SplashViewController::noSelfSplash()
{
    AdvertManager::sharedInstance().loadSelfSplashAdvert();
    if (m_delegate)
        m_delegate->splashViewControllerDidSplashAdLoad(this, false);
}

void SplashViewController::showPicture(const QString &url)
{
    loadViewIfNeeded();
    if (url.isEmpty())
        return;
    const std::shared_ptr<img::ImageLoader> images = img::ImageLoader::shared();
    const ui::Image cached = images ? images->cachedImage(img::ImageLoader::cacheKey(QUrl(url))) : ui::Image();
    if (!cached.isNull())
        m_imageView->setImage(cached);
}

void SplashViewController::beginCountDown()
{
    loadViewIfNeeded();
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
    std::optional<Click> click;
    if (KXAppEngine::boolForUCMKey(kSelfSplashSwitch))
        click = selfSplashClick();
    else if (KXAppEngine::boolForUCMKey(kNetworkSplashSwitch))
        click = splashClick();
    if (click && m_delegate)
        m_delegate->splashViewControllerDidClichedAdUrl(this, click->kind, click->url);
}

std::optional<SplashViewController::Click> SplashViewController::selfSplashClick()
{
    const std::shared_ptr<SelfAdvert> advert = m_selfSplashData;
    if (advert && advert->beacons) {
        for (const auto &report : advert->beacons->click.records())
            AdvertManager::sharedInstance().postSelfAdvertMessageWithData(report);
    }
    const QString target = advert ? advert->target_content : QString();
    const QString type = advert ? advert->target_type : QString();
    const QUrl url(target);
    if (type == kDownloadTarget) {
        if (target.contains(kStoreMark))
            return Click{KXAdClickKindAppStore, url};
        if (systemCanOpen(url))
            return Click{KXAdClickKindOuterURL, url};
        return std::nullopt;
    }
    if (type == kInnerTarget)
        return Click{KXAdClickKindInnerURL, url};
    if (type == kOuterTarget)
        return Click{KXAdClickKindOuterURL, url};
    return Click{KXAdClickKindInnerURL, QUrl()};
}

std::optional<SplashViewController::Click> SplashViewController::splashClick()
{
    const std::shared_ptr<SplashScreenDataClass> splash = m_splashData;
    if (splash)
        AdvertManager::sharedInstance().clickAdvertMessageWithURL(splash->click_trackers);
    const QString landing = splash ? splash->landingURL : QString();
    const QUrl url(landing);
    if (landing.contains(kStoreMark))
        return Click{KXAdClickKindAppStore, url};
    if (systemCanOpen(url) && splash && splash->cta == kInstallAction)
        return Click{KXAdClickKindOuterURL, url};
    return Click{KXAdClickKindInnerURL, url};
}
