/*
 * Builds a screen from a table, whose header carries the logo, the user's lines and an
 * introduction, and a strip of links below it. viewDidLoad() creates the table first, then the
 * header and the strip, and colours them last, because the later steps read views and frames made
 * by the earlier ones. The introduction and the switch for the rating row come from
 * KXAppEngine::systemConfigDic(). The titles in dataArray drive the table callbacks, which
 * recognise a row by its text. Taps lead to a toast, a browser screen pushed by class name, a
 * brief screen or the store's page.
 */
#include "usercenter/KXSystemAboutVC.h"

#include "usercenter/KXBrifeVC.h"

#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "widgets/kxcellinfo.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextMeasure.h"

#include <QRegularExpression>

namespace {

constexpr double kAboutLogoSide = 80;
constexpr double kAboutLogoTop = 24;
constexpr double kAboutNameHeight = 20;
constexpr double kAboutDaysHeight = 20;
// Equals the heights of the name and days lines together, 20 + 20, so the introduction closes the
// gap they leave when hidden; change it along with them.
constexpr double kAboutSignedOutLift = 40;
constexpr double kAboutSideInset = 15;
constexpr double kAboutIntroFont = 16;
constexpr double kAboutIntroLineSpacing = 5;
constexpr double kAboutDaysFont = 14;
constexpr double kAboutHeaderExtra = 20;
constexpr double kAboutSectionHeader = 18;
constexpr double kAboutSectionFooter = 1;
constexpr double kAboutLine = 1;
constexpr double kAboutRowFont = 16;
constexpr double kAboutDownHeight = 90;
// Taken off the screen height together with the strip's 90: on a screen 812 high the table gets
// 812 - 64 - 90 = 658 and the strip ends at 748.
constexpr double kAboutBarInset = 64;
const QString kAboutLogo = QStringLiteral("logo512");
// The rating row appears for the value "1" of this key; another value or a missing key leaves the
// table without sections.
const QString kAboutRatingSwitch = QStringLiteral("开启打分功能");
const QString kAboutIntroKey = QStringLiteral("SystemIntroduce");
const QString kAboutUIVersionKey = QStringLiteral("UIVersion");
const QString kAboutRatingInfo = QStringLiteral("为我们打个分吧");
const QString kAboutDisclaimerTitle = QStringLiteral("免责声明");
const QString kAboutSiteTitle = QStringLiteral("Voxabo官网");
const QString kAboutContactText = QStringLiteral("联系我们");
const QString kAboutBrowserClass = QStringLiteral("WebVC");
const QString kAboutDisclaimerPath = QStringLiteral("/help/disclaimer.html");
const QString kAboutRatingTemplate = QStringLiteral(
    "itms-apps://apps.store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=APP_ID");
const QString kAboutBackgroundKey = QStringLiteral("B2");
const QString kAboutHeadKey = QStringLiteral("B3");
const QString kAboutNameKey = QStringLiteral("T3");
const QString kAboutButtonKey = QStringLiteral("T5");
const QString kAboutContactKey = QStringLiteral("T2");
const QString kAboutIntroKeyColour = QStringLiteral("T6");
const QString kAboutDaysKey = QStringLiteral("T2");
const QString kAboutDigitsKey = QStringLiteral("T7");
const QString kAboutRowKey = QStringLiteral("T3");
const QString kAboutHeaderLineKey = QStringLiteral("L3");
const QString kAboutFooterLineKey = QStringLiteral("L2");

// A missing key yields an empty string, so callers compare or insert the result without checking
// for the key first.
QString configText(const QString &key)
{
    return KXAppEngine::systemConfigDic().value(key).toString();
}

// The line lies against the strip's bottom edge: at y 17 in a header 18 high, at y 0 in a footer 1
// high, where it fills the strip. The autoresizing mask keeps it there, at full width, when the
// strip is resized.
ui::View *lineStrip(double width, double height, const QString &lineKey)
{
    auto *strip = new ui::View(ui::Rect(0, 0, width, height));
    auto *line = new ui::View(ui::Rect(0, height - kAboutLine, width, kAboutLine));
    line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    kxconfig::setConfigBackground(line, lineKey);
    strip->addSubview(line);
    return strip;
}

// The web site's pages sit on the user server's host.
QUrl sitePage(const QString &path)
{
    // Scheme, host and port stay as the user server has them; path and query are replaced, so the
    // server address's own parameters don't reach the page.
    QUrl url(KXAppEngine::urlForUser());
    url.setPath(path);
    url.setQuery(QString());
    return url;
}

} // namespace

