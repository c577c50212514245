#pragma once

#include "ui/controls/ContextCallback.h"
#include "ui/text/TextRange.h"

#include <QString>

#include <functional>

class QColor;
class QFont;
class QWidget;

namespace ui {

class View;

// The editing both text inputs do on their embedded Qt editors: the text as
// last accepted, the marked text of a composition, putting every edit to
// should-change after the fact (and taking a refused one back), and the
// begin, change and end callbacks and notifications. The input keeps what
// differs between its editors behind Input.
class TextInputEditing {
public:
    // A selection as where it was started from and where the caret is.
    struct Selection {
        int anchor = 0;
        int position = 0;
    };
    enum class EditingEvent { DidBegin, Changed, DidEnd };

    // What the input does with its own editor.
    class Input {
    public:
        virtual QString editorText() const = 0;
        virtual Selection editorSelection() const = 0;
        // Where the caret goes when an accepted edit is put back after
        // should-change was shown the text before it.
        virtual Selection editorSelectionAfterEdit() const { return editorSelection(); }
        // Text set from code.
        virtual void putEditorText(const QString &text) = 0;
        virtual void restoreEditor(const QString &text, Selection selection) = 0;
        // The editor's text changed (an edit, a refused edit put back, text from code).
        virtual void editorTextDidChange() {}
        virtual void editingStateDidChange() {}
        // After the callback, before the notification.
        virtual void sendEditingEvent(EditingEvent) {}

    protected:
        ~Input() = default;
    };

    // The default notification centre's names for the input's begin, change and end.
    struct NotificationNames {
        const char *didBegin;
        const char *didChange;
        const char *didEnd;
    };

    struct Callbacks {
        ContextCallback<bool()> shouldBegin;
        ContextCallback<void()> didBegin;
        ContextCallback<bool()> shouldEnd;
        ContextCallback<void()> didEnd;
        ContextCallback<bool(TextRange, const QString &)> shouldChange;
        ContextCallback<void()> didChange;
    };

    TextInputEditing(View &owner, Input &input, NotificationNames names);

    // The editor tells it once it exists.
    void attachEditor(QWidget *editor) { m_editor = editor; }
    // The editor's font and text colour, on the input's own background.
    void styleEditor(const QFont &font, const QColor &textColor);

    // The typed text, with any marked text in place.
    QString text() const;
    TextRange markedTextRange() const;
    QString markedText() const { return m_marked; }
    // Ends any composition; asks and announces nothing.
    void setText(const QString &text);
    // Runs a change of the editor that is no edit: nothing is asked or announced.
    void withoutAsking(const std::function<void()> &change);
    bool isChangingWithoutAsking() const { return m_applying; }

    Callbacks &callbacks() { return m_callbacks; }
    const Callbacks &callbacks() const { return m_callbacks; }

    bool isEditing() const { return m_editing; }
    bool shouldBeginEditing() const { return m_callbacks.shouldBegin.callOr(true); }
    bool shouldEndEditing() const { return m_callbacks.shouldEnd.callOr(true); }
    // Once the owner has become (or stopped being) the first responder.
    void didBecomeFirstResponder();
    void didResignFirstResponder();
    // An accepted change of the text: did-change, the editing event, the notification.
    void announceChange();

    // Hooks of the editor.
    void rememberSelection();
    void editorTextChanged();
    void markedTextWillChange(const QString &marked);
    void markedTextDidChange();
    void editorFocusIn();
    void editorFocusOut(Qt::FocusReason reason);

private:
    void restoreEditor(const QString &text, Selection selection);
    void post(const char *name);

    View &m_owner;
    Input &m_input;
    NotificationNames m_names;
    QWidget *m_editor = nullptr;
    Callbacks m_callbacks;
    bool m_editing = false;

    // The text as last accepted, and the selection before the edit now under way.
    QString m_committed;
    Selection m_before;
    bool m_applying = false;
    int m_editsDuringInput = 0;
    QString m_marked;
    QString m_markedBefore;
    int m_markedAt = 0;
};

} // namespace ui
