#pragma once

#include "video/KXVideoListItemCell.h"
#include "video/KXVideoListRecommendCell.h"

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

class KXVideoListModel;
class Sub;

// One page of the video home: a recommend page lists a subject's video posts
// two to a row and pages after the last one; a grid page shows a parent
// subject's children three to a row, in one page. The home chooses the kind
// and the subject before the view loads; the first page is asked for as the
// view loads. Requests are never cancelled: a reply after the page has gone
// finds nothing to fill.
class KXVideoListTableViewVC : public BaseViewController,
                               public KXModelTableViewControllerDelegate,
                               public KXTableVCGetData,
                               public KXTableVCSetContent,
                               public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    KXVideoListTableViewVC();
    ~KXVideoListTableViewVC() override;

    bool isRecommendTable() const { return m_isRecommendTable; }
    void setIsRecommendTable(bool on) { m_isRecommendTable = on; }
    const QString &videoListId() const { return m_videoListId; }
    void setVideoListId(const QString &id) { m_videoListId = id; }

    KXModelTableViewController *tableVC() const { return m_tableVC; }
    int getDataHandl() const { return m_getDataHandl; }
    int lineCount() const { return m_lineCount; }
    bool shouldLoadMore() const { return m_shouldLoadMore; }

    KXCellClass registCell();
    void getData(const QString &lastId);
    // The records cut into rows of lineCount, the last row the remainder.
    template <class Record>
    static std::vector<std::any> makeDataArray(const std::vector<Record> &records, int lineCount);
    // Every video post of the rows, in order.
    static std::vector<KXVidioListRecommentItemView::Record> seperateDataArray(const std::vector<std::any> &rows);

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    // Taps reach the items, not the rows.
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                ui::TableViewCell *, const std::any &) override
    {
    }

protected:
    void viewDidLoad() override;

private:
    void recommendAnswered(const std::shared_ptr<KXVideoListModel> &page);
    void gridAnswered(const std::shared_ptr<Sub> &page);
    void openPost(const KXVidioListRecommentItemView::Record &record);
    void openSubject(const KXVideoListItemView::Record &subject);

    bool m_isRecommendTable = false;
    QString m_videoListId;
    QPointer<KXModelTableViewController> m_tableVC;
    int m_getDataHandl = -1;
    int m_lineCount = KXVideoListItemCell::ItemsPerRow;
    bool m_shouldLoadMore = true;
};

template <class Record>
std::vector<std::any> KXVideoListTableViewVC::makeDataArray(const std::vector<Record> &records, int lineCount)
{
    std::vector<std::any> rows;
    if (lineCount < 1)
        return rows;
    rows.reserve((records.size() + size_t(lineCount) - 1) / size_t(lineCount));
    for (size_t start = 0; start < records.size(); start += size_t(lineCount)) {
        const size_t end = std::min(records.size(), start + size_t(lineCount));
        rows.emplace_back(std::vector<Record>(records.begin() + qsizetype(start), records.begin() + qsizetype(end)));
    }
    return rows;
}
