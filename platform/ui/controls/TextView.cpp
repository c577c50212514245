#include "ui/controls/TextView.h"

#include "ui/Touch.h"
#include "ui/controls/TextInputEditor.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace ui {

namespace {
constexpr double kTextViewDefaultFontSize = 12;
// The platform keeps lines this far from the sides of the text container.
constexpr double kLinePadding = 5;
const QColor kTextViewPlaceholderColor(0xc7, 0xc7, 0xcd);

Qt::Alignment textViewAlignment(TextAlignment alignment)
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

// The embedded QPlainTextEdit, whose pointer events reach its viewport.
class TextViewEditor : public TextInputEditor<QPlainTextEdit> {
public:
    using TextInputEditor::TextInputEditor;

protected:
    bool viewportEvent(QEvent *e) override
    {
        if (pointerMayEdit(e->type()))
            m_editing.rememberSelection();
        return QPlainTextEdit::viewportEvent(e);
    }
};

TextView::TextView(const Rect &frame)
    : View(frame)
    , m_editing(*this, *this,
                {TextDidBeginEditingNotification, TextDidChangeNotification, TextDidEndEditingNotification})
    , m_font(Font::systemFont(kTextViewDefaultFontSize))
    , m_placeholderColor(kTextViewPlaceholderColor)
{
    setBackgroundColor(Qt::white);
    // Under the editor, whose clear viewport lets it show through.
    m_placeholderLabel = new Label();
    m_placeholderLabel->setUserInteractionEnabled(false);
    m_placeholderLabel->setBackgroundColor(QColor());
    m_placeholderLabel->setTextColor(m_placeholderColor);
    m_placeholderLabel->setNumberOfLines(1);
    m_placeholderLabel->setHidden(true);
    addSubview(m_placeholderLabel);
}

QPlainTextEdit *TextView::ensureEditor() const
{
    if (m_editor)
        return m_editor;
    auto *self = const_cast<TextView *>(this);
    m_editor = new TextViewEditor(self, m_editing);
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->document()->setDocumentMargin(0);
    connect(m_editor, &QPlainTextEdit::textChanged, self, [self] { self->m_editing.editorTextChanged(); });
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, self, [self] {
        if (!self->m_editing.isChangingWithoutAsking())
            self->m_didChangeSelection();
    });
    self->updateEditorLook();
    self->placeEditor();
    m_editor->show();
    // Over the placeholder, whose label shows through the clear viewport.
    m_editor->raise();
    return m_editor;
}

TextView::~TextView() = default;

// --- Text -----------------------------------------------------------------------------------

QString TextView::text() const
{
    return m_editing.text();
}

void TextView::setText(const QString &text)
{
    m_editing.setText(text);
}

TextRange TextView::selectedRange() const
{
    if (!m_editor)
        return {};
    const QTextCursor c = m_editor->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void TextView::setSelectedRange(TextRange range)
{
    const TextRange r = range.clampedTo(int(ensureEditor()->toPlainText().size()));
    QTextCursor c = m_editor->textCursor();
    c.setPosition(r.location);
    c.setPosition(r.end(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
}

AttributedString TextView::attributedText() const
{
    AttributedString result;
    if (!m_editor)
        return result;
    const QTextDocument *doc = m_editor->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            result.append(QStringLiteral("\n"), {.font = m_font, .foregroundColor = m_textColor});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            TextAttributes attributes{.font = m_font, .foregroundColor = m_textColor};
            if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize)
                || format.hasProperty(QTextFormat::FontPixelSize))
                attributes.font = format.font();
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                attributes.foregroundColor = format.foreground().color();
            result.append(fragment.text(), attributes);
        }
    }
    return result;
}