KXSystemAboutVC::KXSystemAboutVC() = default;

bool KXSystemAboutVC::registerByName()
{
    // The local static runs the registration on the first call and hands its result to later ones,
    // so repeated calls don't register the class twice.
    static const bool registered = fnd::ClassRegistry::registerClass<KXSystemAboutVC, ui::ViewController>(ClassName);
    return registered;
}

// replace() edits in place, so it works on a copy of the constant template; the result ends in
// id=1200100100.
QUrl KXSystemAboutVC::ratingUrl() { return QUrl(QString(kAboutRatingTemplate).replace(QStringLiteral("APP_ID"), StoreAppId)); }

QUrl KXSystemAboutVC::disclaimerUrl() { return sitePage(kAboutDisclaimerPath); }

QUrl KXSystemAboutVC::officialSiteUrl() { return sitePage(QStringLiteral("/")); }

ui::AttributedString KXSystemAboutVC::usedDaysText(int days)
{
    const QString digits = QString::number(days);
    const QString text = QStringLiteral("Voxabo已经陪伴您%1天了").arg(digits);
    ui::TextAttributes plain;
    plain.font = ui::Font::systemFont(kAboutDaysFont);
    plain.foregroundColor = KXAppEngine::colorForColorKey(kAboutDaysKey);
    ui::AttributedString out(text, plain);
    ui::TextAttributes number;
    number.foregroundColor = KXAppEngine::colorForColorKey(kAboutDigitsKey);
    // The words before the number contain no digits, so the first match is the number itself: for
    // 365 the range starts at 11 and is 3 long.
    out.addAttributes(number, ui::TextRange{int(text.indexOf(digits)), int(digits.size())});
    return out;
}

void KXSystemAboutVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    kxconfig::setConfigBackground(view(), kAboutBackgroundKey);
    const ui::Rect screen = ui::Screen::bounds();
    tableView = new ui::TableView(ui::Rect(0, 0, screen.width(), screen.height() - kAboutBarInset - kAboutDownHeight));
    tableView->setBounces(false);
    tableView->setBackgroundColor(Qt::transparent);
    tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);
    // Without the rating row dataArray stays empty: no sections, hence no section lines either,
    // and the table shows just its header view.
    if (configText(kAboutRatingSwitch) == QLatin1String("1"))
        dataArray = {QStringList{RatingRow}};
    // buildHeader() has to finish before headView is given to the table, as it sets the final
    // height at its end. The strip is placed at the table's bottom edge, so the table must exist
    // by now.
    buildHeader();
    buildDownPart();
    tableView->setTableHeaderView(nullptr);
    tableView->setTableHeaderView(headView);
    tableView->reloadData();
    // Needs the views of both build steps, as it colours them without null checks.
    fixColors();
}

