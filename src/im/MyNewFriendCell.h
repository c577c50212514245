#pragma once

#include "im/MyFriendRowParts.h"

#include "ui/table/TableViewCell.h"

#include <functional>
#include <memory>

class MySystemNotifyModel;

// A friend notice: the applicant and the reason, with "同意" for a request
// and a disabled "已添加" once the person was added.
class MyNewFriendCell : public ui::TableViewCell {
    Q_OBJECT

public:
    using AcceptAction = std::function<void(const QString &user)>;

    explicit MyNewFriendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~MyNewFriendCell() override;

    void updateModel(const std::shared_ptr<MySystemNotifyModel> &model);
    const std::shared_ptr<MySystemNotifyModel> &getModel() const { return m_model; }
    void acceptBtnClick();
    void setAcceptBtnAction(AcceptAction action) { m_acceptBtnAction = std::move(action); }

    BaseLabel *nameLabel() const { return m_parts.nameLabel; }
    ui::ImageView *headerFaceView() const { return m_parts.headerFaceView; }
    ui::View *bgView() const { return m_parts.bgView; }
    ui::Button *acceptBtn() const { return m_parts.button; }
    BaseLabel *appReason() const { return m_parts.secondLabel; }

    static inline const QString AcceptTitle = QStringLiteral("同意");
    static inline const QString AddedTitle = QStringLiteral("已添加");

private:
    MyFriendRowParts m_parts;
    AcceptAction m_acceptBtnAction;
    std::shared_ptr<MySystemNotifyModel> m_model;
};
