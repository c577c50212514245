/*
 * Builds one tappable cell of the comment bar, a button with a count badge and a hidden "+1"
 * label, and keeps the count as text. A tap goes from the button to the delegate and changes no
 * count on the way. Counts enter through setInfoString, which passes them to resetInfoWithString
 * to be shortened, measured and stored. The two step methods read that stored text back, so they
 * work from the full count and not from the shortened form on screen. The "+1" label hangs on the
 * button as an attached object, which lets the click animation find it without holding the cell.
 */
#include "comment/YJCommentViewCell.h"

#include "comment/YJCommentViewCellDelegate.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"

#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/text/Font.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextMeasure.h"

#include <QColor>
#include <QPointer>

#include <any>
#include <limits>

namespace {

// Once a count is set while the label is tied to the badge, the label is centred on the badge, so
// this origin holds only until then.
const ui::Rect kYJCommentViewCellInfoLabelFrame(36, 6, 50, 12);
constexpr double kYJCommentViewCellInfoLabelFontSize = 14;
// Added to the button's left image inset, as is the "+1" offset: with an inset of 10 the badge
// starts at x 56 and the "+1" at x 45.
constexpr double kYJCommentViewCellBadgeOffset = 46;
constexpr double kYJCommentViewCellBadgeTop = 4;
constexpr double kYJCommentViewCellBadgeWidth = 50;
constexpr double kYJCommentViewCellBadgeHeight = 14;
constexpr double kYJCommentViewCellBadgeRadius = 6;
// The badge is measured with a smaller font than the label draws with.
constexpr double kYJCommentViewCellBadgeFontSize = 12;
constexpr double kYJCommentViewCellBadgePadding = 12;
constexpr double kYJCommentViewCellPlusOneOffset = 35;
constexpr double kYJCommentViewCellPlusOneTop = 5;
constexpr double kYJCommentViewCellPlusOneSize = 20;
// From this count on the thousands are shown with "k+"; 10000 itself still fits.
constexpr qint64 kYJCommentViewCellThousandsFrom = 10001;

const QString kYJCommentViewCellInfoLabelKey = QStringLiteral("T4");
const QString kYJCommentViewCellZero = QStringLiteral("0");
const QString kYJCommentViewCellPlusOneText = QStringLiteral("+1");

// The key under which a button carries its "+1" label.
const char kYJCommentViewCellPlusOneKey = 0;

// The leading integer of a count text as the platform's number reading takes
// it: blanks, an optional sign, then digits; 0 without digits; held at the
// limits of the type asked for instead of overflowing.
qint64 yjCommentViewCellLeadingInteger(const QString &text, qint64 low, qint64 high)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // The negative range reaches one further than the positive one. Adding 1 before negating keeps
    // the smallest 64-bit value from overflowing; for the int range the cap becomes 2147483648.
    const quint64 cap = negative ? quint64(-(low + 1)) + 1 : quint64(high);
    quint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - u'0');
        // Tests before multiplying, so the magnitude never passes the cap. With a cap of
        // 2147483647 and 214748364 read so far, a next digit of 7 still fits, while 8 gives the
        // limit 214748363 and returns the bound.
        if (magnitude > (cap - digit) / 10)
            return negative ? low : high;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return qint64(magnitude);
    // A magnitude equal to the cap may not fit a positive qint64, so the low limit is returned
    // directly instead of being converted and negated.
    return magnitude == cap ? low : -qint64(magnitude);
}

// The count as text counts (NSString integerValue).
qint64 yjCommentViewCellCount(const QString &text)
{
    return yjCommentViewCellLeadingInteger(text, std::numeric_limits<qint64>::min(),
                                           std::numeric_limits<qint64>::max());
}

// The stored count the taps step from (NSString intValue).
qint64 yjCommentViewCellStoredCount(const QString &text)
{
    return yjCommentViewCellLeadingInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

} // namespace

YJCommentViewCell::YJCommentViewCell(const ui::Rect &frame)
    : YJCommentViewCell(frame, ui::EdgeInsets())
{
}

