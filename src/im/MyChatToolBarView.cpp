/*
 * Runs the input bar of a chat: a strip with the text field and its toggles, and below it room for
 * the keyboard or a panel. A tap goes through btnAction, which settles toggles, focus and panel;
 * updateButtomView and the keyboard handlers then end in updateBottomHeight, which resizes the bar
 * from a fixed bottom edge and tells the delegate. The keyboard handlers read the toggles'
 * selected states, so these must be right before the focus changes. Typed text and text from the
 * emoji board meet the same length limit.
 */
#include "im/MyChatToolBarView.h"

#include "im/CustomRecordBtn.h"
#include "im/MyChatToolBarViewDelegate.h"
#include "im/MyEmojView.h"
#include "im/MyMoreView.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"

#include "foundation/Notification.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QTextBoundaryFinder>

namespace {

constexpr double kBarHairline = 0.5;
constexpr double kBarToggleInset = 8;
constexpr double kBarToggleTop = 5;
constexpr double kBarToggleSide = 36;
constexpr double kBarFieldX = 52;
constexpr double kBarFieldRightGap = 148;          // voice, emoji and more toggles with their gaps
constexpr double kBarFeedbackFieldRightGap = 60;   // the more toggle on the left only
constexpr double kBarFieldMinHeight = 36;
constexpr double kBarFieldMaxHeight = 93;
constexpr double kBarPanelGap = 5;
constexpr double kBarFieldFontSize = 16;
constexpr double kBarBackgroundCap = 6;
constexpr double kBarPanelDuration = 0.25;
const QString kBarStripColorKey = QStringLiteral("B2");
const QString kBarHairlineColorKey = QStringLiteral("L2");
const QString kBarFieldTextColorKey = QStringLiteral("T3");
const QString kBarRecordTitleColorKey = QStringLiteral("T1");
const QString kBarAudioImage = QStringLiteral("语音图标常态");
const QString kBarAudioPressedImage = QStringLiteral("语音图标点击");
const QString kBarEmojImage = QStringLiteral("表情");
const QString kBarEmojPressedImage = QStringLiteral("表情-选中");
const QString kBarMoreImage = QStringLiteral("+");
const QString kBarMorePressedImage = QStringLiteral("+_点击");
const QString kBarKeyboardImage = QStringLiteral("keyboardIcon");
const QString kBarRecordImage = QStringLiteral("语音框");
const QString kBarFieldBackgroundImage = QStringLiteral("二级界面底部输入框");
const QString kBarRecordTitle = QStringLiteral("按住说话");
const QString kBarTooLong = QStringLiteral("不能输入超过%1字");

} // namespace

MyChatToolBarView::MyChatToolBarView(const ui::Rect &frame, qint64 chatType)
    : MyChatToolBarView(frame, chatType, false)
{
}

MyChatToolBarView *MyChatToolBarView::initFeedbackToolBarWithFrame(const ui::Rect &frame)
{
    return new MyChatToolBarView(frame, 1, true);
}

