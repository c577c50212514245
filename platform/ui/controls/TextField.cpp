#include "ui/controls/TextField.h"

#include "ui/controls/Button.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/TextInputEditor.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

namespace {
constexpr double kDefaultFontSize = 17;
constexpr double kBorderPadding = 7;
constexpr double kClearSide = 16;
constexpr double kClearMargin = 5;
// QLineEdit keeps its text this far in from its sides; the placeholder lines up with it.
constexpr double kEditorTextMargin = 2;

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlignment::Left:
    case TextAlignment::Justified:
    case TextAlignment::Natural: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The grey round clear mark with a white cross.
Image clearMark()
{
    static const Image mark = [] {
        const double scale = 2;
        QImage pixels(int(kClearSide * scale), int(kClearSide * scale), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        pixels.setDevicePixelRatio(scale);
        QPainter p(&pixels);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(142, 142, 147));
        p.drawEllipse(QRectF(0, 0, kClearSide, kClearSide));
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        const double a = kClearSide * 0.32, b = kClearSide - a;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(b, a), QPointF(a, b));
        p.end();
        return Image(pixels, scale);
    }();
    return mark;
}
} // namespace

TextField::TextField(const Rect &frame)
    : Control(frame)
    , m_editing(*this, *this,
                {TextDidBeginEditingNotification, TextDidChangeNotification, TextDidEndEditingNotification})
    , m_placeholderColor(controlcolors::placeholder())
    , m_font(Font::systemFont(kDefaultFontSize))
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);

    m_placeholderLabel = new Label();
    addSubview(m_placeholderLabel);

    m_editor = new TextInputEditor<QLineEdit>(this, m_editing);
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_editing.editorTextChanged(); });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { editorReturnPressed(); });
    m_editor->show();

    m_clearButton = new Button();
    m_clearButton->setImage(clearMark(), ControlStateNormal);
    m_clearButton->setHidden(true);
    m_clearButton->addTarget(TouchUpInside, this, [this] { clearText(); });
    addSubview(m_clearButton);

    updateEditorLook();
    updatePlaceholder();
}

TextField::~TextField() = default;

// --- Text -----------------------------------------------------------------------------

QString TextField::text() const
{
    return m_editing.text();
}

void TextField::setText(const QString &text)
{
    m_editing.setText(text);
}

TextRange TextField::selectedRange() const
{
    if (m_editor->hasSelectedText())
        return {m_editor->selectionStart(), int(m_editor->selectedText().size())};
    return {m_editor->cursorPosition(), 0};
}

void TextField::setSelectedRange(TextRange range)
{
    const TextRange r = range.clampedTo(int(m_editor->text().size()));
    if (r.isEmpty())
        m_editor->setCursorPosition(r.location);
    else
        m_editor->setSelection(r.location, r.length);
}

TextRange TextField::markedTextRange() const
{
    return m_editing.markedTextRange();
}

QString TextField::placeholder() const
{
    return m_attributedPlaceholder ? m_attributedPlaceholder->string() : m_placeholderLabel->text();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_attributedPlaceholder.reset();
    m_placeholderLabel->setText(placeholder);
    updatePlaceholder();
}

void TextField::setAttributedPlaceholder(const std::optional<AttributedString> &placeholder)
{
    m_attributedPlaceholder = placeholder;
    if (placeholder)
        m_placeholderLabel->setAttributedText(*placeholder);
    else
        m_placeholderLabel->setText({});
    updatePlaceholder();
}

void TextField::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    updatePlaceholder();
}

void TextField::updatePlaceholder()
{
    // Plain placeholders take the field's look; attributed ones keep theirs
    // where they have one (the label fills in the rest).
    m_placeholderLabel->setFont(m_font);
    if (!m_attributedPlaceholder)
        m_placeholderLabel->setTextColor(m_placeholderColor);
    m_placeholderLabel->setTextAlignment(m_alignment);
    m_placeholderLabel->setHidden(!text().isEmpty() || placeholder().isEmpty());
}

void TextField::setFont(const QFont &font)
{
    m_font = font;
    updateEditorLook();
    updatePlaceholder();
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    updateEditorLook();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    updateEditorLook();
    updatePlaceholder();
}

void TextField::setSecureTextEntry(bool on)
{
    m_secure = on;
    updateEditorLook();
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    updateEditorLook();
}

