/*
 * Lays out the bet panel on top of the shared one and turns preset taps, typing and the all-in
 * question into one text, the content of the amount field. A preset writes its title there, a
 * confirmed all-in writes the balance, and typing drops the chosen preset because the text may no
 * longer match it. betAction passes that text to the delegate. The guess arrives through fill and
 * the team through configWithCompetitionTeam, and neither call touches what the other shows.
 */
#include "guess/screens/KXGuessDetailResult0.h"

#include "guess/CompetitionTeam.h"
#include "guess/GuessDetail.h"
#include "guess/GuessDetailRecord.h"
#include "guess/GuessDetailUser.h"

#include "widgets/KXAlertView.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

const QString kBetPanelTitle = QStringLiteral("投注");
const QString kBetTeamTitle = QStringLiteral("支持战队");
const QString kBetStakeTitle = QStringLiteral("已投注");
const QString kBetAmountTitle = QStringLiteral("投注金额");
const QString kBetHelp = QStringLiteral("如何获得星豆？");
const QString kBetButton = QStringLiteral("确认投注");
const QString kBetBeansFormat = QStringLiteral("可用星豆：%1");
const QString kBetAllInTitle = QStringLiteral("您确认要全押？");
const QString kBetAllInMessage = QStringLiteral("您的全部星豆为：%1");
const QString kBetCancel = QStringLiteral("取消");
const QString kBetConfirm = QStringLiteral("确定");
const QString kBetLogoPlaceholder = QStringLiteral("albums_default");
const QString kBetLineKey = QStringLiteral("L1");
const QString kBetTitleKey = QStringLiteral("T3");
const QString kBetBeansKey = QStringLiteral("T1");
const QString kBetFieldKey = QStringLiteral("B11");
const QString kBetHelpKey = QStringLiteral("T5");
const QString kBetCoinStyle = QStringLiteral("BT2");
const QString kBetCoinTitleKey = QStringLiteral("ST3");

constexpr double kBetMargin = 15;
constexpr double kBetRowTop = 40;
constexpr double kBetRowHeight = 36;
constexpr double kBetTitleWidth = 70;
constexpr double kBetIconSize = 24;
constexpr double kBetFieldWidth = 120;
constexpr double kBetFieldHeight = 28;
constexpr double kBetFieldRadius = 4;
constexpr double kBetCoinWidth = 60;
constexpr double kBetCoinHeight = 26;
constexpr double kBetCoinGap = 8;
// Together with CoinButtonCount = 6 this gives two rows of presets. The constructor's height sum
// counts on two rows, so a change to either number has to be carried over there.
constexpr int kBetCoinsPerRow = 3;
constexpr double kBetFont = 13;
constexpr double kBetLineHeight = 0.5;

} // namespace

