/*
 * Builds and runs the panel on which a user types a stake for one guess option. Parts are created
 * and placed in code first and styled second, both inside the constructor, so setDataInfo can fill
 * the labels straight away. One shared panel is handed out through a guarded static pointer. Once
 * addKeyBoardNofication has been called, keyboard notifications lead to moveTo, which slides the
 * panel up or back down. The amount field asks the panel about edits and the return key through
 * callbacks set during styling.
 */
#include "guess/screens/GuessSelectorView.h"

#include "guess/KXGuessSelData.h"
#include "guess/screens/GuessSelectorViewDelegate.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"

// Keyboard.h holds guarded pointers to these and needs them whole.
#include "ui/HostWindow.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <cmath>

namespace {

const QString kSelectorBackground = QStringLiteral("竞猜-图片背景");
const QString kSelectorMainKey = QStringLiteral("T3");
const QString kSelectorMinorKey = QStringLiteral("T2");
const QString kSelectorLineKey = QStringLiteral("L1");
const QString kSelectorFieldKey = QStringLiteral("B11");
const QString kSelectorStyle = QStringLiteral("BT2");
const QString kSelectorConfirmKey = QStringLiteral("T5");
const QString kSelectorCancelKey = QStringLiteral("T3");
const QString kSelectorChoice = QStringLiteral("我的选择：");
const QString kSelectorStake = QStringLiteral("已投注：");
const QString kSelectorAmount = QStringLiteral("投注金额：");
const QString kSelectorAllIn = QStringLiteral("全押");
const QString kSelectorConfirm = QStringLiteral("确认投注");
const QString kSelectorCancel = QStringLiteral("取消");
const QString kSelectorNameFormat = QStringLiteral("%1");
const QString kSelectorOddsFormat = QStringLiteral("赔率：%1");
const QString kSelectorBettorsFormat = QStringLiteral("已有%1人投注");
const QString kSelectorBalanceFormat = QStringLiteral("%1星豆");

constexpr double kSelectorRadius = 3;
constexpr double kSelectorCap = 10;
constexpr double kSelectorMargin = 15;
// The rows stack from the top: two of 36, an amount row of 1.5 * 36 = 54, then 44 for the buttons,
// 170 in all. A change to these heights has to be weighed against Height, which is 180.
constexpr double kSelectorRow = 36;
constexpr double kSelectorCaptionWidth = 72;
constexpr double kSelectorFieldWidth = 110;
constexpr double kSelectorFieldHeight = 28;
constexpr double kSelectorAllInWidth = 50;
constexpr double kSelectorButtonHeight = 44;
constexpr double kSelectorFont = 14;
constexpr double kSelectorSmallFont = 12;
constexpr double kSelectorLine = 0.5;

ui::Label *selectorLabel(ui::View *parent, const ui::Rect &frame, double fontSize)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    parent->addSubview(label);
    return label;
}

// The pointer turns null when the panel is destroyed, so the next viewWithDelegate builds a new
// one instead of returning a dangling address.
QPointer<GuessSelectorView> &sharedPanel()
{
    static QPointer<GuessSelectorView> panel;
    return panel;
}

} // namespace

// awakeFromNib dereferences the parts that buildParts creates, so the order is fixed.
GuessSelectorView::GuessSelectorView()
{
    buildParts();
    awakeFromNib();
}

// The notification callbacks capture this as a raw pointer, so they must be gone before the object
// is.
GuessSelectorView::~GuessSelectorView() { removeNotifycation(); }

GuessSelectorView *GuessSelectorView::viewWithDelegate(GuessSelectorViewDelegate *delegate)
{
    QPointer<GuessSelectorView> &panel = sharedPanel();
    if (!panel) {
        panel = new GuessSelectorView();
        panel->setDelegate(delegate);
    }
    return panel;
}