void TextField::updateEditorLook()
{
    m_editing.styleEditor(m_font, m_textColor);
    m_editor->setAlignment(qtAlignment(m_alignment));
    m_editor->setEchoMode(m_secure ? QLineEdit::Password : QLineEdit::Normal);
    m_editor->setInputMethodHints(inputMethodHintsFor(m_keyboard)
                                  | (m_secure ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                              : Qt::ImhNone));
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearMode = mode;
    setNeedsLayout();
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setLeftView(View *view)
{
    if (view == m_leftView)
        return;
    delete m_leftView;
    m_leftView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    m_leftMode = mode;
    setNeedsLayout();
}

void TextField::setRightView(View *view)
{
    if (view == m_rightView)
        return;
    delete m_rightView;
    m_rightView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TextField::setRightViewMode(ViewMode mode)
{
    m_rightMode = mode;
    setNeedsLayout();
}

// --- Callbacks ---------------------------------------------------------------------------

void TextField::setShouldBeginEditing(QObject *context, std::function<bool()> callback)
{
    m_editing.callbacks().shouldBegin.set(context, std::move(callback));
}

void TextField::setDidBeginEditing(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didBegin.set(context, std::move(callback));
}

void TextField::setShouldEndEditing(QObject *context, std::function<bool()> callback)
{
    m_editing.callbacks().shouldEnd.set(context, std::move(callback));
}

void TextField::setDidEndEditing(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didEnd.set(context, std::move(callback));
}

void TextField::setShouldChangeCharacters(QObject *context, std::function<bool(TextRange, const QString &)> callback)
{
    m_editing.callbacks().shouldChange.set(context, std::move(callback));
}

void TextField::setShouldReturn(QObject *context, std::function<bool()> callback)
{
    m_shouldReturn.set(context, std::move(callback));
}

void TextField::setDidChange(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didChange.set(context, std::move(callback));
}

// --- Edits -----------------------------------------------------------------------------------

QString TextField::editorText() const
{
    return m_editor->text();
}

TextInputEditing::Selection TextField::editorSelection() const
{
    const int cursor = m_editor->cursorPosition();
    if (!m_editor->hasSelectedText())
        return {cursor, cursor};
    const int start = m_editor->selectionStart();
    const int end = start + int(m_editor->selectedText().size());
    return {cursor == start ? end : start, cursor};
}

TextInputEditing::Selection TextField::editorSelectionAfterEdit() const
{
    // An edit leaves the field with its caret only.
    const int cursor = m_editor->cursorPosition();
    return {cursor, cursor};
}

void TextField::putEditorText(const QString &text)
{
    m_editor->setText(text);
}

void TextField::restoreEditor(const QString &text, TextInputEditing::Selection selection)
{
    m_editor->setText(text);
    if (selection.anchor != selection.position)
        m_editor->setSelection(std::min(selection.anchor, selection.position),
                               std::abs(selection.position - selection.anchor));
    else
        m_editor->setCursorPosition(selection.position);
}

void TextField::editorTextDidChange()
{
    updatePlaceholder();
    setNeedsLayout();
}

void TextField::editingStateDidChange()
{
    setNeedsLayout();
}

void TextField::sendEditingEvent(TextInputEditing::EditingEvent event)
{
    switch (event) {
    case TextInputEditing::EditingEvent::DidBegin: sendActionsForControlEvents(EditingDidBegin); return;
    case TextInputEditing::EditingEvent::Changed: sendActionsForControlEvents(EditingChanged); return;
    case TextInputEditing::EditingEvent::DidEnd: sendActionsForControlEvents(EditingDidEnd); return;
    }
}

void TextField::editorReturnPressed()
{
    QPointer<TextField> self(this);
    if (!m_shouldReturn.callOr(true))
        return;
    if (!self)
        return;
    const bool resigns = (allControlEvents() & EditingDidEndOnExit) != 0;
    sendActionsForControlEvents(EditingDidEndOnExit);
    if (self && resigns)
        resignFirstResponder();
}

void TextField::clearText()
{
    if (m_editor->text().isEmpty() && m_editing.markedText().isEmpty())
        return;
    setText({});
    m_editing.announceChange();
}

// --- Responder ---------------------------------------------------------------------------------

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !m_editing.shouldBeginEditing())
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    m_editing.didBecomeFirstResponder();
    return true;
}

bool TextField::canResignFirstResponder() const
{
    return m_editing.shouldEndEditing();
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!Responder::resignFirstResponder())
        return false;
    m_editing.didResignFirstResponder();
    return true;
}

void TextField::endTrackingWithTouch(const Touch *, const Event &)
{
    if (isTouchInside())
        becomeFirstResponder();
}

