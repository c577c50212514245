/*
 * Declares a screen that is the data source and delegate of its own table. Two passes write the
 * array the table reads: one applies the option choices and the search text together, the other
 * the text alone. The base class calls initWithID and the view hooks; the tap and text handlers
 * are public and rely on views that exist only after viewDidLoad.
 */
#pragma once

#include "guide/KXStrategyBaseVC.h"
#include "guide/editions/VZEquipsItemView.h"
#include "guide/model/KXTempleteGrideList.h"

#include "core/LineView.h"
#include "widgets/YJSelectListView.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <memory>
#include <vector>

// The equipment grid of other editions: the items of the template's data
// file, four a row, filtered by a role-type and a country option list and
// searched by name in a panel that slides over the bar. The filters live as
// long as the screen, the search text while the panel is open. A tap opens
// the item's next page. Made by class name ("VZEquipsListVC").
class VZEquipsListVC : public KXStrategyBaseVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Item = VZEquipsItemView::Item;

    VZEquipsListVC();
    ~VZEquipsListVC() override;

    // Has to run before the view loads for the template's items to appear, as the lists and grid
    // are filled once at load.
    void initWithID(const QString &id, const QString &title, const Template &tempData) override;

    // Null until initWithID or viewDidLoad has run.
    const std::shared_ptr<KXTempleteGrideList> &data() const { return m_data; }
    // The items now on show, after filtering or searching, in data order.
    const std::vector<Item> &equipsArray() const { return m_equipsArray; }
    const QString &type1() const { return m_type1; }
    const QString &type2() const { return m_type2; }
    const QString &searchString() const { return m_searchString; }

    // This and the view getters after it return null before viewDidLoad, and again once the view
    // in question is destroyed.
    ui::View *searchTypeView() const { return m_searchTypeView; }
    ui::Button *roleTypeBTN() const { return m_roleTypeBTN; }
    ui::Button *roleCountryBTN() const { return m_roleCountryBTN; }
    ui::Button *searchBTN() const { return m_searchBTN; }
    LineView *line1() const { return m_line1; }
    LineView *line2() const { return m_line2; }
    YJSelectListView *selectedView() const { return m_selectedView; }
    YJSelectListView *countryView() const { return m_countryView; }
    ui::View *searchView() const { return m_searchView; }
    ui::TextField *searchField() const { return m_searchField; }
    ui::Button *searchCancelBtn() const { return m_searchCancelBtn; }
    ui::Button *searchDelBtn() const { return m_searchDelBtn; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *placeView() const { return m_placeView; }
    ui::Label *placeText1() const { return m_placeText1; }
    ui::ImageView *placeImage() const { return m_placeImage; }

    void onShowSelectedRoleType(ui::Button &sender);
    void onShowSelectedCountry(ui::Button &sender);
    void onShowSearch(ui::Button &sender);
    void onCancelSearch();
    void textFieldEditChanged();
    bool textFieldShouldReturn();
    void searchClear();
    // Applies both options and the search text; an item has to pass all three.
    void freashDataWithFilter();
    // Applies the search text only, whatever the options are.
    void freashDataWithSearch();
    void changeBTNSSelectedStates(ui::Button *sender);
    void clearSelectedItemAndSearchItem();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static bool registerByName();
    // Matched against the option's name: a chosen option with exactly this text turns its filter
    // off, so the data has to spell it the same way.
    static inline const QString AllValue = QStringLiteral("全部");
    // Compared with an item's type2, not with an option: such an item passes any choice in the
    // second list.
    static inline const QString AnyGender = QStringLiteral("性别不限");
    static inline const QString NothingFound = QStringLiteral("暂无符合要求的结果");
    // Also the y at which the grid and the option lists begin, so all of them move with it.
    static constexpr double BarHeight = 40;
    static constexpr double SlideSeconds = 0.5;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    // RoleType goes with m_selectedView, m_roleTypeBTN and m_type1, Country with m_countryView,
    // m_roleCountryBTN and m_type2.
    enum class Filter { RoleType, Country };
    void buildBar();
    void buildSearchPanel();
    void buildGrid();
    void initRoleTypeSelectView();
    void initRoleCountrySelectView();
    void fillOptionList(Filter filter);
    void chooseOption(Filter filter, const QString &value, const QVariant &record);
    // True brings the panel over the bar and focuses the field, false sends it off to the right.
    void slideSearchPanel(bool in);
    void showResult();
    std::vector<Item> allItems() const;

    std::shared_ptr<KXTempleteGrideList> m_data;
    // A filtered copy of the list; m_data itself is never narrowed, so each pass starts from the
    // full set.
    std::vector<Item> m_equipsArray;
    QString m_type1;
    QString m_type2;
    QString m_searchString;

    // QPointers do not own the views: they turn null when a view is deleted, which the destructor
    // counts on for the table.
    QPointer<ui::View> m_searchTypeView;
    QPointer<ui::Button> m_roleTypeBTN;
    QPointer<ui::Button> m_roleCountryBTN;
    QPointer<ui::Button> m_searchBTN;
    QPointer<LineView> m_line1;
    QPointer<LineView> m_line2;
    QPointer<YJSelectListView> m_selectedView;
    QPointer<YJSelectListView> m_countryView;
    QPointer<ui::View> m_searchView;
    QPointer<ui::View> m_searchViewWithImage;
    QPointer<ui::ImageView> m_searchViewImage;
    QPointer<ui::TextField> m_searchField;
    QPointer<ui::Button> m_searchCancelBtn;
    QPointer<ui::Button> m_searchDelBtn;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_placeView;
    QPointer<ui::Label> m_placeText1;
    QPointer<ui::ImageView> m_placeImage;
};