// Stacks the parts from the top down, taking y from the frame above. On a screen 375 wide the logo
// sits at x 147.5 and ends at y 104, the name starts at 112, the days at 132 and the introduction
// at 164.
void KXSystemAboutVC::buildHeader()
{
    const double w = ui::Screen::bounds().width();
    headView = new ui::View(ui::Rect(0, 0, w, 0));
    headImage = new ui::ImageView(ui::Rect((w - kAboutLogoSide) / 2, kAboutLogoTop, kAboutLogoSide, kAboutLogoSide));
    headImage->setImage(ui::imageNamed(kAboutLogo));
    headImage->setUserInteractionEnabled(true);
    headImage->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { showVersion(); }));
    double y = headImage->frame().maxY() + 8;
    userName = new BaseLabel(ui::Rect(0, y, w, kAboutNameHeight));
    userName->setTextAlignment(ui::TextAlignment::Center);
    useDays = new ui::Label(ui::Rect(0, userName->frame().maxY(), w, kAboutDaysHeight));
    useDays->setTextAlignment(ui::TextAlignment::Center);
    y = useDays->frame().maxY() + 12;
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = kAboutIntroLineSpacing;
    ui::TextAttributes look;
    look.font = ui::Font::systemFont(kAboutIntroFont);
    look.foregroundColor = KXAppEngine::colorForColorKey(kAboutIntroKeyColour);
    look.paragraphStyle = paragraph;
    const ui::AttributedString intro(QStringLiteral("       %1\n").arg(configText(kAboutIntroKey)), look);
    // The text is measured at the label's own width, 375 - 2 * 15 = 345, and with the attributes
    // it is shown in, so label and header grow with the configured text.
    const double introWidth = w - 2 * kAboutSideInset;
    const double introHeight = ui::TextMeasure::size(intro, ui::Size(introWidth, 0)).height;
    introView = new ui::Label(ui::Rect(kAboutSideInset, y, introWidth, introHeight));
    introView->setNumberOfLines(0);
    introView->setAttributedText(intro);
    for (ui::View *v : std::initializer_list<ui::View *>{headImage, userName, useDays, introView})
        headView->addSubview(v);
    // Runs before the header's height is set because it may move the introduction up, and the
    // header ends 20 below that.
    fillUser();
    headView->setFrame(ui::Rect(0, 0, w, introView->frame().maxY() + kAboutHeaderExtra));
}

// Signed in, the two lines are filled and the layout stays. Signed out, they are hidden and the
// introduction rises from y 164 to 124. The shift is relative to the present frame, so call this
// once for a header just built.
void KXSystemAboutVC::fillUser()
{
    if (KXUser::isLogin()) {
        userName->setText(KXUser::me()->nickname);
        useDays->setAttributedText(usedDaysText(KXUser::getUsedDays()));
        return;
    }
    userName->setHidden(true);
    useDays->setHidden(true);
    const ui::Rect r = introView->frame();
    introView->setFrame(ui::Rect(r.x(), r.y() - kAboutSignedOutLift, r.width(), r.height()));
}

// The two buttons halve the width and end at y 40; the contact line takes 48 to 72 of the strip's
// 90. The flexible top margin lets the strip follow the view's bottom edge when the height
// changes.
void KXSystemAboutVC::buildDownPart()
{
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.width();
    downBgView = new ui::View(ui::Rect(0, tableView->frame().maxY(), w, kAboutDownHeight));
    downBgView->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    aboutBtn = new ui::Button(ui::Rect(0, 10, w / 2, 30));
    aboutBtn->setTitle(kAboutDisclaimerTitle, ui::ControlStateNormal);
    aboutBtn->addTarget(ui::TouchUpInside, this, [this] { mianZeButtonClick(); });
    officialSiteBtn = new ui::Button(ui::Rect(w / 2, 10, w / 2, 30));
    officialSiteBtn->setTitle(kAboutSiteTitle, ui::ControlStateNormal);
    officialSiteBtn->addTarget(ui::TouchUpInside, this, [this] { goGovSite(); });
    contactQQLabel = new BaseLabel(ui::Rect(0, 48, w, 24));
    contactQQLabel->setTextAlignment(ui::TextAlignment::Center);
    contactQQLabel->setText(kAboutContactText);
    contactQQLabel->setUserInteractionEnabled(true);
    contactQQLabel->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { contactClick(); }));
    for (ui::View *v : std::initializer_list<ui::View *>{aboutBtn, officialSiteBtn, contactQQLabel})
        downBgView->addSubview(v);
    view()->addSubview(downBgView);
}

