/*
 * Shows one search hit as a row of face picture, name and up to two action buttons. updateModel
 * takes the user out of the search record and calls reloadModel, which discards the old background
 * view and builds the parts again on a new one. Friend and black-list status are read from
 * GlobalData during that build, so a later change there appears only after another reload. Taps on
 * active buttons are passed to the actions the owner has set.
 */
#include "im/MySearchResultCell.h"

#include "im/GlobalData.h"
#include "im/MySearchModel.h"
#include "im/MyUserModel.h"
#include "im/SdkAccountHelper.h"

#include "core/BaseLabel.h"

#include "foundation/Bundle.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kSearchFacePicture = QStringLiteral("tab_contact_nor");
const QString kSearchIsFriend = QStringLiteral("已是好友");
const QString kSearchAddFriend = QStringLiteral("添加为好友");
const QString kSearchIsBlack = QStringLiteral("已在黑名单");
const QString kSearchAddBlack = QStringLiteral("加入黑名单");
const QColor kSearchActionColour(0x00, 0x7a, 0xff);

constexpr double kSearchFaceX = 10;
constexpr double kSearchNameGap = 10;
constexpr double kSearchNameY = 10;
constexpr double kSearchNameWidth = 200;
constexpr double kSearchNameHeight = 20;
constexpr double kSearchFont = 12;
constexpr double kSearchButtonWidth = 60;
constexpr double kSearchButtonHeight = 20;
constexpr double kSearchFriendRight = 15;
constexpr double kSearchBlackRight = 93;

} // namespace

MySearchResultCell::MySearchResultCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), Height));
}

MySearchResultCell::~MySearchResultCell() = default;

void MySearchResultCell::updateModel(const std::shared_ptr<MySearchModel> &model)
{
    // Null for a missing record and for a source that is not a MyUserModel; the row then shows the
    // picture and an empty name, without buttons.
    m_friendModel = model ? std::dynamic_pointer_cast<MyUserModel>(model->sourceModel) : nullptr;
    reloadModel();
}

ui::Button *MySearchResultCell::makeButton(double right, const QString &title, bool actionable, void (MySearchResultCell::*action)())
{
    // Buttons are placed from the right edge, so m_bgView must exist with its final width. On a
    // width of 320 the friend button starts at 320 - 15 - 60 = 245 and the black-list button at
    // 320 - 93 - 60 = 167, which leaves 18 between them; both sit at y = (51 - 20) / 2 = 15.5.
    const double w = m_bgView->frame().width();
    auto *button = new ui::Button(ui::Rect(w - right - kSearchButtonWidth, (Height - kSearchButtonHeight) / 2, kSearchButtonWidth,
                                           kSearchButtonHeight));
    button->titleLabel()->setFont(ui::Font::systemFont(kSearchFont));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(actionable ? kSearchActionColour : QColor(Qt::gray), ui::ControlStateNormal);
    // A button that only states a status is grey and gets no target, so tapping it runs no action.
    if (actionable)
        button->addTarget(ui::TouchUpInside, this, [this, action] { (this->*action)(); });
    m_bgView->addSubview(button);
    return button;
}

void MySearchResultCell::reloadModel()
{
    // A new build replaces every part of the last one.
    delete m_bgView;
    // Cleared together because the build can end early: without a user, the button accessors then
    // return null instead of the previous row's buttons.
    m_bgView = nullptr;
    m_nameLabel = nullptr;
    m_headerFaceView = nullptr;
    m_friendButton = nullptr;
    m_blackButton = nullptr;

    const double w = ui::Screen::bounds().width();
    m_bgView = new ui::View(ui::Rect(0, 0, w, Height));
    contentView()->addSubview(m_bgView);

    m_headerFaceView = new ui::ImageView();
    m_headerFaceView->setImage(ui::imageNamed(kSearchFacePicture));
    const ui::Size face = m_headerFaceView->image().size();
    // The picture keeps its own size and is centred vertically; the name's left edge follows from
    // its width.
    m_headerFaceView->setFrame(ui::Rect(kSearchFaceX, (Height - face.height) / 2, face.width, face.height));
    m_bgView->addSubview(m_headerFaceView);

    m_nameLabel = new BaseLabel(ui::Rect(m_headerFaceView->frame().maxX() + kSearchNameGap, kSearchNameY, kSearchNameWidth, kSearchNameHeight));
    m_nameLabel->setFont(ui::Font::boldSystemFont(kSearchFont));
    m_nameLabel->setTextColor(Qt::black);
    m_nameLabel->setBackgroundColor(Qt::transparent);
    m_nameLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_bgView->addSubview(m_nameLabel);
    if (!m_friendModel)
        return;
    // The nickname is preferred, and the user id stands in when it is empty.
    const QString name = m_friendModel->nickName.isEmpty() ? m_friendModel->user : m_friendModel->nickName;
    m_nameLabel->setText(fnd::Bundle::localizedString(name));

    GlobalData &store = GlobalData::shareInstance();
    const bool isFriend = store.getFriendInfo(m_friendModel->user) != nullptr;
    m_friendButton = makeButton(kSearchFriendRight, isFriend ? kSearchIsFriend : kSearchAddFriend, !isFriend,
                                &MySearchResultCell::onAddBtnClick);
    // The cast gives null for an absent helper as well as for one of another type, and
    // m_blackButton then stays null.
    if (dynamic_cast<SdkAccountHelper *>(store.accountHelper())) {
        const bool black = store.getBlackInfo(m_friendModel->user) != nullptr;
        m_blackButton = makeButton(kSearchBlackRight, black ? kSearchIsBlack : kSearchAddBlack, !black,
                                   &MySearchResultCell::onBlackBtnClick);
    }
}

void MySearchResultCell::onAddBtnClick()
{
    // The action is optional, and calling an empty std::function would throw. Buttons are built
    // only when m_friendModel is set, so a tap passes on a user.
    if (m_addBtnAction)
        m_addBtnAction(m_friendModel);
}

void MySearchResultCell::onBlackBtnClick()
{
    if (m_blackBtnAction)
        m_blackBtnAction(m_friendModel);
}
