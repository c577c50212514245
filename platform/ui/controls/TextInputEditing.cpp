#include "ui/controls/TextInputEditing.h"

#include "foundation/NotificationCenter.h"
#include "ui/View.h"
#include "ui/controls/TextEditDiff.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace ui {

TextInputEditing::TextInputEditing(View &owner, Input &input, NotificationNames names)
    : m_owner(owner), m_input(input), m_names(names)
{
}

void TextInputEditing::styleEditor(const QFont &font, const QColor &textColor)
{
    m_editor->setFont(font);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    m_editor->setPalette(palette);
}

// --- Text -----------------------------------------------------------------------------------

QString TextInputEditing::text() const
{
    return textedit::withMarkedText(m_input.editorText(), m_marked, m_markedAt, nullptr);
}

TextRange TextInputEditing::markedTextRange() const
{
    TextRange range;
    textedit::withMarkedText(m_input.editorText(), m_marked, m_markedAt, &range);
    return range;
}

void TextInputEditing::setText(const QString &text)
{
    if (!m_marked.isEmpty()) {
        m_marked.clear();
        if (QInputMethod *im = QGuiApplication::inputMethod())
            im->reset();
    }
    withoutAsking([&] { m_input.putEditorText(text); });
    m_committed = m_input.editorText();
    m_input.editorTextDidChange();
}

void TextInputEditing::withoutAsking(const std::function<void()> &change)
{
    m_applying = true;
    change();
    m_applying = false;
}

void TextInputEditing::post(const char *name)
{
    fnd::NotificationCenter::defaultCenter().post(QString::fromLatin1(name),
                                                  QVariant::fromValue<QObject *>(&m_owner));
}

// --- Edits ----------------------------------------------------------------------------------

void TextInputEditing::rememberSelection()
{
    if (m_applying)
        return;
    m_before = m_input.editorSelection();
}

void TextInputEditing::restoreEditor(const QString &text, Selection selection)
{
    withoutAsking([&] { m_input.restoreEditor(text, selection); });
}

void TextInputEditing::editorTextChanged()
{
    if (m_applying)
        return;
    const QString before = m_committed;
    const QString after = m_input.editorText();
    if (after == before)
        return;
    const Selection afterSelection = m_input.editorSelectionAfterEdit();
    const textedit::Change change = textedit::diff(before, after, std::min(m_before.anchor, m_before.position));

    if (m_callbacks.shouldChange.isSet()) {
        // The callback sees the text as it was, as if asked before the edit.
        restoreEditor(before, m_before);
        QPointer<QObject> self(&m_owner);
        const bool allowed = m_callbacks.shouldChange.callOr(true, change.range, change.replacement);
        if (!self)
            return;
        if (!allowed) {
            // Whatever the callback set (or the old text) stands.
            m_committed = m_input.editorText();
            m_input.editorTextDidChange();
            return;
        }
        if (m_input.editorText() == before)
            restoreEditor(after, afterSelection);
    }
    m_committed = m_input.editorText();
    rememberSelection();
    announceChange();
}

void TextInputEditing::announceChange()
{
    ++m_editsDuringInput;
    m_input.editorTextDidChange();
    QPointer<QObject> self(&m_owner);
    m_callbacks.didChange();
    if (!self)
        return;
    m_input.sendEditingEvent(EditingEvent::Changed);
    if (!self)
        return;
    post(m_names.didChange);
}

void TextInputEditing::markedTextWillChange(const QString &marked)
{
    m_editsDuringInput = 0;
    m_markedBefore = m_marked;
    m_marked = marked;
}

void TextInputEditing::markedTextDidChange()
{
    m_markedAt = m_input.editorSelection().position;
    // A commit was announced as an edit; a change of the composition alone is announced here.
    if (m_editsDuringInput == 0 && m_marked != m_markedBefore)
        announceChange();
}

// --- Responder ------------------------------------------------------------------------------

void TextInputEditing::didBecomeFirstResponder()
{
    m_editing = true;
    m_editor->setFocus(Qt::OtherFocusReason);
    m_input.editingStateDidChange();
    QPointer<QObject> self(&m_owner);
    m_callbacks.didBegin();
    if (self)
        m_input.sendEditingEvent(EditingEvent::DidBegin);
    if (self)
        post(m_names.didBegin);
}

void TextInputEditing::didResignFirstResponder()
{
    m_editing = false;
    if (!m_marked.isEmpty()) {
        if (QInputMethod *im = QGuiApplication::inputMethod())
            im->commit();
    }
    if (m_editor->hasFocus())
        m_editor->clearFocus();
    m_input.editingStateDidChange();
    QPointer<QObject> self(&m_owner);
    m_callbacks.didEnd();
    if (self)
        m_input.sendEditingEvent(EditingEvent::DidEnd);
    if (self)
        post(m_names.didEnd);
}

void TextInputEditing::editorFocusIn()
{
    if (!m_owner.isFirstResponder() && !m_owner.becomeFirstResponder())
        m_editor->clearFocus();
}

void TextInputEditing::editorFocusOut(Qt::FocusReason reason)
{
    // The desktop window losing focus is not the input losing it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_owner.isFirstResponder())
        return;
    if (!m_owner.resignFirstResponder())
        m_editor->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
