#include "ui/controls/TextView.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/TextEditDiff.h"
#include "ui/Touch.h"
#include "ui/text/Font.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace ui {

namespace {
constexpr double kDefaultFontSize = 12;
// The platform keeps lines this far from the sides of the text container.
constexpr double kLinePadding = 5;

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    case TextAlignment::Left:
    case TextAlignment::Natural: break;
    }
    return Qt::AlignLeft;
}
} // namespace

// The embedded QPlainTextEdit: reports the selection an edit starts from,
// the marked text and focus changes to the view.
class TextViewEditor : public QPlainTextEdit {
public:
    explicit TextViewEditor(TextView *owner) : QPlainTextEdit(owner), m_owner(owner) {}

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            m_owner->rememberSelection();
            break;
        default:
            break;
        }
        return QPlainTextEdit::event(e);
    }
    bool viewportEvent(QEvent *e) override
    {
        switch (e->type()) {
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
        return QPlainTextEdit::viewportEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        m_owner->markedTextWillChange(e->preeditString());
        QPlainTextEdit::inputMethodEvent(e);
        m_owner->markedTextDidChange();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusInEvent(e);
        m_owner->editorFocusIn();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        m_owner->editorFocusOut(e->reason());
    }

private:
    TextView *m_owner;
};

TextView::TextView(const Rect &frame) : View(frame), m_font(Font::systemFont(kDefaultFontSize))
{
    setBackgroundColor(Qt::white);
    m_editor = new TextViewEditor(this);
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->document()->setDocumentMargin(0);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { editorChanged(); });
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_applying)
            m_didChangeSelection();
    });
    m_editor->show();
    updateEditorLook();
}

TextView::~TextView() = default;

// --- Text -----------------------------------------------------------------------------------

QString TextView::text() const
{
    return textedit::withMarkedText(m_editor->toPlainText(), m_marked, m_markedAt, nullptr);
}

void TextView::setText(const QString &text)
{
    if (!m_marked.isEmpty()) {
        m_marked.clear();
        if (QInputMethod *im = QGuiApplication::inputMethod())
            im->reset();
    }
    m_applying = true;
    m_editor->setPlainText(text);
    QTextCursor cursor = m_editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    m_applying = false;
    m_committed = m_editor->toPlainText();
}

