/*
 * Builds the layout shared by the result panels and gives subclasses the helpers to fill it. The
 * constructor lays out the title bar, two info lines, three tip lines and two action buttons; the
 * title-bar button is wired here, while the action buttons come without a handler. setGuessDetail
 * stores the record and then calls the subclass's fill, so that later taps and shareGuess read the
 * same record. Taps leave through forward, which sends a message only when the delegate also
 * implements the matching interface.
 */
#include "guess/screens/KXGuessDetailResult.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "account/ShareSheet.h"
#include "wallet/KXRequestManager+Task.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

const QString kResultBackgroundKey = QStringLiteral("B2");
const QString kResultTopStyle = QStringLiteral("BT2");
const QString kResultButtonTitleKey = QStringLiteral("ST3");
const QString kResultTopTextKey = QStringLiteral("T1");
const QString kResultLineKey = QStringLiteral("L1");
const QString kResultInfo1Key = QStringLiteral("T3");
const QString kResultInfo2Key = QStringLiteral("T7");
const QString kResultTips3Key = QStringLiteral("T2");
const QString kResultShareLogo = QStringLiteral("logo512");
const QString kResultWatch = QStringLiteral("看比赛");

constexpr double kResultMargin = 15;
constexpr double kResultTopHeight = 40;
constexpr double kResultTopButtonWidth = 70;
constexpr double kResultTopButtonHeight = 26;
constexpr double kResultLineHeight = 0.5;
constexpr double kResultRowHeight = 20;
constexpr double kResultActionWidth = 160;
constexpr double kResultActionHeight = 36;
constexpr double kResultActionTop = 170;
constexpr double kResultInfoFont = 15;
constexpr double kResultTipsFont = 12;

ui::Label *resultLabel(ui::View *parent, const ui::Rect &frame, double fontSize, const QString &key)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, key);
    parent->addSubview(label);
    return label;
}

} // namespace

KXGuessDetailResult::KXGuessDetailResult(const QString &topText)
    : ui::View(ui::Rect(0, 0, PanelWidth, PanelHeight))
{
    const double w = PanelWidth;
    kxconfig::setConfigBackground(this, kResultBackgroundKey);
    m_topTitle = resultLabel(this, ui::Rect(kResultMargin, 0, w / 2, kResultTopHeight), kResultInfoFont,
                             kResultTopTextKey);
    m_topTitle->setText(topText);
    // Right-aligned and centred in the title bar: x is 375 - 15 - 70 = 290 and y is (40 - 26) / 2
    // = 7.
    m_topButton = panelButton(ui::Rect(w - kResultMargin - kResultTopButtonWidth,
                                       (kResultTopHeight - kResultTopButtonHeight) / 2, kResultTopButtonWidth,
                                       kResultTopButtonHeight),
                              kResultWatch, [this](ui::Button *sender) { goWatchAction(sender); });
    kxconfig::setConfigStyle(m_topButton, kResultTopStyle);
    kxconfig::setConfigNText(m_topButton, kResultButtonTitleKey);
    auto *line = new LineView(ui::Rect(0, kResultTopHeight, w, kResultLineHeight));
    line->setConfigBackground(kResultLineKey);
    addSubview(line);
    m_topLine = line;
    const double textWidth = w - 2 * kResultMargin;
    // y runs down the text rows: the info lines start at 55 and 79, the first tip at 103. That tip
    // gets two row heights and no line limit so that a longer text can wrap, which puts the second
    // tip at 143.
    double y = kResultTopHeight + kResultMargin;
    m_infoLabel1 = resultLabel(this, ui::Rect(kResultMargin, y, textWidth, kResultRowHeight), kResultInfoFont,
                               kResultInfo1Key);
    y += kResultRowHeight + 4;
    m_infoLabel2 = resultLabel(this, ui::Rect(kResultMargin, y, textWidth, kResultRowHeight), kResultInfoFont,
                               kResultInfo2Key);
    y += kResultRowHeight + 4;
    m_tipsLabel1 = resultLabel(this, ui::Rect(kResultMargin, y, textWidth, kResultRowHeight * 2), kResultTipsFont,
                               kResultTopTextKey);
    m_tipsLabel1->setNumberOfLines(0);
    y += kResultRowHeight * 2;
    m_tipsLabel2 = resultLabel(this, ui::Rect(kResultMargin, y, textWidth, kResultRowHeight), kResultTipsFont,
                               kResultTopTextKey);
    m_tipsLabel3 = resultLabel(this, ui::Rect(kResultMargin, y + kResultRowHeight, textWidth, kResultRowHeight),
                               kResultTipsFont, kResultTips3Key);
    // Both get an empty title and an empty action, so a subclass that shows one has to set the
    // title and add its own target.
    m_actionButton1 = panelButton(ui::Rect(kResultMargin, kResultActionTop, kResultActionWidth, kResultActionHeight),
                                  QString(), {});
    m_actionButton2 = panelButton(ui::Rect(w - kResultMargin - kResultActionWidth, kResultActionTop,
                                           kResultActionWidth, kResultActionHeight),
                                  QString(), {});
    for (ui::Button *button : {m_actionButton1, m_actionButton2}) {
        kxconfig::setConfigStyle(button, kResultTopStyle);
        kxconfig::setConfigNText(button, kResultButtonTitleKey);
    }
}

