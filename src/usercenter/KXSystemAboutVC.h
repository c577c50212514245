#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QStringList>
#include <QUrl>

class BaseLabel;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}

// The about screen: the logo and introduction, for a signed-in user the
// nickname and the days with the product, the store rating row when the
// build offers it, the disclaimer, the official site, the version toast and
// the brief with the contacts.
class KXSystemAboutVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXSystemAboutVC();
    static bool registerByName();

    void fixColors();
    void viewSwitchTheme() override;
    void showVersion();
    void mianZeButtonClick();
    void goGovSite();
    void contactClick();

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // The store's review page of the application.
    static QUrl ratingUrl();
    static QUrl disclaimerUrl();
    static QUrl officialSiteUrl();
    // "Voxabo已经陪伴您%ld天了" with the first run of the number's digits in T7.
    static ui::AttributedString usedDaysText(int days);

    QList<QStringList> dataArray;
    ui::View *headView = nullptr;
    ui::ImageView *headImage = nullptr;
    BaseLabel *userName = nullptr;
    ui::Label *useDays = nullptr;
    ui::Label *introView = nullptr;
    ui::View *downBgView = nullptr;
    ui::Button *aboutBtn = nullptr;
    ui::Button *officialSiteBtn = nullptr;
    BaseLabel *contactQQLabel = nullptr;
    ui::TableView *tableView = nullptr;

    static inline const QString ClassName = QStringLiteral("KXSystemAboutVC");
    static inline const QString RatingRow = QStringLiteral("给我们打分");
    static inline const QString StoreAppId = QStringLiteral("1200100100");

protected:
    void viewDidLoad() override;

private:
    void buildHeader();
    void buildDownPart();
    void fillUser();
};
