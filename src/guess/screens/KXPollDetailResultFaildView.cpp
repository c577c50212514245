/*
 * Builds the panel for a bet that failed: a centred message with a retry button under it. The
 * constructor places and words both, awakeFromNib adds the theme's colours, and a tap runs
 * onRetry, which goes through the base class's report to the delegate.
 */
#include "guess/screens/KXPollDetailResultFaildView.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kFaildBackgroundKey = QStringLiteral("B2");
const QString kFaildTextKey = QStringLiteral("T2");
const QString kFaildRetryStyle = QStringLiteral("BT2");
const QString kFaildText = QStringLiteral("下注失败，请检查网络后重试");
const QString kFaildRetry = QStringLiteral("重新下注");

// The message spans 40 to 70 and the button 96 to 132, which leaves 28 free below it in the Height
// of 160.
constexpr double kFaildTextTop = 40;
constexpr double kFaildTextHeight = 30;
constexpr double kFaildFont = 15;
constexpr double kFaildRetryWidth = 160;
constexpr double kFaildRetryHeight = 36;
constexpr double kFaildRetryTop = 96;

} // namespace

KXPollDetailResultFaildView::KXPollDetailResultFaildView()
    : KXPollDetailResultView(Height)
{
    m_faildDesLbl = addLabel(ui::Rect(0, kFaildTextTop, ViewWidth, kFaildTextHeight), kFaildFont);
    m_faildDesLbl->setTextAlignment(ui::TextAlignment::Center);
    m_faildDesLbl->setText(kFaildText);
    m_retryButton = addButton(ui::Rect((ViewWidth - kFaildRetryWidth) / 2, kFaildRetryTop, kFaildRetryWidth,
                                       kFaildRetryHeight),
                              [this] { onRetry(); });
    m_retryButton->setTitle(kFaildRetry, ui::ControlStateNormal);
    kxconfig::setConfigStyle(m_retryButton, kFaildRetryStyle);
}

KXPollDetailResultFaildView::~KXPollDetailResultFaildView() = default;

void KXPollDetailResultFaildView::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kFaildBackgroundKey);
    // The layout file's words keep, coloured over their whole length (and
    // again at each theme switch).
    kxconfig::setConfigText(m_faildDesLbl, kFaildTextKey);
}

void KXPollDetailResultFaildView::onRetry()
{
    // The view places no bet itself; acting on the code is up to the delegate.
    report(3);
}
