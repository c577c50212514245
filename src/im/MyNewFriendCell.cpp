#include "im/MyNewFriendCell.h"

#include "im/MySystemNotifyModel.h"

#include "core/BaseLabel.h"

#include "ui/controls/Button.h"

namespace {

constexpr double kNewFriendReasonY = 24;

} // namespace

MyNewFriendCell::MyNewFriendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier), m_parts(MyFriendRowParts::build(this, kNewFriendReasonY))
{
    m_parts.button->setTitle(AcceptTitle, ui::ControlStateNormal);
    m_parts.button->setTitle(AddedTitle, ui::ControlStateDisabled);
    m_parts.button->addTarget(ui::TouchUpInside, this, [this] { acceptBtnClick(); });
}

MyNewFriendCell::~MyNewFriendCell() = default;

void MyNewFriendCell::updateModel(const std::shared_ptr<MySystemNotifyModel> &model)
{
    m_model = model;
    if (!model)
        return;
    m_parts.nameLabel->setText(model->user);
    m_parts.secondLabel->setText(model->wording);
    if (model->notifyType == MySystemNotifyModel::FriendApply) {
        m_parts.button->setEnabled(true);
        m_parts.button->setTitle(AcceptTitle, ui::ControlStateNormal);
    } else if (model->notifyType == MySystemNotifyModel::FriendAdded) {
        m_parts.button->setEnabled(false);
        m_parts.button->setTitle(AddedTitle, ui::ControlStateDisabled);
    }
}

void MyNewFriendCell::acceptBtnClick()
{
    if (m_acceptBtnAction)
        m_acceptBtnAction(m_model ? m_model->user : QString());
}
