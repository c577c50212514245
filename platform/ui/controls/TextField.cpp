#include "ui/controls/TextField.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/Button.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/TextEditDiff.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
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

// The embedded QLineEdit: reports what the field must know before Qt acts
// (the selection an edit starts from, the marked text) and focus changes.
class FieldEditor : public QLineEdit {
public:
    explicit FieldEditor(TextField *owner) : QLineEdit(owner), m_owner(owner) {}

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            m_owner->rememberSelection();
            break;
        default:
            break;
        }
        return QLineEdit::event(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        m_owner->markedTextWillChange(e->preeditString());
        QLineEdit::inputMethodEvent(e);
        m_owner->markedTextDidChange();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        m_owner->editorFocusIn();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        m_owner->editorFocusOut(e->reason());
    }

private:
    TextField *m_owner;
};

TextField::TextField(const Rect &frame)
    : Control(frame), m_placeholderColor(controlcolors::placeholder()), m_font(Font::systemFont(kDefaultFontSize))
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);

    m_placeholderLabel = new Label();
    addSubview(m_placeholderLabel);

    m_editor = new FieldEditor(this);
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { editorEdited(); });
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
    return textedit::withMarkedText(m_editor->text(), m_marked, m_markedAt, nullptr);
}

void TextField::setText(const QString &text)
{
    if (!m_marked.isEmpty()) {
        m_marked.clear();
        if (QInputMethod *im = QGuiApplication::inputMethod())
            im->reset();
    }
    m_applying = true;
    m_editor->setText(text);
    m_applying = false;
    m_committed = m_editor->text();
    updatePlaceholder();
    setNeedsLayout();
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
    TextRange range;
    textedit::withMarkedText(m_editor->text(), m_marked, m_markedAt, &range);
    return range;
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
    m_editor->setFont(m_font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    m_editor->setPalette(palette);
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
    m_shouldBegin.set(context, std::move(callback));
}

void TextField::setDidBeginEditing(QObject *context, std::function<void()> callback)
{
    m_didBegin.set(context, std::move(callback));
}

void TextField::setShouldEndEditing(QObject *context, std::function<bool()> callback)
{
    m_shouldEnd.set(context, std::move(callback));
}

void TextField::setDidEndEditing(QObject *context, std::function<void()> callback)
{
    m_didEnd.set(context, std::move(callback));
}

void TextField::setShouldChangeCharacters(QObject *context, std::function<bool(TextRange, const QString &)> callback)
{
    m_shouldChange.set(context, std::move(callback));
}

void TextField::setShouldReturn(QObject *context, std::function<bool()> callback)
{
    m_shouldReturn.set(context, std::move(callback));
}

void TextField::setDidChange(QObject *context, std::function<void()> callback)
{
    m_didChange.set(context, std::move(callback));
}

void TextField::post(const char *name)
{
    fnd::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), QVariant::fromValue<QObject *>(this));
}

// --- Edits -----------------------------------------------------------------------------------

void TextField::rememberSelection()
{
    if (m_applying)
        return;
    m_beforeCursor = m_editor->cursorPosition();
    m_beforeSelStart = m_editor->hasSelectedText() ? m_editor->selectionStart() : -1;
    m_beforeSelLength = m_editor->hasSelectedText() ? int(m_editor->selectedText().size()) : 0;
}

void TextField::restoreEditor(const QString &text, int cursor, int selectionStart, int selectionLength)
{
    m_applying = true;
    m_editor->setText(text);
    if (selectionStart >= 0 && selectionLength > 0)
        m_editor->setSelection(selectionStart, selectionLength);
    else
        m_editor->setCursorPosition(cursor);
    m_applying = false;
}

void TextField::editorEdited()
{
    if (m_applying)
        return;
    const QString before = m_committed;
    const QString after = m_editor->text();
    if (after == before)
        return;
    const int afterCursor = m_editor->cursorPosition();
    const int anchor = m_beforeSelStart >= 0 ? m_beforeSelStart : m_beforeCursor;
    const textedit::Change change = textedit::diff(before, after, anchor);

    if (m_shouldChange.isSet()) {
        // The callback sees the text as it was, as if asked before the edit.
        restoreEditor(before, m_beforeCursor, m_beforeSelStart, m_beforeSelLength);
        QPointer<TextField> self(this);
        const bool allowed = m_shouldChange.callOr(true, change.range, change.replacement);
        if (!self)
            return;
        if (!allowed) {
            // Whatever the callback set (or the old text) stands.
            m_committed = m_editor->text();
            updatePlaceholder();
            setNeedsLayout();
            return;
        }
        if (m_editor->text() == before)
            restoreEditor(after, afterCursor, -1, 0);
    }
    m_committed = m_editor->text();
    rememberSelection();
    textDidChange();
}

void TextField::textDidChange()
{
    ++m_editsDuringInput;
    updatePlaceholder();
    setNeedsLayout();
    QPointer<TextField> self(this);
    m_didChange();
    if (!self)
        return;
    sendActionsForControlEvents(EditingChanged);
    if (!self)
        return;
    post(TextDidChangeNotification);
}

void TextField::markedTextWillChange(const QString &marked)
{
    m_editsDuringInput = 0;
    m_markedBefore = m_marked;
    m_marked = marked;
}

void TextField::markedTextDidChange()
{
    m_markedAt = m_editor->cursorPosition();
    // A commit was announced as an edit; a change of the composition alone is announced here.
    if (m_editsDuringInput == 0 && m_marked != m_markedBefore)
        textDidChange();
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
    if (m_editor->text().isEmpty() && m_marked.isEmpty())
        return;
    setText({});
    textDidChange();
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
    if (!canBecomeFirstResponder() || !m_shouldBegin.callOr(true))
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    m_editing = true;
    m_editor->setFocus(Qt::OtherFocusReason);
    setNeedsLayout();
    QPointer<TextField> self(this);
    m_didBegin();
    if (self)
        sendActionsForControlEvents(EditingDidBegin);
    if (self)
        post(TextDidBeginEditingNotification);
    return true;
}

bool TextField::canResignFirstResponder() const
{
    return m_shouldEnd.callOr(true);
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!Responder::resignFirstResponder())
        return false;
    m_editing = false;
    if (!m_marked.isEmpty()) {
        if (QInputMethod *im = QGuiApplication::inputMethod())
            im->commit();
    }
    if (m_editor->hasFocus())
        m_editor->clearFocus();
    setNeedsLayout();
    QPointer<TextField> self(this);
    m_didEnd();
    if (self)
        sendActionsForControlEvents(EditingDidEnd);
    if (self)
        post(TextDidEndEditingNotification);
    return true;
}

void TextField::editorFocusIn()
{
    if (!isFirstResponder() && !becomeFirstResponder())
        m_editor->clearFocus();
}

void TextField::editorFocusOut(Qt::FocusReason reason)
{
    // The desktop window losing focus is not the field losing it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isFirstResponder())
        return;
    if (!resignFirstResponder())
        m_editor->setFocus(Qt::OtherFocusReason);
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
    switch (mode) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return m_editing;
    case ViewMode::UnlessEditing: return !m_editing;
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
    m_editor->setGeometry(widgetRectForRect(textRectForBounds(bounds())));
}

void TextField::drawRect(QPainter &painter, const Rect &)
{
    const QRectF r = bounds().toQRectF();
    painter.setRenderHint(QPainter::Antialiasing);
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
