#pragma once

#include "ui/table/TableViewCell.h"

#include <functional>
#include <memory>

class BaseLabel;
class MySystemNotifyModel;

namespace ui {
class Button;
class ImageView;
class View;
} // namespace ui

// A row for an application to join a group: the applicant, "申请加入:"
// with the group's title, and the button "允许入组" that reports the notice.
class MyGroupSystemNotifyCell : public ui::TableViewCell {
    Q_OBJECT

public:
    using AcceptAction = std::function<void(const std::shared_ptr<MySystemNotifyModel> &model)>;

    explicit MyGroupSystemNotifyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     const QString &reuseIdentifier = QString());
    ~MyGroupSystemNotifyCell() override;

    // An empty model is ignored.
    void updateModel(const std::shared_ptr<MySystemNotifyModel> &model);
    void acceptBtnClick();

    void setAcceptBtnAction(AcceptAction action) { m_acceptBtnAction = std::move(action); }
    const std::shared_ptr<MySystemNotifyModel> &model() const { return m_model; }
    BaseLabel *nameLabel() const { return m_nameLabel; }
    BaseLabel *noticeLabel() const { return m_noticeLabel; }
    ui::Button *acceptButton() const { return m_acceptButton; }
    ui::ImageView *iconView() const { return m_iconView; }

    static constexpr double Height = 51;

private:
    BaseLabel *makeLabel(double y);

    std::shared_ptr<MySystemNotifyModel> m_model;
    ui::View *m_bgView = nullptr;
    ui::ImageView *m_iconView = nullptr;
    BaseLabel *m_nameLabel = nullptr;
    BaseLabel *m_noticeLabel = nullptr;
    ui::Button *m_acceptButton = nullptr;
    AcceptAction m_acceptBtnAction;
};
