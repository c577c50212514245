/*
 * Builds the header over a user's guesses: counts of rounds with a badge, a balance in the chosen
 * currency and the caption of the records below. Construction creates the views in build() and
 * then styles them and fixes the currency caption in awakeFromNib(). After that the content
 * arrives by two independent routes: setData() fills the counts and the badge, while
 * regetMoneyInfo() requests the balance and fills it in when the reply comes. Both end by asking
 * for a layout. The currency type and its display names come from the user defaults, and
 * currencyName() also serves the bet rows.
 */
#include "guess/screens/CompeteGuessView.h"

#include "guess/BetGuessData.h"

#include "wallet/KXRequestManager+Money.h"
#include "wallet/MoneyInfo.h"
#include "wallet/MoneyInfoData.h"

#include "network/KXResponse.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/UserDefaults.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kHeadPanelKey = QStringLiteral("B2");
const QString kHeadCaptionKey = QStringLiteral("T3");
const QString kHeadBalanceKey = QStringLiteral("T7");
const QString kHeadLine1Key = QStringLiteral("L1");
const QString kHeadLine2Key = QStringLiteral("L2");
const QString kHeadButtonKey = QStringLiteral("BT1");
const QString kHeadBadgePlain = QStringLiteral("我的竞猜-徽章普通.png");
// Filled with the result of badgeNumber(). The plain badge above stands in until setData() is
// called.
const QString kHeadBadgeFormat = QStringLiteral("徽章_%1");
const QString kHeadCoinA = QStringLiteral("海星币");
const QString kHeadCoinB = QStringLiteral("我的星豆");
const QString kHeadAccountFormat = QStringLiteral("我的%1");
const QString kHeadBalanceFormat = QStringLiteral("%1_coins");
const QString kHeadUseTypeKey = QStringLiteral("moneyUseType");
// Used as a prefix with the currency type added, so type "b" is looked up as "moxmoneyb".
const QString kHeadNameKey = QStringLiteral("moxmoney");
const QString kHeadCoinsKey = QStringLiteral("coins");
const QString kHeadDefaultType = QStringLiteral("b");
const QString kHeadDefaultName = QStringLiteral("星豆");
const QString kHeadEvent = QStringLiteral("homepage_quizButton");
const QString kHeadRoundsCaption = QStringLiteral("竞猜场次");
const QString kHeadWinsCaption = QStringLiteral("猜中场次");
const QString kHeadRecordsCaption = QStringLiteral("竞猜记录");
const QString kHeadCompeteTitle = QStringLiteral("去竞猜");
const QString kHeadTogetTitle = QStringLiteral("免费领取");

constexpr double kHeadInset = 10;
constexpr double kHeadStatsHeight = 80;
constexpr double kHeadAccountHeight = 50;
constexpr double kHeadRecordHeight = 40;
constexpr double kHeadBadgeSize = 44;
constexpr double kHeadButtonWidth = 80;
constexpr double kHeadButtonHeight = 30;
constexpr double kHeadButtonRadius = 3;
constexpr double kHeadIconSize = 20;
constexpr double kHeadCaptionFont = 12;
constexpr double kHeadNumberFont = 18;
constexpr double kHeadLineHeight = 0.5;
constexpr int kHeadTopBadgeRun = 30;
constexpr int kHeadRunPerBadge = 4;
constexpr int kHeadMostBadge = 5;

ui::Label *headLabel(double size, const QString &text = {})
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(size));
    label->setText(text);
    return label;
}

// Replaces whatever judgeNil() takes for missing with "0", so that a count or balance does not
// show up blank.
QString orZero(const QString &value)
{
    return KXCommons::judgeNil(value) ? QStringLiteral("0") : value;
}

} // namespace

// The width starts at 0, so the owner has to set one before the columns make sense. build() must
// run first because awakeFromNib() styles the views it creates.
CompeteGuessView::CompeteGuessView() : ui::View(ui::Rect(0, 0, 0, Height))
{
    build();
    awakeFromNib();
}

CompeteGuessView::~CompeteGuessView() = default;

// No nib is loaded; this is a plain construction. The view is returned without a parent, so the
// caller has to place it in a hierarchy or delete it.
CompeteGuessView *CompeteGuessView::viewFromNib()
{
    return new CompeteGuessView();
}

