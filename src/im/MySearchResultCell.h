#pragma once

#include "ui/table/TableViewCell.h"

#include <functional>
#include <memory>

class BaseLabel;
class MySearchModel;
class MyUserModel;

namespace ui {
class Button;
class ImageView;
class View;
} // namespace ui

// A user search's hit: the person's name, a friend button ("已是好友", or
// "添加为好友" that reports the person) and, once the chat login has
// stored the SDK's account helper, a black-list button alike.
class MySearchResultCell : public ui::TableViewCell {
    Q_OBJECT

public:
    using UserAction = std::function<void(const std::shared_ptr<MyUserModel> &user)>;

    explicit MySearchResultCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~MySearchResultCell() override;

    // Shows the record's source (a MyUserModel).
    void updateModel(const std::shared_ptr<MySearchModel> &model);
    // Builds the row anew from friendModel, replacing all it showed.
    void reloadModel();
    void onAddBtnClick();
    void onBlackBtnClick();

    void setAddBtnAction(UserAction action) { m_addBtnAction = std::move(action); }
    void setBlackBtnAction(UserAction action) { m_blackBtnAction = std::move(action); }
    const std::shared_ptr<MyUserModel> &friendModel() const { return m_friendModel; }
    BaseLabel *nameLabel() const { return m_nameLabel; }
    ui::ImageView *headerFaceView() const { return m_headerFaceView; }
    ui::View *bgView() const { return m_bgView; }
    ui::Button *friendButton() const { return m_friendButton; }
    // Null while there is no black-list button.
    ui::Button *blackButton() const { return m_blackButton; }

    static constexpr double Height = 51;

private:
    ui::Button *makeButton(double right, const QString &title, bool actionable, void (MySearchResultCell::*action)());

    std::shared_ptr<MyUserModel> m_friendModel;
    BaseLabel *m_nameLabel = nullptr;
    ui::ImageView *m_headerFaceView = nullptr;
    ui::View *m_bgView = nullptr;
    ui::Button *m_friendButton = nullptr;
    ui::Button *m_blackButton = nullptr;
    UserAction m_addBtnAction;
    UserAction m_blackBtnAction;
};
