/*
 * Fills a friend row from a model and turns button taps into one of two callbacks. updateModel()
 * keeps the model and sets the button by its type; addBtnClick() reads the type again at the tap,
 * so the model's value at that moment picks the callback.
 */
#include "im/MyFutureFriendCell.h"

#include "im/MyFutureFriendModel.h"

#include "core/BaseLabel.h"

#include "ui/controls/Button.h"

namespace {

// Puts the remark at y 26 to 46 within the 51-point panel.
constexpr double kFutureFriendRemarkY = 26;

} // namespace

MyFutureFriendCell::MyFutureFriendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier), m_parts(MyFriendRowParts::build(this, kFutureFriendRemarkY))
{
    m_parts.button->addTarget(ui::TouchUpInside, this, [this] { addBtnClick(); });
}

MyFutureFriendCell::~MyFutureFriendCell() = default;

void MyFutureFriendCell::updateModel(const std::shared_ptr<MyFutureFriendModel> &model)
{
    // Stored before the null test, so after a null model a tap finds nothing to report.
    m_futureFriendModel = model;
    if (!model)
        return;
    m_parts.nameLabel->setText(model->nickName.isEmpty() ? model->user : model->nickName);
    m_parts.secondLabel->setText(model->remarkInfo);
    switch (model->futureFriendType) {
    case Applied:
        m_parts.button->setEnabled(true);
        m_parts.button->setTitle(AcceptTitle, ui::ControlStateNormal);
        break;
    case Waiting:
        m_parts.button->setEnabled(false);
        // The title is set for the disabled state, the one the button has just been put in.
        m_parts.button->setTitle(WaitingTitle, ui::ControlStateDisabled);
        break;
    case Suggested:
        m_parts.button->setEnabled(true);
        m_parts.button->setTitle(AddTitle, ui::ControlStateNormal);
        break;
    default:
        break;
    }
}

void MyFutureFriendCell::addBtnClick()
{
    if (!m_futureFriendModel)
        return;
    // A waiting record matches neither branch, and an unset callback is skipped.
    if (m_futureFriendModel->futureFriendType == Applied && m_acceptBtnAction)
        m_acceptBtnAction(m_futureFriendModel);
    else if (m_futureFriendModel->futureFriendType == Suggested && m_addBtnAction)
        m_addBtnAction(m_futureFriendModel);
}
