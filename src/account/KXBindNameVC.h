#pragma once

#include "core/BaseViewController.h"

#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

// The nickname of an account being completed, written into the opener's
// dictionary under "name". Nothing opens it in code; it is made by its
// class name or by an opener that shares its dictionary.
class KXBindNameVC : public BaseViewController {
    Q_OBJECT

public:
    using Result = std::function<void(bool)>;

    KXBindNameVC();
    // nickEnable: the offered nickname is free (no error label).
    KXBindNameVC(bool nickEnable, std::shared_ptr<QVariantMap> info);
    ~KXBindNameVC() override;

    bool nickEnable() const { return m_nickEnable; }
    const std::shared_ptr<QVariantMap> &info() const { return m_info; }
    Result result() const { return m_result; }
    void setResult(Result result) { m_result = std::move(result); }

    // Checks the nickname and, when it fits, stores it in the dictionary.
    void onSend();
    // Dismisses the navigation, then reports YES.
    void delayDismiss();
    // Runs delayDismiss later, unless the screen is about to disappear first.
    void scheduleDelayDismiss(int milliseconds);

    ui::TextField *textField() const { return m_textField; }
    ui::Label *errorLbl() const { return m_errorLbl; }
    ui::ImageView *imgBg() const { return m_imgBg; }
    ui::Button *sendButton() const { return m_sendButton; }

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("介绍自己");
    static constexpr int NicknameLimit = 10;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void buildViews();
    void fixPicture();
    bool shouldChange(int location, int length, const QString &replacement) const;

    bool m_nickEnable = false;
    std::shared_ptr<QVariantMap> m_info;
    Result m_result;
    fnd::Timer *m_delayTimer = nullptr;
    QPointer<ui::TextField> m_textField;
    QPointer<ui::Label> m_errorLbl;
    QPointer<ui::ImageView> m_imgBg;
    QPointer<ui::Button> m_sendButton;
};
