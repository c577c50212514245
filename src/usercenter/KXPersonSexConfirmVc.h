#pragma once

#include "core/BaseViewController.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class KBaseContent;

// The one-time choice of sex: male or female, confirmed once more, saved to
// the server at once. After a successful save the sex is written into the
// target record under the key, the current user takes it with user_ver
// "100" (the lock that survives restarts) and the screen goes back.
class KXPersonSexConfirmVc : public BaseViewController {
    Q_OBJECT

public:
    using SexBlock = std::function<void()>;

    KXPersonSexConfirmVc(SexBlock block, std::shared_ptr<KBaseContent> opj, QString key);
    ~KXPersonSexConfirmVc() override;

    // 0 nothing chosen, 1 male, 2 female.
    int sexIndex() const { return m_sexIndex; }
    ui::Button *maleRadio() const { return m_maleRadio; }
    ui::Button *femaleRadio() const { return m_femaleRadio; }
    ui::Button *confirmBtn() const { return m_confirmBtn; }
    BaseLabel *tipsLabel() const { return m_tipsLabel; }

    void maleToggle(ui::Button *sender);
    void registButtonClicked();

    static constexpr int MaleTag = 11;
    static constexpr int FemaleTag = 12;
    static inline const QString Title = QStringLiteral("资料修改");
    static inline const QString NoChoiceText = QStringLiteral("请选择性别");
    static inline const QString ConfirmTitle = QStringLiteral("性别选择后不能修改！");
    static inline const QString SavedText = QStringLiteral("保存成功");
    static inline const QString FailedText = QStringLiteral("保存失败");
    static inline const QString LockedVersion = QStringLiteral("100");

protected:
    void viewDidLoad() override;
    void viewSwitchTheme() override;

private:
    void sendSex();

    SexBlock m_block;
    std::shared_ptr<KBaseContent> m_target;
    QString m_key;
    int m_sexIndex = 0;
    QPointer<ui::Button> m_maleRadio;
    QPointer<ui::Button> m_femaleRadio;
    QPointer<ui::Button> m_confirmBtn;
    QPointer<BaseLabel> m_tipsLabel;
    QPointer<ui::View> m_sexBg;
    QPointer<LineView> m_sexBgMidLine;
    QPointer<LineView> m_line;
};
