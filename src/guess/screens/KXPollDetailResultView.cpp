/*
 * Holds what the result panels share. viewWithType picks the panel class for a result type, and
 * the setters here only store their data; the panels override them to fill their labels. The
 * helpers turn either accepted data class into a guess, find the option bet on, build labels and
 * buttons, and colour a name within a line. Button taps end in report, which passes an action code
 * to the delegate.
 */
#include "guess/screens/KXPollDetailResultView.h"

#include "guess/screens/KXPollDetailResultFaildView.h"
#include "guess/screens/KXPollDetailResultFinishView.h"
#include "guess/screens/KXPollDetailResultLoseView.h"
#include "guess/screens/KXPollDetailResultWinView.h"

#include "guess/BetRecordNewData.h"
#include "guess/KXPollData.h"

#include "match/model/CompetitionsMatchDetailDataTeams.h"

#include "analytics/AnalyticsClient.h"
#include "ui/controls/Button.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

KXPollDetailResultView::KXPollDetailResultView(double height)
    : ui::View(ui::Rect(0, 0, ViewWidth, height))
{
}

KXPollDetailResultView::~KXPollDetailResultView() = default;

KXPollDetailResultView *KXPollDetailResultView::viewWithType(unsigned type)
{
    switch (type) {
    case 0: return viewFromNib<KXPollDetailResultFaildView>();
    case 1:
    case 4: return viewFromNib<KXPollDetailResultFinishView>();
    case 2: return viewFromNib<KXPollDetailResultWinView>();
    case 3:
    case 5: return viewFromNib<KXPollDetailResultLoseView>();
    // An unknown type gives no view, so callers must check for null.
    default: return nullptr;
    }
}

void KXPollDetailResultView::awakeFromNib() {}

void KXPollDetailResultView::setData(std::shared_ptr<KBaseContent> data)
{
    m_data = std::move(data);
}

void KXPollDetailResultView::setGameData(std::shared_ptr<CompetitionsMatchDetailDataTeams> gameData)
{
    m_gameData = std::move(gameData);
}

std::shared_ptr<KXPollData> KXPollDetailResultView::pollDataOf(const std::shared_ptr<KBaseContent> &data)
{
    if (auto poll = std::dynamic_pointer_cast<KXPollData>(data))
        return poll;
    // A bet record is rebuilt as a guess from its JSON on each call, while a guess is returned as
    // the same shared object. Null or other data gives null.
    if (auto record = std::dynamic_pointer_cast<BetRecordNewData>(data)) {
        return KXPollData::createWithDictionary(record->jsonDictionary());
    }
    return nullptr;
}

std::shared_ptr<KXPollDataOptions> KXPollDetailResultView::chosenOption(const KXPollData &guess)
{
    const QString sortOrder = guess.bet_record ? guess.bet_record->sort_order : QString();
    const std::vector<std::shared_ptr<KXPollDataOptions>> options = guess.options.records();
    for (const auto &option : options) {
        // The orders are compared as text. With options "1" and "2", a bet on "2" finds the
        // second, and a bet on "9" falls back to the first.
        if (option->sort_order == sortOrder)
            return option;
    }
    return options.empty() ? nullptr : options.front();
}

void KXPollDetailResultView::report(unsigned action, const QString &event)
{
    // Logged before the delegate is looked up, so the event counts even without a listener.
    if (!event.isEmpty())
        analytics::AnalyticsClient::shared().event(event);
    // The cast gives null for a missing delegate or one without this interface, and the tap is
    // then dropped.
    if (auto *touching = dynamic_cast<KXPollDetailResultViewTouching *>(m_delegate))
        touching->onPollDetailViewTouchAction(action);
}

ui::Label *KXPollDetailResultView::addLabel(const ui::Rect &frame, double fontSize)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    addSubview(label);
    return label;
}

ui::Button *KXPollDetailResultView::addButton(const ui::Rect &frame, std::function<void()> action)
{
    auto *button = new ui::Button(frame);
    button->addTarget(ui::TouchUpInside, this, [action = std::move(action)](ui::Control &) { action(); });
    addSubview(button);
    return button;
}

void KXPollDetailResultView::setRedName(ui::Label *label, const QString &text, const QString &name, qsizetype from,
                                        const QColor &color)
{
    ui::TextAttributes plain;
    plain.foregroundColor = color;
    ui::AttributedString line(text, plain);
    // An empty name would match at once, so it is ruled out first. For "你选择了 AB 战队" and "AB" the
    // match is at 5 with length 2; later occurrences keep the plain colour.
    const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name, from);
    if (at >= 0) {
        ui::TextAttributes red;
        red.foregroundColor = SystemRed;
        line.addAttributes(red, ui::TextRange{int(at), int(name.size())});
    }
    label->setAttributedText(line);
}