TextRange TextView::selectedRange() const
{
    const QTextCursor c = m_editor->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void TextView::setSelectedRange(TextRange range)
{
    const TextRange r = range.clampedTo(int(m_editor->toPlainText().size()));
    QTextCursor c = m_editor->textCursor();
    c.setPosition(r.location);
    c.setPosition(r.end(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
}

TextRange TextView::markedTextRange() const
{
    TextRange range;
    textedit::withMarkedText(m_editor->toPlainText(), m_marked, m_markedAt, &range);
    return range;
}

void TextView::setFont(const QFont &font)
{
    m_font = font;
    updateEditorLook();
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    updateEditorLook();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    updateEditorLook();
}

void TextView::setEditable(bool on)
{
    m_editable = on;
    updateEditorLook();
    if (!on && isFirstResponder())
        resignFirstResponder();
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    updateEditorLook();
}

void TextView::setTextContainerInset(const EdgeInsets &inset)
{
    m_inset = inset;
    setNeedsLayout();
}

void TextView::updateEditorLook()
{
    m_editor->setFont(m_font);
    m_editor->document()->setDefaultFont(m_font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    m_editor->setPalette(palette);
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(qtAlignment(m_alignment));
    m_editor->document()->setDefaultTextOption(option);
    m_editor->setReadOnly(!m_editable);
    m_editor->setTextInteractionFlags(m_editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    m_editor->setInputMethodHints(inputMethodHintsFor(m_keyboard));
}

// --- Geometry --------------------------------------------------------------------------------

double TextView::textHeight(double width) const
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(m_font);
    doc.setDefaultTextOption(m_editor->document()->defaultTextOption());
    doc.setPlainText(text().isEmpty() ? QStringLiteral(" ") : text());
    doc.setTextWidth(std::max(1.0, width - 2 * kLinePadding - m_inset.left - m_inset.right));
    return std::ceil(doc.size().height());
}

Size TextView::contentSize() const
{
    const double width = bounds().width();
    return {width, textHeight(width) + m_inset.top + m_inset.bottom};
}

Size TextView::sizeThatFits(const Size &size) const
{
    return {size.width, textHeight(size.width) + m_inset.top + m_inset.bottom};
}

void TextView::scrollRangeToVisible(TextRange range)
{
    // The editor scrolls to its caret: put the caret at the range for a
    // moment, then give the selection back.
    const QTextCursor kept = m_editor->textCursor();
    QTextCursor probe(m_editor->document());
    probe.setPosition(range.clampedTo(int(m_editor->toPlainText().size())).end());
    m_applying = true;
    m_editor->setTextCursor(probe);
    m_editor->ensureCursorVisible();
    const int scroll = m_editor->verticalScrollBar()->value();
    m_editor->setTextCursor(kept);
    m_editor->verticalScrollBar()->setValue(scroll);
    m_applying = false;
}

void TextView::layoutSubviews()
{
    placeEditor();
}

void TextView::widgetGeometryDidChange()
{
    placeEditor();
}

void TextView::placeEditor()
{
    const Rect b = bounds();
    const Rect area = b.inset({m_inset.top, m_inset.left + kLinePadding, m_inset.bottom, m_inset.right + kLinePadding});
    m_editor->setGeometry(widgetRectForRect(area));
}

// --- Callbacks ---------------------------------------------------------------------------------

void TextView::setShouldBeginEditing(QObject *context, std::function<bool()> callback)
{
    m_shouldBegin.set(context, std::move(callback));
}

void TextView::setDidBeginEditing(QObject *context, std::function<void()> callback)
{
    m_didBegin.set(context, std::move(callback));
}

void TextView::setShouldEndEditing(QObject *context, std::function<bool()> callback)
{
    m_shouldEnd.set(context, std::move(callback));
}

void TextView::setDidEndEditing(QObject *context, std::function<void()> callback)
{
    m_didEnd.set(context, std::move(callback));
}

void TextView::setShouldChangeText(QObject *context, std::function<bool(TextRange, const QString &)> callback)
{
    m_shouldChange.set(context, std::move(callback));
}

void TextView::setDidChange(QObject *context, std::function<void()> callback)
{
    m_didChange.set(context, std::move(callback));
}

void TextView::setDidChangeSelection(QObject *context, std::function<void()> callback)
{
    m_didChangeSelection.set(context, std::move(callback));
}

void TextView::post(const char *name)
{
    fnd::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), QVariant::fromValue<QObject *>(this));
}

// --- Edits ------------------------------------------------------------------------------------------

void TextView::rememberSelection()
{
    if (m_applying)
        return;
    const QTextCursor c = m_editor->textCursor();
    m_beforeAnchor = c.anchor();
    m_beforePosition = c.position();
}

void TextView::restoreEditor(const QString &text, int anchor, int position)
{
    m_applying = true;
    const int scroll = m_editor->verticalScrollBar()->value();
    m_editor->setPlainText(text);
    QTextCursor c = m_editor->textCursor();
    const int length = int(text.size());
    c.setPosition(std::clamp(anchor, 0, length));
    c.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
    m_editor->verticalScrollBar()->setValue(scroll);
    m_applying = false;
}

void TextView::editorChanged()
{
    if (m_applying)
        return;
    const QString before = m_committed;
    const QString after = m_editor->toPlainText();
    if (after == before)
        return;
    const QTextCursor afterCursor = m_editor->textCursor();
    const int afterAnchor = afterCursor.anchor(), afterPosition = afterCursor.position();
    const textedit::Change change = textedit::diff(before, after, std::min(m_beforeAnchor, m_beforePosition));

    if (m_shouldChange.isSet()) {
        restoreEditor(before, m_beforeAnchor, m_beforePosition);
        QPointer<TextView> self(this);
        const bool allowed = m_shouldChange.callOr(true, change.range, change.replacement);
        if (!self)
            return;
        if (!allowed) {
            m_committed = m_editor->toPlainText();
            return;
        }
        if (m_editor->toPlainText() == before)
            restoreEditor(after, afterAnchor, afterPosition);
    }
    m_committed = m_editor->toPlainText();
    rememberSelection();
    textDidChange();
}

void TextView::textDidChange()
{
    ++m_editsDuringInput;
    QPointer<TextView> self(this);
    m_didChange();
    if (self)
        post(TextDidChangeNotification);
}

void TextView::markedTextWillChange(const QString &marked)
{
    m_editsDuringInput = 0;
    m_markedBefore = m_marked;
    m_marked = marked;
}

void TextView::markedTextDidChange()
{
    m_markedAt = m_editor->textCursor().position();
    if (m_editsDuringInput == 0 && m_marked != m_markedBefore)
        textDidChange();
}

// --- Responder ----------------------------------------------------------------------------------------

bool TextView::canBecomeFirstResponder() const
{
    return m_editable;
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !m_shouldBegin.callOr(true))
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    m_editing = true;
    m_editor->setFocus(Qt::OtherFocusReason);
    QPointer<TextView> self(this);
    m_didBegin();
    if (self)
        post(TextDidBeginEditingNotification);
    return true;
}

bool TextView::canResignFirstResponder() const
{
    return m_shouldEnd.callOr(true);
}

bool TextView::resignFirstResponder()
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
    QPointer<TextView> self(this);
    m_didEnd();
    if (self)
        post(TextDidEndEditingNotification);
    return true;
}

void TextView::editorFocusIn()
{
    if (!isFirstResponder() && !becomeFirstResponder())
        m_editor->clearFocus();
}

void TextView::editorFocusOut(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isFirstResponder())
        return;
    if (!resignFirstResponder())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void TextView::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (!touches.empty() && bounds().contains(touches.front()->locationInView(this)))
        becomeFirstResponder();
}

QPlainTextEdit *TextView::editor() const
{
    return m_editor;
}

QWidget *TextView::mouseEventTarget() const
{
    return m_editor->viewport();
}

} // namespace ui
