#include "post/VZReportVC.h"

#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/BaseLabel.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/text/Font.h"

#include <utility>

namespace {

const QString kReportTextKey = QStringLiteral("T6");
constexpr double kReportMargin = 15;
constexpr double kReportTop = 20;
constexpr double kReportFontSize = 15;
constexpr double kReportCloseWidth = 60;

} // namespace

VZReportVC::VZReportVC(std::shared_ptr<VZFeedDetailData> floor, QString content)
    : m_floor(std::move(floor)), m_content(std::move(content)), m_reportType(FloorReportType)
{
}

VZReportVC::VZReportVC(std::shared_ptr<VZFeedDetailDataComments> comment)
    : m_comment(std::move(comment)), m_reportType(CommentReportType)
{
}

VZReportVC::~VZReportVC() = default;

void VZReportVC::setFloor(const std::shared_ptr<VZFeedDetailData> &floor)
{
    m_floor = floor;
    m_reportType = FloorReportType;
}

void VZReportVC::setComment(const std::shared_ptr<VZFeedDetailDataComments> &comment)
{
    m_comment = comment;
    m_reportType = CommentReportType;
}

bool VZReportVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZReportVC, ui::ViewController>(QStringLiteral("VZReportVC"));
    return registered;
}

void VZReportVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // The screen is the root of a presented navigation controller, which
    // gives it no back button: this is the way out.
    navigationItem()->setLeftBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(CloseTitle, kReportCloseWidth, this,
                                                   [this] { dismissViewControllerAnimated(true); }));
    if (KXCommons::judgeNil(m_content))
        return;
    ui::View *root = view();
    const double width = root->bounds().width() - 2 * kReportMargin;
    m_contentLabel = new BaseLabel(ui::Rect(kReportMargin, kReportTop, width, 0));
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setFont(ui::Font::systemFont(kReportFontSize));
    kxconfig::setConfigText(m_contentLabel, kReportTextKey);
    m_contentLabel->setText(m_content);
    m_contentLabel->setFrame(
        ui::Rect(kReportMargin, kReportTop, width, m_contentLabel->sizeThatFits(ui::Size(width, 10000)).height));
    root->addSubview(m_contentLabel);
}
