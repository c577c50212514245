#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

class KXUser;

// The older game-role binding screen: a server button that opens the
// picker by platform, a role-name field, and "绑定", which saves server,
// platform, channel and name as one JSON text with "user.savegameinfo".
class VZBindGameInfoVC : public BaseViewController {
    Q_OBJECT

public:
    using Dictionary = std::shared_ptr<QVariantMap>;

    explicit VZBindGameInfoVC(std::shared_ptr<KXUser> data);
    ~VZBindGameInfoVC() override;

    void onBind();
    void onSelectedServer();
    // Dismisses the navigation controller that presents the screen.
    void leftBtnClick();
    void delayPop();

    const std::shared_ptr<KXUser> &data() const { return m_data; }
    // Shared with the server picker, which writes its choice into it.
    const Dictionary &gameInfo() const { return m_gameInfo; }
    ui::Button *serverButton() const { return m_serverButton; }
    ui::TextField *nameField() const { return m_nameField; }

    static constexpr int PopDelayMs = 1000;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildForm();
    void saved(const QString &text);

    std::shared_ptr<KXUser> m_data;
    Dictionary m_gameInfo = std::make_shared<QVariantMap>();
    QPointer<ui::Button> m_serverButton;
    QPointer<ui::TextField> m_nameField;
};
