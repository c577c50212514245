#pragma once

#include "core/BaseViewController.h"

#include <QPointer>
#include <QString>

class MyWalletItem;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The user's wallet: avatar and nickname over a strip with one item per
// currency whose remote switch is on (picture, name, balance), the ways to
// earn each and the rules page. Each item keeps the currency it was
// arranged with, so a balance always lands on its own currency's item.
class MyWalletVC : public BaseViewController {
    Q_OBJECT

public:
    MyWalletVC();
    ~MyWalletVC() override;

    MyWalletItem *btn1() const { return m_btn1; }
    MyWalletItem *btn2() const { return m_btn2; }
    ui::Button *btn3() const { return m_btn3; }
    ui::View *itemBgview() const { return m_itemBgview; }
    ui::ImageView *avatarView() const { return m_avatar; }
    ui::Label *nicknameLabel() const { return m_nickname; }
    // The currency key each item shows ("" for none).
    const QString &currency1() const { return m_currency1; }
    const QString &currency2() const { return m_currency2; }

    // The rules page in the browser.
    void showDetail();

    static inline const QString Title = QStringLiteral("我的钱包");
    static inline const QString ClaimTitle = QStringLiteral("领取");
    static inline const QString RulesTitle = QStringLiteral("规则说明");
    static constexpr double HeaderHeight = 162;
    static constexpr double StripHeight = 85;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader(double width);
    void buildStrip(double width);
    void arrange();
    void showCurrency(MyWalletItem *item, const QString &currency);
    void refreshBalances();
    void openEarning(const QString &currency);

    QPointer<MyWalletItem> m_btn1;
    QPointer<MyWalletItem> m_btn2;
    QPointer<ui::Button> m_btn3;
    QPointer<ui::View> m_itemBgview;
    QPointer<ui::ImageView> m_avatar;
    QPointer<ui::Label> m_nickname;
    QString m_currency1;
    QString m_currency2;
};