void TextView::setAttributedText(const AttributedString &text)
{
    const TextRange kept = selectedRange();
    ensureEditor();
    if (this->text() != text.string())
        setText(text.string());
    const int scroll = m_editor->verticalScrollBar()->value();
    m_editing.withoutAsking([&] {
        // The same characters written again run by run, in one edit block:
        // the text is laid out once, as for plain text, not once per run.
        QTextCursor cursor(m_editor->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        for (const AttributedString::Run &run : text.runs()) {
            QTextCharFormat format;
            format.setFont(run.attributes.font.value_or(m_font));
            format.setForeground(run.attributes.foregroundColor.value_or(m_textColor));
            cursor.insertText(text.string().mid(run.range.location, run.range.length), format);
        }
        cursor.endEditBlock();
    });
    setSelectedRange(kept);
    m_editor->verticalScrollBar()->setValue(scroll);
}

void TextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_placeholderLabel->setText(placeholder);
    updatePlaceholder();
}

void TextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    m_placeholderLabel->setTextColor(color);
}

void TextView::updatePlaceholder()
{
    m_placeholderLabel->setHidden(m_placeholder.isEmpty() || !text().isEmpty());
}

TextRange TextView::markedTextRange() const
{
    return m_editing.markedTextRange();
}

void TextView::setFont(const QFont &font)
{
    m_font = font;
    m_placeholderLabel->setFont(font);
    setNeedsLayout();
    updateEditorLook();
}

