#include "widgets/CusAlertView.h"

#include "widgets/CusAlertViewNib.h"

#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "core/kxviewlayout.h"

#include "foundation/NotificationCenter.h"
#include "ui/LayerAnimation.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <climits>

namespace {

const QString kCardColor = QStringLiteral("F5F5F5");
const QString kButtonTitleColor = QStringLiteral("157EFB");
const QString kSplitColor = QStringLiteral("ababab");
const QString kButtonPressedPicture = QStringLiteral("ios7AlertButtonBG-press");
const QString kInputFramePicture = QStringLiteral("iOS7AlertInputFrame");
constexpr double kCardCornerRadius = 4;
constexpr double kButtonPressedCap = 1;
constexpr double kInputFrameCap = 5;
constexpr double kSplitThickness = 0.5;
// In landscape the card sits this far from the top.
constexpr double kLandscapeCardTop = 20;

constexpr double kPopScales[] = {0.6, 1.1, 0.9, 1.0};
constexpr double kPopKeyTimes[] = {0.2, 0.5, 0.75, 1.0};

QColor hex(const QString &text)
{
    return kxcolor::kx_colorWithHexString(text);
}

bool isLandscape()
{
    const ui::InterfaceOrientation o = ui::Application::sharedApplication()->statusBarOrientation();
    return o == ui::InterfaceOrientation::LandscapeLeft || o == ui::InterfaceOrientation::LandscapeRight;
}

} // namespace

CusAlertView::CusAlertView(const ui::Rect &frame, const QString &nibName)
    : ui::View(frame), m_nibName(nibName)
{
    setUp();
}

CusAlertView::~CusAlertView()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void CusAlertView::setUp()
{
    m_outlets = CusAlertViewNib::load(m_nibName);
    for (ui::TextField *field : {textField(), textField2()}) {
        if (!field)
            continue;
        field->setShouldChangeCharacters(this, [this, field](ui::TextRange range, const QString &replacement) {
            return textFieldShouldChangeCharactersInRange(field, range, replacement);
        });
        field->setShouldReturn(this, [this, field] { return textFieldShouldReturn(field); });
    }
    if (mainView()) {
        mainView()->setFrame(bounds());
        mainView()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        addSubview(mainView());
    }
    if (contentView()) {
        contentView()->setBackgroundColor(hex(kCardColor));
        contentView()->setCornerRadius(kCardCornerRadius);
        contentView()->setClipsToBounds(true);
    }
    setBackgroundColor(Qt::transparent);

    styleButton(cancelBtn());
    styleButton(OKBtn());
    if (cancelBtn())
        cancelBtn()->addTarget(ui::TouchUpInside, this, [this] { onCancelBtnPressed(); });
    if (OKBtn()) {
        OKBtn()->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        OKBtn()->addTarget(ui::TouchUpInside, this, [this] { onOKBtnPressed(); });
    }

    const ui::Image inputFrame = ui::imageNamed(kInputFramePicture).stretchable(kInputFrameCap, kInputFrameCap);
    for (ui::ImageView *frame : {inputBg(), inputBg2(), inputBg3()})
        if (frame)
            frame->setImage(inputFrame);

    if (longSplite()) {
        longSplite()->setBackgroundColor(hex(kSplitColor));
        kxviewlayout::setFrameHeight(longSplite(), kSplitThickness);
    }
    if (shortSplite()) {
        shortSplite()->setBackgroundColor(hex(kSplitColor));
        kxviewlayout::setFrameWidth(shortSplite(), kSplitThickness);
    }

    fnd::NotificationCenter::defaultCenter().addObserver(
        this, ui::TextField::TextDidChangeNotification, QVariant(), nullptr,
        [this](const fnd::Notification &notification) { textFieldDidChange(notification); });
}

void CusAlertView::styleButton(ui::Button *button)
{
    if (!button)
        return;
    const QColor title = hex(kButtonTitleColor);
    button->setTitleColor(title, ui::ControlStateNormal);
    button->setTitleColor(title, ui::ControlStateHighlighted);
    button->setBackgroundImage(
        ui::imageNamed(kButtonPressedPicture).stretchable(kButtonPressedCap, kButtonPressedCap),
        ui::ControlStateHighlighted);
}