MyChatToolBarView::MyChatToolBarView(const ui::Rect &frame, qint64 chatType, bool feedback)
    : ui::View(frame), m_type(chatType), m_feedback(feedback)
{
    setBackgroundColor(Qt::transparent);
    build();
    observeKeyboard();
    // Comes after build(), since it colours the sub-views made there; the observer is registered
    // last, when the bar is complete.
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

MyChatToolBarView::~MyChatToolBarView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void MyChatToolBarView::viewSwitchTheme()
{
    kxconfig::setConfigBackground(toolBarView(), kBarStripColorKey);
    kxconfig::setConfigBackground(borderView(), kBarHairlineColorKey);
    inputTextView()->setTextColor(KXAppEngine::colorForColorKey(kBarFieldTextColorKey));
    inputTextBg()->setImage(ui::imageNamed(kBarFieldBackgroundImage).stretchable(kBarBackgroundCap, kBarBackgroundCap));
    const struct {
        ui::Button *toggle;
        const QString &normal;
        const QString &highlighted;
    } toggles[] = {{m_audioBtn, kBarAudioImage, kBarAudioPressedImage},
                   {m_emojBtn, kBarEmojImage, kBarEmojPressedImage},
                   {m_moreBtn, kBarMoreImage, kBarMorePressedImage}};
    for (const auto &t : toggles) {
        // The voice and emoji toggles are null in the feedback bar. The table reads the members
        // because audioBtn() and emojBtn() would make them.
        if (!t.toggle)
            continue;
        t.toggle->setImage(ui::imageNamed(t.normal), ui::ControlStateNormal);
        t.toggle->setImage(ui::imageNamed(t.highlighted), ui::ControlStateHighlighted);
        t.toggle->setImage(ui::imageNamed(kBarKeyboardImage), ui::ControlStateSelected);
        t.toggle->setImage(ui::imageNamed(kBarKeyboardImage), ui::ControlStateSelected | ui::ControlStateHighlighted);
    }
    if (m_recordBtn) {
        kxconfig::setConfigNText(m_recordBtn, kBarRecordTitleColorKey);
        kxconfig::setConfigHText(m_recordBtn, kBarRecordTitleColorKey);
        m_recordBtn->setBackgroundImage(ui::imageNamed(kBarRecordImage), ui::ControlStateNormal);
    }
    if (m_emojView)
        m_emojView->viewSwitchTheme();
    if (m_moreView)
        m_moreView->viewSwitchTheme();
}

// --- Sub-views, each made on first use ---------------------------------------------------------

ui::Button *MyChatToolBarView::makeToggle(int tag, const QString &normal, const QString &highlighted)
{
    auto *button = new ui::Button();
    // The feedback bar never shows some toggles: they go with the bar.
    button->setOwner(this);
    button->setTag(tag);
    button->setImage(ui::imageNamed(normal), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(highlighted), ui::ControlStateHighlighted);
    // A selected toggle shows the keyboard, since the next tap on it gives the focus back to the
    // field.
    button->setImage(ui::imageNamed(kBarKeyboardImage), ui::ControlStateSelected);
    button->setImage(ui::imageNamed(kBarKeyboardImage), ui::ControlStateSelected | ui::ControlStateHighlighted);
    button->addTarget(ui::TouchUpInside, this, [this, button] { btnAction(button); });
    return button;
}

ui::Button *MyChatToolBarView::audioBtn()
{
    if (!m_audioBtn)
        m_audioBtn = makeToggle(AudioTag, kBarAudioImage, kBarAudioPressedImage);
    return m_audioBtn;
}

ui::Button *MyChatToolBarView::emojBtn()
{
    if (!m_emojBtn)
        m_emojBtn = makeToggle(EmojTag, kBarEmojImage, kBarEmojPressedImage);
    return m_emojBtn;
}

ui::Button *MyChatToolBarView::moreBtn()
{
    if (!m_moreBtn)
        m_moreBtn = makeToggle(MoreTag, kBarMoreImage, kBarMorePressedImage);
    return m_moreBtn;
}

CustomRecordBtn *MyChatToolBarView::recordBtn()
{
    if (!m_recordBtn) {
        m_recordBtn = new CustomRecordBtn();
        m_recordBtn->setOwner(this);
        m_recordBtn->setTitle(kBarRecordTitle, ui::ControlStateNormal);
        m_recordBtn->setTitle(kBarRecordTitle, ui::ControlStateHighlighted);
        kxconfig::setConfigNText(m_recordBtn, kBarRecordTitleColorKey);
        kxconfig::setConfigHText(m_recordBtn, kBarRecordTitleColorKey);
        m_recordBtn->setBackgroundImage(ui::imageNamed(kBarRecordImage), ui::ControlStateNormal);
        m_recordBtn->setAdjustsImageWhenHighlighted(false);
    }
    return m_recordBtn;
}

ui::View *MyChatToolBarView::toolBarView()
{
    if (!m_toolBarView) {
        // Starts one line high; growingTextViewWillChangeHeight later adds the field's growth, so
        // this view's height is the strip's present one.
        m_toolBarView = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), StripHeight));
        kxconfig::setConfigBackground(m_toolBarView, kBarStripColorKey);
    }
    return m_toolBarView;
}

void MyChatToolBarView::setMoreViewDelegate(MyMoreViewDelegate *delegate)
{
    // Kept as well as passed on, so the delegate may be set before or after the panel is first
    // made.
    m_moreViewDelegate = delegate;
    if (m_moreView)
        m_moreView->setDelegate(delegate);
}

MyEmojView *MyChatToolBarView::emojView()
{
    if (!m_emojView) {
        m_emojView = new MyEmojView(ui::Rect(0, 0, frame().width(), EmojHeight));
        m_emojView->setOwner(this);
        m_emojView->setDelegate(this);
        m_emojView->setTextView(inputTextView()->internalTextView());
    }
    return m_emojView;
}

