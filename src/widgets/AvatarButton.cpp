#include "widgets/AvatarButton.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include "foundation/Log.h"
#include "image/ButtonLoading.h"
#include "image/ImageLoader.h"
#include "image/ImageViewLoading.h"
#include "net/JSONSerialization.h"
#include "ui/controls/ImageView.h"

#include <QCache>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

const QString kParseFailed = QStringLiteral("解析Json出错：%1");
const QString kWrongShape = QStringLiteral("头像道具数据错误");
// The ring is drawn this much wider than borderWidth.
constexpr double kRingExtraWidth = 1;
// Addresses parsed lately: a list shows the same few hundred avatars again and again.
constexpr int kKeptAddresses = 512;

// Parsed once per process; empty until a readable value was found.
std::optional<QVariant> &coverConfiguration()
{
    static std::optional<QVariant> parsed;
    return parsed;
}

// JSON text of any value at its top (fragments allowed); nullopt and a log
// line when it does not parse.
std::optional<QVariant> parseFragment(const QString &text)
{
    fnd::Error error;
    std::optional<QVariant> value = net::json::parse(text.toUtf8(), true, &error);
    if (!value)
        fnd::log::error(kParseFailed.arg(error.localizedDescription()));
    return value;
}

// An avatar address as the loader takes it, parsed once: its cache key, and
// whether the loader fetches it at all (web addresses only).
struct AvatarAddress {
    QUrl url;
    QString cacheKey;
    bool fetched = false;
};

AvatarAddress avatarAddress(const QString &text)
{
    static QCache<QString, AvatarAddress> parsed(kKeptAddresses);
    if (const AvatarAddress *kept = parsed.object(text))
        return *kept;
    AvatarAddress address;
    address.url = QUrl(text);
    address.cacheKey = img::ImageLoader::cacheKey(address.url);
    const QString scheme = address.url.scheme().toLower();
    address.fetched = address.url.isValid() && !address.url.host().isEmpty()
                      && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    parsed.insert(text, new AvatarAddress(address));
    return address;
}

// The picture the loader keeps in memory for the address; null when it has none.
ui::Image rememberedPicture(const AvatarAddress &address)
{
    if (!address.fetched)
        return {};
    return img::ImageLoader::shared()->imageFromMemory(address.cacheKey);
}

// The same pixels (not merely equal ones, which take a comparison of every pixel) shown alike.
bool samePicture(const ui::Image &a, const ui::Image &b)
{
    return a.qimage().cacheKey() == b.qimage().cacheKey() && a == b;
}

// The remote-image loader's calls, in one place so another loader can take over.
void loadButtonImage(ui::Button *button, const QUrl &url, const ui::Image &placeholder,
                     std::function<void(bool gotImage)> done)
{
    img::ButtonLoading::setImageWithURL(button, url, ui::ControlStateNormal, placeholder, img::LoadDefault,
                                        [done = std::move(done)](const img::LoadResult &result) {
                                            done(!result.image.isNull() && result.error.isNull());
                                        });
}

// A picture shown without loading: a load still running into the button
// must not replace it when it answers late.
void showButtonImage(ui::Button *button, const ui::Image &picture)
{
    img::ButtonLoading::cancelImageLoad(button, ui::ControlStateNormal);
    // Setting the picture shown already would only lay the button out again.
    if (!samePicture(button->image(ui::ControlStateNormal), picture))
        button->setImage(picture, ui::ControlStateNormal);
}

void loadViewImage(ui::ImageView *view, const QString &url)
{
    img::ImageViewLoading::setImageWithURL(view, QUrl(url));
}

} // namespace

AvatarButton::AvatarButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
    AvatarButton::awakeFromNib();
}

