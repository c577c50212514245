#pragma once

#include "ui/controls/TextInputEditing.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>

#include <type_traits>

namespace ui {

// The Qt editor embedded in a text input: tells the input's editing what it
// must know before Qt acts (the selection an edit starts from, the marked
// text) and when focus comes and goes.
template <class QtEditor>
class TextInputEditor : public QtEditor {
public:
    TextInputEditor(QWidget *parent, TextInputEditing &editing) : QtEditor(parent), m_editing(editing)
    {
        editing.attachEditor(this);
    }

protected:
    // Events that may edit the text, so the selection before them is kept.
    static bool keyMayEdit(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu: return true;
        default: return false;
        }
    }
    static bool pointerMayEdit(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
        case QEvent::ContextMenu: return true;
        default: return false;
        }
    }
    // A scroll area's pointer events reach its viewport instead (see viewportEvent there).
    static constexpr bool kPointerReachesEditor = !std::is_base_of_v<QAbstractScrollArea, QtEditor>;

    bool event(QEvent *e) override
    {
        if (keyMayEdit(e->type()) || (kPointerReachesEditor && pointerMayEdit(e->type())))
            m_editing.rememberSelection();
        return QtEditor::event(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        m_editing.markedTextWillChange(e->preeditString());
        QtEditor::inputMethodEvent(e);
        m_editing.markedTextDidChange();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QtEditor::focusInEvent(e);
        m_editing.editorFocusIn();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QtEditor::focusOutEvent(e);
        m_editing.editorFocusOut(e->reason());
    }

    TextInputEditing &m_editing;
};

} // namespace ui
