#pragma once

#include "core/BaseTableViewCell.h"

#include <QColor>

class BaseLabel;

namespace ui {
class ActivityIndicator;
}

// The load-more row at the end of paged lists: a spinner while more may
// follow, "没有更多了....." once nothing does. It is 0 points high while the
// network is unreachable, so lists neither show it nor load more offline.
class UCGetMoreCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit UCGetMoreCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    explicit UCGetMoreCell(const ui::Rect &frame);

    // 44 while the network is reachable, 0 otherwise.
    static double cellHeight(const std::any &record);

    bool needNoMore() const { return m_needNoMore; }
    void setNeedNoMore(bool noMore);
    QColor textColor() const { return m_textColor; }
    // The text's and the spinner's colour.
    void setTextColor(const QColor &color);

    BaseLabel *label() const { return m_label; }
    ui::ActivityIndicator *active() const { return m_active; }

    static inline const QString NoMoreText = QStringLiteral("没有更多了.....");
    static constexpr double Height = 44;

private:
    void buildParts();

    BaseLabel *m_label = nullptr;
    ui::ActivityIndicator *m_active = nullptr;
    bool m_needNoMore = false;
    QColor m_textColor;
};