KXGuessDetailResult::~KXGuessDetailResult() = default;

ui::Button *KXGuessDetailResult::panelButton(const ui::Rect &frame, const QString &title,
                                             std::function<void(ui::Button *)> action)
{
    auto *button = new ui::Button(frame);
    button->setTitle(title, ui::ControlStateNormal);
    // Calling an empty std::function throws, so a button without an action gets no target at all.
    // The cast below gives null for a sender that is not a Button, so an action must check its
    // argument before using it.
    if (action)
        button->addTarget(ui::TouchUpInside, this, [action](ui::Control &sender) {
            action(dynamic_cast<ui::Button *>(&sender));
        });
    addSubview(button);
    return button;
}

// The record is stored before fill runs, so fill may also use guessDetail(). Null drops the record
// but leaves the texts of the last one on the panel.
void KXGuessDetailResult::setGuessDetail(std::shared_ptr<GuessDetail> guessDetail)
{
    m_guessDetail = std::move(guessDetail);
    if (m_guessDetail)
        fill(*m_guessDetail);
}

void KXGuessDetailResult::goWatchAction(ui::Button *)
{
    forward<KXGuessDetailResultWatching>([this](auto &d) { d.guessDetailResultDidGoWatch(*this); });
}

// Matches by sort_order, not by position in the list, and skips null entries. The pointer belongs
// to the guess's option list, so it must not be kept longer than that option lives.
const GuessDetailOption *KXGuessDetailResult::chosenOption(const GuessDetail &guess)
{
    const QString sortOrder = guess.bet_record ? guess.bet_record->sort_order : QString();
    for (const auto &option : guess.options) {
        if (option && option->sort_order == sortOrder)
            return option.get();
    }
    return nullptr;
}

// Puts the name into the format, then searches the finished line for it. With the format "AB: %1"
// and the name "Red" the line is "AB: Red", the match is at 4 and the range {4, 3} is coloured. If
// the format itself holds the name further left, that earlier place is coloured instead.
void KXGuessDetailResult::setChosenLine(ui::Label *label, const QString &format, const QString &name)
{
    const QString line = format.arg(name);
    ui::TextAttributes plain;
    plain.foregroundColor = KXAppEngine::colorForColorKey(kResultInfo1Key);
    ui::AttributedString text(line, plain);
    // indexOf finds an empty name at 0, so it is turned into "not found" here and the whole line
    // stays plain.
    const int at = name.isEmpty() ? -1 : int(line.indexOf(name));
    if (at >= 0) {
        ui::TextAttributes chosen;
        chosen.foregroundColor = ChosenNameColor;
        text.addAttributes(chosen, ui::TextRange{at, int(name.size())});
    }
    label->setAttributedText(text);
}

// Does nothing before a guess is set. The link comes from the bet record, so without a bet the
// sheet gets an empty one.
void KXGuessDetailResult::shareGuess(int type, const QString &title, const QString &content)
{
    if (!m_guessDetail)
        return;
    const QString shareUrl = m_guessDetail->bet_record ? m_guessDetail->bet_record->share_url : QString();
    ShareSheet *sheet = ShareSheet::showWithTypeImageTitleContentUrl(
        type, QVariant::fromValue(ui::imageNamed(kResultShareLogo)), title, content, shareUrl);
    if (!sheet)
        return;
    // The id is copied into the block, so the block needs neither this panel nor its record when
    // it runs later.
    const QString guessId = m_guessDetail->id;
    sheet->setStartBlock([guessId] { KXRequestManagerTask::quizzesShareWithMatchID(guessId); });
}
