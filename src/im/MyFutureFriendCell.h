/*
 * Declares a table row that shares one model with its owner and reports taps through std::function
 * callbacks instead of a delegate. The views come from MyFriendRowParts, and the accessors hand
 * them out.
 */
#pragma once

#include "im/MyFriendRowParts.h"

#include "ui/table/TableViewCell.h"

#include <functional>
#include <memory>

class MyFutureFriendModel;

// A person the user may befriend: the name and a remark, with "同意" for
// someone who asked, a disabled "等待验证" while the user's own request
// waits, and "添加" to ask.
class MyFutureFriendCell : public ui::TableViewCell {
    Q_OBJECT

public:
    using Action = std::function<void(const std::shared_ptr<MyFutureFriendModel> &record)>;

    explicit MyFutureFriendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~MyFutureFriendCell() override;

    void updateModel(const std::shared_ptr<MyFutureFriendModel> &model);
    // Refers to the cell's own pointer, which the next updateModel() replaces; copy it to hold on
    // to the record.
    const std::shared_ptr<MyFutureFriendModel> &futureFriendModel() const { return m_futureFriendModel; }
    void addBtnClick();
    // Called only for a Suggested record; setting an empty function turns the report off.
    void setAddBtnAction(Action action) { m_addBtnAction = std::move(action); }
    // Called only for an Applied record.
    void setAcceptBtnAction(Action action) { m_acceptBtnAction = std::move(action); }

    BaseLabel *nameLabel() const { return m_parts.nameLabel; }
    ui::ImageView *headerFaceView() const { return m_parts.headerFaceView; }
    ui::View *bgView() const { return m_parts.bgView; }
    ui::Button *addBtn() const { return m_parts.button; }
    BaseLabel *remarkLabel() const { return m_parts.secondLabel; }

    // Compared as whole values with the model's futureFriendType, not combined as flags: 3 matches
    // none of them.
    enum FutureFriendType { Applied = 1, Waiting = 2, Suggested = 4 };
    static inline const QString AcceptTitle = QStringLiteral("同意");
    static inline const QString WaitingTitle = QStringLiteral("等待验证");
    static inline const QString AddTitle = QStringLiteral("添加");

private:
    // Filled in the constructor's initialiser list, after the base class, because build() adds the
    // views to the cell itself.
    MyFriendRowParts m_parts;
    Action m_addBtnAction;
    Action m_acceptBtnAction;
    std::shared_ptr<MyFutureFriendModel> m_futureFriendModel;
};
