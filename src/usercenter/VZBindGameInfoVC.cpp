/*
 * Shows a form with a server button and a role-name field, and saves what it gathers as one JSON
 * text. The input lives in a single map behind a shared pointer: viewDidLoad gives it the starting
 * platform, the server picker is handed the same pointer, and onBind adds the name. Coming back
 * from the picker runs viewWillAppear, which reads the map again to title the button. After a
 * successful save the text that was sent also becomes the signed-in user's gameinfo, and the
 * screen pops after a delay.
 */
#include "usercenter/VZBindGameInfoVC.h"

#include "usercenter/VZServerSelectVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "network/KXResponse.h"

#include "foundation/Dispatch.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kBindTitle = QStringLiteral("绑定游戏角色");
const QString kBindButton = QStringLiteral("绑定");
const QString kBindChooseServer = QStringLiteral("请选择服务器");
const QString kBindEnterName = QStringLiteral("请输入角色名");
const QString kBindSucceeded = QStringLiteral("绑定成功");
const QString kBindNamePlaceholder = QStringLiteral("角色名");
const QString kBindPlat = QStringLiteral("plat");
const QString kBindServer = QStringLiteral("server");
const QString kBindNickname = QStringLiteral("nickname");
// Looked up inside the map stored under "server", not at the top level like the other keys; it
// supplies the button's title.
const QString kBindServerNickname = QStringLiteral("server_nickname");
const QString kBindStartPlat = QStringLiteral("iOS");
const QString kBindRowKey = QStringLiteral("B2");
const QString kBindTextKey = QStringLiteral("T3");

constexpr double kBindSide = 15;
constexpr double kBindTop = 20;
constexpr double kBindRowHeight = 44;
constexpr double kBindRowGap = 12;
constexpr double kBindFont = 15;
constexpr double kBindTextInset = 10;

} // namespace

VZBindGameInfoVC::VZBindGameInfoVC(std::shared_ptr<KXUser> data)
    : m_data(std::move(data))
{
    setTitle(kBindTitle);
}

VZBindGameInfoVC::~VZBindGameInfoVC() = default;

// The starting platform is written through the pointer instead of into a new map, so whoever
// already holds gameInfo() goes on sharing the same object.
void VZBindGameInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kBindTitle);
    *m_gameInfo = QVariantMap{{kBindPlat, kBindStartPlat}};
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(kBindButton, this, [this] { onBind(); }));
    buildForm();
}

// The frames are fixed from the screen's width: at 375 points both controls are 375 - 2 * 15 = 345
// wide, and the field starts at 20 + 44 + 12 = 76. The button gets no title here, because
// viewWillAppear sets it each time.
void VZBindGameInfoVC::buildForm()
{
    const double w = ui::Screen::bounds().width();
    m_serverButton = new ui::Button(ui::Rect(kBindSide, kBindTop, w - 2 * kBindSide, kBindRowHeight));
    m_serverButton->titleLabel()->setFont(ui::Font::systemFont(kBindFont));
    m_serverButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    m_serverButton->setTitleEdgeInsets(ui::EdgeInsets(0, kBindTextInset, 0, 0));
    kxconfig::setConfigBackground(m_serverButton, kBindRowKey);
    kxconfig::setConfigNText(m_serverButton, kBindTextKey);
    m_serverButton->addTarget(ui::TouchUpInside, this, [this] { onSelectedServer(); });
    view()->addSubview(m_serverButton);

    m_nameField = new ui::TextField(
        ui::Rect(kBindSide, m_serverButton->frame().maxY() + kBindRowGap, w - 2 * kBindSide, kBindRowHeight));
    m_nameField->setFont(ui::Font::systemFont(kBindFont));
    m_nameField->setPlaceholder(kBindNamePlaceholder);
    kxconfig::setConfigBackground(m_nameField, kBindRowKey);
    kxconfig::setConfigText(m_nameField, kBindTextKey);
    view()->addSubview(m_nameField);
}

void VZBindGameInfoVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_serverButton)
        return;
    const QVariant server = m_gameInfo->value(kBindServer);
    // A missing key yields an invalid QVariant, so only a stored map counts as a choice. onBind
    // applies the same test, which keeps the title and the check in agreement.
    const bool chosen = server.typeId() == QMetaType::QVariantMap;
    m_serverButton->setTitle(chosen ? server.toMap().value(kBindServerNickname).toString() : kBindChooseServer,
                             ui::ControlStateNormal);
}

void VZBindGameInfoVC::onSelectedServer()
{
    if (navigationController())
        navigationController()->pushViewController(new VZServerSelectVC(m_gameInfo), true);
}

void VZBindGameInfoVC::onBind()
{
    // If the field no longer exists the name reads as empty and ends in the same notice as an
    // empty field.
    const QString name = m_nameField ? m_nameField->text() : QString();
    if (name.isEmpty()) {
        ui::Toast::showInfo(kBindEnterName);
        return;
    }
    (*m_gameInfo)[kBindNickname] = name;
    // The name is already in the map here, so a missing server stops the request but leaves the
    // name stored; the next attempt overwrites it.
    if (m_gameInfo->value(kBindServer).typeId() != QMetaType::QVariantMap) {
        ui::Toast::showInfo(kBindChooseServer);
        return;
    }
    // The whole map is converted, so anything the picker put in it travels along. The text is made
    // once and captured by value, so later changes to the map cannot make the local copy differ
    // from what was sent.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*m_gameInfo)).toJson(QJsonDocument::Indented));
    ui::Toast::show();
    // The reply can arrive after the screen is gone, and then the success handler does nothing.
    // The error handler touches no member and needs no such guard.
    const QPointer<VZBindGameInfoVC> self(this);
    KXRequestManagerTemp::userSetGameInfoWithGameInfo(
        text,
        [self, text](const KXResponse &, int) {
            if (self)
                self->saved(text);
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

void VZBindGameInfoVC::saved(const QString &text)
{
    // With nobody signed in there is no user to update, but the success notice and the pop still
    // follow.
    if (const std::shared_ptr<KXUser> me = KXUser::me())
        me->gameinfo = text;
    ui::Toast::showSuccess(kBindSucceeded);
    const QPointer<VZBindGameInfoVC> self(this);
    // The guard is tested again when the delay of 1000 ms ends, since the screen may be destroyed
    // while it runs.
    fnd::Dispatch::after(PopDelayMs, [self] {
        if (self)
            self->delayPop();
    }, this);
}

void VZBindGameInfoVC::leftBtnClick()
{
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true);
}

// Takes off one screen only, unlike leftBtnClick, which closes the whole navigation controller.
void VZBindGameInfoVC::delayPop()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
