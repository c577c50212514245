#pragma once

#include "core/BaseTableViewCell.h"

#include <any>

class BaseLabel;
class LineView;

namespace ui {
class ActivityIndicator;
class ImageView;
}

// The row under a topic's hot posts that loads more of them. Once the last
// hot page has come it loads nothing more (haveMore then means the end).
class FeedDetailSectionCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit FeedDetailSectionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   const QString &reuseIdentifier = QString());
    ~FeedDetailSectionCell() override;

    static double cellHeight(const std::any &record);

    BaseLabel *titleLbl() const { return m_titleLbl; }
    ui::ImageView *arrow() const { return m_arrow; }
    ui::ActivityIndicator *indicator() const { return m_indicator; }
    bool haveMore() const { return m_haveMore; }
    void setHaveMore(bool haveMore) { m_haveMore = haveMore; }

    // A page is on its way: the spinner in place of the text and the arrow.
    void hideHint();
    void stopIndicator();
    // The last hot page has come.
    void haveNoMore();

    static constexpr double Height = 54;
    static inline const QString Identifier = QStringLiteral("FeedDetailSectionCell");
    static inline const QString MoreText = QStringLiteral("更多精彩动态");
    static inline const QString NoMoreText = QStringLiteral("没有更多了...");

private:
    BaseLabel *m_titleLbl = nullptr;
    ui::ImageView *m_arrow = nullptr;
    ui::ActivityIndicator *m_indicator = nullptr;
    bool m_haveMore = false;
};