AvatarButton::~AvatarButton()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void AvatarButton::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(false);
    imageView()->setClipsToBounds(true);
    m_borderColor = KXAppEngine::colorForColorKey(RingColorKey);
    m_borderWidth = 1;
    if (!m_borderImageView) {
        m_borderImageView = new ui::ImageView(imageView()->frame());
        m_borderImageView->setUserInteractionEnabled(false);
        m_borderImageView->setClipsToBounds(true);
        insertSubviewBelowSubview(m_borderImageView, imageView());
        m_borderImageView->setHidden(true);
    }
    if (!m_coverImageView) {
        m_coverImageView = new ui::ImageView(imageView()->frame());
        m_coverImageView->setUserInteractionEnabled(false);
        m_coverImageView->setContentMode(ui::ContentMode::ScaleToFill);
        insertSubviewAboveSubview(m_coverImageView, imageView());
    }
    applyRing();
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void AvatarButton::applyRing()
{
    m_borderImageView->setBorderWidth(m_borderWidth + kRingExtraWidth);
    m_borderImageView->setBorderColor(m_borderColor);
}

void AvatarButton::viewSwitchTheme()
{
    setBorderColor(KXAppEngine::colorForColorKey(RingColorKey));
}

void AvatarButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    applyRing();
    setNeedsLayout();
}

void AvatarButton::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    applyRing();
}

void AvatarButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    ui::ImageView *picture = imageView();
    const ui::Rect f = picture->frame();
    const double d = std::min(f.width(), f.height());
    picture->setCornerRadius(d / 2);
    const ui::Point centre = f.center();

    const double ringSide = d + 2 * m_borderWidth;
    m_borderImageView->setFrame(ui::Rect(centre.x - ringSide / 2, centre.y - ringSide / 2, ringSide, ringSide));
    m_borderImageView->setCornerRadius(ringSide / 2);

    const double coverSide = ringSide + 2 * (ringSide / CoverGrowthDivisor);
    m_coverImageView->setFrame(
        ui::Rect(centre.x - coverSide / 2, centre.y - coverSide / 2, coverSide, coverSide));
}

ui::Rect AvatarButton::backgroundRectForBounds(const ui::Rect &bounds) const
{
    return ui::Button::backgroundRectForBounds(bounds).insetBy(m_borderWidth, m_borderWidth);
}

ui::Rect AvatarButton::imageRectForContentRect(const ui::Rect &) const
{
    return bounds().insetBy(m_borderWidth, m_borderWidth);
}

void AvatarButton::setAvatarUrl(const QString &url, const ui::Image &placeholderImage)
{
    // A picture in memory shows at once: the placeholder would only be laid
    // out to be replaced within the same call.
    const AvatarAddress address = avatarAddress(url);
    if (const ui::Image remembered = rememberedPicture(address); !remembered.isNull()) {
        showButtonImage(this, remembered);
        m_borderImageView->setHidden(false);
        return;
    }
    const QPointer<AvatarButton> self(this);
    loadButtonImage(this, address.url, placeholderImage, [self](bool gotImage) {
        if (self)
            self->m_borderImageView->setHidden(!gotImage);
    });
}

void AvatarButton::setAvatarCover(qint64 frameId)
{
    std::optional<QVariant> &configuration = coverConfiguration();
    if (!configuration) {
        const QString text = KXAppEngine::stringForUCMKey(CoverConfigKey);
        if (KXCommons::judgeNil(text))
            return;
        configuration = parseFragment(text);
        if (!configuration)
            return;
    }
    if (configuration->metaType() != QMetaType::fromType<QVariantMap>()) {
        fnd::log::error(kWrongShape);
        return;
    }
    const QVariant entry = configuration->toMap().value(QString::number(frameId));
    if (entry.metaType() == QMetaType::fromType<QString>()) {
        loadViewImage(m_coverImageView, entry.toString());
    } else {
        img::ImageViewLoading::cancelImageLoad(m_coverImageView);
        m_coverImageView->setImage(ui::Image());
    }
}

void AvatarButton::forgetCoverConfiguration()
{
    coverConfiguration().reset();
}
