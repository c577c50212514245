/*
 * Fills a table whose first section is one row with the located city and whose later sections each
 * hold the cities under one letter. The city list is read and grouped in the constructor, so it is
 * complete before viewDidLoad builds the table and starts locating. Position fixes go through
 * located, which stores the coordinates, to geocoded, which keeps the placemark and reloads the
 * table; currentCityText turns that state into the row's text. getCity runs beside this with its
 * own manager and geocoder, and its answer takes precedence once set. Geocoding replies may come
 * late, so they check that the controller still exists.
 */
#include "usercenter/CityPickerController.h"

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "location/LocationManager.h"
#include "location/ReverseGeocoder.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewSectionIndex.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kCityTitle = QStringLiteral("选择城市");
const QString kCityCurrentHeader = QStringLiteral("当前城市");
const QString kCityOffline = QStringLiteral("网络已断开，请连接后重试");
const QString kCityAuthorized = QStringLiteral("Got authorization, start tracking location");
const QString kCityNoAddress = QStringLiteral("Address Not founded");
const QString kCityCellId = QStringLiteral("cell");
const QString kCityName = QStringLiteral("name");
const QString kCityEnname = QStringLiteral("enname");
const QString kCityLatitudeKey = QStringLiteral("lat");
const QString kCityLongitudeKey = QStringLiteral("lnt");
const QString kCityBackgroundKey = QStringLiteral("B3");
const QString kCityHeaderTextKey = QStringLiteral("T1");
const QString kCityRowTextKey = QStringLiteral("T3");
const QString kCityRowLineKey = QStringLiteral("L3");

constexpr double kCityDistanceFilter = 1000;
constexpr double kCityHeaderX = 20;
constexpr double kCityRowFont = 14;
// The line ends flush with the row: 44.5 + 0.5 = 45, which is RowHeight, so these three values
// have to change together.
constexpr double kCityRowLineY = 44.5;
constexpr double kCityRowLineHeight = 0.5;

double cityScreenW() { return ui::Screen::bounds().width(); }

// The bundle's cities, or nothing when the file is missing or not a list.
QVariantList readCities()
{
    QFile file(fnd::Bundle::resource(CityPickerController::AreaResource));
    if (!file.open(QIODevice::ReadOnly)) {
        fnd::log::warn(QStringLiteral("city picker: no %1").arg(file.fileName()));
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isArray()) {
        fnd::log::warn(QStringLiteral("city picker: expected a list at the root of %1").arg(file.fileName()));
        return {};
    }
    return doc.toVariant().toList();
}

} // namespace

// The one fix getCity asks for, turned into a city name.
class CityPickerController::CityFix : public loc::LocationManagerDelegate,
                                      public loc::LocationDidUpdateLocations,
                                      public loc::LocationDidFailWithError {
public:
    // Constructing the object is the whole request: it asks for permission and starts at once. The
    // delegate is set before the updates start, so that an early answer is not lost.
    explicit CityFix(CityPickerController *owner) : m_owner(owner)
    {
        m_manager = new loc::LocationManager(owner);
        m_manager->setDelegate(this);
        m_geocoder = new loc::ReverseGeocoder(owner);
        m_manager->requestWhenInUseAuthorization();
        m_manager->startUpdatingLocation();
    }
    // The QPointers turn null if either object was already destroyed elsewhere, and deleting null
    // does nothing.
    ~CityFix() override
    {
        delete m_manager;
        delete m_geocoder;
    }
    void locationManagerDidUpdateLocations(loc::LocationManager &manager, const std::vector<loc::Location> &locations) override
    {
        // Stopping first keeps this to one request, so later movement does not start a second
        // geocoding.
        manager.stopUpdatingLocation();
        if (locations.empty())
            return;
        // The reply captures the controller weakly and nothing of the fix itself, because by the
        // time it runs the controller may be gone or getCity may have replaced this fix.
        const QPointer<CityPickerController> owner(m_owner);
        m_geocoder->reverseGeocodeLocation(locations.front(), [owner](const std::vector<loc::Placemark> &marks,
                                                                      const std::optional<fnd::Error> &) {
            // No placemark and a placemark without a locality both count as a failure; the error
            // argument is not looked at. The failure text is stored in the place of a city name,
            // and didSelectRow keeps it from being chosen.
            if (owner)
                owner->m_gotCity = marks.empty() || marks.front().locality.isEmpty() ? LocatingFailed : marks.front().locality;
            if (owner)
                owner->showGotCity();
        });
    }
    void locationManagerDidFailWithError(loc::LocationManager &manager, const fnd::Error &) override
    {
        manager.stopUpdatingLocation();
        m_owner->m_gotCity = LocatingFailed;
        m_owner->showGotCity();
    }

private:
    // Not owned. The controller owns this object and drops it first in its destructor, so the
    // direct uses in the failure callback need no check.
    CityPickerController *m_owner;
    QPointer<loc::LocationManager> m_manager;
    QPointer<loc::ReverseGeocoder> m_geocoder;
};

