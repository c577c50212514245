#pragma once

#include "core/LineView.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class GuessCurrentRank;
class GuessDetailOption;
class GuessRank;
namespace ui {
class ViewController;
}

// What the four TOP100 boards share: a table of at most 100 rows loaded 20
// a page from page 0, pulled down to reload and up for the next page, with
// a heading row above. The board's kind picks the action, the rows' record,
// the cell variant and the value shown. Owned by its screen (a QObject
// child), which calls viewDidLoad once its view exists.
class KXGuessRankBoard : public QObject, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    enum class Kind { Profit, Win, CurrentBet, CurrentProfit };
    using Row = std::variant<std::shared_ptr<GuessRank>, std::shared_ptr<GuessCurrentRank>>;
    using Rows = std::vector<Row>;
    using PageSuccess = std::function<void(const Rows &rows)>;
    using PageFailure = std::function<void(const QString &message)>;

    KXGuessRankBoard(Kind kind, ui::ViewController *owner);
    ~KXGuessRankBoard() override;

    Kind kind() const { return m_kind; }

    // Builds the heading row and the table in the owner's view, sets the
    // value heading, adds the refresh header and footer and pulls down.
    void viewDidLoad();

    // Cancels the running load and asks for the page; the blocks run only
    // for the load still wanted: the outcome of a cancelled or replaced
    // load is dropped, so it can neither fail later nor roll the page back.
    int loadDataByPageSize(unsigned pageSize, unsigned pageIndex, PageSuccess success, PageFailure failure);
    void cancelLoading();
    void configColor();

    // Inputs of the per-guess boards, set before the view loads.
    void setGuessId(const QString &guessId) { m_guessId = guessId; }
    const QString &guessId() const { return m_guessId; }
    void setCurrency_type(const QString &currency) { m_currencyType = currency; }
    const QString &currency_type() const { return m_currencyType; }
    void setOptions(std::vector<std::shared_ptr<GuessDetailOption>> options) { m_options = std::move(options); }
    const std::vector<std::shared_ptr<GuessDetailOption>> &options() const { return m_options; }

    ui::TableView *tableView() const { return m_tableView; }
    ui::Label *rankLabel() const { return m_rankLabel; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *teameLabel() const { return m_teameLabel; }
    ui::Label *beanLabel() const { return m_beanLabel; }
    LineView *line() const { return m_line; }
    const Rows &dataSource() const { return m_dataSource; }
    unsigned pageSize() const { return m_pageSize; }
    unsigned pageIndex() const { return m_pageIndex; }
    int handle() const { return m_handle; }

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr unsigned PageSize = 20;
    static constexpr int MaxRows = 100;
    static constexpr double FirstRowHeight = 192;
    static constexpr double UpperRowHeight = 74;
    static constexpr double RowHeight = 59;
    static constexpr double HeadingHeight = 40;

private:
    bool isOverall() const { return m_kind == Kind::Profit || m_kind == Kind::Win; }
    int sendRequest(unsigned pageSize, unsigned pageIndex, std::function<void(const Rows &)> rows,
                    std::function<void(const QString &)> failed);
    void buildHeading(double width);
    void setValueHeading();
    void pullDown();
    void pullUp();
    void finishLoad(std::size_t received);

    Kind m_kind;
    QPointer<ui::ViewController> m_owner;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::Label> m_rankLabel;
    QPointer<ui::Label> m_nameLabel;
    QPointer<ui::Label> m_teameLabel;
    QPointer<ui::Label> m_beanLabel;
    QPointer<LineView> m_line;
    QPointer<ui::View> m_heading;
    Rows m_dataSource;
    unsigned m_pageSize = PageSize;
    unsigned m_pageIndex = 0;
    int m_handle = -1;
    // Numbers every load; a reply counts only while its load is the current one.
    quint64 m_loadSerial = 0;
    QString m_guessId;
    QString m_currencyType;
    std::vector<std::shared_ptr<GuessDetailOption>> m_options;
};
