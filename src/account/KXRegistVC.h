/*
 * Declares the controller of a one-page sign-up form and the state it keeps between events:
 * guarded pointers to its controls, four input flags, a count-down with its timer, and one request
 * handle. The base class's load, appear, disappear and theme hooks are overridden here, so the
 * form follows the life of its view. Button actions and count-down steps are public, while the
 * layout and input checks behind them are private. The getters only hand out stored members.
 */
#pragma once

#include "core/BaseViewController.h"

#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <vector>

class BZInteractiveNavigationController;

// Registration on one page: phone, code, password, nickname, sex and an
// optional inviter. Nothing opens it in code; it is made by its class name
// or, ready to present, by registNavigationController().
class KXRegistVC : public BaseViewController {
    Q_OBJECT

public:
    KXRegistVC();
    ~KXRegistVC() override;

    // A navigation controller with a new registration screen at its root,
    // an opaque bar and the back picture as a close button.
    static BZInteractiveNavigationController *registNavigationController();

    // --- Actions ------------------------------------------------------------------
    void authButtonClick();
    void onGetregist();
    // Unlike the other actions this one takes its sender, so one handler can serve several buttons
    // and tell them apart.
    void sexButtonClick(ui::Button *sender);
    void onChangeSecretShowType();
    void agreementBtnClick();
    void onCancel();
    void onTap();

    // --- Steps --------------------------------------------------------------------
    // Starts the code button's count-down from 60.
    void ButtonStatusChange();
    // One second of the count-down.
    void sudoTimer();
    void setHolders();
    void fixColors();

    void viewSwitchTheme() override;

    // --- Parts --------------------------------------------------------------------
    ui::TextField *phoneNumber() const { return m_phoneNumber; }
    // Converts a QPointer to a plain pointer: null before the control exists and again once it is
    // destroyed, so test it at each use.
    ui::TextField *authCode() const { return m_authCode; }
    ui::TextField *secretField() const { return m_secretField; }
    ui::TextField *nickName() const { return m_nickName; }
    ui::TextField *inviterID() const { return m_inviterID; }
    ui::Button *authCodeGetButton() const { return m_authCodeGetButton; }
    ui::Button *boyBtn() const { return m_boyBtn; }
    ui::Button *girlBtn() const { return m_girlBtn; }
    ui::Button *registerBtn() const { return m_registerBtn; }
    ui::Button *bottomView() const { return m_bottomView; }
    ui::Button *secretShowButton() const { return m_secretShowButton; }
    ui::Label *phoneHead() const { return m_phoneHead; }
    ui::Label *tipsLabel() const { return m_tipsLabel; }
    ui::Label *sexTips() const { return m_sexTips; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::View *sexBg() const { return m_sexBg; }
    ui::View *sexSubBg() const { return m_sexSubBg; }
    ui::View *invaiteBg() const { return m_invaiteBg; }
    // Entries turn null one by one as their views are destroyed, while the list keeps its size; a
    // loop has to test each entry.
    const std::vector<QPointer<ui::View>> &lightLines() const { return m_lightLines; }
    const std::vector<QPointer<ui::View>> &hardLines() const { return m_hardLines; }
    const std::vector<QPointer<ui::View>> &textBgs() const { return m_textBgs; }

    // This and the next three return stored flags and do not look at the fields' present text.
    bool isPhoneNum() const { return m_isPhoneNum; }
    bool isAuthNum() const { return m_isAuthNum; }
    bool isSecret() const { return m_isSecret; }
    bool isNickName() const { return m_isNickName; }
    long timeout() const { return m_timeout; }
    fnd::Timer *authCodeTimer() const { return m_authCodeTimer; }
    // The request of the code or the registration while one runs, else -1.
    int requestHandle() const { return m_requestHandle; }

    // Inline, so every source file including this header shares one object. It is built during
    // static initialisation, so other static initialisers should not read it.
    static inline const QString Title = QStringLiteral("注册账号");
    static constexpr int CountDownStart = 60;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildForm();
    void buildRows(double width);
    void buildSexRow(double width);
    void buildTail(double width);
    void placeTail();
    ui::TextField *makeField(ui::View *row, const ui::Rect &frame);
    ui::View *makeRow(double y, double width, double height);
    void addLine(ui::View *parent, const ui::Rect &frame, bool hard);
    void wireField(ui::TextField *field);
    // Describes an edit as a range and its replacement: with "1380", location 3, length 1 and an
    // empty replacement mean "138".
    bool shouldChange(ui::TextField *field, int location, int length, const QString &replacement);
    void updateRegisterButton();
    void scrollFieldIntoView(ui::TextField *field);
    // Gives two results, the text and a flag written through the pointer, so callers need not read
    // a meaning into the text alone.
    QString chosenSex(bool *missing) const;
    void registerSucceeded(const QVariantMap &reply);

    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::TextField> m_phoneNumber;
    QPointer<ui::TextField> m_authCode;
    QPointer<ui::TextField> m_secretField;
    QPointer<ui::TextField> m_nickName;
    QPointer<ui::TextField> m_inviterID;
    QPointer<ui::Button> m_authCodeGetButton;
    QPointer<ui::Button> m_boyBtn;
    QPointer<ui::Button> m_girlBtn;
    QPointer<ui::Button> m_registerBtn;
    QPointer<ui::Button> m_bottomView;
    QPointer<ui::Button> m_secretShowButton;
    QPointer<ui::Label> m_phoneHead;
    QPointer<ui::Label> m_tipsLabel;
    QPointer<ui::Label> m_sexTips;
    QPointer<ui::View> m_sexBg;
    QPointer<ui::View> m_sexSubBg;
    QPointer<ui::View> m_invaiteBg;
    std::vector<QPointer<ui::View>> m_lightLines;
    std::vector<QPointer<ui::View>> m_hardLines;
    std::vector<QPointer<ui::View>> m_textBgs;
    std::vector<QPointer<ui::Label>> m_textLabels;

    bool m_isPhoneNum = false;
    bool m_isAuthNum = false;
    bool m_isSecret = false;
    bool m_isNickName = false;
    long m_timeout = 0;
    // A raw pointer, unlike the controls above: it does not turn null when the timer is destroyed,
    // so code that ends the timer must reset it.
    fnd::Timer *m_authCodeTimer = nullptr;
    fnd::Timer *m_closeTimer = nullptr;
    // One slot serves both kinds of request, so storing a second handle loses the first.
    int m_requestHandle = -1;
};