void TextView::setTextColor(const QColor &color)
{
    // Restyling lays the whole text out again: only for a new colour.
    if (color == m_textColor)
        return;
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
    // A view without its editor yet gets the look when the editor is made.
    if (!m_editor)
        return;
    m_editing.styleEditor(m_font, m_textColor);
    m_editor->document()->setDefaultFont(m_font);
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(textViewAlignment(m_alignment));
    m_editor->document()->setDefaultTextOption(option);
    m_editor->setReadOnly(!m_editable);
    m_editor->setTextInteractionFlags(m_editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    m_editor->setInputMethodHints(inputMethodHintsFor(m_keyboard));
}

// --- Geometry --------------------------------------------------------------------------------

double TextView::textHeight(double width) const
{
    const QString shown = text();
    const Qt::Alignment alignment = textViewAlignment(m_alignment);
    const double lineWidth = std::max(1.0, width - 2 * kLinePadding - m_inset.left - m_inset.right);
    MeasuredText &last = m_measured;
    if (last.width == lineWidth && last.alignment == alignment && last.text == shown && last.font == m_font)
        return last.height;
    // An empty view measures one line; inputs of one look share that height.
    const bool empty = shown.isEmpty();
    static std::map<std::tuple<QString, double, int, double>, double> emptyHeights;
    const auto emptyKey = std::make_tuple(m_font.key(), m_font.pointSizeF(), int(alignment), lineWidth);
    if (empty) {
        if (const auto it = emptyHeights.find(emptyKey); it != emptyHeights.end()) {
            last = {shown, m_font, lineWidth, alignment, it->second};
            return last.height;
        }
    }
    // The editor's document wraps as a fresh document does; only the
    // alignment is the view's.
    QTextDocument doc;
    QTextOption option = doc.defaultTextOption();
    option.setAlignment(alignment);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(m_font);
    doc.setDefaultTextOption(option);
    doc.setPlainText(empty ? QStringLiteral(" ") : shown);
    doc.setTextWidth(lineWidth);
    last = {shown, m_font, lineWidth, alignment, std::ceil(doc.size().height())};
    if (empty)
        emptyHeights.emplace(emptyKey, last.height);
    return last.height;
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
    // Without an editor there is no text to scroll.
    if (!m_editor)
        return;
    // The editor scrolls to its caret: put the caret at the range for a
    // moment, then give the selection back.
    const QTextCursor kept = m_editor->textCursor();
    QTextCursor probe(m_editor->document());
    probe.setPosition(range.clampedTo(int(m_editor->toPlainText().size())).end());
    m_editing.withoutAsking([&] {
        m_editor->setTextCursor(probe);
        m_editor->ensureCursorVisible();
        const int scroll = m_editor->verticalScrollBar()->value();
        m_editor->setTextCursor(kept);
        m_editor->verticalScrollBar()->setValue(scroll);
    });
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
    if (m_editor)
        m_editor->setGeometry(widgetRectForRect(area));
    // Where the first line of text starts.
    m_placeholderLabel->setFrame(Rect(area.x(), area.y(), area.width(), Font::lineHeight(m_font)));
}

// --- Callbacks ---------------------------------------------------------------------------------

void TextView::setShouldBeginEditing(QObject *context, std::function<bool()> callback)
{
    m_editing.callbacks().shouldBegin.set(context, std::move(callback));
}

void TextView::setDidBeginEditing(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didBegin.set(context, std::move(callback));
}

void TextView::setShouldEndEditing(QObject *context, std::function<bool()> callback)
{
    m_editing.callbacks().shouldEnd.set(context, std::move(callback));
}

void TextView::setDidEndEditing(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didEnd.set(context, std::move(callback));
}

void TextView::setShouldChangeText(QObject *context, std::function<bool(TextRange, const QString &)> callback)
{
    m_editing.callbacks().shouldChange.set(context, std::move(callback));
}

void TextView::setDidChange(QObject *context, std::function<void()> callback)
{
    m_editing.callbacks().didChange.set(context, std::move(callback));
}

void TextView::setDidChangeSelection(QObject *context, std::function<void()> callback)
{
    m_didChangeSelection.set(context, std::move(callback));
}

// --- Edits ------------------------------------------------------------------------------------------

QString TextView::editorText() const
{
    return m_editor ? m_editor->toPlainText() : QString();
}

TextInputEditing::Selection TextView::editorSelection() const
{
    if (!m_editor)
        return {0, 0};
    const QTextCursor c = m_editor->textCursor();
    return {c.anchor(), c.position()};
}

void TextView::putEditorText(const QString &text)
{
    // An empty text on a view without its editor changes nothing.
    if (!m_editor && text.isEmpty())
        return;
    ensureEditor();
    // Plain text is plain: no run of an attributed text carries over.
    m_editor->setCurrentCharFormat(QTextCharFormat());
    m_editor->setPlainText(text);
    QTextCursor cursor = m_editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
}

void TextView::restoreEditor(const QString &text, TextInputEditing::Selection selection)
{
    ensureEditor();
    const int scroll = m_editor->verticalScrollBar()->value();
    m_editor->setCurrentCharFormat(QTextCharFormat());
    m_editor->setPlainText(text);
    QTextCursor c = m_editor->textCursor();
    const int length = int(text.size());
    c.setPosition(std::clamp(selection.anchor, 0, length));
    c.setPosition(std::clamp(selection.position, 0, length), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(c);
    m_editor->verticalScrollBar()->setValue(scroll);
}

void TextView::editorTextDidChange()
{
    updatePlaceholder();
    const QString now = text();
    if (now == m_announcedText)
        return;
    const QString old = std::exchange(m_announcedText, now);
    emit textChanged(now, old);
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
    if (!canBecomeFirstResponder() || !m_editing.shouldBeginEditing())
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    ensureEditor();
    m_editing.didBecomeFirstResponder();
    return true;
}

bool TextView::canResignFirstResponder() const
{
    return m_editing.shouldEndEditing();
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!Responder::resignFirstResponder())
        return false;
    m_editing.didResignFirstResponder();
    return true;
}

void TextView::touchesEnded(const TouchSet &touches, const Event &event)
{
    if (!touches.empty() && bounds().contains(touches.front()->locationInView(this)))
        becomeFirstResponder();
}

QPlainTextEdit *TextView::editor() const
{
    return ensureEditor();
}

QWidget *TextView::mouseEventTarget() const
{
    // A touch starting on the view may place the caret: the editor must be there to take it.
    return ensureEditor()->viewport();
}

} // namespace ui