MyMoreView *MyChatToolBarView::moreView()
{
    if (!m_moreView) {
        m_moreView = new MyMoreView(ui::Rect(0, 0, frame().width(), MoreHeight), m_type);
        m_moreView->setOwner(this);
        m_moreView->setDelegate(m_moreViewDelegate);
    }
    return m_moreView;
}

ui::GrowingTextView *MyChatToolBarView::inputTextView()
{
    if (!m_inputTextView) {
        m_inputTextView = new ui::GrowingTextView();
        m_inputTextView->setBackgroundColor(Qt::transparent);
        m_inputTextView->setFont(ui::Font::systemFont(kBarFieldFontSize));
        m_inputTextView->setTextColor(KXAppEngine::colorForColorKey(kBarFieldTextColorKey));
        // Each limit set measures the text again: only when they differ.
        if (m_inputTextView->minHeight() != kBarFieldMinHeight)
            m_inputTextView->setMinHeight(kBarFieldMinHeight);
        if (m_inputTextView->maxHeight() != kBarFieldMaxHeight)
            m_inputTextView->setMaxHeight(kBarFieldMaxHeight);
        m_inputTextView->setReturnKeyType(ui::ReturnKeyType::Send);
        m_inputTextView->setAutoresizingMask(ui::FlexibleHeight);
        // Attached last, so the measuring done by the setters above cannot call back into a bar
        // that is still being built.
        m_inputTextView->setDelegate(this);
    }
    return m_inputTextView;
}

ui::View *MyChatToolBarView::borderView()
{
    if (!m_borderView) {
        m_borderView = new ui::View();
        kxconfig::setConfigBackground(m_borderView, kBarHairlineColorKey);
        m_borderView->setAutoresizingMask(ui::FlexibleWidth);
    }
    return m_borderView;
}

ui::ImageView *MyChatToolBarView::inputTextBg()
{
    if (!m_inputTextBg) {
        m_inputTextBg = new ui::ImageView(ui::imageNamed(kBarFieldBackgroundImage).stretchable(kBarBackgroundCap, kBarBackgroundCap));
        m_inputTextBg->setAutoresizingMask(ui::FlexibleHeight);
    }
    return m_inputTextBg;
}

void MyChatToolBarView::build()
{
    ui::View *strip = toolBarView();
    // Bottom to top; the record button lies under the field until a mode change hides it.
    strip->addSubview(borderView());
    if (!m_feedback) {
        strip->addSubview(audioBtn());
        strip->addSubview(recordBtn());
    }
    strip->addSubview(inputTextBg());
    strip->addSubview(inputTextView());
    if (!m_feedback)
        strip->addSubview(emojBtn());
    strip->addSubview(moreBtn());
    addSubview(strip);
    setSubviewsLayout();
}

void MyChatToolBarView::setSubviewsLayout()
{
    const double w = frame().width();
    borderView()->setFrame(ui::Rect(0, 0, w, kBarHairline));
    ui::Rect field;
    if (m_feedback) {
        moreBtn()->setFrame(ui::Rect(kBarToggleInset, kBarToggleTop, kBarToggleSide, kBarToggleSide));
        // At a width of 375 the field is 315 wide and ends at 367, leaving the same 8 points as on
        // the left.
        field = ui::Rect(kBarFieldX, kBarToggleTop, w - kBarFeedbackFieldRightGap, kBarFieldMinHeight);
    } else {
        audioBtn()->setFrame(ui::Rect(kBarToggleInset, kBarToggleTop, kBarToggleSide, kBarToggleSide));
        moreBtn()->setFrame(ui::Rect(w - kBarToggleSide - kBarToggleInset, kBarToggleTop, kBarToggleSide, kBarToggleSide));
        emojBtn()->setFrame(ui::Rect(w - 2 * (kBarToggleSide + kBarToggleInset), kBarToggleTop, kBarToggleSide, kBarToggleSide));
        // At a width of 375 the field runs from 52 to 279, the emoji toggle from 287 to 323 and
        // the more toggle from 331 to 367.
        field = ui::Rect(kBarFieldX, kBarToggleTop, w - kBarFieldRightGap, kBarFieldMinHeight);
        // Same frame as the field, so that voice mode swaps one for the other in place.
        recordBtn()->setFrame(field);
    }
    inputTextView()->setFrame(field);
    inputTextBg()->setFrame(field);
    placePanels();
}

