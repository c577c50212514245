#include "post/VZDynamicPublish.h"

#include "core/KXAppEngine.h"

#include "foundation/ClassRegistry.h"
#include "ui/controls/TextView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kDynamicPublishMargin = 10;
constexpr double kDynamicPublishTextHeight = 160;
constexpr int kDynamicPublishFontSize = 16;
const QString kDynamicPublishTextColorKey = QStringLiteral("T3");

} // namespace

VZDynamicPublish::VZDynamicPublish(QString parentID, QString topicID, QString toUserID, QString content,
                                   photos::AssetList imageArray)
    : m_parentID(std::move(parentID)), m_topicID(std::move(topicID)), m_toUserID(std::move(toUserID)),
      m_content(std::move(content)), m_imageArray(std::move(imageArray))
{
}

VZDynamicPublish::~VZDynamicPublish() = default;

bool VZDynamicPublish::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZDynamicPublish, ui::ViewController>(QStringLiteral("VZDynamicPublish"));
    return registered;
}

QString VZDynamicPublish::content() const { return m_textView ? m_textView->text() : m_content; }

void VZDynamicPublish::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    m_textView = new ui::TextView(ui::Rect(kDynamicPublishMargin, kDynamicPublishMargin,
                                           root->bounds().width() - 2 * kDynamicPublishMargin,
                                           kDynamicPublishTextHeight));
    m_textView->setAutoresizingMask(ui::FlexibleWidth);
    m_textView->setFont(ui::Font::systemFont(kDynamicPublishFontSize));
    m_textView->setTextColor(KXAppEngine::colorForColorKey(kDynamicPublishTextColorKey));
    m_textView->setText(m_content);
    root->addSubview(m_textView);
}
