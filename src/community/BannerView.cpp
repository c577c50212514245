/*
 * Stacks a tile from a button that fills it and holds the picture, a translucent band above that
 * button, and the title label inside the band. setData keeps the topic and refreshes title and
 * picture from it. A tap on the button runs clickFunc, which passes the kept topic to the block,
 * if one is set.
 */
#include "community/BannerView.h"

#include "core/BaseLabel.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kBannerDesignWidth = 375;
constexpr double kBannerBandHeight = 20;
constexpr double kBannerNameX = 10;
constexpr double kBannerNameFontSize = 12;
constexpr double kBannerBandOpacity = 0.5;

} // namespace

BannerView::BannerView(const ui::Rect &frame) : ui::View(frame)
{
    // Sizes scale with the screen width: at 750 points u is 2, so the band is 40 high and the
    // title starts at x 20.
    const double u = ui::Screen::bounds().width() / kBannerDesignWidth;
    const double w = frame.width();
    const double h = frame.height();
    m_btn = new ui::Button(ui::Rect(0, 0, w, h));
    m_picture = new ui::ImageView(m_btn->bounds());
    m_picture->setContentMode(ui::ContentMode::ScaleToFill);
    m_picture->setUserInteractionEnabled(false);
    m_btn->addSubview(m_picture);
    m_btn->addTarget(ui::TouchUpInside, this, [this] { clickFunc(); });
    addSubview(m_btn);
    m_band = new ui::View(ui::Rect(0, h - kBannerBandHeight * u, w, kBannerBandHeight * u));
    m_band->setBackgroundColor(QColor::fromRgbF(0, 0, 0, float(kBannerBandOpacity)));
    // The band covers the button's lower edge, so it must not take touches itself.
    m_band->setUserInteractionEnabled(false);
    addSubview(m_band);
    m_name = new BaseLabel(ui::Rect(kBannerNameX * u, 0, w - kBannerNameX * u, kBannerBandHeight * u));
    m_name->setFont(ui::Font::systemFont(kBannerNameFontSize));
    m_name->setTextColor(Qt::white);
    m_name->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_band->addSubview(m_name);
    kxviewlayout::setCornered(this, float(CornerRadius));
}

BannerView::~BannerView() = default;

void BannerView::setData(const Topic &topic)
{
    // A null topic is allowed: it empties title and picture URL, and a tap then hands null to the
    // block.
    m_data = topic;
    m_name->setText(topic ? QStringLiteral("#%1#").arg(topic->title) : QString());
    kxwebimage::kx_setImageWithURL(m_picture, topic ? topic->image_url : QString(), PlaceholderType);
}

void BannerView::clickFunc()
{
    if (m_clickBlock)
        m_clickBlock(m_data);
}
