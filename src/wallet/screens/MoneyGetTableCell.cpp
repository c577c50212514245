/*
 * Builds a card for one claimable offer and runs its claim. The constructor makes the fixed parts
 * once; setWelfareData then fills the labels, picks one of three button states from the offer's
 * status and asks for a new layout, which places the parts by the measured height of the
 * description. A tap leads to getMoneyNow, which sends the offer's id and then either disables the
 * button or passes an error message to the owner's block. The kept offer ties these steps
 * together: it gives the text to measure, the id to claim and the identity against which a late
 * reply is checked.
 */
#include "wallet/screens/MoneyGetTableCell.h"

#include "wallet/KXRequestManager+Money.h"
#include "wallet/WelfareInfoData.h"

#include "core/KXAppEngine.h"
#include "core/kxstring.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

const QString kMoneyCellEdgePicture = QStringLiteral("花边");
const QString kMoneyCellPlusPicture = QStringLiteral("加好");
const QString kMoneyCellBadgePicture = QStringLiteral("海星币背景");
const QString kMoneyCellTitleKey = QStringLiteral("T7");
const QString kMoneyCellClaimedKey = QStringLiteral("T2");
const QColor kMoneyCellCardBorder(0xdd, 0xdd, 0xdd);
const QColor kMoneyCellDescriptionColor(0xd5, 0xd5, 0xd5);
const QColor kMoneyCellSeparatorColor(0xea, 0xea, 0xea);
const QColor kMoneyCellClaimColor(0x5c, 0x9d, 0xf5);
const QColor kMoneyCellGreyColor(0xc8, 0xca, 0xce);

constexpr double kMoneyCellCardInset = 12;
constexpr double kMoneyCellCardTop = 30;
constexpr double kMoneyCellCardBottom = 11;
constexpr double kMoneyCellEdgeHeight = 8;
constexpr double kMoneyCellTitleLeft = 12;
constexpr double kMoneyCellTitleTop = 24;
constexpr double kMoneyCellTitleWidth = 180;
constexpr double kMoneyCellTitleHeight = 20;
constexpr double kMoneyCellDescriptionTop = 47;
constexpr double kMoneyCellDescriptionFont = 15;
// A share of the screen's width, not of the card's: on a 375 point screen the description wraps at
// 0.592 * 375 = 222 points. The measure, the label's preferred width and its frame all use this
// factor and must stay equal, or the text would wrap differently from the height reserved for it.
constexpr double kMoneyCellDescriptionWidthFactor = 0.592;
constexpr double kMoneyCellSeparatorGap = 16;
constexpr double kMoneyCellPlusRight = 62;
constexpr double kMoneyCellPlusTop = 36;
constexpr double kMoneyCellPlusSide = 15;
constexpr double kMoneyCellBadgeRight = 18;
constexpr double kMoneyCellBadgeTop = 24;
constexpr double kMoneyCellBadgeSide = 40;
constexpr double kMoneyCellBadgeTextWidth = 26;
constexpr double kMoneyCellBadgeTextHeight = 10;
constexpr double kMoneyCellButtonGap = 11;
constexpr double kMoneyCellButtonRight = 13;
constexpr double kMoneyCellButtonWidth = 64;
constexpr double kMoneyCellButtonHeight = 25;
constexpr double kMoneyCellBaseHeight = 145;
// Stands in for the screen's width while there is no current host window, so that heights can
// still be measured.
constexpr double kMoneyCellFallbackScreenWidth = 375;

double moneyCellScreenWidth()
{
    ui::HostWindow *host = ui::HostWindow::current();
    return host ? host->screenSize().width : kMoneyCellFallbackScreenWidth;
}

// An empty description takes no room (the measure gives a blank line one).
double moneyCellDescriptionHeight(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The height of 999 is only an upper bound for the measure; the result is the height of the
    // wrapped text. The font size must be the one given to m_missdetail.
    return kxstring::boundingRectWithSize(text, QSizeF(kMoneyCellDescriptionWidthFactor * moneyCellScreenWidth(), 999),
                                          ui::Font::systemFont(kMoneyCellDescriptionFont))
        .height();
}

} // namespace

