/*
 * Builds a hidden recording panel once and then only changes its parts. The constructor lays out
 * the background picture and, in the background's own coordinates, the icon, the seconds label and
 * a level bar under a white cover. Showing and hiding is left to the owner, who feeds in the
 * seconds and the level while recording runs.
 */
#include "im/MyChatRecordOverlay.h"

#include "core/KXAppEngine.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kRecordDesignWidth = 375;
constexpr double kRecordBackgroundSide = 150;
constexpr double kRecordIconWidth = 36;
constexpr double kRecordIconHeight = 65;
constexpr ui::Point kRecordIconCentre{75, 62.5};
constexpr double kRecordLabelGap = 11;
constexpr double kRecordLabelHeight = 17;
constexpr double kRecordLevelWidth = 26;
constexpr double kRecordLevelHeight = 52;
constexpr ui::Point kRecordLevelCentre{75, 55.5};
constexpr double kRecordCornerRadius = 10;
constexpr double kRecordFontSize = 15;
const QString kRecordBackgroundImage = QStringLiteral("语音图标bg");
const QString kRecordIconImage = QStringLiteral("语音图标");
const QString kRecordLabelColorKey = QStringLiteral("T4");
const QString kRecordLevelColorKey = QStringLiteral("B16");
const QString kRecordSecondsFormat = QStringLiteral("%1秒");

// Turns a design length into screen points: 150 stays 150 on a screen 375 wide and becomes 300 on
// one 750 wide.
double scaled(double design) { return design / kRecordDesignWidth * ui::Screen::bounds().width(); }

ui::Rect centred(ui::Point centre, double width, double height)
{
    return ui::Rect(centre.x - width / 2, centre.y - height / 2, width, height);
}

} // namespace

MyChatRecordOverlay::MyChatRecordOverlay(const ui::Rect &bounds, const ui::Point &centre) : ui::View(bounds)
{
    setBackgroundColor(Qt::transparent);
    setHidden(true);
    const double side = scaled(kRecordBackgroundSide);
    m_background = new ui::ImageView(ui::imageNamed(kRecordBackgroundImage));
    // The centre comes in the overlay's own points and is not scaled, unlike the design centres of
    // the parts inside the background.
    m_background->setFrame(centred(centre, side, side));
    m_background->setClipsToBounds(true);
    addSubview(m_background);

    const ui::Point iconCentre{scaled(kRecordIconCentre.x), scaled(kRecordIconCentre.y)};
    m_icon = new ui::ImageView(ui::imageNamed(kRecordIconImage));
    m_icon->setFrame(centred(iconCentre, scaled(kRecordIconWidth), scaled(kRecordIconHeight)));
    m_background->addSubview(m_icon);

    // Placed from the icon's finished frame. At design size the icon ends at 95, so the label
    // starts at 106; its 17-point height is not scaled.
    m_seconds = new ui::Label(ui::Rect(0, m_icon->frame().maxY() + scaled(kRecordLabelGap), side, kRecordLabelHeight));
    m_seconds->setText(kRecordSecondsFormat.arg(0));
    m_seconds->setTextAlignment(ui::TextAlignment::Center);
    m_seconds->setTextColor(KXAppEngine::colorForColorKey(kRecordLabelColorKey));
    m_seconds->setFont(ui::Font::systemFont(kRecordFontSize));
    m_background->addSubview(m_seconds);

    const ui::Point levelCentre{scaled(kRecordLevelCentre.x), scaled(kRecordLevelCentre.y)};
    const ui::Rect levelFrame = centred(levelCentre, scaled(kRecordLevelWidth), scaled(kRecordLevelHeight));
    m_level = new ui::View(levelFrame);
    m_level->setCornerRadius(kRecordCornerRadius);
    m_level->setBackgroundColor(KXAppEngine::colorForColorKey(kRecordLevelColorKey));
    m_background->addSubview(m_level);
    // Added after the level bar with the same frame, so it lies on top and the overlay starts at
    // level 0.
    m_cover = new ui::View(levelFrame);
    m_cover->setCornerRadius(kRecordCornerRadius);
    m_cover->setBackgroundColor(Qt::white);
    m_background->addSubview(m_cover);
}

// Computed from the current screen width, so it matches the bar only while the screen is as wide
// as it was at construction.
double MyChatRecordOverlay::barHeight() const { return scaled(kRecordLevelHeight); }

void MyChatRecordOverlay::showIcon(const QString &picture) { m_icon->setImage(ui::imageNamed(picture)); }

void MyChatRecordOverlay::setSeconds(qint64 seconds) { m_seconds->setText(kRecordSecondsFormat.arg(seconds)); }

void MyChatRecordOverlay::clearSeconds() { m_seconds->setText(QString()); }

void MyChatRecordOverlay::setLevel(double level)
{
    const ui::Rect frame = m_cover->frame();
    // The cover's top stays fixed and only its height changes, so the bar appears from the bottom
    // up. With a 52-point bar, level 0.25 leaves 39 points covered and shows 13. Levels outside 0
    // to 1 are clamped.
    m_cover->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), (1 - std::clamp(level, 0.0, 1.0)) * barHeight()));
}
