#pragma once

#include "core/KXCellClass.h"
#include "core/KXDelegateAnswers.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "foundation/WeakDelegate.h"
#include "ui/controllers/ViewController.h"
#include "ui/table/TableView.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <any>
#include <vector>

class UCGetMoreCell;

// The paged list almost every feed, comment, message and favourites screen
// shows. A screen adds one as a child, becomes its delegate and answers its
// questions (give me page N after this record, which cell and height for
// this record, fill this cell, this row was tapped); the list keeps the
// records, the page counter and whether more pages may follow, and runs the
// pull-to-refresh header, the load-more row with automatic loading of the
// next page, swipe-to-delete, and a reversed mode (desc) for histories whose
// older pages come by pulling at the top.
//
// The screen answers a page request with addDataArray() and the reply's
// `list_size`, or with reloadData() when the request failed. The list asks
// again whenever its load-more row comes back into view, even while a load
// runs: screens keep one request handle and ignore an ask while it is busy.
// Main thread only.
class KXModelTableViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewEditingDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT

public:
    // Joins the screen as a child controller whose view covers the screen's view.
    KXModelTableViewController(ui::ViewController *parentVC, const KXCellClass &cellClass, bool desc = false,
                               const QString &headerRefreshVersion = QStringLiteral("V1"));
    ~KXModelTableViewController() override;

    // --- Set-up ----------------------------------------------------------------
    const KXCellClass &cellClass() const { return m_cellClass; }
    // A class that is no table cell stands for the plain cell.
    void setCellClass(const KXCellClass &cellClass);
    void registCellClass(const KXCellClass &cellClass, const QString &identifier);
    bool needHeaderRefreshing() const { return m_needHeaderRefreshing; }
    // True installs the pull-to-refresh header again, false removes it.
    void setNeedHeaderRefreshing(bool on);
    QColor moreCellTextColor() const { return m_moreCellTextColor; }
    void setMoreCellTextColor(const QColor &color);
    // A hidden load-more row keeps its height and still loads when it shows.
    bool hideMoreCell() const { return m_hideMoreCell; }
    void setHideMoreCell(bool hide) { m_hideMoreCell = hide; }
    bool desc() const { return m_desc; }
    void setDesc(bool desc) { m_desc = desc; }
    // Not owned. A delegate that is a QObject is dropped when it is destroyed;
    // any other must be cleared before it goes.
    KXModelTableViewControllerDelegate *delegate() const;
    void setDelegate(KXModelTableViewControllerDelegate *delegate);
    QString headerRefreshVesion() const { return m_headerRefreshVersion; }

    // --- Loading --------------------------------------------------------------------
    // Animated: the header shows refreshing and its action loads; otherwise
    // a top load starts at once.
    void headerBeginRefreshing(bool animated);
    void headerEndRefreshing();
    // Page 1 (normal mode) or the page before the first record (reversed).
    void headerRefereshData();
    // The next page, when there is one to ask for.
    void footerRefreshing();

    // --- Answering a page --------------------------------------------------------------
    // The page's records and the reply's `list_size` (text or number; missing
    // or empty counts as "0"). A full page means more may follow.
    void addDataArray(const std::vector<std::any> &records, const QVariant &onePageCount);
    // The same, taking the records over instead of copying them.
    void addDataArray(std::vector<std::any> &&records, const QVariant &onePageCount);
    // Replaces every record, as page 1.
    void resetDataArray(const std::vector<std::any> &records, const QVariant &onePageCount);
    // The answer to a failed request: not loading any more, animations end.
    void reloadData();
    void reloadDataNeedEndRefreshing(bool endRefreshing);

    // --- Records ---------------------------------------------------------------------------
    const std::vector<std::any> &dataArray() const { return m_dataArray; }
    std::vector<std::any> &dataArray() { return m_dataArray; }
    void setDataArray(std::vector<std::any> records) { m_dataArray = std::move(records); }
    bool isEmpty() const { return m_dataArray.empty(); }
    void clear();
    void deleteItemAtIndex(unsigned index);
    // A copy of the row's record; none for the load-more row or a row outside the list.
    std::any getCellDataItem(const ui::IndexPath &indexPath) const;
    // The row's record where the list keeps it, or null as above. Lists that
    // keep their rows' records elsewhere answer here. Sizing a row only reads
    // its record: a copy would cost more than the answer.
    virtual const std::any *cellDataItemAt(const ui::IndexPath &indexPath) const;

    // --- State ------------------------------------------------------------------------------
    QString listSize() const { return m_listSize; }
    bool isLoading() const { return m_isLoading; }
    bool needMore() const { return m_needMore; }
    bool getDataFromTop() const { return m_getDataFromTop; }
    // The page to ask for next.
    unsigned page() const { return m_page; }
    ui::TableView *tableView();
    // The load-more row made last, or null.
    UCGetMoreCell *moreCell() const;

    static inline const QString CellIdentifier = QStringLiteral("cell");
    static inline const QString MoreCellIdentifier = QStringLiteral("KXModelTableViewControllerMoreCell");
    // How far past the end a drag must go to load the next page, and on a
    // list shorter than the view how far past the top.
    static constexpr double DragPastEnd = 30;
    static constexpr double DragPastTopOfShortList = 80;

    // --- Table ------------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    bool canEditRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

protected:
    using Delegate = KXModelTableViewControllerDelegate;
    // The delegate when it answers that question, else null. The answers are
    // kept for the delegate's dynamic type: a list asks several questions for
    // every row it sizes and fills, and a cast across a screen's interfaces
    // (above all one that fails) costs more than the row itself.
    template <class Question>
    Question *ask() const
    {
        return static_cast<Question *>(m_answers.answer(delegate(), typeid(Question), [](Delegate *d) -> void * {
            return dynamic_cast<Question *>(d);
        }));
    }
    // `listSize` read as an integer.
    int listSizeValue() const;
    bool isMoreRow(const ui::IndexPath &indexPath) const
    {
        const std::any *item = cellDataItemAt(indexPath);
        return !item || !item->has_value();
    }
    // The record that the next page follows: the last one shown.
    std::any lastItem() const { return m_dataArray.empty() ? std::any() : m_dataArray.back(); }
    // Takes a deleted record out of the list.
    virtual void removeItemAtIndexPath(const ui::IndexPath &indexPath);
    // For lists that end a load themselves (a failed page without a reload).
    void setLoading(bool loading) { m_isLoading = loading; }

private:
    void takePageSize(const QVariant &onePageCount, qsizetype recordCount);
    void askForPage(unsigned page, const std::any &last, bool fromTop);
    void endFooterRefreshing();
    void setMoreCellNoMore(bool noMore);
    ui::TableViewCell *recordCell(ui::TableView &tableView, const ui::IndexPath &indexPath, std::any item);
    UCGetMoreCell *makeMoreCell();
    double recordHeight(const ui::IndexPath &indexPath, const std::any &item);

    unsigned m_page = 1;
    QColor m_moreCellTextColor;
    QPointer<UCGetMoreCell> m_moreCell;
    bool m_needHeaderRefreshing = false;
    bool m_hideMoreCell = false;
    bool m_getDataFromTop = false;
    bool m_isLoading = false;
    bool m_needMore = false;
    bool m_desc = false;
    KXCellClass m_cellClass;
    std::vector<std::any> m_dataArray;
    QString m_listSize;
    fnd::WeakDelegate<KXModelTableViewControllerDelegate> m_delegate;
    mutable KXDelegateAnswers m_answers;
    QString m_headerRefreshVersion;
};