MoneyGetTableCell::MoneyGetTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_card = new ui::View();
    m_card->setBackgroundColor(Qt::white);
    m_card->setBorderColor(kMoneyCellCardBorder);
    m_card->setBorderWidth(0.5);
    m_card->setCornerRadius(2);
    // Clipping keeps the edge picture, which spans the card's full width at its top, inside the
    // rounded corners.
    m_card->setClipsToBounds(true);
    contentView()->addSubview(m_card);

    m_imagehuabian = new ui::ImageView(ui::imageNamed(kMoneyCellEdgePicture));
    m_missname = new ui::Label();
    m_missname->setFont(ui::Font::systemFont(18));
    m_missname->setTextColor(KXAppEngine::colorForColorKey(kMoneyCellTitleKey));
    m_missdetail = new ui::Label();
    m_missdetail->setFont(ui::Font::systemFont(kMoneyCellDescriptionFont));
    m_missdetail->setTextColor(kMoneyCellDescriptionColor);
    m_missdetail->setNumberOfLines(0);
    m_missdetail->setPreferredMaxLayoutWidth(kMoneyCellDescriptionWidthFactor * moneyCellScreenWidth());
    m_separator = new ui::View();
    m_separator->setBackgroundColor(kMoneyCellSeparatorColor);
    m_plus = new ui::ImageView(ui::imageNamed(kMoneyCellPlusPicture));
    m_getImage = new ui::ImageView(ui::imageNamed(kMoneyCellBadgePicture));
    m_receive = new ui::Label();
    m_receive->setFont(ui::Font::systemFont(13));
    m_receive->setTextColor(Qt::white);
    m_receive->setTextAlignment(ui::TextAlignment::Center);
    m_getNow = new ui::Button();
    m_getNow->setBackgroundColor(Qt::transparent);
    m_getNow->titleLabel()->setFont(ui::Font::systemFont(13));
    // A new cell starts in the claimable state. A tap before an offer is set does nothing, because
    // getMoneyNow checks for the offer first.
    setClaimButton(Claim, kMoneyCellClaimColor, true);
    m_getNow->addTarget(ui::TouchUpInside, this, [this] { getMoneyNow(); });
    // The badge picture is added before m_receive, so that the credit text lies over it. The casts
    // give the braced list a single element type.
    for (ui::View *part : {static_cast<ui::View *>(m_imagehuabian), static_cast<ui::View *>(m_missname),
                           static_cast<ui::View *>(m_missdetail), m_separator, static_cast<ui::View *>(m_plus),
                           static_cast<ui::View *>(m_getImage), static_cast<ui::View *>(m_receive),
                           static_cast<ui::View *>(m_getNow)})
        m_card->addSubview(part);
}

MoneyGetTableCell::~MoneyGetTableCell() = default;

// Works from top to bottom, since everything under the description moves with its height. With a
// content width of 375 and a description 18 high, the card is 375 - 24 = 351 wide, the separator
// sits at 47 + 18 + 16 = 81, the button at 81 + 0.5 + 11 = 92.5, and the card is 92.5 + 25 + 11 =
// 128.5 high.
void MoneyGetTableCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width() - 2 * kMoneyCellCardInset;
    const double textHeight = m_welfareData ? moneyCellDescriptionHeight(m_welfareData->desc) : 0;
    m_imagehuabian->setFrame(ui::Rect(0, 0, width, kMoneyCellEdgeHeight));
    m_missname->setFrame(ui::Rect(kMoneyCellTitleLeft, kMoneyCellTitleTop, kMoneyCellTitleWidth, kMoneyCellTitleHeight));
    m_missdetail->setFrame(ui::Rect(kMoneyCellTitleLeft, kMoneyCellDescriptionTop, kMoneyCellDescriptionWidthFactor * moneyCellScreenWidth(), textHeight));
    const double separatorTop = kMoneyCellDescriptionTop + textHeight + kMoneyCellSeparatorGap;
    m_separator->setFrame(ui::Rect(0, separatorTop, width, 0.5));
    m_plus->setFrame(ui::Rect(width - kMoneyCellPlusRight - kMoneyCellPlusSide, kMoneyCellPlusTop, kMoneyCellPlusSide, kMoneyCellPlusSide));
    // Measured from the card's right edge: in a card 351 wide the badge starts at 351 - 18 - 40 =
    // 293, and the plus picture at 351 - 62 - 15 = 274, which leaves 4 points between them. The
    // credit text is centred on the badge's middle.
    const ui::Rect badge(width - kMoneyCellBadgeRight - kMoneyCellBadgeSide, kMoneyCellBadgeTop, kMoneyCellBadgeSide, kMoneyCellBadgeSide);
    m_getImage->setFrame(badge);
    m_receive->setFrame(ui::Rect(badge.midX() - kMoneyCellBadgeTextWidth / 2, badge.midY() - kMoneyCellBadgeTextHeight / 2,
                                 kMoneyCellBadgeTextWidth, kMoneyCellBadgeTextHeight));
    // The 0.5 is the separator's own thickness.
    const double buttonTop = separatorTop + 0.5 + kMoneyCellButtonGap;
    m_getNow->setFrame(ui::Rect(width - kMoneyCellButtonRight - kMoneyCellButtonWidth, buttonTop, kMoneyCellButtonWidth, kMoneyCellButtonHeight));
    // The card comes last because its height follows from the button's position. The parts above
    // are placed in the card's coordinates, the card itself in the content view's.
    m_card->setFrame(ui::Rect(kMoneyCellCardInset, kMoneyCellCardTop, width, buttonTop + kMoneyCellButtonHeight + kMoneyCellCardBottom));
}

