#pragma once

#include "ui/View.h"
#include "ui/controls/ContextCallback.h"
#include "ui/controls/TextInputEditing.h"
#include "ui/controls/TextInputTraits.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextRange.h"

#include <QColor>
#include <QFont>

class QPlainTextEdit;

namespace ui {

class Label;

// Several lines of editable (or read-only) text on an embedded
// QPlainTextEdit, scrolling inside its bounds. The editor is made when
// first needed (text, a selection, focus, a touch or editor()): an empty
// view draws only its placeholder, and a screen full of inputs nobody
// touches pays for none of them. Edits go through
// should-change exactly as in TextField (a return typed is a "\n"
// replacement, which is how inputs that send on return refuse it), marked
// text is part of text() at markedTextRange() while composing, and begin,
// change and end are announced to the callbacks and on the default
// notification centre with the view as the object. textChanged() follows
// the text whatever changed it, code included; a placeholder shows in its
// own colour while the text is empty.
class TextView : public View, private TextInputEditing::Input {
    Q_OBJECT

public:
    explicit TextView(const Rect &frame = Rect());
    ~TextView() override;

    QString text() const;
    // Ends any composition; no callbacks.
    void setText(const QString &text);
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    TextRange markedTextRange() const;
    QString markedText() const { return m_editing.markedText(); }

    // The text with the editor's runs of font and colour; characters without
    // a run of their own carry the view's font and text colour.
    AttributedString attributedText() const;
    // Sets the text (as setText when it differs) and draws each run in its
    // font and colour; the selection stays where it was, cut to the text.
    void setAttributedText(const AttributedString &text);

    // Shown while the text, marked text included, is empty; in the view's
    // font, light grey by default.
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    Label *placeholderLabel() const { return m_placeholderLabel; }

    // The system font of 12 points by default.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool on);
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKey = type; }
    KeyboardType keyboardType() const { return m_keyboard; }
    void setKeyboardType(KeyboardType type);
    // Room between the bounds and the text: 8 above and below by default;
    // the lines also keep 5 points from the sides.
    EdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets &inset);

    // The size of the whole text laid out at the current width, insets included.
    Size contentSize() const;
    // The width given, the height the text needs at it.
    Size sizeThatFits(const Size &size) const override;
    // Scrolls so that the range (the caret when empty) shows.
    void scrollRangeToVisible(TextRange range);

    bool isEditing() const { return m_editing.isEditing(); }

    void setShouldBeginEditing(QObject *context, std::function<bool()> callback);
    void setDidBeginEditing(QObject *context, std::function<void()> callback);
    void setShouldEndEditing(QObject *context, std::function<bool()> callback);
    void setDidEndEditing(QObject *context, std::function<void()> callback);
    void setShouldChangeText(QObject *context, std::function<bool(TextRange range, const QString &replacement)> callback);
    void setDidChange(QObject *context, std::function<void()> callback);
    void setDidChangeSelection(QObject *context, std::function<void()> callback);

    static constexpr const char *TextDidBeginEditingNotification = "ui.TextViewTextDidBeginEditing";
    static constexpr const char *TextDidChangeNotification = "ui.TextViewTextDidChange";
    static constexpr const char *TextDidEndEditingNotification = "ui.TextViewTextDidEndEditing";

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool resignFirstResponder() override;

    QPlainTextEdit *editor() const;
    QWidget *mouseEventTarget() const override;
    QString accessibleText() const override { return text(); }

    void touchesEnded(const TouchSet &touches, const Event &event) override;

signals:
    // The text differs from the last one announced: an edit, a composition,
    // an edit taken back or text set from code.
    void textChanged(const QString &text, const QString &oldText);

protected:
    void layoutSubviews() override;
    void widgetGeometryDidChange() override;

private:
    // TextInputEditing::Input
    QString editorText() const override;
    TextInputEditing::Selection editorSelection() const override;
    void putEditorText(const QString &text) override;
    void restoreEditor(const QString &text, TextInputEditing::Selection selection) override;
    void editorTextDidChange() override;

    // The editor, made now if it is not yet.
    QPlainTextEdit *ensureEditor() const;
    void updateEditorLook();
    void updatePlaceholder();
    void placeEditor();
    double textHeight(double width) const;

    // Mutable: made on first use, also from const accessors.
    mutable TextInputEditing m_editing;
    mutable QPlainTextEdit *m_editor = nullptr;
    QFont m_font;
    QColor m_textColor = Qt::black;
    TextAlignment m_alignment = TextAlignment::Natural;
    bool m_editable = true;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    KeyboardType m_keyboard = KeyboardType::Default;
    EdgeInsets m_inset{8, 0, 8, 0};

    ContextCallback<void()> m_didChangeSelection;
    QString m_announcedText;
    QString m_placeholder;
    QColor m_placeholderColor;
    Label *m_placeholderLabel = nullptr;
    // The last text measured and its height: a growing owner asks for the
    // same text's height several times in a row.
    struct MeasuredText {
        QString text;
        QFont font;
        double width = -1;
        Qt::Alignment alignment;
        double height = 0;
    };
    mutable MeasuredText m_measured;
};

} // namespace ui