// Shared by viewDidLoad() and viewSwitchTheme(), so first display and theme change use the same
// keys. Button titles take a resolved colour, which has to be looked up again after a change.
void KXSystemAboutVC::fixColors()
{
    kxconfig::setConfigText(userName, kAboutNameKey);
    kxconfig::setConfigBackground(headView, kAboutHeadKey);
    kxconfig::setConfigBackground(downBgView, kAboutHeadKey);
    for (ui::Button *b : {aboutBtn, officialSiteBtn})
        b->setTitleColor(KXAppEngine::colorForColorKey(kAboutButtonKey), ui::ControlStateNormal);
    kxconfig::setConfigText(contactQQLabel, kAboutContactKey);
}

void KXSystemAboutVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // headView is null until viewDidLoad() has run, and the other views that fixColors() touches
    // don't exist before then either.
    if (headView)
        fixColors();
}

void KXSystemAboutVC::showVersion()
{
    // Both values go in with one arg() call, so a "%2" inside the configured version would not be
    // taken for the second placeholder.
    ui::Toast::showInfo(
        QStringLiteral("通用架构版本:%1, 本地版本:%2").arg(configText(kAboutUIVersionKey), KXDevice::appVersion()));
}

void KXSystemAboutVC::mianZeButtonClick()
{
    KXNamedScreen::push(navigationController(), kAboutBrowserClass,
                        {{QStringLiteral("url"), disclaimerUrl()},
                         {QStringLiteral("isShowTool"), false},
                         {QStringLiteral("title"), kAboutDisclaimerTitle}});
}

void KXSystemAboutVC::goGovSite()
{
    KXNamedScreen::push(navigationController(), kAboutBrowserClass,
                        {{QStringLiteral("url"), officialSiteUrl()},
                         {QStringLiteral("isShowTool"), false},
                         {QStringLiteral("title"), kAboutSiteTitle}});
}

void KXSystemAboutVC::contactClick()
{
    // Without a navigation controller there is nothing to push onto, so the tap does nothing.
    if (navigationController())
        navigationController()->pushViewController(new KXBrifeVC(), true);
}

int KXSystemAboutVC::numberOfSections(ui::TableView &) { return int(dataArray.size()); }

// value() gives an empty list for a section out of range, so the count is then 0.
int KXSystemAboutVC::numberOfRows(ui::TableView &, int section) { return int(dataArray.value(section).size()); }

// Makes a new cell on each call instead of reusing one, which costs little with at most one row. A
// further row would need its title in dataArray and, for an info text or an action, its own case
// here and in didSelectRow().
ui::TableViewCell *KXSystemAboutVC::cellForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    auto *cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    kxcellinfo::addInfoLableWithRightArrow(cell);
    cell->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(cell->contentView(), kAboutBackgroundKey);
    const QString title = dataArray.value(indexPath.section).value(indexPath.row);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(ui::Font::systemFont(kAboutRowFont));
    kxconfig::setConfigText(cell->textLabel(), kAboutRowKey);
    if (title == RatingRow)
        kxcellinfo::setInfoLableString(cell, kAboutRatingInfo);
    return cell;
}

std::optional<double> KXSystemAboutVC::heightForHeaderInSection(ui::TableView &, int) { return kAboutSectionHeader; }

std::optional<double> KXSystemAboutVC::heightForFooterInSection(ui::TableView &, int) { return kAboutSectionFooter; }

// Uses the same height constant as heightForHeaderInSection(), so the line lands on the header's
// lower edge; the footer pairs its view and height in the same way.
ui::View *KXSystemAboutVC::viewForHeaderInSection(ui::TableView &table, int)
{
    return lineStrip(table.bounds().width(), kAboutSectionHeader, kAboutHeaderLineKey);
}

ui::View *KXSystemAboutVC::viewForFooterInSection(ui::TableView &table, int)
{
    return lineStrip(table.bounds().width(), kAboutSectionFooter, kAboutFooterLineKey);
}

void KXSystemAboutVC::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    table.deselectRow(indexPath, true);
    if (dataArray.value(indexPath.section).value(indexPath.row) == RatingRow)
        ui::UrlOpener::openUrl(ratingUrl());
}