void MoneyGetTableCell::setWelfareData(std::shared_ptr<WelfareInfoData> data)
{
    m_welfareData = std::move(data);
    // A null offer is kept, which turns getMoneyNow into a no-op, but the labels and the button
    // keep what they showed before.
    if (!m_welfareData)
        return;
    m_missname->setText(m_welfareData->name);
    m_missdetail->setText(m_welfareData->desc);
    m_receive->setText(m_welfareData->number_of_times);
    // Text that is not a number converts to 0 and so falls into the last case, a disabled button,
    // like every value other than 1 and -1.
    const int state = m_welfareData->status_4_user.toInt();
    if (state == 1)
        setClaimButton(Claim, kMoneyCellClaimColor, true);
    else if (state == -1)
        setClaimButton(Claimed, kMoneyCellGreyColor, false);
    else
        setClaimButton(NotReached, kMoneyCellGreyColor, false);
    // The new description may have another height, so the frames of the separator, the button and
    // the card have to be worked out again.
    setNeedsLayout();
}

// Title, colour and enabled flag change together, so that the button's look matches what a tap can
// do; getMoneyNow reads the flag back as its permission to send.
void MoneyGetTableCell::setClaimButton(const QString &title, const QColor &color, bool enabled)
{
    m_getNow->setTitle(title, ui::ControlStateNormal);
    m_getNow->setTitleColor(color, ui::ControlStateNormal);
    m_getNow->setEnabled(enabled);
}

void MoneyGetTableCell::getMoneyNow()
{
    // This method is public and can be called without a tap, so it tests the button's state
    // itself.
    if (!m_welfareData || !m_getNow->isEnabled())
        return;
    // The reply may come after the cell is gone, so the callbacks hold a guarded pointer that
    // turns null. The offer is held by shared pointer, which keeps its address from being reused
    // and makes the comparison below a reliable identity check.
    QPointer<MoneyGetTableCell> self(this);
    const std::shared_ptr<WelfareInfoData> offer = m_welfareData;
    KXRequestManagerMoney::getmakeSureWelforeId(
        offer->id,
        [self, offer](const KXResponse &, int) {
            // A reused cell shows another offer by now: leave it.
            if (!self || self->m_welfareData != offer)
                return;
            self->setClaimButton(Claimed, KXAppEngine::colorForColorKey(kMoneyCellClaimedKey), false);
        },
        [self](const fnd::Error &error, int) {
            // The block is optional. Unlike the success path, this one does not compare offers:
            // the message concerns the claim that was sent, whatever the cell shows now.
            if (self && self->m_showError)
                self->m_showError(error.userInfo().value(QStringLiteral("message")).toString());
        });
}

// Static, so that the table's owner can ask for a height without having a cell. A description
// measuring 36 gives 145 + 0.5 * 36 = 163; an empty one gives 145.
double MoneyGetTableCell::cellHeight(const WelfareInfoData &data)
{
    return kMoneyCellBaseHeight + 0.5 * moneyCellDescriptionHeight(data.desc);
}
