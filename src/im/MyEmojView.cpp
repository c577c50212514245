/*
 * Puts together the face board, a hairline and a send button, and links them to the delegate.
 * setTextView() gives the board the text to edit; the board reports an edit to
 * textViewDidChange(), which updates the send button before telling the delegate. A tap on the
 * button ends in sendEmoj(), while setHasText() lets the owner set the button's state directly.
 */
#include "im/MyEmojView.h"

#include "im/MyEmojViewDelegate.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kEmojHairline = 0.5;
constexpr double kEmojSendFontSize = 15;
const QString kEmojHairlineColorKey = QStringLiteral("L2");
const QString kEmojSendStyle = QStringLiteral("BT1");
const QString kEmojSendTitleColorKey = QStringLiteral("T4");
const QString kEmojSendTitle = QStringLiteral("发送");

} // namespace

MyEmojView::MyEmojView(const ui::Rect &frame) : ui::View(frame), m_boardWidth(frame.width())
{
    const double boardHeight = frame.height() - SendRowHeight;
    // The QPointer becomes null when this view is destroyed, so a late report from the board does
    // nothing.
    QPointer<MyEmojView> self(this);
    m_faceboard = ChatInputHooks::makeFaceBoard(ui::Rect(0, 0, m_boardWidth, boardHeight), [self](ui::TextView *textView) {
        if (self)
            self->textViewDidChange(textView);
    });
    addSubview(m_faceboard.view);

    // The hairline marks the top of the send row: a frame 250 high gives a board of 210 and the
    // line at y 210.
    m_borderView = new ui::View(ui::Rect(0, boardHeight, m_boardWidth, kEmojHairline));
    kxconfig::setConfigBackground(m_borderView, kEmojHairlineColorKey);
    m_borderView->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(m_borderView);

    m_sendBtn = new ui::Button(ui::Rect(m_boardWidth - SendWidth, boardHeight, SendWidth, SendRowHeight));
    m_sendBtn->titleLabel()->setFont(ui::Font::systemFont(kEmojSendFontSize));
    kxconfig::setConfigStyle(m_sendBtn, kEmojSendStyle);
    kxconfig::setConfigNText(m_sendBtn, kEmojSendTitleColorKey);
    m_sendBtn->setTitle(kEmojSendTitle, ui::ControlStateNormal);
    m_sendBtn->addTarget(ui::TouchUpInside, this, [this] { sendAction(); });
    addSubview(m_sendBtn);
}

void MyEmojView::setHasText(bool hasText)
{
    m_hasText = hasText;
    m_sendBtn->setEnabled(hasText);
    // The caret is reset only when the text is gone, and only if the board supplies that hook.
    if (!hasText && m_faceboard.resetCaret)
        m_faceboard.resetCaret();
}

void MyEmojView::setTextView(ui::TextView *textView)
{
    m_textView = textView;
    if (m_faceboard.setInputTextView)
        m_faceboard.setInputTextView(textView);
}

void MyEmojView::sendAction()
{
    if (m_delegate)
        m_delegate->sendEmoj();
}

void MyEmojView::textViewDidChange(ui::TextView *textView)
{
    // The button follows the view given to setTextView(), not the argument; with none set, or
    // after it is destroyed, the button is disabled.
    m_sendBtn->setEnabled(m_textView && !m_textView->text().isEmpty());
    if (m_delegate)
        m_delegate->emojTextViewDidChanged(textView);
}

void MyEmojView::viewSwitchTheme()
{
    kxconfig::setConfigBackground(m_borderView, kEmojHairlineColorKey);
    kxconfig::setConfigStyle(m_sendBtn, kEmojSendStyle);
    kxconfig::setConfigNText(m_sendBtn, kEmojSendTitleColorKey);
}