CityPickerController::CityPickerController(const std::shared_ptr<KXUser> &data) : m_data(data)
{
    initData();
}

// The fix goes first because it points back at the controller. The managers and the table hold
// this object as their delegate and may still exist while the base classes are torn down, so those
// links are cut while the object is whole.
CityPickerController::~CityPickerController()
{
    m_cityFix.reset();
    for (loc::LocationManager *manager : {m_locationManager.data(), m_trackingManager.data()})
        if (manager)
            manager->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// Builds the two structures the table reads: m_cityIndex with the letters in section order, and
// m_cityData with the cities of each letter. It appends to both without clearing them, so a second
// run would list each city twice.
void CityPickerController::initData()
{
    QVariantList cities = readCities();
    // A plain text comparison: a strict order, so the stable sort keeps
    // equal names in the file's order.
    std::stable_sort(cities.begin(), cities.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(kCityEnname).toString().compare(b.toMap().value(kCityEnname).toString()) < 0;
    });
    for (const QVariant &entry : cities) {
        const QVariantMap city = entry.toMap();
        const QString enname = city.value(kCityEnname).toString();
        // A city without a romanised name has no letter to be filed under and is left out.
        if (!city.contains(kCityEnname) || enname.isEmpty())
            continue;
        const QString letter = enname.left(1).toUpper();
        // The lookup creates an empty list at a letter's first city, and that emptiness is what
        // adds the letter to the index just once. Sorted input of Anshan, Baoding, Beijing gives
        // the index A, B with one and two cities.
        auto &rows = m_cityData[letter];
        if (rows.empty())
            m_cityIndex << letter;
        rows.push_back(city);
    }
}

// Uses find because operator[] would add an empty entry for an unknown letter, and initData takes
// an empty entry as a letter not yet indexed. The result is a copy.
std::vector<QVariantMap> CityPickerController::citiesOf(const QString &letter) const
{
    const auto it = m_cityData.find(letter);
    return it == m_cityData.end() ? std::vector<QVariantMap>() : it->second;
}

void CityPickerController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kCityTitle);
    kxconfig::setConfigBackground(view(), kCityBackgroundKey);
    if (ui::ImageView *background = bigImageView())
        background->setHidden(true);
    initTableView();
    startLocating();
}

void CityPickerController::initTableView()
{
    m_tableView = new ui::TableView(view()->bounds());
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    kxconfig::setConfigBackground(m_tableView, kCityBackgroundKey);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_sectionIndex = ui::TableViewSectionIndex::attach(m_tableView);
    m_sectionIndex->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleHeight);
    m_sectionIndex->setSectionIndexBackgroundColor(Qt::transparent);
    m_sectionIndex->setSectionIndexTrackingBackgroundColor(Qt::transparent);
}

// Two managers report to this same delegate. The first asks for permission while in use and
// applies the distance filter; the second is run by startTrackingLocation and is stopped again
// after each list of locations.
void CityPickerController::startLocating()
{
    m_locationManager = new loc::LocationManager(this);
    m_locationManager->setDelegate(this);
    m_locationManager->setDistanceFilter(kCityDistanceFilter);
    m_locationManager->setDesiredAccuracy(loc::LocationManager::AccuracyBest);
    m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
    m_geocoder = new loc::ReverseGeocoder(this);
    m_trackingManager = new loc::LocationManager(this);
    m_trackingManager->setDelegate(this);
    startTrackingLocation();
}