YJCommentViewCell::YJCommentViewCell(const ui::Rect &frame, const ui::EdgeInsets &imageEdgeInsets)
    : ui::View(frame)
{
    // The button must exist before awakeFromNib runs, which reads its image insets and attaches
    // the "+1" label to it.
    m_btn = new ui::Button(ui::Button::Type::Custom, bounds());
    m_btn->setImageEdgeInsets(imageEdgeInsets);
    m_btn->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_btn->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { infoBtnClick(&sender); });
    addSubview(m_btn);
    YJCommentViewCell::awakeFromNib();
}

YJCommentViewCell::~YJCommentViewCell() = default;

void YJCommentViewCell::awakeFromNib()
{
    m_infoLabel = new BaseLabel(kYJCommentViewCellInfoLabelFrame);
    m_infoLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_infoLabel, kYJCommentViewCellInfoLabelKey);
    m_infoLabel->setTextAlignment(ui::TextAlignment::Left);
    m_infoLabel->setFont(ui::Font::systemFont(kYJCommentViewCellInfoLabelFontSize));
    m_infoLabel->setText(kYJCommentViewCellZero);

    const double imageLeft = m_btn->imageEdgeInsets().left;
    m_infoView = new ui::View(ui::Rect(imageLeft + kYJCommentViewCellBadgeOffset, kYJCommentViewCellBadgeTop,
                                       kYJCommentViewCellBadgeWidth, kYJCommentViewCellBadgeHeight));
    m_infoView->setCornerRadius(kYJCommentViewCellBadgeRadius);
    m_infoLabelTiedToBadge = true;
    addSubview(m_infoView);
    addSubview(m_infoLabel);

    m_plusOneLabel = new BaseLabel(ui::Rect(imageLeft + kYJCommentViewCellPlusOneOffset, kYJCommentViewCellPlusOneTop,
                                            kYJCommentViewCellPlusOneSize, kYJCommentViewCellPlusOneSize));
    m_plusOneLabel->setText(kYJCommentViewCellPlusOneText);
    m_plusOneLabel->setBackgroundColor(Qt::transparent);
    m_plusOneLabel->setTextAlignment(ui::TextAlignment::Left);
    m_plusOneLabel->setHidden(true);
    // The address of the key identifies the entry, not its value. The guarded pointer turns null
    // if the label is destroyed first, so a later lookup finds nothing instead of a dangling
    // label.
    m_btn->setAttachedObject(&kYJCommentViewCellPlusOneKey, QPointer<BaseLabel>(m_plusOneLabel));
    addSubview(m_plusOneLabel);
    // Puts the "+1" behind the button, the badge and the count, although it was added last.
    sendSubviewToBack(m_plusOneLabel);
}

YJCommentViewCellDelegate *YJCommentViewCell::delegate() const
{
    return m_delegate.get();
}

void YJCommentViewCell::setDelegate(YJCommentViewCellDelegate *delegate)
{
    m_delegate.set(delegate);
}

// An empty text is passed on as "0", so the placeholder is shown and "0" is what ends up stored
// for the next step.
void YJCommentViewCell::setInfoString(const QVariant &text)
{
    // Counts come straight from records: anything but a text counts as none.
    const QString given = text.typeId() == QMetaType::QString ? text.toString() : QString();
    m_infoString = given;
    resetInfoWithString(given.isEmpty() ? kYJCommentViewCellZero : given);
}

void YJCommentViewCell::resetInfoWithString(const QString &text)
{
    // Only the leading number picks the form: 12345 shows as "12k+", 10000 stays "10000", and "0"
    // or a text without leading digits shows the placeholder. A negative count is shown as given.
    const qint64 value = yjCommentViewCellCount(text);
    QString shown;
    if (value >= kYJCommentViewCellThousandsFrom)
        shown = QStringLiteral("%1k+").arg(value / 1000);
    else if (value == 0)
        shown = m_placeholderStr;
    else
        shown = text;

    ui::TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;
    const double textWidth =
        ui::TextMeasure::size(shown, ui::Font::systemFont(kYJCommentViewCellBadgeFontSize), ui::Size(), oneLine).width;
    // Only the width changes, so the badge keeps its left edge and grows to the right; a text 20
    // wide gives a badge of 32. Its centre moves with the width, which is why the label is centred
    // again below.
    ui::Rect badge = m_infoView->frame();
    badge.size.width = textWidth + kYJCommentViewCellBadgePadding;
    m_infoView->setFrame(badge);
    m_infoLabel->setText(shown);
    // Stores the full text, not the shortened one; reading "12k+" back would make the next step
    // start from 12.
    m_infoString = text;
    if (m_infoLabelTiedToBadge)
        m_infoLabel->setCenter(m_infoView->center());
}

