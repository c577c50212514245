#include "im/MyGroupSystemNotifyCell.h"

#include "im/GlobalData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MySystemNotifyModel.h"

#include "core/BaseLabel.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

const QString kGroupNotifyPicture = QStringLiteral("contacts_nav_group");
const QString kGroupNotifyAccept = QStringLiteral("允许入组");
const QString kGroupNotifyApply = QStringLiteral("申请加入:%1");
const QColor kGroupNotifyBackground(247, 247, 241);
const QColor kGroupNotifyAcceptColour(Qt::blue);

constexpr double kGroupNotifyIconX = 10;
constexpr double kGroupNotifyLabelGap = 10;
constexpr double kGroupNotifyNameY = 10;
constexpr double kGroupNotifyNoticeY = 30;
constexpr double kGroupNotifyLabelWidth = 200;
constexpr double kGroupNotifyLabelHeight = 20;
constexpr double kGroupNotifyFont = 12;
constexpr double kGroupNotifyButtonWidth = 80;
constexpr double kGroupNotifyButtonHeight = 30;

} // namespace

MyGroupSystemNotifyCell::MyGroupSystemNotifyCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, Height));
    setBackgroundColor(kGroupNotifyBackground);
    contentView()->setBackgroundColor(kGroupNotifyBackground);

    m_bgView = new ui::View(ui::Rect(0, 0, w, Height));
    contentView()->addSubview(m_bgView);

    m_iconView = new ui::ImageView();
    m_iconView->setImage(ui::imageNamed(kGroupNotifyPicture));
    const ui::Size icon = m_iconView->image().size();
    m_iconView->setFrame(ui::Rect(kGroupNotifyIconX, (Height - icon.height) / 2, icon.width, icon.height));
    contentView()->addSubview(m_iconView);

    m_nameLabel = makeLabel(kGroupNotifyNameY);
    m_noticeLabel = makeLabel(kGroupNotifyNoticeY);

    m_acceptButton = new ui::Button(ui::Rect(0, 0, kGroupNotifyButtonWidth, kGroupNotifyButtonHeight));
    m_acceptButton->setTitle(kGroupNotifyAccept, ui::ControlStateNormal);
    m_acceptButton->setTitleColor(kGroupNotifyAcceptColour, ui::ControlStateNormal);
    m_acceptButton->addTarget(ui::TouchUpInside, this, [this] { acceptBtnClick(); });
    setAccessoryView(m_acceptButton);
    setSelected(false);
}

MyGroupSystemNotifyCell::~MyGroupSystemNotifyCell() = default;

BaseLabel *MyGroupSystemNotifyCell::makeLabel(double y)
{
    auto *label = new BaseLabel(ui::Rect(m_iconView->frame().maxX() + kGroupNotifyLabelGap, y, kGroupNotifyLabelWidth,
                                         kGroupNotifyLabelHeight));
    label->setFont(ui::Font::boldSystemFont(kGroupNotifyFont));
    label->setTextColor(Qt::black);
    label->setBackgroundColor(Qt::transparent);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_bgView->addSubview(label);
    return label;
}

void MyGroupSystemNotifyCell::updateModel(const std::shared_ptr<MySystemNotifyModel> &model)
{
    if (!model)
        return;
    m_model = model;
    m_nameLabel->setText(model->user);
    const auto elem = std::dynamic_pointer_cast<im::GroupSystemElem>(model->elem);
    const GlobalData::GroupPtr group = elem ? GlobalData::shareInstance().getGroupInfo(elem->group) : nullptr;
    m_noticeLabel->setText(kGroupNotifyApply.arg(group ? group->groupTitle : QString()));
    if (model->notifyType == MySystemNotifyModel::GroupApply)
        m_acceptButton->setEnabled(true);
}

void MyGroupSystemNotifyCell::acceptBtnClick()
{
    if (m_acceptBtnAction)
        m_acceptBtnAction(m_model);
}
