/*
 * Lays out two equal halves, each with a button below a name and a badge, and fills or clears them
 * from a record of topics. The topic is stored on the half's button, and a tap reads it back from
 * there and passes it to the block, so the cell needs no index. The left and right methods share
 * fill, clear and tapped, which work on a Half, a bundle of one side's three views. Since cells
 * are reused, fill and clear each reset whatever the previous record left behind.
 */
#include "community/HotTopicCell.h"

#include "community/model/HotDynamicTopicData.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <vector>

namespace {

const QString kHotTopicCellBadgeImage = QStringLiteral("热.png");
const QString kHotTopicCellNameColorKey = QStringLiteral("T3");
const QString kHotTopicCellLineColorKey = QStringLiteral("L1");
const QString kHotTopicCellNormalKey = QStringLiteral("B2");
const QString kHotTopicCellPressedKey = QStringLiteral("B8");
const QString kHotTopicCellTagFormat = QStringLiteral("#%1#");
// The name keeps this much of its half free, or this much beside a badge
// (which it then ends 5 points before).
constexpr double kHotTopicCellNameInset = 24;
constexpr double kHotTopicCellNameInsetBesideBadge = 29;
constexpr double kHotTopicCellNameX = 12;
constexpr double kHotTopicCellBadgeRightMargin = 12;
constexpr double kHotTopicCellBadgeSide = 16;
constexpr double kHotTopicCellNameFontSize = 15;
constexpr double kHotTopicCellLineWidth = 0.5;

double hotTopicCellW() { return ui::Screen::bounds().width(); }

} // namespace

HotTopicCell::HotTopicCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // Virtual calls in a constructor don't reach a subclass, and the qualified name makes plain
    // that this class's version runs.
    HotTopicCell::awakeFromNib();
}

HotTopicCell::~HotTopicCell() = default;

void HotTopicCell::awakeFromNib()
{
    const double w = hotTopicCellW();
    const double half = w / 2;
    setFrame(ui::Rect(0, 0, w, Height));
    contentView()->setFrame(bounds());
    // Centres the badge vertically: (48.5 - 16) / 2 = 16.25.
    const double badgeY = (Height - kHotTopicCellBadgeSide) / 2;
    // The pointers are taken by reference, so the lambda sets the members themselves. Name and
    // badge are siblings added after the button and lie on top of it, hence their disabled
    // interaction: touches have to reach the button.
    const auto makeHalf = [&](double x, ui::Button *&button, ui::Label *&name, ui::ImageView *&badge, double nameX) {
        button = new ui::Button(ui::Rect(x, 0, half, Height));
        contentView()->addSubview(button);
        name = new ui::Label(ui::Rect(nameX, 0, half - kHotTopicCellNameInset, Height));
        name->setFont(ui::Font::systemFont(kHotTopicCellNameFontSize));
        name->setBackgroundColor(Qt::transparent);
        name->setUserInteractionEnabled(false);
        contentView()->addSubview(name);
        badge = new ui::ImageView(ui::Rect(x + half - kHotTopicCellBadgeRightMargin - kHotTopicCellBadgeSide, badgeY,
                                           kHotTopicCellBadgeSide, kHotTopicCellBadgeSide));
        badge->setUserInteractionEnabled(false);
        contentView()->addSubview(badge);
    };
    makeHalf(0, m_leftBgBtn, m_leftHotTopicName, m_leftHotImageView, kHotTopicCellNameX);
    makeHalf(half, m_rightBgBtn, m_rightHotTopicName, m_rightHotImageView, half + kHotTopicCellNameX);
    m_leftBgBtn->addTarget(ui::TouchUpInside, this, [this] { leftBgClecked(m_leftBgBtn); });
    m_rightBgBtn->addTarget(ui::TouchUpInside, this, [this] { rightBtnClicked(m_rightBgBtn); });

    m_line = new LineView(ui::Rect(half, 0, kHotTopicCellLineWidth, Height));
    contentView()->addSubview(m_line);
    // Colours come last because theming needs the buttons, names and line to exist.
    viewSwitchTheme();
}

void HotTopicCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // The line is the last view made, so once it is set the buttons, names and badges used below
    // exist as well.
    if (!m_line)
        return;
    const ui::Image normal(KXAppEngine::imageForColorKey(kHotTopicCellNormalKey));
    const ui::Image pressed(KXAppEngine::imageForColorKey(kHotTopicCellPressedKey));
    for (ui::Button *button : {m_leftBgBtn, m_rightBgBtn}) {
        button->setBackgroundImage(normal, ui::ControlStateNormal);
        button->setBackgroundImage(pressed, ui::ControlStateHighlighted);
    }
    kxconfig::setConfigText(m_leftHotTopicName, kHotTopicCellNameColorKey);
    kxconfig::setConfigText(m_rightHotTopicName, kHotTopicCellNameColorKey);
    m_line->setConfigBackground(kHotTopicCellLineColorKey);
    // A badge on show follows the theme's picture.
    for (const Half &half : {left(), right()}) {
        // An empty image means the half is not hot or has no topic, and a theme change must not
        // make its badge appear.
        if (!half.badge->image().isNull())
            half.badge->setImage(ui::imageNamed(kHotTopicCellBadgeImage));
    }
}

double HotTopicCell::cellHeight(const std::any &) { return Height; }

bool HotTopicCell::isHot(const HotDynamicTopicData &topic)
{
    // Both flags have to be positive: 1 and 1 is hot, 1 and 0 is not.
    return kxscan::leadingInteger<qint64>(topic.is_hot) > 0 && kxscan::leadingInteger<qint64>(topic.is_front) > 0;
}

void HotTopicCell::setData(std::any record)
{
    using Topics = std::vector<std::shared_ptr<HotDynamicTopicData>>;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: a vector of raw pointers or a single topic is ignored, and the cell keeps
    // what it showed.
    const auto *topics = std::any_cast<Topics>(&record);
    if (!topics)
        return;
    // The record is copied to the base, not moved, because topics points into it and is still read
    // below.
    BaseTableViewCell::setData(record);
    // Topics after the second are not shown.
    if (topics->size() >= 2) {
        setLeftDataWithTopic(topics->at(0));
        setRightDataWithTopic(topics->at(1));
    } else if (topics->size() == 1) {
        setLeftDataWithTopic(topics->at(0));
        clearRightTopic();
    } else {
        clearLeftTopic();
        clearRightTopic();
    }
}

void HotTopicCell::setLeftDataWithTopic(const std::shared_ptr<HotDynamicTopicData> &topic) { fill(left(), topic); }

void HotTopicCell::setRightDataWithTopic(const std::shared_ptr<HotDynamicTopicData> &topic) { fill(right(), topic); }

void HotTopicCell::clearLeftTopic() { clear(left()); }

void HotTopicCell::clearRightTopic() { clear(right()); }

void HotTopicCell::fill(const Half &half, const std::shared_ptr<HotDynamicTopicData> &topic)
{
    // A null entry in the vector leaves its half blank and untappable.
    if (!topic) {
        clear(half);
        return;
    }
    const double buttonWidth = half.button->frame().width();
    ui::Rect nameFrame = half.name->frame();
    if (isHot(*topic)) {
        half.badge->setImage(ui::imageNamed(kHotTopicCellBadgeImage));
        // With a half 160 wide, the badge starts at 132 and the name gets 160 - 29 - 16 = 115,
        // running from 12 to 127. Without a badge it gets 136 and ends at 148.
        nameFrame.size.width = buttonWidth - kHotTopicCellNameInsetBesideBadge - half.badge->frame().width();
    } else {
        half.badge->setImage(ui::Image());
        nameFrame.size.width = buttonWidth - kHotTopicCellNameInset;
    }
    // The width is set in both cases, since a reused half may still have the narrower or wider
    // one.
    half.name->setFrame(nameFrame);
    half.button->setUserInteractionEnabled(true);
    // The button shares ownership of the topic. tapped casts to this same shared_ptr type, so a
    // change of the stored type has to be made in both places.
    kxviewlayout::setCustomObj(half.button, topic);
    half.name->setText(kHotTopicCellTagFormat.arg(topic->title));
}

// Dropping the stored topic as well as disabling the button means that even a direct call to the
// tap methods reports nothing for a blank half. The name's width stays as it was, because the next
// fill sets it.
void HotTopicCell::clear(const Half &half)
{
    half.badge->setImage(ui::Image());
    half.name->setText(QString());
    half.button->setUserInteractionEnabled(false);
    kxviewlayout::setCustomObj(half.button, std::any());
}

void HotTopicCell::leftBgClecked(ui::Button *sender) { tapped(sender); }

void HotTopicCell::rightBtnClicked(ui::Button *sender) { tapped(sender); }

void HotTopicCell::tapped(ui::Button *sender)
{
    if (!m_hotTopic || !sender)
        return;
    const std::any *object = kxviewlayout::customObj(sender);
    // Gives null when nothing is stored or the stored type differs, and the tap is then ignored.
    const auto *topic = object ? std::any_cast<std::shared_ptr<HotDynamicTopicData>>(object) : nullptr;
    if (topic && *topic)
        m_hotTopic(this, *topic);
}