void MyChatToolBarView::placePanels()
{
    const double top = inputTextView()->frame().maxY() + kBarPanelGap;
    const double w = frame().width();
    if (m_moreView)
        m_moreView->setFrame(ui::Rect(0, top, w, MoreHeight));
    if (m_emojView)
        m_emojView->setFrame(ui::Rect(0, top, w, EmojHeight));
}

// --- Toggles and panels ------------------------------------------------------------------------

void MyChatToolBarView::showTextField(bool shown)
{
    inputTextView()->setHidden(!shown);
    inputTextBg()->setHidden(!shown);
    // The feedback bar has no record button, and going through recordBtn() would make one.
    if (m_recordBtn)
        m_recordBtn->setHidden(shown);
}

bool MyChatToolBarView::panelToggleSelected() const
{
    // The keyboard handlers use this to tell a keyboard that gives way to a panel from one that
    // closes for good. The voice toggle is left out, as voice mode has no panel.
    return (m_emojBtn && m_emojBtn->isSelected()) || (m_moreBtn && m_moreBtn->isSelected());
}

void MyChatToolBarView::btnAction(ui::Button *sender)
{
    // Flipped before anything else: resigning the field sets off the keyboard handlers, and
    // panelToggleSelected() must then already see the new choice. Selecting a toggle also clears
    // the others, so at most one stays selected.
    sender->setSelected(!sender->isSelected());
    const bool selected = sender->isSelected();
    // Leaving voice mode needs no resign: the keyboard is not up then.
    auto leaveVoiceOrResign = [this] {
        if (m_audioBtn && m_audioBtn->isSelected())
            m_audioBtn->setSelected(false);
        else
            inputTextView()->resignFirstResponder();
    };
    switch (sender->tag()) {
    case AudioTag:
        if (m_moreBtn)
            m_moreBtn->setSelected(false);
        if (m_emojBtn)
            m_emojBtn->setSelected(false);
        showTextField(!selected);
        if (selected) {
            inputTextView()->resignFirstResponder();
            updateButtomView(nullptr);
        } else {
            inputTextView()->becomeFirstResponder();
            sender->setImage(ui::imageNamed(kBarAudioPressedImage), ui::ControlStateHighlighted);
        }
        break;
    case EmojTag:
        if (selected) {
            if (m_moreBtn)
                m_moreBtn->setSelected(false);
            leaveVoiceOrResign();
            showTextField(true);
            updateButtomView(emojView());
            // Tells the board the state of the field as it opens; sendEmoj sets it back to false
            // once the text is gone.
            emojView()->setHasText(inputTextView()->hasText());
        } else {
            inputTextView()->becomeFirstResponder();
            sender->setImage(ui::imageNamed(kBarEmojPressedImage), ui::ControlStateHighlighted);
        }
        break;
    case MoreTag:
        if (selected) {
            if (m_emojBtn)
                m_emojBtn->setSelected(false);
            leaveVoiceOrResign();
            // moreView() makes the panel at y = 0, and the field may have grown since the last
            // opening, so the place is worked out each time. With a field 55 high the panel starts
            // at 5 + 55 + 5 = 65.
            moreView()->setFrame(ui::Rect(0, inputTextView()->frame().maxY() + kBarPanelGap, frame().width(), MoreHeight));
            updateButtomView(moreView());
            showTextField(true);
        } else {
            inputTextView()->becomeFirstResponder();
        }
        break;
    default:
        break;
    }
}

void MyChatToolBarView::updateButtomView(ui::View *panel)
{
    const double height = panel ? panel->frame().height() : 0;
    // After a resign in the same turn the flag is still true. The height is then set at once, and
    // the slide reported later keeps it in keyboardWillChangeFrame. With the keyboard down no such
    // report comes, so the bar animates by itself.
    if (m_isKeyboardShow) {
        updateBottomHeight(height);
    } else {
        QPointer<MyChatToolBarView> self(this);
        ui::Animation::animate(kBarPanelDuration, [self, height] {
            if (self)
                self->updateBottomHeight(height);
        });
    }
    // The former panel is only detached: the bar still owns it and can show it again without
    // making it anew.
    if (m_buttomView && m_buttomView != panel)
        m_buttomView->removeFromSuperview();
    m_buttomView = panel;
    if (panel && panel->superview() != this)
        addSubview(panel);
}

