#include "widgets/KXAlertView.h"

#include "core/KXLineView.h"
#include "widgets/KXTextField.h"

#include "core/kxconfig.h"
#include "core/kximage.h"

#include "layout/Constraints.h"
#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kAlertLabelFontSize = 17;
constexpr double kAlertButtonFontSize = 18;
constexpr double kAlertAreaAlpha = 0.96;
constexpr double kAlertPressedGrey = 230;
constexpr double kAlertStackedFieldGap = 0.5;
const QString kAlertButtonTitleKey = QStringLiteral("T5");
const QString kAlertLineKey = QStringLiteral("L2");
const ui::EdgeInsets kAlertFieldTextEdge{0, 4, 0, 4};

QColor alertAreaColor() { return QColor::fromRgbF(1, 1, 1, kAlertAreaAlpha); }

// Made once and shared by every alert.
const ui::Image &alertFieldBackground()
{
    static const ui::Image image = kximage::imageWithCornerRadius(0, 0.5, Qt::black, Qt::white);
    return image;
}

const ui::Image &alertButtonNormal()
{
    static const ui::Image image = kximage::ky_imageWithColor(alertAreaColor());
    return image;
}

const ui::Image &alertButtonPressed()
{
    static const ui::Image image = kximage::ky_imageWithColor(
        QColor::fromRgbF(kAlertPressedGrey / 255, kAlertPressedGrey / 255, kAlertPressedGrey / 255, kAlertAreaAlpha));
    return image;
}

// The keyboard's curve number goes in as the platform's option bits, as
// the alert has always passed it: its curve bits stay clear (ease-in-out),
// and the low bits read as allow-interaction and begin-from-current-state.
ui::AnimationOptions alertKeyboardOptions(unsigned curve)
{
    ui::AnimationOptions options;
    options.allowUserInteraction = (curve & 0x2u) != 0;
    options.beginFromCurrentState = (curve & 0x4u) != 0;
    return options;
}

// A zero height that any content overrides.
void alertCollapsibleArea(ui::ConstraintMaker &make) { make.height().equalTo(0.0).priorityMedium(); }

} // namespace

KXAlertView::KXAlertView(const ui::Rect &frame)
    : KXBaseAlert(frame)
{
    KXAlertView::awakeFromNib();
}

KXAlertView::~KXAlertView() { unObserveKeyboard(); }

KXAlertView *KXAlertView::alertTitle(const QString &title, const QString &message)
{
    auto *alert = new KXAlertView();
    if (!title.isNull())
        alert->setTitle([title](ui::Label *label) { label->setText(title); });
    if (!message.isNull())
        alert->setMessage([message](ui::Label *label) { label->setText(message); });
    return alert;
}

void KXAlertView::awakeFromNib()
{
    setCornerRadius(CornerRadius);
    setClipsToBounds(true);
    setAllowTapDismiss(false);
    if (!m_topView) {
        m_topView = new ui::View();
        m_topView->setBackgroundColor(alertAreaColor());
        addSubview(m_topView);
        ui::constraints::make(m_topView, [this](ui::ConstraintMaker &make) {
            make.top().left().right().equalTo(this);
            alertCollapsibleArea(make);
        });
    }
    if (!m_bottomView) {
        m_bottomView = new ui::View();
        addSubview(m_bottomView);
        ui::constraints::make(m_bottomView, [this](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(m_topView));
            make.left().bottom().right().equalTo(this);
            alertCollapsibleArea(make);
        });
    }
    observeKeyboard();
}

void KXAlertView::setWidth(double width)
{
    m_width = width;
    setNeedsUpdateConstraints();
}

void KXAlertView::setSpace(double space)
{
    m_space = space;
    setNeedsUpdateConstraints();
}

void KXAlertView::setEdge(const ui::EdgeInsets &edge)
{
    m_edge = edge;
    setNeedsUpdateConstraints();
}

ui::Label *KXAlertView::makeLabel(const QFont &font)
{
    auto *label = new ui::Label();
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(font);
    m_topView->addSubview(label);
    return label;
}