// While permission is undecided this only asks for it; the actual start follows when the
// authorization callback calls this method again. With permission refused, nothing is started.
void CityPickerController::startTrackingLocation()
{
    if (!m_trackingManager)
        return;
    const loc::AuthorizationStatus status = m_trackingManager->status();
    if (status == loc::AuthorizationStatus::NotDetermined)
        m_trackingManager->requestAlwaysAuthorization();
    else if (loc::isAuthorized(status))
        m_trackingManager->startUpdatingLocation();
}

void CityPickerController::locationManagerDidChangeAuthorizationStatus(loc::LocationManager &, loc::AuthorizationStatus status)
{
    // Either manager can cause this call, so the one passed in is ignored and
    // startTrackingLocation reads the tracking manager's own status.
    if (loc::isAuthorized(status)) {
        fnd::log::info(kCityAuthorized);
        startTrackingLocation();
    } else if (status == loc::AuthorizationStatus::NotDetermined && m_trackingManager) {
        m_trackingManager->requestAlwaysAuthorization();
    }
}

void CityPickerController::locationManagerDidUpdateLocations(loc::LocationManager &, const std::vector<loc::Location> &locations)
{
    if (!locations.empty())
        located(locations.front());
    // Only the tracking manager is stopped, whichever one delivered the locations; the other goes
    // on reporting to located.
    if (m_trackingManager)
        m_trackingManager->stopUpdatingLocation();
}

void CityPickerController::locationManagerDidUpdateToLocationFromLocation(loc::LocationManager &, const loc::Location &newLocation,
                                                                          const loc::Location &)
{
    located(newLocation);
}

void CityPickerController::locationManagerDidFailWithError(loc::LocationManager &, const fnd::Error &error)
{
    // A failure here changes no state, so the first row keeps its text. Only a request made by
    // getCity puts the failure on screen.
    fnd::log::warn(QStringLiteral("city picker: location failed: %1").arg(error.localizedDescription()));
}

void CityPickerController::located(const loc::Location &location)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    // Coordinates are stored as text with six decimals, so 39.9042 becomes "39.904200".
    defaults.setObject(QString::asprintf("%f", location.latitude), kCityLatitudeKey);
    defaults.setObject(QString::asprintf("%f", location.longitude), kCityLongitudeKey);
    defaults.synchronize();
    // The coordinates above are saved even without a geocoder, which startLocating creates only
    // after it has started the first manager.
    if (!m_geocoder)
        return;
    const QPointer<CityPickerController> self(this);
    m_geocoder->reverseGeocodeLocation(location, [self](const std::vector<loc::Placemark> &marks, const std::optional<fnd::Error> &) {
        if (self)
            self->geocoded(marks);
    });
}