void MyChatToolBarView::updateBottomHeight(double bottomHeight)
{
    const double strip = toolBarView()->frame().height();
    double height = strip + bottomHeight;
    const ui::Rect old = frame();
    if (bottomHeight == 0) {
        // In voice mode the bar is one line high whatever the text's height.
        if (inputTextView()->frame().height() > kBarFieldMinHeight && m_audioBtn && m_audioBtn->isSelected())
            height = StripHeight;
        // A bar already at strip height is left alone, and the delegate hears nothing. In voice
        // mode with a tall text the strip is higher than the wanted height, so the first test
        // fails and the bar does shrink to StripHeight.
        if (old.height() <= height && old.height() == strip)
            return;
    }
    // The bottom edge stays where it is. A bar at y = 600, 50 high, that gets a panel of 200
    // becomes 250 high at y = 600 + 50 - 250 = 400, and still ends at 650.
    setFrame(ui::Rect(old.x(), old.y() + old.height() - height, old.width(), height));
    tellHeight();
}

void MyChatToolBarView::tellHeight()
{
    // The height told includes the room kept for the keyboard or a panel, not the strip alone.
    if (m_delegate && m_delegate->respondsToDidChangeToolBarHight())
        m_delegate->didChangeToolBarHight(frame().height());
}

bool MyChatToolBarView::endEditing(bool force)
{
    ui::View::endEditing(force);
    inputTextView()->resignFirstResponder();
    updateButtomView(nullptr);
    // Cleared in this same turn, so when the keyboard reports its slide no panel toggle is set and
    // keyboardWillHide takes the bar down to the strip.
    for (ui::Button *toggle : {m_audioBtn, m_emojBtn, m_moreBtn}) {
        if (toggle)
            toggle->setSelected(false);
    }
    showTextField(true);
    return true;
}

// --- Keyboard ----------------------------------------------------------------------------------

void MyChatToolBarView::observeKeyboard()
{
    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillChangeFrameNotification), {}, nullptr,
                       [this](const fnd::Notification &n) { keyboardWillChangeFrame(n); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillShowNotification), {}, nullptr,
                       [this](const fnd::Notification &) { m_isKeyboardShow = true; });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::WillHideNotification), {}, nullptr,
                       [this](const fnd::Notification &n) { keyboardWillHide(n); });
}

void MyChatToolBarView::keyboardWillChangeFrame(const fnd::Notification &n)
{
    const ui::Keyboard::Info info = ui::Keyboard::info(n);
    // Stays the keyboard's height when it slides away with no panel open: the 0 for that case
    // comes from keyboardWillHide. On a screen 667 high, an end frame at y = 667 with the emoji
    // toggle selected takes the panel's height instead.
    double bottom = info.endFrame.height();
    // Our keyboard reports its slide after the turn that resigned the field,
    // so a panel attached in that turn is already in place: it keeps its height.
    if (info.endFrame.y() >= ui::Screen::bounds().height() && panelToggleSelected() && m_buttomView)
        bottom = m_buttomView->frame().height();
    ui::AnimationOptions options;
    options.curve = info.animationCurve();
    options.beginFromCurrentState = true;
    QPointer<MyChatToolBarView> self(this);
    ui::Animation::animate(info.duration, 0, options, [self, bottom] {
        if (self)
            self->updateBottomHeight(bottom);
    });
}

void MyChatToolBarView::keyboardWillHide(const fnd::Notification &n)
{
    // Set before the early return: with the keyboard gone, the next change of panel has to animate
    // by itself.
    m_isKeyboardShow = false;
    if (panelToggleSelected())
        return;
    const ui::Keyboard::Info info = ui::Keyboard::info(n);
    ui::AnimationOptions options;
    options.curve = info.animationCurve();
    options.beginFromCurrentState = true;
    QPointer<MyChatToolBarView> self(this);
    ui::Animation::animate(info.duration, 0, options, [self] {
        if (self)
            self->updateBottomHeight(0);
    });
}

// --- Text --------------------------------------------------------------------------------------

