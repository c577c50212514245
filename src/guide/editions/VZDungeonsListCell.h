#pragma once

#include "guide/model/VZInstanceListDataListData.h"

#include "core/BaseTableViewCell.h"
#include "core/LineView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
}

// One dungeon of the dungeon list: its name and arrow in the 44-point row
// and, below it, a panel of up to six level buttons that shows while the
// row is expanded (the table makes the row taller; the cell clips).
class VZDungeonsListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Level = std::shared_ptr<VZInstanceListDataListDataGridData>;
    using Click = std::function<void(const Level &level)>;

    explicit VZDungeonsListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());

    ui::Label *nameLbl() const { return m_nameLbl; }
    ui::ImageView *arrow() const { return m_arrow; }
    LineView *headLIne() const { return m_headLIne; }
    LineView *backLine() const { return m_backLine; }
    ui::View *backView() const { return m_backView; }
    // The six level buttons, in tag order (500 to 505).
    const std::vector<ui::Button *> &dataArray() const { return m_dataArray; }

    const Click &click() const { return m_click; }
    void setClick(Click click) { m_click = std::move(click); }

    // A VZInstanceListDataListData (as std::shared_ptr<KBaseContent>).
    void setData(std::any record) override;
    // The arrow of an expanded (true) or collapsed row.
    void selected(bool expanded);

    void BtnClick(ui::Button &button);
    void btnDelay(ui::Button *button);

    static constexpr int ButtonTagBase = 500;
    static constexpr int ButtonCount = 6;
    static inline const QString ArrowImage = QStringLiteral("攻略-选择");
    static inline const QString ExpandedArrowImage = QStringLiteral("攻略-选择-选中");
    static inline const QString PlaceholderTitle = QStringLiteral("四象传闻");
    // How long a tapped level button shows white before its page opens.
    static constexpr int ClickDelayMs = 10;

protected:
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<VZInstanceListDataListData> m_row;
    QPointer<ui::Label> m_nameLbl;
    QPointer<ui::ImageView> m_arrow;
    QPointer<LineView> m_headLIne;
    QPointer<LineView> m_backLine;
    QPointer<ui::View> m_backView;
    std::vector<ui::Button *> m_dataArray;
    Click m_click;
};
