#include "widgets/KXPageContent.h"

#include "foundation/ClassRegistry.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

[[maybe_unused]] const bool kPageContentRegistered =
    fnd::ClassRegistry::registerClass<KXPageContent, ui::ViewController>(QStringLiteral("KXPageContent"));

constexpr double kPageContentFontSize = 20;

} // namespace

void KXPageContent::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(QColor(128, 0, 128));
}

void KXPageContent::initLabelWithContentStr(const QString &text)
{
    auto *label = new ui::Label(view()->bounds());
    label->setBackgroundColor(Qt::red);
    label->setFont(ui::Font::systemFont(kPageContentFontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(Qt::black);
    m_label = label;
    view()->addSubview(label);
    label->setText(text);
}