KXGuessDetailResult0::KXGuessDetailResult0()
    : KXGuessDetailResult(kBetPanelTitle)
{
    const double w = PanelWidth;
    const double valueX = kBetMargin + kBetTitleWidth;
    // This panel has its own rows in the place of the inherited text lines, so those are hidden
    // rather than left to overlap.
    for (ui::Label *info : {infoLabel1(), infoLabel2(), tipsLabel1(), tipsLabel2(), tipsLabel3()})
        info->setHidden(true);
    const auto label = [this](const ui::Rect &frame, const QString &key) {
        auto *made = new ui::Label(frame);
        made->setFont(ui::Font::systemFont(kBetFont));
        kxconfig::setConfigText(made, key);
        addSubview(made);
        return made;
    };
    double y = kBetRowTop;
    m_titleLabel1 = label(ui::Rect(kBetMargin, y, kBetTitleWidth, kBetRowHeight), kBetTitleKey);
    m_titleLabel1->setText(kBetTeamTitle);
    m_teamIconImageView = new ui::ImageView(ui::Rect(valueX, y + (kBetRowHeight - kBetIconSize) / 2, kBetIconSize,
                                                     kBetIconSize));
    addSubview(m_teamIconImageView);
    m_teamNameLabel = label(ui::Rect(valueX + kBetIconSize + 6, y, w / 2, kBetRowHeight), kBetTitleKey);
    y += kBetRowHeight;
    m_titleLabel2 = label(ui::Rect(kBetMargin, y, kBetTitleWidth, kBetRowHeight), kBetTitleKey);
    m_titleLabel2->setText(kBetStakeTitle);
    m_scoreLabel = label(ui::Rect(valueX, y, w / 2, kBetRowHeight), kBetTitleKey);
    y += kBetRowHeight;
    m_titleLabel3 = label(ui::Rect(kBetMargin, y, kBetTitleWidth, kBetRowHeight), kBetTitleKey);
    m_titleLabel3->setText(kBetAmountTitle);
    m_inputTextField = new ui::TextField(ui::Rect(valueX, y + (kBetRowHeight - kBetFieldHeight) / 2, kBetFieldWidth,
                                                  kBetFieldHeight));
    kxconfig::setConfigBackground(m_inputTextField, kBetFieldKey);
    kxconfig::setConfigText(m_inputTextField, kBetTitleKey);
    m_inputTextField->setCornerRadius(kBetFieldRadius);
    m_inputTextField->setClipsToBounds(true);
    // Runs for an edit in the field: the preset loses its mark, and returning true lets the edit
    // go through.
    m_inputTextField->setShouldChangeCharacters(this, [this](ui::TextRange, const QString &) {
        selectButton(nullptr);
        return true;
    });
    addSubview(m_inputTextField);
    // Takes the rest of the row: 375 - 85 - 120 - 10 - 15 = 145 wide, starting at x = 215.
    m_beansLabel = label(ui::Rect(valueX + kBetFieldWidth + 10, y, w - valueX - kBetFieldWidth - 10 - kBetMargin,
                                  kBetRowHeight), kBetBeansKey);
    y += kBetRowHeight;
    // Fills row by row: buttons 0 to 2 sit at x = 85, 153 and 221 with y = 148, buttons 3 to 5
    // below them at y = 182. The list keeps this order, and fill relies on it to match button i
    // with preset i.
    for (int i = 0; i < CoinButtonCount; ++i) {
        const int column = i % kBetCoinsPerRow;
        const int row = i / kBetCoinsPerRow;
        ui::Button *coin = panelButton(ui::Rect(valueX + column * (kBetCoinWidth + kBetCoinGap),
                                                y + row * (kBetCoinHeight + kBetCoinGap), kBetCoinWidth,
                                                kBetCoinHeight),
                                       QString(), [this](ui::Button *sender) { coinAction(sender); });
        kxconfig::setConfigStyle(coin, kBetCoinStyle);
        kxconfig::setConfigNText(coin, kBetCoinTitleKey);
        coin->setBorderWidth(UnselectedBorder);
        coin->setBorderColor(KXAppEngine::colorForColorKey(kBetLineKey));
        m_coinButtons.append(coin);
    }
    // Each line closes its row at the lower edge, the first at 40 + 36 - 0.5 = 75.5. The fourth
    // would run through the first row of presets at 183.5, so it is made but kept hidden.
    for (int i = 0; i < 4; ++i) {
        auto *line = new LineView(ui::Rect(kBetMargin, kBetRowTop + (i + 1) * kBetRowHeight - kBetLineHeight,
                                           w - 2 * kBetMargin, kBetLineHeight));
        line->setConfigBackground(kBetLineKey);
        line->setHidden(i == 3);
        addSubview(line);
        m_lines.append(line);
    }
    // Skips two preset rows, the gap between them and a margin: 148 + 52 + 8 + 15 = 223. With the
    // 36 high bet button and a margin the panel becomes 274 high, more than the inherited 220, so
    // the frame is set anew and the button moved down.
    y += 2 * kBetCoinHeight + kBetCoinGap + kBetMargin;
    setFrame(ui::Rect(0, 0, PanelWidth, y + actionButton2()->frame().height() + kBetMargin));
    ui::Rect bet = actionButton2()->frame();
    actionButton2()->setFrame(ui::Rect(bet.x(), y, bet.width(), bet.height()));
    m_helpButton = panelButton(ui::Rect(kBetMargin, y, 120, bet.height()),
                               kBetHelp, [this](ui::Button *sender) { helpAction(sender); });
    kxconfig::setConfigNText(m_helpButton, kBetHelpKey);
    actionButton1()->setHidden(true);
    actionButton2()->setTitle(kBetButton, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
        betAction(dynamic_cast<ui::Button *>(&sender));
    });
}

KXGuessDetailResult0::~KXGuessDetailResult0() = default;

KXGuessDetailResult0 *KXGuessDetailResult0::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult0();
    panel->setDelegate(delegate);
    return panel;
}

