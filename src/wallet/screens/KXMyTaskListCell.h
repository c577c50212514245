#pragma once

#include "core/BaseTableViewCell.h"

#include <functional>
#include <memory>

class KXTaskCenterListData;

namespace ui {
class Button;
class Label;
}

// One task: its name, the reward line in currency b, the detail button and
// the go button, whose taps run the screen's blocks with the task.
class KXMyTaskListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using TaskBlock = std::function<void(const std::shared_ptr<KXTaskCenterListData> &task)>;

    explicit KXMyTaskListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());
    ~KXMyTaskListCell() override;

    const std::shared_ptr<KXTaskCenterListData> &task() const { return m_task; }
    // Fills the row from the task.
    using BaseTableViewCell::setData;
    void setData(std::shared_ptr<KXTaskCenterListData> task);
    // The name alone, for measuring.
    void makeData(const std::shared_ptr<KXTaskCenterListData> &task);
    // The height the row needs at the screen's width, plus one point.
    double calculateBasicInfoCell();

    void setDetailBlock(TaskBlock block) { m_detailBlock = std::move(block); }
    void setDoBlock(TaskBlock block) { m_doBlock = std::move(block); }
    void detailClicked(ui::Button *sender);
    void goBTNClicked(ui::Button *sender);

    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *markLabel() const { return m_markLabel; }
    ui::Button *detailButton() const { return m_detailButton; }
    ui::Button *goButton() const { return m_goButton; }
    ui::View *bgView() const { return m_bgView; }
    ui::View *labelLine() const { return m_labelLine; }
    ui::View *line() const { return m_line; }
    ui::Button *bgButton() const { return m_bgButton; }

    void layoutSubviews() override;
    void viewSwitchTheme() override;

    static inline const QString RewardFormat = QStringLiteral("+%1 星豆");
    static inline const QString CurrencyName = QStringLiteral("星豆");
    static inline const QString DetailTitle = QStringLiteral("任务说明");
    static constexpr double ButtonWidth = 74;
    static constexpr double ButtonHeight = 23;
    static constexpr double EdgeInset = 12;
    static constexpr double ButtonGap = 10;

private:
    void applyColors();
    double nameHeight(double width) const;

    std::shared_ptr<KXTaskCenterListData> m_task;
    TaskBlock m_detailBlock;
    TaskBlock m_doBlock;
    ui::Label *m_nameLabel = nullptr;
    ui::Label *m_markLabel = nullptr;
    ui::Button *m_detailButton = nullptr;
    ui::Button *m_goButton = nullptr;
    ui::View *m_bgView = nullptr;
    ui::View *m_labelLine = nullptr;
    ui::View *m_line = nullptr;
    ui::Button *m_bgButton = nullptr;
};