void CompeteGuessView::build()
{
    m_numBgView = new ui::View();
    m_imgView = new ui::ImageView();
    m_roundNumPromptLabel = headLabel(kHeadCaptionFont, kHeadRoundsCaption);
    m_roundNumLabel = headLabel(kHeadNumberFont);
    m_victoryNumPromptLabel = headLabel(kHeadCaptionFont, kHeadWinsCaption);
    m_victoryNumLabel = headLabel(kHeadNumberFont);
    m_competeBtn = new ui::Button();
    m_competeBtn->setTitle(kHeadCompeteTitle, ui::ControlStateNormal);
    // The tap goes through guessCompete() and not straight to the owner's block, so that it is
    // also counted as an analytics event.
    m_competeBtn->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { guessCompete(); });
    for (ui::View *view : {static_cast<ui::View *>(m_imgView), static_cast<ui::View *>(m_roundNumPromptLabel),
                           static_cast<ui::View *>(m_roundNumLabel), static_cast<ui::View *>(m_victoryNumPromptLabel),
                           static_cast<ui::View *>(m_victoryNumLabel), static_cast<ui::View *>(m_competeBtn)})
        m_numBgView->addSubview(view);
    m_accountBgView = new ui::View();
    m_accountPromptLabel = headLabel(kHeadCaptionFont);
    m_accountImgView = new ui::ImageView();
    m_accountNumLabel = headLabel(kHeadNumberFont);
    // Whether this opens the free-currency screen is the owner's choice:
    // the header only holds the block.
    m_toget = new ui::Button();
    m_toget->setTitle(kHeadTogetTitle, ui::ControlStateNormal);
    for (ui::View *view : {static_cast<ui::View *>(m_accountImgView), static_cast<ui::View *>(m_accountPromptLabel),
                           static_cast<ui::View *>(m_accountNumLabel), static_cast<ui::View *>(m_toget)})
        m_accountBgView->addSubview(view);
    m_recordBgView = new ui::View();
    m_recordPromptLabel = headLabel(kHeadCaptionFont, kHeadRecordsCaption);
    m_recordBgView->addSubview(m_recordPromptLabel);
    m_line1 = new LineView();
    m_line2 = new LineView();
    for (ui::View *view : {m_numBgView, m_accountBgView, m_recordBgView, static_cast<ui::View *>(m_line1),
                           static_cast<ui::View *>(m_line2)})
        addSubview(view);
}

void CompeteGuessView::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(m_numBgView, kHeadPanelKey);
    kxconfig::setConfigBackground(m_accountBgView, kHeadPanelKey);
    m_recordBgView->setBackgroundColor(Qt::transparent);
    m_line1->setConfigBackground(kHeadLine1Key);
    m_line2->setConfigBackground(kHeadLine2Key);
    for (ui::Label *label : {m_roundNumPromptLabel, m_roundNumLabel, m_victoryNumPromptLabel, m_victoryNumLabel,
                             m_accountPromptLabel, m_recordPromptLabel})
        kxconfig::setConfigText(label, kHeadCaptionKey);
    kxconfig::setConfigText(m_accountNumLabel, kHeadBalanceKey);
    m_roundNumLabel->setText(QString());
    m_victoryNumLabel->setText(QString());
    m_competeBtn->setBackgroundImage(kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(kHeadButtonKey)),
                                     ui::ControlStateNormal);
    kxviewlayout::setCornered(m_competeBtn, kHeadButtonRadius);
    m_competeBtn->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_imgView->setImage(ui::imageNamed(kHeadBadgePlain));
    // The currency is chosen once, when the header is made.
    const QString type = moneyUseType();
    // Type "a" has its own picture and any other type shares the second one, so a new currency
    // would need a case here.
    m_accountImgView->setImage(ui::imageNamed(type == QLatin1String("a") ? kHeadCoinA : kHeadCoinB));
    m_moneytype = currencyName(type);
    m_accountPromptLabel->setText(kHeadAccountFormat.arg(m_moneytype));
}

// Read from the user defaults on every call, so the result follows a changed setting, whereas the
// caption set in awakeFromNib() stays as it was.
QString CompeteGuessView::moneyUseType()
{
    const QString type = fnd::UserDefaults::standard().objectForKey(kHeadUseTypeKey).toString();
    return type.isEmpty() ? kHeadDefaultType : type;
}

// Looks in three places and takes the first that is not empty. For type "a" these are the value
// under "moxmoneya", then the entry "a" of the map under "coins", then the built-in default name.
QString CompeteGuessView::currencyName(const QString &type)
{
    const QString stored = fnd::UserDefaults::standard().objectForKey(kHeadNameKey + type).toString();
    if (!stored.isEmpty())
        return stored;
    const QString named = fnd::UserDefaults::standard().objectForKey(kHeadCoinsKey).toMap().value(type).toString();
    return named.isEmpty() ? kHeadDefaultName : named;
}

// Turns the longest winning run into a badge from 1 upwards, a step for every 4 wins: 0 to 3 give
// 1, 4 gives 2, and 16 to 30 give 5. Longer runs give 6.
int CompeteGuessView::badgeNumber(const QString &maxContinueWinCount)
{
    const int run = kxscan::leadingInteger<int>(maxContinueWinCount);
    // Has to be tested before the general rule, which caps its result at 5 and so could not
    // produce the top badge.
    if (run > kHeadTopBadgeRun)
        return kHeadMostBadge + 1;
    return std::min(run / kHeadRunPerBadge + 1, kHeadMostBadge);
}