void CityPickerController::geocoded(const std::vector<loc::Placemark> &placemarks)
{
    // An empty reply also clears an earlier placemark, so the row goes back to the locating text
    // and does not keep a city from an older position.
    m_placemark = placemarks.empty() ? std::nullopt : std::optional<loc::Placemark>(placemarks.front());
    if (m_placemark) {
        const QStringList lines = m_placemark->formattedAddressLines;
        fnd::log::debug(lines.isEmpty() ? kCityNoAddress : lines.join(QStringLiteral(", ")));
        fnd::log::debug(m_placemark->administrativeArea);
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// An answer from getCity wins, even when it is the failure text. Without one, a missing placemark
// reads as still locating, and a present one gives its first filled field: with
// subAdministrativeArea empty and locality "Suzhou" the row shows "Suzhou". CityNotFound appears
// only when all three fields are empty.
QString CityPickerController::currentCityText() const
{
    if (m_gotCity)
        return *m_gotCity;
    if (!m_placemark)
        return Locating;
    for (const QString &field : {m_placemark->subAdministrativeArea, m_placemark->locality, m_placemark->country})
        if (!field.isEmpty())
            return field;
    return CityNotFound;
}

void CityPickerController::getCity()
{
    // The new fix is started before the assignment destroys the old one. m_gotCity is not reset,
    // so the row keeps its former text until an answer arrives.
    m_cityFix = std::make_unique<CityFix>(this);
}

void CityPickerController::showGotCity()
{
    // This fills only m_chosenCity; the user record is written when a row is tapped.
    m_chosenCity = m_gotCity.value_or(QString());
    if (m_tableView)
        m_tableView->reloadData();
}

int CityPickerController::numberOfSections(ui::TableView &)
{
    // Section 0 is the current city and section s shows letter s - 1 of m_cityIndex, a shift
    // shared by the row, header and side index methods. With no cities loaded, that one section
    // remains.
    return 1 + int(m_cityIndex.size());
}

int CityPickerController::numberOfRows(ui::TableView &, int section)
{
    if (section == 0)
        return 1;
    return section - 1 < m_cityIndex.size() ? int(citiesOf(m_cityIndex[section - 1]).size()) : 0;
}

ui::TableViewCell *CityPickerController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kCityCellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kCityCellId);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->textLabel()->setFont(ui::Font::systemFont(kCityRowFont));
        // Added only to a new cell. A dequeued cell already carries its line, and adding another
        // here would stack them up with each reuse.
        auto *line = new LineView(ui::Rect(0, kCityRowLineY, cityScreenW(), kCityRowLineHeight));
        line->setConfigBackground(kCityRowLineKey);
        cell->contentView()->addSubview(line);
    }
    kxconfig::setConfigText(cell->textLabel(), kCityRowTextKey);
    QString text;
    if (indexPath.section == 0) {
        text = currentCityText();
    } else if (indexPath.section - 1 < m_cityIndex.size()) {
        const auto cities = citiesOf(m_cityIndex[indexPath.section - 1]);
        if (size_t(indexPath.row) < cities.size())
            text = cities[size_t(indexPath.row)].value(kCityName).toString();
    }
    cell->textLabel()->setText(text);
    return cell;
}

std::optional<double> CityPickerController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

std::optional<double> CityPickerController::heightForHeaderInSection(ui::TableView &, int)
{
    return HeaderHeight;
}

std::optional<double> CityPickerController::heightForFooterInSection(ui::TableView &, int)
{
    return 0;
}

ui::View *CityPickerController::viewForHeaderInSection(ui::TableView &, int section)
{
    const double w = cityScreenW();
    auto *header = new ui::View(ui::Rect(0, 0, w, HeaderHeight));
    kxconfig::setConfigBackground(header, kCityBackgroundKey);
    auto *label = new ui::Label(ui::Rect(kCityHeaderX, 0, w - 2 * kCityHeaderX, HeaderHeight));
    label->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(label, kCityHeaderTextKey);
    label->setText(section == 0 ? kCityCurrentHeader : m_cityIndex.value(section - 1));
    header->addSubview(label);
    return header;
}

void CityPickerController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.cellForRow(indexPath);
    // The choice is read from the cell's text, so the located city and the listed ones take the
    // same path. If the table returns no cell, the text is empty and the tap ends below.
    m_chosenCity = cell ? cell->textLabel()->text() : QString();
    tableView.deselectRow(indexPath, true);
    // Texts that stand for no city cannot be chosen.
    if (m_chosenCity.isEmpty() || m_chosenCity == LocatingFailed || m_chosenCity == Locating || m_chosenCity == CityNotFound)
        return;
    // If the record no longer exists, the choice is not written anywhere, but the screen still
    // pops.
    if (const std::shared_ptr<KXUser> user = m_data.lock())
        user->city = m_chosenCity;
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

QStringList CityPickerController::sectionIndexTitles(ui::TableView &)
{
    return m_cityIndex;
}

int CityPickerController::sectionForSectionIndexTitle(ui::TableView &, const QString &, int index)
{
    // The titles hold only the letters, so title 0 leads to section 1, past the current city.
    return index + 1;
}

void CityPickerController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable)
        ui::Toast::showError(kCityOffline);
}