void CusAlertView::setPlaceHoder(const QString &placeholder)
{
    m_placeHoder = placeholder;
    if (textField())
        textField()->setPlaceholder(placeholder);
}

void CusAlertView::setPlaceHoder2(const QString &placeholder)
{
    m_placeHoder2 = placeholder;
    if (textField2())
        textField2()->setPlaceholder(placeholder);
}

void CusAlertView::show()
{
    // The application runs in portrait only; this keeps the card on screen
    // should the status bar ever turn.
    if (isLandscape()) {
        setClipsToBounds(true);
        const double w = frame().width(), h = frame().height();
        setFrame(ui::Rect(0, 0, w, h));
        if (mainView())
            mainView()->setFrame(ui::Rect(0, 0, w, h));
        if (contentView())
            kxviewlayout::setFrameY(contentView(), kLandscapeCardTop);
    }
    KXThemeWindow::shareInstance()->addSubview(this);
    if (textField())
        textField()->becomeFirstResponder();

    if (!contentView())
        return;
    ui::LayerAnimation pop;
    pop.property = ui::LayerAnimation::Property::Scale;
    pop.values.assign(std::begin(kPopScales), std::end(kPopScales));
    pop.keyTimes.assign(std::begin(kPopKeyTimes), std::end(kPopKeyTimes));
    pop.duration = PopDuration;
    pop.curve = ui::AnimationCurve::EaseInOut;
    contentView()->addAnimation(pop, PopupAnimationKey);
}

void CusAlertView::hide()
{
    ui::LayerAnimation fade;
    fade.property = ui::LayerAnimation::Property::Opacity;
    fade.values = {1, 0};
    fade.duration = FadeDuration;
    fade.curve = ui::AnimationCurve::EaseInOut;
    fade.removedOnCompletion = false;
    const QPointer<CusAlertView> self(this);
    fade.completion = [self](bool finished) {
        if (self)
            self->animationDidStop(finished);
    };
    addAnimation(fade, QString());
    if (textField())
        textField()->resignFirstResponder();
    m_leftButtonAction = nullptr;
    m_rightButtonAction = nullptr;
}

void CusAlertView::animationDidStop(bool)
{
    removeAllAnimations();
    setHidden(true);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    removeFromSuperview();
}

void CusAlertView::press(ButtonAction &action)
{
    if (!action) {
        hide();
        return;
    }
    // A copy: the action may hide the alert, which drops the actions.
    const ButtonAction run = action;
    run(this);
    if (textField())
        textField()->resignFirstResponder();
}

void CusAlertView::onCancelBtnPressed()
{
    press(m_leftButtonAction);
}

void CusAlertView::onOKBtnPressed()
{
    press(m_rightButtonAction);
}

int CusAlertView::limit() const
{
    return int(std::clamp<qint64>(m_maxLength, 0, INT_MAX));
}

// A paste that would pass the limit fills the field up to it, the pasted
// text added at the end. A deletion on a full field passes (it adds nothing).
bool CusAlertView::textFieldShouldChangeCharactersInRange(ui::TextField *field, ui::TextRange,
                                                          const QString &replacement)
{
    if (!field->markedTextRange().isEmpty())
        return true;
    const QString text = field->text();
    if (qint64(text.size()) + qint64(replacement.size()) <= m_maxLength)
        return true;
    field->setText(ui::TextLengthLimit::truncated(text + replacement, limit()));
    return false;
}

bool CusAlertView::textFieldShouldReturn(ui::TextField *field)
{
    field->resignFirstResponder();
    return true;
}

// Only the alert's own inputs: other screens' fields keep what they hold.
void CusAlertView::textFieldDidChange(const fnd::Notification &notification)
{
    auto *field = qobject_cast<ui::TextField *>(notification.object.value<QObject *>());
    if (!field || !ownsField(field))
        return;
    if (qint64(field->text().size()) > m_maxLength)
        ui::TextLengthLimit::enforce(*field, limit());
}

bool CusAlertView::ownsField(const ui::TextField *field) const
{
    return field && (field == textField() || field == textField2() || field->isDescendantOfView(this));
}
