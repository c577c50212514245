/*
 * Shows a static contact page: viewDidLoad stacks rows of captions and values from the top down,
 * and addLabel builds each text. The one interactive value is a button that asks through an action
 * sheet before a web address is opened.
 */
#include "usercenter/KXBrifeVC.h"

#include "core/BaseLabel.h"
#include "core/KXDevice.h"
#include "core/kxconfig.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/text/Font.h"

namespace {

constexpr double kBriefTitleFont = 12;
constexpr double kBriefTextFont = 14;
constexpr double kBriefLeft = 20;
constexpr double kBriefValueLeft = 110;
constexpr double kBriefRowHeight = 24;
constexpr double kBriefTop = 30;
constexpr double kBriefRowGap = 36;
const QString kBriefTitle = QStringLiteral("联系我们");
const QString kBriefCancel = QStringLiteral("取消");
const QString kBriefOpen = QStringLiteral("打开此网站");
const QString kBriefBackgroundKey = QStringLiteral("B2");
const QString kBriefTextKey = QStringLiteral("T3");

} // namespace

KXBrifeVC::KXBrifeVC() = default;

BaseLabel *KXBrifeVC::addLabel(double y, const QString &text, double fontSize, double x)
{
    // An x of 0 counts as not given and falls back to the left margin of 20, so a label cannot be
    // put at the very edge.
    auto *label = new BaseLabel(ui::Rect(x ? x : kBriefLeft, y, view()->bounds().width() - 2 * kBriefLeft, kBriefRowHeight));
    label->setText(text);
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, kBriefTextKey);
    view()->addSubview(label);
    return label;
}

void KXBrifeVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kBriefTitle);
    kxconfig::setConfigBackground(view(), kBriefBackgroundKey);
    // Each row advances y by 36, giving tops of 30, 66, 102 and 138. A caption and its value share
    // the same y, so y may only move on after both are added.
    double y = kBriefTop;
    weiBoTitel = addLabel(y, QStringLiteral("官方微博"), kBriefTitleFont);
    weiboTextBtn = new ui::Button(ui::Rect(kBriefValueLeft, y, 200, kBriefRowHeight));
    weiboTextBtn->setTitle(QStringLiteral("@Voxabo"), ui::ControlStateNormal);
    weiboTextBtn->titleLabel()->setFont(ui::Font::systemFont(kBriefTextFont));
    weiboTextBtn->setTitleColor(Qt::blue, ui::ControlStateNormal);
    weiboTextBtn->setBackgroundColor(Qt::transparent);
    weiboTextBtn->addTarget(ui::TouchUpInside, this, [this] { weiboClick(); });
    view()->addSubview(weiboTextBtn);
    y += kBriefRowGap;
    qqTitle = addLabel(y, QStringLiteral("玩家QQ群"), kBriefTitleFont);
    qqText = addLabel(y, QStringLiteral("100200300"), kBriefTextFont, kBriefValueLeft);
    y += kBriefRowGap;
    weixinTitle = addLabel(y, QStringLiteral("微信公众号：Voxabo"), kBriefTitleFont);
    y += kBriefRowGap;
    versionTitle = addLabel(y, QStringLiteral("当前版本"), kBriefTitleFont);
    versionText = addLabel(y, KXDevice::appVersion(), kBriefTextFont, kBriefValueLeft);
}

void KXBrifeVC::weiboClick()
{
    // The address is passed as the sheet's title and read back from there on a click; changing the
    // title to other text would change what gets opened.
    auto *sheet = new ui::ActionSheet(MicroblogAddress, kBriefCancel, kBriefOpen);
    sheet->setStyle(ui::ActionSheet::Style::BlackTranslucent);
    sheet->setClicked(this, [this](ui::ActionSheet &shown, int index) { actionSheetClickedButtonAtIndex(shown, index); });
    // Prefers the navigation controller's view, and falls back to the page's own view when the
    // page is not inside one.
    sheet->showInView(navigationController() ? navigationController()->view() : view());
}

void KXBrifeVC::actionSheetClickedButtonAtIndex(ui::ActionSheet &sheet, int buttonIndex)
{
    // Index 0 opens the address; any other index, such as a cancel, needs no action here.
    if (buttonIndex == 0)
        ui::UrlOpener::openUrl(QUrl(sheet.title()));
}
