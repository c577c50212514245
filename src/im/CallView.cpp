/*
 * Assembles the outgoing call overlay once, in its constructor, from the shared overlay parts. The
 * box is made first, since spinner, message and button are placed in its coordinates, and the
 * overlay takes it over at the end.
 */
#include "im/CallView.h"

#include "im/CallOverlayParts.h"

#include "core/BaseLabel.h"

#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"

namespace {

const ui::Rect kCallFrame(0, 0, 200, 120);
const ui::Point kCallSpinnerCentre(100, 20);
// Message and button fill the default box below the spinner: 40 to 80, then 80 to 120, its full
// height.
const ui::Rect kCallMessage(0, 40, 200, 40);
const ui::Rect kCallCancel(0, 80, 200, 40);
const QString kCallCancelTitle = QStringLiteral("Cancel");

} // namespace

CallView::CallView() : CallView(kCallFrame) {}

// Only the frame's size counts, its origin is dropped; the parts inside keep their fixed
// positions.
CallView::CallView(const ui::Rect &frame)
{
    m_content = calloverlay::makeBox(frame.size);
    m_activityIndicatorView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::WhiteLarge);
    m_activityIndicatorView->setColor(Qt::gray);
    m_activityIndicatorView->setCenter(kCallSpinnerCentre);
    m_activityIndicatorView->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleBottomMargin);
    m_activityIndicatorView->startAnimating();
    m_content->addSubview(m_activityIndicatorView);
    m_msgLabel = calloverlay::makeMessage(m_content, kCallMessage, WaitingText);
    m_cancelButton = calloverlay::makeButton(m_content, kCallCancel, Qt::gray, kCallCancelTitle);
    calloverlay::present(this, m_content);
}

CallView::~CallView() = default;