void KXAlertView::setTitle(const LabelBlock &block)
{
    if (!block) {
        if (m_titleLabel)
            m_titleLabel->removeFromSuperview();
        m_titleLabel = nullptr;
    } else {
        if (!m_titleLabel)
            m_titleLabel = makeLabel(ui::Font::boldSystemFont(kAlertLabelFontSize));
        block(m_titleLabel);
    }
    setNeedsUpdateConstraints();
}

void KXAlertView::setMessage(const LabelBlock &block)
{
    if (!block) {
        if (m_messageLabel)
            m_messageLabel->removeFromSuperview();
        m_messageLabel = nullptr;
    } else {
        if (!m_messageLabel)
            m_messageLabel = makeLabel(ui::Font::systemFont(kAlertLabelFontSize));
        block(m_messageLabel);
    }
    setNeedsUpdateConstraints();
}

void KXAlertView::addTextFiled(const TextFieldBlock &block)
{
    auto *field = new KXTextField();
    field->setBackground(alertFieldBackground());
    field->setFont(ui::Font::systemFont(kAlertLabelFontSize));
    field->setTextEdge(kAlertFieldTextEdge);
    m_topView->addSubview(field);
    m_textFields.append(field);
    if (block)
        block(field);
    setNeedsUpdateConstraints();
}

void KXAlertView::addButton(const ButtonBlock &block)
{
    auto *line = new KXLineView();
    line->setConfigBackground(kAlertLineKey);
    m_bottomView->addSubview(line);
    m_lines.append(line);

    auto *button = new ui::Button();
    kxconfig::setConfigNText(button, kAlertButtonTitleKey);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(kAlertButtonFontSize));
    button->setBackgroundImage(alertButtonNormal(), ui::ControlStateNormal);
    button->setBackgroundImage(alertButtonPressed(), ui::ControlStateHighlighted);
    m_bottomView->addSubview(button);
    m_buttons.append(button);
    if (block)
        block(button);
    setNeedsUpdateConstraints();
}

void KXAlertView::addButton(const QString &title, const Action &action)
{
    addButton([this, title, action](ui::Button *button) {
        button->setTitle(title, ui::ControlStateNormal);
        const QPointer<KXAlertView> alert(this);
        const QPointer<ui::Button> tapped(button);
        button->addTarget(ui::TouchUpInside, this, [alert, tapped, action]() {
            if (!alert)
                return;
            if (action)
                action(alert, tapped);
            else
                alert->dismiss();
        });
    });
}

void KXAlertView::showWithConstraints(const ConstraintBlock &block)
{
    if (block) {
        KXBaseAlert::showWithConstraints(block);
    } else {
        KXBaseAlert::showWithConstraints([this](ui::ConstraintMaker &make) {
            make.center().equalTo(coverView());
            make.width().equalTo(m_width);
        });
    }
    if (!m_textFields.isEmpty())
        m_textFields.first()->becomeFirstResponder();
}

void KXAlertView::placeOnCover(double lift, double duration, unsigned curve)
{
    ui::View *cover = coverView();
    if (!cover || superview() != cover) {
        ui::constraints::remake(this, [this](ui::ConstraintMaker &make) { make.width().equalTo(m_width); });
        return;
    }
    ui::constraints::remake(this, [this, cover, lift](ui::ConstraintMaker &make) {
        make.centerX().equalTo(cover);
        make.centerY().equalTo(cover).offset(-lift);
        make.width().equalTo(m_width);
    });
    const QPointer<ui::View> guard(cover);
    ui::Animation::animate(duration, 0, alertKeyboardOptions(curve), [guard] {
        if (guard)
            guard->layoutIfNeeded();
    });
}

void KXAlertView::keyboardWillShow(const QRectF &endFrame, double duration, unsigned curve)
{
    placeOnCover(endFrame.height() / 2, duration, curve);
}

void KXAlertView::keyboardWillHide(const QRectF &, double duration, unsigned curve)
{
    placeOnCover(0, duration, curve);
}

