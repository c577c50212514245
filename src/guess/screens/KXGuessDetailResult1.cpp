/*
 * Sets up the panel shown when the outcome of a bet is unknown, with fixed texts and one button
 * that asks the delegate to place the bet again. It sends no request itself, and redoAction passes
 * the panel but no amount, so the delegate must know what to repeat.
 */
#include "guess/screens/KXGuessDetailResult1.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kRetryTitle = QStringLiteral("投注结果");
const QString kRetryInfo = QStringLiteral("网络不给力，投注结果未知");
const QString kRetryTips = QStringLiteral("请重新投注，已成功的投注不会重复扣除星豆");
const QString kRetryButton = QStringLiteral("重新投注");

} // namespace

KXGuessDetailResult1::KXGuessDetailResult1()
    : KXGuessDetailResult(kRetryTitle)
{
    infoLabel1()->setText(kRetryInfo);
    tipsLabel1()->setText(kRetryTips);
    actionButton1()->setHidden(true);
    actionButton2()->setTitle(kRetryButton, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { redoAction(dynamic_cast<ui::Button *>(&sender)); });
}

KXGuessDetailResult1::~KXGuessDetailResult1() = default;

KXGuessDetailResult1 *KXGuessDetailResult1::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult1();
    panel->setDelegate(delegate);
    return panel;
}

// The base class requires this override, but the constructor has already set the texts, so a new
// guess changes nothing on screen.
void KXGuessDetailResult1::fill(const GuessDetail &guess)
{
    Q_UNUSED(guess);
}

void KXGuessDetailResult1::redoAction(ui::Button *)
{
    forward<KXGuessDetailResultRedoing>([this](auto &d) { d.guessDetailResultDidRedo(*this); });
}
