#pragma once

#include "core/BaseLabel.h"
#include "core/BaseTableViewCell.h"
#include "core/LineView.h"

#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <any>
#include <memory>

class VZFeedListData;

namespace ui {
class AttributedString;
}

// A result row of the feed search: the title with the first occurrence of
// the searched keyword coloured, then the author, the reply time and the
// comment count. The row has no like action of its own.
class VZSearchFeedsCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VZFeedListData>;

    explicit VZSearchFeedsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~VZSearchFeedsCell() override;

    // The title's height in the title font at the screen width less 30, plus 65.
    static double cellHeight(const std::any &record);
    static double cellHeight(const VZFeedListData &record);

    void setData(std::any record) override;
    void setData(const Record &record);

    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &keyword) { m_searchString = keyword; }

    // The title as the row shows it: T3, with the keyword's first occurrence
    // (ignoring case) in T7.
    static ui::AttributedString highlightedTitle(const QString &title, const QString &keyword);

    void onGood();
    void onComment();
    void viewSwitchTheme() override;

    BaseLabel *titleLabel() const { return m_titleLabel; }
    BaseLabel *authorLabel() const { return m_authorLabel; }
    BaseLabel *timeLabel() const { return m_timeLabel; }
    ui::Button *commentButton() const { return m_commentButton; }
    LineView *bottomLine() const { return m_bottomLine; }
    const Record &record() const { return m_record; }

    static constexpr double TitleFontSize = 15;
    static constexpr double SideInsets = 30;
    static constexpr double FixedHeight = 65;

protected:
    void awakeFromNib() override;

private:
    void fill();

    QPointer<BaseLabel> m_titleLabel;
    QPointer<BaseLabel> m_authorLabel;
    QPointer<BaseLabel> m_timeLabel;
    QPointer<ui::Button> m_commentButton;
    QPointer<LineView> m_bottomLine;
    QString m_searchString;
    Record m_record;
};