bool MyChatToolBarView::growingTextViewShouldBeginEditing(ui::GrowingTextView &)
{
    // The panel view is not detached here; clearing the toggles is enough for a later hide of the
    // keyboard to close the bar fully.
    for (ui::Button *toggle : {m_audioBtn, m_emojBtn, m_moreBtn}) {
        if (toggle)
            toggle->setSelected(false);
    }
    return true;
}

void MyChatToolBarView::sendWholeText()
{
    // The text is handed over before the field is cleared. Emptiness is not checked here; the
    // return key's two paths do that first.
    if (m_delegate && m_delegate->respondsToSendText())
        m_delegate->sendText(inputTextView()->text());
    inputTextView()->setText(QString());
}

bool MyChatToolBarView::growingTextViewShouldReturn(ui::GrowingTextView &view)
{
    // The Send key works only while the field holds text.
    if (view.hasText())
        sendWholeText();
    return true;
}

bool MyChatToolBarView::growingTextViewShouldChangeTextInRange(ui::GrowingTextView &view, ui::TextRange range,
                                                               const QString &replacement)
{
    // A replacement of exactly one line break is the Send key and never enters the text; a longer
    // paste with breaks in it goes on to the length check. If both return callbacks come for one
    // key, the second finds an empty field and sends nothing.
    if (replacement == QLatin1String("\n")) {
        if (view.hasText())
            sendWholeText();
        return false;
    }
    // Counted in UTF-16 units, so one emoji may take two or more. With a limit of 500, replacing 1
    // unit of 499 by 2 gives 500 and passes, by 3 gives 501 and is refused. The range must lie
    // within the text, since a negative result would turn huge in the unsigned comparison.
    const qsizetype after = view.text().size() - range.length + replacement.size();
    if (quint64(after) > m_maxLength) {
        ui::Toast::showInfo(kBarTooLong.arg(m_maxLength));
        return false;
    }
    return true;
}

// Catches text that got into the field without passing the range check.
void MyChatToolBarView::growingTextViewDidChange(ui::GrowingTextView &) { applyLengthLimit(); }

QString MyChatToolBarView::cutToWholeCharacters(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Two letters and an emoji of two units, cut at 3, would split the emoji: the finder steps
    // back from 3 to 2 and the letters remain, so the result can be shorter than units. A position
    // of -1, meaning no boundary, becomes an empty text through the lower bound of 0.
    finder.setPosition(units);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, finder.position()));
}

void MyChatToolBarView::applyLengthLimit()
{
    const QString text = inputTextView()->text();
    if (quint64(text.size()) <= m_maxLength)
        return;
    ui::Toast::showInfo(kBarTooLong.arg(m_maxLength));
    // If this sets off growingTextViewDidChange again, the text is within the limit by then and
    // that call returns at once. The cast cannot overflow, as the limit is here below the size of
    // an existing string.
    inputTextView()->setText(cutToWholeCharacters(text, qsizetype(m_maxLength)));
}

void MyChatToolBarView::growingTextViewWillChangeHeight(ui::GrowingTextView &view, double height)
{
    // The field's frame still holds the old height here. Growing from 36 to 55 gives d = 19: the
    // strip gets 19 taller, the bar starts 19 higher, and its bottom edge stays.
    const double d = height - view.frame().height();
    const ui::Rect bar = frame();
    const ui::Rect strip = toolBarView()->frame();
    toolBarView()->setFrame(ui::Rect(strip.x(), strip.y(), strip.width(), strip.height() + d));
    setFrame(ui::Rect(bar.x(), bar.y() - d, bar.width(), bar.height() + d));
    const ui::Rect field = view.frame();
    // Reckoned from the new height, because the frame would still give the old bottom edge: 5 + 55
    // + 5 = 65.
    const double top = field.y() + height + kBarPanelGap;
    if (m_moreView)
        m_moreView->setFrame(ui::Rect(0, top, frame().width(), MoreHeight));
    if (m_emojView)
        m_emojView->setFrame(ui::Rect(0, top, frame().width(), EmojHeight));
    tellHeight();
}

// --- Emoji board -------------------------------------------------------------------------------

void MyChatToolBarView::sendEmoj()
{
    sendWholeText();
    // The field was just emptied, so the board has to be told.
    emojView()->setHasText(false);
}

void MyChatToolBarView::emojTextViewDidChanged(ui::TextView *textView)
{
    // The text is stored first and then cut, so an entry that passes the limit shortens the text
    // afterwards instead of being refused.
    inputTextView()->setText(textView->text());
    applyLengthLimit();
}