void TextField::stateDidChange()
{
    m_editor->setEnabled(isEnabled());
    if (!isEnabled() && isFirstResponder())
        resignFirstResponder();
}

QLineEdit *TextField::editor() const
{
    return m_editor;
}

QWidget *TextField::mouseEventTarget() const
{
    return m_editor;
}

QString TextField::accessibleText() const
{
    const QString t = text();
    return m_secure ? QString(t.size(), QChar(0x2022)) : t;
}

// --- Geometry -------------------------------------------------------------------------------------

bool TextField::shows(ViewMode mode, bool hasContent) const
{
    if (!hasContent)
        return false;
    const bool editing = m_editing.isEditing();
    switch (mode) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return editing;
    case ViewMode::UnlessEditing: return !editing;
    case ViewMode::Always: return true;
    }
    return false;
}

Rect TextField::leftViewRectForBounds(const Rect &b) const
{
    const Size s = m_leftView ? m_leftView->frame().size : Size();
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect &b) const
{
    const Size s = m_rightView ? m_rightView->frame().size : Size();
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect &b) const
{
    const double right = shows(m_rightMode, m_rightView != nullptr) ? rightViewRectForBounds(b).x() : b.maxX();
    const double side = kClearSide + 2 * kClearMargin;
    return {right - side, b.y() + (b.height() - side) / 2, side, side};
}

Rect TextField::textRectForBounds(const Rect &b) const
{
    const double pad = m_border == BorderStyle::None ? 0 : kBorderPadding;
    double left = b.x() + pad, right = b.maxX() - pad;
    if (shows(m_leftMode, m_leftView != nullptr))
        left = std::max(left, leftViewRectForBounds(b).maxX());
    if (shows(m_clearMode, !text().isEmpty()))
        right = std::min(right, clearButtonRectForBounds(b).x());
    else if (shows(m_rightMode, m_rightView != nullptr))
        right = std::min(right, rightViewRectForBounds(b).x());
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

Rect TextField::editingRectForBounds(const Rect &b) const
{
    // The field's own text rectangle: a subclass that insets the text
    // rectangle says so again here when editing should follow.
    return TextField::textRectForBounds(b);
}

Rect TextField::placeholderRectForBounds(const Rect &b) const
{
    const Rect text = textRectForBounds(b);
    return text.insetBy(std::min(kEditorTextMargin, text.width() / 2), 0);
}

Size TextField::sizeThatFits(const Size &size) const
{
    const double pad = m_border == BorderStyle::None ? 0 : 2 * kBorderPadding;
    return {size.width, std::ceil(Font::lineHeight(m_font)) + pad};
}

void TextField::layoutSubviews()
{
    const Rect b = bounds();
    if (m_leftView) {
        m_leftView->setHidden(!shows(m_leftMode, true));
        m_leftView->setFrame(leftViewRectForBounds(b));
    }
    const bool clearShown = shows(m_clearMode, !text().isEmpty());
    if (m_rightView) {
        m_rightView->setHidden(!shows(m_rightMode, true));
        m_rightView->setFrame(rightViewRectForBounds(b));
    }
    m_clearButton->setHidden(!clearShown);
    m_clearButton->setFrame(clearButtonRectForBounds(b));
    m_placeholderLabel->setFrame(placeholderRectForBounds(b));
    placeEditor();
}

void TextField::widgetGeometryDidChange()
{
    placeEditor();
}

void TextField::placeEditor()
{
    const Rect b = bounds();
    m_editor->setGeometry(widgetRectForRect(isEditing() ? editingRectForBounds(b) : textRectForBounds(b)));
}

void TextField::setBackground(const Image &image)
{
    m_background = image;
    setNeedsDisplay();
}

void TextField::drawRect(QPainter &painter, const Rect &)
{
    const QRectF r = bounds().toQRectF();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_background.isNull())
        m_background.draw(painter, bounds());
    switch (m_border) {
    case BorderStyle::None: return;
    case BorderStyle::Line:
        painter.setPen(QPen(QColor(0, 0, 0), 1));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    case BorderStyle::Bezel:
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(QColor(80, 80, 80), 1));
        painter.drawLine(r.topLeft() + QPointF(0.5, 0.5), r.topRight() + QPointF(-0.5, 0.5));
        return;
    case BorderStyle::RoundedRect: {
        QPainterPath path;
        path.addRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
        painter.fillPath(path, Qt::white);
        painter.setPen(QPen(QColor(200, 200, 200), 0.5));
        painter.drawPath(path);
        return;
    }
    }
}

} // namespace ui
