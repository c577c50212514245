#pragma once

#include "core/BaseViewController.h"

#include "location/LocationManager.h"
#include "location/LocationManagerDelegate.h"
#include "location/Placemark.h"
#include "location/ReverseGeocoder.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewSectionIndex.h"
#include "ui/table/TableViewSectionIndexDataSource.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class KXUser;

// The profile editor's city picker: the current city from the phone's
// position and reverse geocoding on top, then the bundle's cities under the
// first letter of their romanised name, with the letters at the side. A
// tap sets the user record's city and pops; the record is held weakly.
class CityPickerController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::TableViewSectionIndexDataSource,
                             public loc::LocationManagerDelegate,
                             public loc::LocationDidUpdateLocations,
                             public loc::LocationDidUpdateToLocation,
                             public loc::LocationDidFailWithError,
                             public loc::LocationDidChangeAuthorizationStatus {
    Q_OBJECT

public:
    explicit CityPickerController(const std::shared_ptr<KXUser> &data);
    ~CityPickerController() override;

    // The text of the first row now.
    QString currentCityText() const;
    // Locates once more through a single fix and shows the city, or
    // "定位失败", in the first row, keeping it as the chosen city.
    void getCity();
    void startTrackingLocation();

    const QStringList &cityIndex() const { return m_cityIndex; }
    // The cities of a letter, in sorted order.
    std::vector<QVariantMap> citiesOf(const QString &letter) const;
    const QString &chosenCity() const { return m_chosenCity; }
    const std::optional<loc::Placemark> &placemark() const { return m_placemark; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::TableViewSectionIndex *sectionIndex() const { return m_sectionIndex; }
    loc::LocationManager *locationManager() const { return m_locationManager; }
    loc::LocationManager *trackingManager() const { return m_trackingManager; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitles(ui::TableView &tableView) override;
    int sectionForSectionIndexTitle(ui::TableView &tableView, const QString &title, int index) override;

    void locationManagerDidUpdateLocations(loc::LocationManager &manager, const std::vector<loc::Location> &locations) override;
    void locationManagerDidUpdateToLocationFromLocation(loc::LocationManager &manager, const loc::Location &newLocation,
                                                        const loc::Location &oldLocation) override;
    void locationManagerDidFailWithError(loc::LocationManager &manager, const fnd::Error &error) override;
    void locationManagerDidChangeAuthorizationStatus(loc::LocationManager &manager, loc::AuthorizationStatus status) override;

    static constexpr double RowHeight = 45;
    static constexpr double HeaderHeight = 47;
    static inline const QString Locating = QStringLiteral("正在定位...");
    static inline const QString LocatingFailed = QStringLiteral("定位失败");
    static inline const QString CityNotFound = QStringLiteral("City Not founded");
    static inline const QString AreaResource = QStringLiteral("area.json");

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    class CityFix;
    void initData();
    void initTableView();
    void startLocating();
    void located(const loc::Location &location);
    void geocoded(const std::vector<loc::Placemark> &placemarks);
    void showGotCity();

    std::weak_ptr<KXUser> m_data;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::TableViewSectionIndex> m_sectionIndex;
    QStringList m_cityIndex;
    std::map<QString, std::vector<QVariantMap>> m_cityData;
    QString m_chosenCity;
    std::optional<QString> m_gotCity; // what getCity found, in place of the placemark's
    QPointer<loc::LocationManager> m_locationManager;
    QPointer<loc::LocationManager> m_trackingManager;
    QPointer<loc::ReverseGeocoder> m_geocoder;
    std::unique_ptr<CityFix> m_cityFix;
    std::optional<loc::Placemark> m_placemark;
};
