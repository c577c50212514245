#pragma once

#include "ui/View.h"
#include "ui/overlays/AlertPresentation.h"

#include <QStringList>

#include <vector>

namespace ui {

class Button;
class Label;

// The platform's action sheet: a list of choices that slides up from the
// bottom of the screen over a dimmed background, in its own window at the
// alert level, with the title on top, a destructive choice in red and the
// cancel choice apart at the bottom.
//
// Indices: the destructive button first, then the other buttons in order,
// the cancel button last (buttons added later go before the cancel button).
// A tap on a choice reports clicked, then will-dismiss, the slide and
// did-dismiss with its index; a tap on the dimmed background counts as the
// cancel button, and does nothing when there is none. After did-dismiss the
// sheet is deleted at the next turn of the main loop unless claimed.
class ActionSheet : public View {
    Q_OBJECT

public:
    enum class Style { Default, BlackTranslucent, BlackOpaque };
    using ButtonCallback = std::function<void(ActionSheet &sheet, int buttonIndex)>;

    explicit ActionSheet(const QString &title = {}, const QString &cancelButtonTitle = {},
                         const QString &destructiveButtonTitle = {}, const QStringList &otherButtonTitles = {});
    ~ActionSheet() override;

    QString title() const;
    void setTitle(const QString &title);
    Style style() const { return m_style; }
    void setStyle(Style style);

    int addButton(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitle(int index) const;
    int cancelButtonIndex() const { return m_hasCancel ? numberOfButtons() - 1 : -1; }
    int destructiveButtonIndex() const { return m_hasDestructive ? 0 : -1; }
    int firstOtherButtonIndex() const;
    Button *button(int index) const;

    // Shown over the screen of the view's host window (the current host
    // when null).
    void showInView(View *view);
    void show() { showInView(nullptr); }
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return m_presentation.isVisible(); }

    void setClicked(QObject *context, ButtonCallback callback);
    void setWillDismiss(QObject *context, ButtonCallback callback);
    void setDidDismiss(QObject *context, ButtonCallback callback);

    // The panel of the choices (all but cancel) and the cancel panel.
    View *choicesPanel() const { return m_choices; }
    View *cancelPanel() const { return m_cancel; }

    static constexpr double SlideDuration = 0.3;
    static constexpr double ButtonHeight = 57;
    QString accessibleText() const override { return title(); }

protected:
    void layoutSubviews() override;

private:
    void rebuild();
    void restyle();
    void backgroundTapped();
    Rect choicesFrame(bool shown) const;
    Rect cancelFrame(bool shown) const;

    QStringList m_titles;
    bool m_hasCancel = false;
    bool m_hasDestructive = false;
    Style m_style = Style::Default;
    Button *m_background = nullptr;
    View *m_choices = nullptr;
    View *m_cancel = nullptr;
    Label *m_titleLabel = nullptr;
    std::vector<Button *> m_buttons;
    bool m_onScreen = false;
    AlertPresentation<ActionSheet> m_presentation{*this};
};

} // namespace ui
