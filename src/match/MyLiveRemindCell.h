#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/controls/ImageView.h"
#include "ui/controls/Switch.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <functional>
#include <memory>

class KXLiveFocesData;


// A followed room with the switch of its start-of-live reminder. The record
// is the switch's parameter; a user flip calls the change handler with the
// switch and the record.
class MyLiveRemindCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using ChangeSwitchBlock = std::function<void(ui::Switch *sw, const std::shared_ptr<KXLiveFocesData> &room)>;

    explicit MyLiveRemindCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());
    ~MyLiveRemindCell() override;

    // A KXLiveFocesData record; anything else is only logged.
    void setData(std::any record) override;
    void setChangeSwitchBlock(ChangeSwitchBlock block);
    // 65 wp.
    static double cellHeight(const std::any &record);

    ui::ImageView *avatarView() const { return m_avatarImg; }
    ui::Label *authorNameLabel() const { return m_authorNameLab; }
    ui::Switch *notifSwitch() const { return m_notifSwitch; }

    static constexpr double RowHeight = 65; // wp

private:
    void configCellUI();

    QPointer<ui::ImageView> m_avatarImg;
    QPointer<ui::Label> m_authorNameLab;
    QPointer<ui::Switch> m_notifSwitch;
    ChangeSwitchBlock m_changeSwitchBlock;
};