// The panel's parts and their places; their looks come in awakeFromNib.
void GuessSelectorView::buildParts()
{
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, Height));
    // Added first so that it lies behind the other parts. Its mask lets it follow a resize of the
    // panel.
    m_blackView = new ui::ImageView(bounds());
    m_blackView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_blackView);
    // On a screen 320 wide, valueX is 15 + 72 = 87 and valueWidth is 320 - 87 - 15 = 218. The
    // first two rows split that into halves of 109, the right one ending at 305, level with the
    // margin.
    const double valueX = kSelectorMargin + kSelectorCaptionWidth;
    const double valueWidth = w - valueX - kSelectorMargin;
    double y = 0;
    m_myChoiceLabel = selectorLabel(this, ui::Rect(kSelectorMargin, y, kSelectorCaptionWidth, kSelectorRow),
                                    kSelectorFont);
    m_myChoiceLabel->setText(kSelectorChoice);
    m_myChoiceSelLabel = selectorLabel(this, ui::Rect(valueX, y, valueWidth / 2, kSelectorRow), kSelectorFont);
    m_oddsLabel = selectorLabel(this, ui::Rect(valueX + valueWidth / 2, y, valueWidth / 2, kSelectorRow),
                                kSelectorSmallFont);
    m_oddsLabel->setTextAlignment(ui::TextAlignment::Right);
    y += kSelectorRow;
    m_cumulativeBetLabel = selectorLabel(this, ui::Rect(kSelectorMargin, y, kSelectorCaptionWidth, kSelectorRow),
                                         kSelectorFont);
    m_cumulativeBetLabel->setText(kSelectorStake);
    m_cumulativeBetSelLabel = selectorLabel(this, ui::Rect(valueX, y, valueWidth / 2, kSelectorRow), kSelectorFont);
    m_totalCumulativeLabel = selectorLabel(this, ui::Rect(valueX + valueWidth / 2, y, valueWidth / 2, kSelectorRow),
                                           kSelectorSmallFont);
    m_totalCumulativeLabel->setTextAlignment(ui::TextAlignment::Right);
    y += kSelectorRow;
    // y is 72 here and is not advanced: the line sits on the top edge of the amount row and takes
    // no space of its own.
    m_midLine = new LineView(ui::Rect(kSelectorMargin, y, w - 2 * kSelectorMargin, 1));
    addSubview(m_midLine);
    m_nowCumulativeLabel = selectorLabel(this, ui::Rect(kSelectorMargin, y, kSelectorCaptionWidth, kSelectorRow * 1.5),
                                         kSelectorFont);
    m_nowCumulativeLabel->setText(kSelectorAmount);
    // Centres the field in the 54-high row: 72 + (54 - 28) / 2 = 85. The all-in button shares this
    // top.
    const double fieldY = y + (kSelectorRow * 1.5 - kSelectorFieldHeight) / 2;
    m_cumulativeTextField = new ui::TextField(ui::Rect(valueX, fieldY, kSelectorFieldWidth, kSelectorFieldHeight));
    m_cumulativeTextField->setFont(ui::Font::systemFont(kSelectorFont));
    addSubview(m_cumulativeTextField);
    m_xunheBtn = new ui::Button(ui::Rect(valueX + kSelectorFieldWidth + 8, fieldY, kSelectorAllInWidth,
                                         kSelectorFieldHeight));
    m_xunheBtn->setTitle(kSelectorAllIn, ui::ControlStateNormal);
    m_xunheBtn->titleLabel()->setFont(ui::Font::systemFont(kSelectorSmallFont));
    addSubview(m_xunheBtn);
    const double goldX = valueX + kSelectorFieldWidth + kSelectorAllInWidth + 16;
    // The balance takes the width that is left: at 320 wide, goldX is 263 and 42 remain. Below 278
    // the difference turns negative, and max holds the width at zero.
    m_totalGold = selectorLabel(this, ui::Rect(goldX, y, std::max(0.0, w - kSelectorMargin - goldX), kSelectorRow * 1.5),
                                kSelectorSmallFont);
    m_totalGold->setTextAlignment(ui::TextAlignment::Right);
    y += kSelectorRow * 1.5;
    m_downLine = new LineView(ui::Rect(0, y, w, 1));
    addSubview(m_downLine);
    m_cancelBtn = new ui::Button(ui::Rect(0, y, w / 2, kSelectorButtonHeight));
    m_cancelBtn->setTitle(kSelectorCancel, ui::ControlStateNormal);
    addSubview(m_cancelBtn);
    m_makeSureCumuBtn = new ui::Button(ui::Rect(w / 2, y, w / 2, kSelectorButtonHeight));
    m_makeSureCumuBtn->setTitle(kSelectorConfirm, ui::ControlStateNormal);
    addSubview(m_makeSureCumuBtn);
    for (ui::Button *button : {m_cancelBtn, m_makeSureCumuBtn})
        button->titleLabel()->setFont(ui::Font::systemFont(kSelectorFont + 1));
}

