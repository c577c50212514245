#pragma once

#include "widgets/CusAlertViewOutlets.h"

#include "ui/View.h"
#include "ui/text/TextRange.h"

#include <QString>

#include <functional>
#include <limits>

namespace fnd {
struct Notification;
}

// The application's own text-entry alert: a card with a title, one or two
// inputs and a cancel and a confirm button, laid over the whole application
// window with a pop-in and taken away with a fade. Its layout comes by name
// (CusAlertViewNib); screens open it through kxalertblocks.
//
// A button with an action leaves the alert up (the action decides when to
// hide it, after checking the value); a button without one hides it. While
// typing, neither input may hold more than maxLength UTF-16 units; text an
// input method is still composing counts only once committed, and no cut
// splits a character.
class CusAlertView : public ui::View {
    Q_OBJECT

public:
    using ButtonAction = std::function<void(CusAlertView *alert)>;

    // Callers pass the screen's bounds, so the alert covers the screen.
    CusAlertView(const ui::Rect &frame, const QString &nibName);
    ~CusAlertView() override;

    // --- The layout's views (null where the layout has none) ----------------
    ui::Label *titleLbl() const { return m_outlets.titleLbl; }
    ui::Button *cancelBtn() const { return m_outlets.cancelBtn; }
    ui::Button *OKBtn() const { return m_outlets.OKBtn; }
    ui::TextField *textField() const { return m_outlets.textField; }
    ui::TextField *textField2() const { return m_outlets.textField2; }
    ui::View *mainView() const { return m_outlets.mainView; }
    ui::View *contentView() const { return m_outlets.contentView; }
    ui::View *longSplite() const { return m_outlets.longSplite; }
    ui::View *shortSplite() const { return m_outlets.shortSplite; }
    ui::ImageView *inputBg() const { return m_outlets.inputBg; }
    ui::ImageView *inputBg2() const { return m_outlets.inputBg2; }
    ui::ImageView *inputBg3() const { return m_outlets.inputBg3; }

    // --- Properties ---------------------------------------------------------------
    const ButtonAction &leftButtonAction() const { return m_leftButtonAction; }
    void setLeftButtonAction(ButtonAction action) { m_leftButtonAction = std::move(action); }
    const ButtonAction &rightButtonAction() const { return m_rightButtonAction; }
    void setRightButtonAction(ButtonAction action) { m_rightButtonAction = std::move(action); }
    // Also the inputs' placeholders.
    QString placeHoder() const { return m_placeHoder; }
    void setPlaceHoder(const QString &placeholder);
    QString placeHoder2() const { return m_placeHoder2; }
    void setPlaceHoder2(const QString &placeholder);
    // No limit (the largest value) unless a creator sets one.
    qint64 maxLength() const { return m_maxLength; }
    void setMaxLength(qint64 maxLength) { m_maxLength = maxLength; }
    QString mNibName() const { return m_nibName; }

    // Joins the application's window, gives the first input the keyboard and pops in.
    void show();
    // Fades out, drops both actions, then leaves the window.
    void hide();

    void onCancelBtnPressed();
    void onOKBtnPressed();

    // --- The inputs' delegate ---------------------------------------------------------
    bool textFieldShouldChangeCharactersInRange(ui::TextField *field, ui::TextRange range,
                                                const QString &replacement);
    bool textFieldShouldReturn(ui::TextField *field);
    // Text an input method committed, cut to the limit.
    void textFieldDidChange(const fnd::Notification &notification);
    // The end of the fade.
    void animationDidStop(bool finished);

    static constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
    static constexpr double PopDuration = 0.333;
    static constexpr double FadeDuration = 0.1555;
    static inline const QString PopupAnimationKey = QStringLiteral("kLPPopupAnimationKey");

private:
    void setUp();
    void styleButton(ui::Button *button);
    void press(ButtonAction &action);
    bool ownsField(const ui::TextField *field) const;
    int limit() const;

    CusAlertViewOutlets m_outlets;
    ButtonAction m_leftButtonAction;
    ButtonAction m_rightButtonAction;
    QString m_placeHoder;
    QString m_placeHoder2;
    qint64 m_maxLength = NoLimit;
    QString m_nibName;
};