void KXAlertView::updateConstraints()
{
    layoutTopArea();
    layoutBottomArea();
    KXBaseAlert::updateConstraints();
}

void KXAlertView::layoutTopArea()
{
    ui::View *top = m_topView;
    ui::View *previous = top;
    const ui::EdgeInsets edge = m_edge;
    const auto sides = [top, edge](ui::ConstraintMaker &make) {
        make.left().equalTo(top).offset(edge.left);
        make.right().equalTo(top).offset(-edge.right);
    };
    const double textWidth = m_width - edge.left - edge.right;
    for (ui::Label *label : {m_titleLabel.data(), m_messageLabel.data()}) {
        if (!label)
            continue;
        label->setPreferredMaxLayoutWidth(textWidth);
        ui::constraints::remake(label, [&](ui::ConstraintMaker &make) {
            if (previous == top)
                make.top().equalTo(top).offset(edge.top);
            else
                make.top().equalTo(ui::bottomOf(previous)).offset(m_space);
            sides(make);
        });
        previous = label;
    }
    for (KXTextField *field : std::as_const(m_textFields)) {
        ui::constraints::remake(field, [&](ui::ConstraintMaker &make) {
            if (previous == top)
                make.top().equalTo(top).offset(edge.top);
            else if (qobject_cast<KXTextField *>(previous))
                make.top().equalTo(ui::bottomOf(previous)).offset(kAlertStackedFieldGap);
            else
                make.top().equalTo(ui::bottomOf(previous)).offset(m_space);
            sides(make);
            make.height().equalTo(FieldHeight);
        });
        previous = field;
    }
    if (previous != top) {
        ui::constraints::update(previous, [&](ui::ConstraintMaker &make) {
            make.bottom().equalTo(top).offset(-edge.bottom);
        });
    }
}

void KXAlertView::layoutBottomArea()
{
    if (m_buttons.size() == 2)
        layoutTwoButtons();
    else
        layoutStackedButtons();
}

void KXAlertView::layoutTwoButtons()
{
    ui::View *bottom = m_bottomView;
    KXLineView *across = m_lines.at(0);
    KXLineView *between = m_lines.at(1);
    ui::constraints::remake(across, [&](ui::ConstraintMaker &make) {
        make.top().left().right().equalTo(bottom);
        make.height().equalTo(LineWidth);
    });
    ui::constraints::remake(between, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(ui::bottomOf(across));
        make.bottom().equalTo(bottom);
        make.centerX().equalTo(bottom);
        make.width().equalTo(LineWidth);
    });
    ui::constraints::remake(m_buttons.at(0), [&](ui::ConstraintMaker &make) {
        make.left().bottom().equalTo(bottom);
        make.top().equalTo(ui::bottomOf(across));
        make.right().equalTo(ui::leftOf(between));
        make.height().equalTo(ButtonHeight);
    });
    ui::constraints::remake(m_buttons.at(1), [&](ui::ConstraintMaker &make) {
        make.right().bottom().equalTo(bottom);
        make.top().equalTo(ui::bottomOf(across));
        make.left().equalTo(ui::rightOf(between));
    });
}

void KXAlertView::layoutStackedButtons()
{
    ui::View *bottom = m_bottomView;
    ui::View *previous = nullptr;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        KXLineView *line = m_lines.at(i);
        ui::Button *button = m_buttons.at(i);
        ui::constraints::remake(line, [&](ui::ConstraintMaker &make) {
            if (previous)
                make.top().equalTo(ui::bottomOf(previous));
            else
                make.top().equalTo(bottom);
            make.left().right().equalTo(bottom);
            make.height().equalTo(LineWidth);
        });
        const bool last = i == m_buttons.size() - 1;
        ui::constraints::remake(button, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(line));
            make.left().right().equalTo(bottom);
            make.height().equalTo(ButtonHeight);
            if (last)
                make.bottom().equalTo(bottom);
        });
        previous = button;
    }
}