void GuessSelectorView::awakeFromNib()
{
    for (ui::Label *label : {m_myChoiceLabel, m_myChoiceSelLabel, m_cumulativeBetLabel, m_cumulativeBetSelLabel,
                             m_nowCumulativeLabel})
        kxconfig::setConfigText(label, kSelectorMainKey);
    for (ui::Label *label : {m_oddsLabel, m_totalCumulativeLabel})
        kxconfig::setConfigText(label, kSelectorMinorKey);
    m_blackView->setCornerRadius(kSelectorRadius);
    m_blackView->setClipsToBounds(true);
    m_blackView->setImage(ui::imageNamed(kSelectorBackground)
                              .stretchable(ui::EdgeInsets(kSelectorCap, kSelectorCap, kSelectorCap, kSelectorCap)));
    kxconfig::setConfigText(m_cumulativeTextField, kSelectorMainKey);
    kxconfig::setConfigBackground(m_cumulativeTextField, kSelectorFieldKey);
    m_cumulativeTextField->setCornerRadius(kSelectorRadius);
    m_cumulativeTextField->setShouldChangeCharacters(this, [this](ui::TextRange range, const QString &replacement) {
        return textField(m_cumulativeTextField, range, replacement);
    });
    m_cumulativeTextField->setShouldReturn(this, [this] { return textFieldShouldReturn(m_cumulativeTextField); });
    for (ui::View *line : {m_midLine, m_downLine}) {
        kxconfig::setConfigBackground(line, kSelectorLineKey);
        kxviewlayout::setFrameHeight(line, kSelectorLine);
    }
    kxconfig::setConfigStyle(m_xunheBtn, kSelectorStyle);
    m_totalGold->setTextColor(KXAppEngine::colorForColorKey(kSelectorMinorKey));
    m_makeSureCumuBtn->setTitleColor(KXAppEngine::colorForColorKey(kSelectorConfirmKey), ui::ControlStateNormal);
    m_cancelBtn->setTitleColor(KXAppEngine::colorForColorKey(kSelectorCancelKey), ui::ControlStateNormal);
}

void GuessSelectorView::setDataInfo(std::shared_ptr<KXGuessSelData> option)
{
    // An amount typed for the previous option must not carry over to this one.
    m_cumulativeTextField->setText(QString());
    m_guessSel = std::move(option);
    // Used when the option is null, so the labels are overwritten with default values and do not
    // keep the previous option's figures. It must outlive shown, which may refer to it.
    const KXGuessSelData empty;
    const KXGuessSelData &shown = m_guessSel ? *m_guessSel : empty;
    m_myChoiceSelLabel->setText(kSelectorNameFormat.arg(shown.name));
    m_oddsLabel->setText(kSelectorOddsFormat.arg(shown.rate));
    m_cumulativeBetSelLabel->setText(shown.bet_score);
    m_totalCumulativeLabel->setText(kSelectorBettorsFormat.arg(shown.bet_count));
    m_totalGold->setText(kSelectorBalanceFormat.arg(shown.usable_score));
}

void GuessSelectorView::addKeyBoardNofication()
{
    // Dropping an earlier registration first keeps one callback per notification, however often
    // this is called.
    removeNotifycation();
    auto &center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillShowNotification), {}, nullptr,
                       [this](const fnd::Notification &n) { keyboardWillShow(n); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillHideNotification), {}, nullptr,
                       [this](const fnd::Notification &n) { keyboardWillHide(n); });
}

void GuessSelectorView::removeNotifycation() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void GuessSelectorView::keyboardWillShow(const fnd::Notification &notification)
{
    const double keyboard = std::trunc(ui::Keyboard::info(notification).endFrame.height());
    // With a screen 568 high and a keyboard of 216, y becomes 568 - 180 - 64 - 216 = 108 and the
    // panel ends at 288. Counted from 64 below the top of the screen, that is 352, where the
    // keyboard begins.
    moveTo(ui::Screen::bounds().height() - frame().height() - NavigationBarHeight - keyboard);
}

void GuessSelectorView::keyboardWillHide(const fnd::Notification &)
{
    // The same sum without the keyboard: 568 - 180 - 64 = 324, which rests the panel on the bottom
    // edge of the screen.
    moveTo(ui::Screen::bounds().height() - frame().height() - NavigationBarHeight);
}

void GuessSelectorView::moveTo(double y)
{
    // The block tests a guarded pointer, so nothing happens if the panel is destroyed before it
    // runs. x is reset to 0, and the size is the one the frame has at that moment.
    const QPointer<GuessSelectorView> self(this);
    ui::Animation::animate(MoveDuration, [self, y] {
        if (self)
            self->setFrame(ui::Rect(0, y, self->frame().width(), self->frame().height()));
    });
}

bool GuessSelectorView::textFieldShouldReturn(ui::TextField *textField)
{
    if (textField)
        textField->resignFirstResponder();
    return true;
}

bool GuessSelectorView::textField(ui::TextField *, ui::TextRange, const QString &replacement)
{
    // One character outside the set rejects the whole replacement: "500" passes, while a pasted
    // "1,000" is refused, not trimmed to its digits. all_of is true for an empty range, which is
    // what lets deletions through.
    return std::all_of(replacement.cbegin(), replacement.cend(),
                       [](QChar c) { return AllowedCharacters.contains(c); });
}
