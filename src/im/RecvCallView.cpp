/*
 * Builds the incoming-call box: a message line above three buttons in a row, all placed inside one
 * content view that is then handed to the overlay.
 */
#include "im/RecvCallView.h"

#include "im/CallOverlayParts.h"

#include "core/BaseLabel.h"

#include "ui/controls/Button.h"

namespace {

const ui::Rect kRecvCallFrame(0, 10, 280, 120);
const ui::Rect kRecvCallMessage(0, 0, 280, 60);
const ui::Rect kRecvCallAccept(10, 60, 80, 40);
const ui::Point kRecvCallRefuseCentre(140, 80);
const ui::Size kRecvCallButton(80, 40);
const ui::Rect kRecvCallIgnore(190, 60, 80, 40);

} // namespace

RecvCallView::RecvCallView() : RecvCallView(kRecvCallFrame) {}

// Only the frame's size is used, for the box; the label and buttons keep their fixed places
// whatever that size is.
RecvCallView::RecvCallView(const ui::Rect &frame)
{
    m_content = calloverlay::makeBox(frame.size);
    // The caller's text is the creator's to set.
    m_msgLabel = calloverlay::makeMessage(m_content, kRecvCallMessage, QString());
    m_acceptButton = calloverlay::makeButton(m_content, kRecvCallAccept, Qt::green, QStringLiteral("Accept"));
    // The centre gives a left edge of 140 - 40 = 100 and a top of 80 - 20 = 60, which leaves 10 on
    // either side between the buttons.
    const ui::Rect refuse(kRecvCallRefuseCentre.x - kRecvCallButton.width / 2, kRecvCallRefuseCentre.y - kRecvCallButton.height / 2,
                          kRecvCallButton.width, kRecvCallButton.height);
    m_refuseButton = calloverlay::makeButton(m_content, refuse, Qt::red, QStringLiteral("Refuse"));
    m_ignoreButton = calloverlay::makeButton(m_content, kRecvCallIgnore, Qt::gray, QStringLiteral("Ignore"));
    calloverlay::present(this, m_content);
}

RecvCallView::~RecvCallView() = default;
