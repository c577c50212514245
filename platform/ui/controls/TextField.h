#pragma once

#include "ui/controls/ContextCallback.h"
#include "ui/controls/Control.h"
#include "ui/controls/Image.h"
#include "ui/controls/TextInputEditing.h"
#include "ui/controls/TextInputTraits.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextRange.h"

#include <QFont>

#include <optional>

class QLineEdit;

namespace ui {

class Button;
class Label;

// One line of editable text on an embedded QLineEdit, with a placeholder,
// a clear button, optional views at either end and a border style.
//
// Editing: tapping the field (or focusing its editor) makes it the first
// responder, once should-begin agrees; resigning asks should-end. Every
// edit the user makes (typing, deleting, pasting, dropping, undoing) is put
// to should-change as a range of the text before the edit and its
// replacement; a refusal puts the previous text, cursor and selection back.
// Accepted edits call did-change and send EditingChanged. Text set from code
// asks and announces nothing, as on the phone.
//
// Marked text: while an input method composes, the composed characters are
// part of text() at markedTextRange(), which is otherwise empty; they count
// as typed (should-change is asked) once committed. Changes of the marked
// text are announced like edits.
//
// Begin, change and end also go out on the default notification centre
// (the names below, with the field as the object), so several fields can be
// watched from one place.
class TextField : public Control, private TextInputEditing::Input {
    Q_OBJECT

public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(const Rect &frame = Rect());
    ~TextField() override;

    // --- Text -------------------------------------------------------------
    // The typed text, with any marked text in place.
    QString text() const;
    // Ends any composition; no callbacks, no events.
    void setText(const QString &text);
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    TextRange markedTextRange() const;
    QString markedText() const { return m_editing.markedText(); }

    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    // Preferred over the plain placeholder; its own colours stay.
    std::optional<AttributedString> attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(const std::optional<AttributedString> &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);

    // The system font of 17 points by default.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool on);
    ViewMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(ViewMode mode);
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKey = type; }
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type);
    BorderStyle borderStyle() const { return m_border; }
    void setBorderStyle(BorderStyle style);
    // Drawn over the whole field, under the border (stretchable images as
    // nine-patches); none by default.
    Image background() const { return m_background; }
    void setBackground(const Image &image);

    // Views at the ends, owned as subviews (a new one replaces and deletes
    // the old). Their own size is kept; they are centred vertically.
    View *leftView() const { return m_leftView; }
    void setLeftView(View *view);
    ViewMode leftViewMode() const { return m_leftMode; }
    void setLeftViewMode(ViewMode mode);
    View *rightView() const { return m_rightView; }
    void setRightView(View *view);
    ViewMode rightViewMode() const { return m_rightMode; }
    void setRightViewMode(ViewMode mode);

    bool isEditing() const { return m_editing.isEditing(); }

    // --- Callbacks (each bound to its context's lifetime) ---------------------
    void setShouldBeginEditing(QObject *context, std::function<bool()> callback);
    void setDidBeginEditing(QObject *context, std::function<void()> callback);
    void setShouldEndEditing(QObject *context, std::function<bool()> callback);
    void setDidEndEditing(QObject *context, std::function<void()> callback);
    // May also set the text itself (and refuse the edit).
    void setShouldChangeCharacters(QObject *context,
                                   std::function<bool(TextRange range, const QString &replacement)> callback);
    // The return key; answering true also sends EditingDidEndOnExit, and the
    // field resigns when that event has targets.
    void setShouldReturn(QObject *context, std::function<bool()> callback);
    void setDidChange(QObject *context, std::function<void()> callback);

    static constexpr const char *TextDidBeginEditingNotification = "ui.TextFieldTextDidBeginEditing";
    static constexpr const char *TextDidChangeNotification = "ui.TextFieldTextDidChange";
    static constexpr const char *TextDidEndEditingNotification = "ui.TextFieldTextDidEndEditing";

    // --- Geometry ---------------------------------------------------------------
    virtual Rect textRectForBounds(const Rect &bounds) const;
    // Where the text sits while the field is being edited; the text
    // rectangle unless a subclass says otherwise.
    virtual Rect editingRectForBounds(const Rect &bounds) const;
    virtual Rect placeholderRectForBounds(const Rect &bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect &bounds) const;
    virtual Rect leftViewRectForBounds(const Rect &bounds) const;
    virtual Rect rightViewRectForBounds(const Rect &bounds) const;
    Size sizeThatFits(const Size &size) const override;

    // --- Responder ----------------------------------------------------------------
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool resignFirstResponder() override;

    // The embedded editor, for what only Qt offers (and tests that type).
    QLineEdit *editor() const;
    QWidget *mouseEventTarget() const override;
    // The text, or dots in its place when secure.
    QString accessibleText() const override;
    Button *clearButton() const { return m_clearButton; }

protected:
    void layoutSubviews() override;
    void widgetGeometryDidChange() override;
    void drawRect(QPainter &painter, const Rect &rect) override;
    void endTrackingWithTouch(const Touch *touch, const Event &event) override;
    void stateDidChange() override;

private:
    // TextInputEditing::Input
    QString editorText() const override;
    TextInputEditing::Selection editorSelection() const override;
    TextInputEditing::Selection editorSelectionAfterEdit() const override;
    void putEditorText(const QString &text) override;
    void restoreEditor(const QString &text, TextInputEditing::Selection selection) override;
    void editorTextDidChange() override;
    void editingStateDidChange() override;
    void sendEditingEvent(TextInputEditing::EditingEvent event) override;

    void editorReturnPressed();
    void clearText();
    void updatePlaceholder();
    void updateEditorLook();
    bool shows(ViewMode mode, bool hasContent) const;
    void placeEditor();

    TextInputEditing m_editing;
    QLineEdit *m_editor = nullptr;
    Label *m_placeholderLabel = nullptr;
    Button *m_clearButton = nullptr;
    View *m_leftView = nullptr;
    View *m_rightView = nullptr;

    std::optional<AttributedString> m_attributedPlaceholder;
    QColor m_placeholderColor;
    QFont m_font;
    QColor m_textColor = Qt::black;
    TextAlignment m_alignment = TextAlignment::Natural;
    bool m_secure = false;
    ViewMode m_clearMode = ViewMode::Never;
    ViewMode m_leftMode = ViewMode::Never;
    ViewMode m_rightMode = ViewMode::Never;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    KeyboardType m_keyboard = KeyboardType::Default;
    BorderStyle m_border = BorderStyle::None;
    Image m_background;

    ContextCallback<bool()> m_shouldReturn;
};

} // namespace ui