void CompeteGuessView::regetMoneyInfo()
{
    const QString type = moneyUseType();
    // The reply can arrive after the header has been destroyed. The QPointer is null by then and
    // the handler stops, where a captured this would dangle.
    const QPointer<CompeteGuessView> self(this);
    KXRequestManagerMoney::getMoneyInfo(
        [self, type](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<MoneyInfo> reply = response.as<MoneyInfo>();
            // A null reply or null data becomes an empty map. The lookup then yields an empty
            // text, which takes the same way through orZero() as a real balance. For type "b" the
            // entry read is "b_coins", with the type captured when the request was made.
            const QVariantMap balances = reply && reply->data ? reply->data->jsonDictionary() : QVariantMap();
            self->m_accountNumLabel->setText(orZero(balances.value(kHeadBalanceFormat.arg(type)).toString()));
            self->setNeedsLayout();
        },
        {});
}

void CompeteGuessView::setData(const std::shared_ptr<BetGuessData> &data)
{
    // Null data is treated as a default record, so the counts and the badge are written anew and
    // do not keep their former values. The record must live as long as the reference below that
    // may be bound to it.
    const BetGuessData empty;
    const BetGuessData &stats = data ? *data : empty;
    m_roundNumLabel->setText(orZero(stats.bet_count));
    m_victoryNumLabel->setText(orZero(stats.win_count));
    m_imgView->setImage(ui::imageNamed(kHeadBadgeFormat.arg(badgeNumber(stats.max_continue_win_count))));
    setNeedsLayout();
}

void CompeteGuessView::guessCompete()
{
    // Logged before the block is checked, so a tap counts even when no owner has set one.
    analytics::AnalyticsClient::shared().event(kHeadEvent);
    if (m_guessCompete)
        m_guessCompete();
}

void CompeteGuessView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    m_numBgView->setFrame(ui::Rect(0, 0, w, kHeadStatsHeight));
    m_imgView->setFrame(ui::Rect(kHeadInset, (kHeadStatsHeight - kHeadBadgeSize) / 2, kHeadBadgeSize, kHeadBadgeSize));
    // Shares what the badge, the button and three insets leave over. At a width of 320 that is
    // (320 - 30 - 44 - 80) / 2 = 83, so the columns start at 64 and 147 and end at 230, where the
    // button begins.
    const double column = (w - 3 * kHeadInset - kHeadBadgeSize - kHeadButtonWidth) / 2;
    const double statsX = 2 * kHeadInset + kHeadBadgeSize;
    int index = 0;
    for (auto [caption, number] : {std::pair{m_roundNumPromptLabel, m_roundNumLabel},
                                   std::pair{m_victoryNumPromptLabel, m_victoryNumLabel}}) {
        const double x = statsX + index * column;
        caption->setFrame(ui::Rect(x, kHeadInset, column, kHeadStatsHeight / 2 - kHeadInset));
        number->setFrame(ui::Rect(x, kHeadStatsHeight / 2, column, kHeadStatsHeight / 2 - kHeadInset));
        ++index;
    }
    m_competeBtn->setFrame(ui::Rect(w - kHeadInset - kHeadButtonWidth, (kHeadStatsHeight - kHeadButtonHeight) / 2,
                                    kHeadButtonWidth, kHeadButtonHeight));
    m_line1->setFrame(ui::Rect(0, kHeadStatsHeight, w, kHeadLineHeight));
    // The blocks below use fixed heights and ignore the height of the bounds: the account block
    // covers 90 to 140 and the record block 140 to 180.
    const double accountY = kHeadStatsHeight + kHeadInset;
    m_accountBgView->setFrame(ui::Rect(0, accountY, w, kHeadAccountHeight));
    m_accountImgView->setFrame(ui::Rect(kHeadInset, (kHeadAccountHeight - kHeadIconSize) / 2, kHeadIconSize, kHeadIconSize));
    // The caption contains the currency name, whose length varies, so its measured width decides
    // where the balance starts.
    const ui::Size prompt = m_accountPromptLabel->intrinsicContentSize();
    const double promptX = 2 * kHeadInset + kHeadIconSize;
    m_accountPromptLabel->setFrame(ui::Rect(promptX, 0, prompt.width, kHeadAccountHeight));
    const double numberX = promptX + prompt.width + kHeadInset;
    m_toget->setFrame(ui::Rect(w - kHeadInset - kHeadButtonWidth, (kHeadAccountHeight - kHeadButtonHeight) / 2,
                               kHeadButtonWidth, kHeadButtonHeight));
    // The balance gets the space up to the button. A long currency name could push its start
    // beyond the button, and the lower bound of 0 then prevents a negative width.
    m_accountNumLabel->setFrame(ui::Rect(numberX, 0, std::max(0.0, m_toget->frame().x() - numberX), kHeadAccountHeight));
    m_line2->setFrame(ui::Rect(0, accountY + kHeadAccountHeight, w, kHeadLineHeight));
    // Starts at the same height as the second hairline, which therefore runs along the top edge of
    // this transparent block.
    const double recordY = accountY + kHeadAccountHeight;
    m_recordBgView->setFrame(ui::Rect(0, recordY, w, kHeadRecordHeight));
    m_recordPromptLabel->setFrame(ui::Rect(kHeadInset, 0, w - 2 * kHeadInset, kHeadRecordHeight));
}