// On a selected button this only clears the selection, with no count change and no animation.
// Otherwise the animation plays even when m_needUpdateBtn keeps the count as it is.
void YJCommentViewCell::infoLabelplusOne()
{
    if (m_btn->isSelected()) {
        m_btn->setSelected(false);
        return;
    }
    // The stored count is held to the int range but added to as 64 bits, so 2147483647 steps to
    // 2147483648 without overflow.
    const QString next = QString::number(yjCommentViewCellStoredCount(m_infoString) + 1);
    if (m_needUpdateBtn)
        setInfoString(next);
    clickAnimation(m_btn);
}

void YJCommentViewCell::infoLabelReduceOne()
{
    // The selection is cleared before the count is looked at, so it goes even when the count is
    // too low to step down.
    m_btn->setSelected(false);
    const qint64 count = yjCommentViewCellStoredCount(m_infoString);
    if (count <= 1)
        return;
    setInfoString(QString::number(count - 1));
}

void YJCommentViewCell::clickAnimation(ui::Button *button)
{
    // The callback may run after the button is gone, so it holds a guarded pointer and looks the
    // label up only then. It captures no cell, and a label removed in the meantime simply ends the
    // effect.
    const QPointer<ui::Button> guarded(button);
    KXCommons::buttonClickAnimation(button, true, [guarded] {
        if (!guarded)
            return;
        const QPointer<BaseLabel> label = plusOneLabelOf(guarded);
        if (!label)
            return;
        // The resting frame is copied into both steps: the rise is computed from it, and the end
        // puts the label back there.
        const ui::Rect rest = label->frame();
        label->setHidden(false);
        ui::Animation::animate(
            PlusOneSeconds,
            [label, rest] {
                if (!label)
                    return;
                ui::Rect risen = rest;
                risen.origin.y -= PlusOneRise;
                label->setFrame(risen);
                label->setAlpha(PlusOneFadedAlpha);
            },
            [label, rest](bool) {
                if (!label)
                    return;
                // Restores position, hiding and opacity together, because the next run takes the
                // label's current frame as its resting place and expects it opaque.
                label->setFrame(rest);
                label->setHidden(true);
                label->setAlpha(1);
            });
    });
}

void YJCommentViewCell::infoBtnClick(ui::Control * /*sender*/)
{
    // Without a delegate the tap is dropped.
    if (YJCommentViewCellDelegate *target = delegate())
        target->onBtnClicked(m_cellBtnType);
}

void YJCommentViewCell::removePlusOneLabel()
{
    // Clears the button's entry only if it still refers to this cell's label, so another label
    // attached under the same key stays. Calling this again after the label is gone does no harm
    // to the view tree, as the pointer is checked first.
    if (plusOneLabelOf(m_btn) == m_plusOneLabel)
        m_btn->setAttachedObject(&kYJCommentViewCellPlusOneKey, std::any());
    if (m_plusOneLabel)
        m_plusOneLabel->removeFromSuperview();
    m_plusOneLabel = nullptr;
}

BaseLabel *YJCommentViewCell::plusOneLabelOf(ui::Button *button)
{
    if (!button)
        return nullptr;
    // The type asked for must be the guarded pointer type that awakeFromNib attached. The result
    // is null for no button, no entry or a label already destroyed.
    auto *label = button->attachedObjectAs<QPointer<BaseLabel>>(&kYJCommentViewCellPlusOneKey);
    return label ? label->data() : nullptr;
}
