#pragma once

#include "ui/View.h"
#include "ui/overlays/AlertPresentation.h"

#include <QStringList>

#include <vector>

namespace ui {

class Button;
class Label;
class TextField;

// The platform's alert: a card in the middle of the screen over a dimmed
// background, in its own window at the alert level, with a title, a
// message, optional text fields and buttons.
//
// Buttons are numbered in the order they were added, the cancel button (the
// constructor's) first. Two buttons sit side by side with the cancel button
// on the left; more stand in a column with the cancel button last.
//
// A tap on a button reports clicked, then the alert goes: will-dismiss, the
// fade, did-dismiss, each with the button's index. Dismissing from code
// (an alert without buttons, a time-out) reports will- and did-dismiss with
// the given index, not clicked. After did-dismiss the alert leaves its
// window and is deleted at the next turn of the main loop unless claimed
// (setOwner). Alerts shown while another is up queue on top of it: only the
// newest shows; the one below comes back when it goes.
//
// With a text style the first field takes the keyboard when the alert
// shows, and the card stays centred in what the keyboard leaves free.
class AlertView : public View {
    Q_OBJECT

public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };
    using ButtonCallback = std::function<void(AlertView &alert, int buttonIndex)>;

    explicit AlertView(const QString &title = {}, const QString &message = {}, const QString &cancelButtonTitle = {},
                       const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    QString title() const;
    void setTitle(const QString &title);
    QString message() const;
    void setMessage(const QString &message);

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    // The field at the index (0, and 1 for the password of the login style);
    // null when the style has none there.
    TextField *textField(int index) const;

    // Answers the new button's index.
    int addButton(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    // The null text when out of range.
    QString buttonTitle(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    // The first button that is not the cancel button, or -1.
    int firstOtherButtonIndex() const;
    // The drawn button of an index, or null.
    Button *button(int index) const;

    void show();
    // Any index is accepted (an alert without buttons is dismissed as 0).
    void dismissWithClickedButtonIndex(int index, bool animated);
    // From show() until dismissal begins.
    bool isVisible() const { return m_presentation.isVisible(); }
    // The alerts shown and not yet dismissing, oldest first.
    static std::vector<AlertView *> visibleAlerts();

    void setClicked(QObject *context, ButtonCallback callback);
    void setWillDismiss(QObject *context, ButtonCallback callback);
    void setDidDismiss(QObject *context, ButtonCallback callback);

    static constexpr double Width = 270;
    static constexpr double PresentDuration = 0.2;
    static constexpr double DismissDuration = 0.2;
    Size sizeThatFits(const Size &size) const override;
    QString accessibleText() const override { return title(); }

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    struct Metrics;
    Metrics metrics(double width) const;
    std::vector<int> displayOrder() const;
    bool buttonsSideBySide() const;
    void rebuildButtons();
    void rebuildFields();
    void place();
    void leaveStack();

    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    std::vector<TextField *> m_fields;
    std::vector<Button *> m_buttons;
    QStringList m_titles;
    int m_cancelIndex = -1;
    Style m_style = Style::Default;
    AlertPresentation<AlertView> m_presentation{*this};
};

} // namespace ui