// Missing records show as 0, and the amount goes back to "0" with each new guess.
void KXGuessDetailResult0::fill(const GuessDetail &guess)
{
    m_scoreLabel->setText(QString::number(guess.bet_record ? guess.bet_record->bet_score : 0));
    m_beansLabel->setText(kBetBeansFormat.arg(guess.user ? guess.user->usable_score : 0));
    m_inputTextField->setText(QStringLiteral("0"));
    // The n presets take the first buttons, the next one becomes all-in and the rest are hidden.
    // With n = 4, buttons 0 to 3 are presets, 4 is all-in and 5 is hidden; with n = 0 the first
    // button is all-in. From n = 6 on there is no room for all-in, and presets past the sixth are
    // not shown.
    const qsizetype n = guess.bet_score_options.size();
    for (qsizetype i = 0; i < m_coinButtons.size(); ++i) {
        ui::Button *coin = m_coinButtons[i];
        coin->setHidden(i > n);
        if (i < n)
            coin->setTitle(guess.bet_score_options[i].toString(), ui::ControlStateNormal);
        else if (i == n)
            coin->setTitle(AllIn, ui::ControlStateNormal);
    }
}

// Null is stored, but the logo and name of the previous team stay on screen.
void KXGuessDetailResult0::configWithCompetitionTeam(std::shared_ptr<CompetitionTeam> team)
{
    m_competitionTeam = std::move(team);
    if (!m_competitionTeam)
        return;
    kxwebimage::kx_setImageWithURL(m_teamIconImageView, QUrl(m_competitionTeam->logo),
                                   ui::imageNamed(kBetLogoPlaceholder));
    m_teamNameLabel->setText(m_competitionTeam->name);
}

// Keeps at most one preset selected by releasing the old one before marking the new one. Choosing
// the same button again changes nothing, so a second tap does not deselect it; only null clears
// the choice.
void KXGuessDetailResult0::selectButton(ui::Button *button)
{
    if (button == m_selectedCoinButton)
        return;
    if (m_selectedCoinButton) {
        m_selectedCoinButton->setSelected(false);
        m_selectedCoinButton->setBorderWidth(UnselectedBorder);
    }
    m_selectedCoinButton = button;
    if (button) {
        button->setSelected(true);
        button->setBorderWidth(0);
    }
}

// The title decides what a tap does: a whole number goes into the field as it is, AllIn asks
// first, and other text, an empty title included, is ignored. Presets therefore have to read as
// plain integers, since "1,000" would fail toLongLong.
void KXGuessDetailResult0::coinAction(ui::Button *sender)
{
    endEditing(true);
    if (!sender)
        return;
    const QString title = sender->title(ui::ControlStateNormal);
    bool whole = false;
    title.toLongLong(&whole);
    if (whole) {
        selectButton(sender);
        m_inputTextField->setText(title);
    } else if (title == AllIn) {
        confirmAllIn(sender);
    }
}

void KXGuessDetailResult0::confirmAllIn(ui::Button *button)
{
    // Read once, so the amount entered on confirming is the one the question showed, even if the
    // guess is replaced while the alert is open.
    const qint64 usable = guessDetail() && guessDetail()->user ? guessDetail()->user->usable_score : 0;
    KXAlertView *alert = KXAlertView::alertTitle(kBetAllInTitle, kBetAllInMessage.arg(usable));
    alert->addButton(kBetCancel, {});
    // The alert can outlive the panel and its button, so both are held by QPointer, which turns
    // null when they are destroyed. Until the user confirms, the field and the selection stay as
    // they were.
    QPointer<KXGuessDetailResult0> self(this);
    QPointer<ui::Button> allIn(button);
    alert->addButton(kBetConfirm, [self, allIn, usable](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!self)
            return;
        self->selectButton(allIn);
        self->m_inputTextField->setText(QString::number(usable));
    });
    alert->show();
}

// The text is not parsed or checked against the balance here, so the delegate has to handle an
// empty, non-numeric or too large amount.
void KXGuessDetailResult0::betAction(ui::Button *)
{
    const QString amount = m_inputTextField->text();
    forward<KXGuessDetailResultBetting>([this, &amount](auto &d) { d.guessDetailResult(*this, amount); });
}

void KXGuessDetailResult0::helpAction(ui::Button *)
{
    endEditing(true);
    forward<KXGuessDetailResultHelping>([this](auto &d) { d.guessDetailResultDidHelp(*this); });
}
