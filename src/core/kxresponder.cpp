#include "core/kxresponder.h"

#include "ui/overlays/AlertView.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString kBackTitle = QStringLiteral("返回");
const QString kPromptTitle = QStringLiteral("提示");
const QColor kPromptBackground = QColor::fromRgbF(170 / 255.0, 170 / 255.0, 170 / 255.0, 0.5);

} // namespace

namespace kxresponder {

ui::AlertView *showAlert(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, kBackTitle);
    alert->show();
    return alert;
}

ui::AlertView *showPrompt(const QString &message)
{
    auto *prompt = new ui::AlertView(kPromptTitle, message);
    prompt->setBackgroundColor(kPromptBackground);
    prompt->show();
    QTimer::singleShot(PromptDuration_ms, prompt, [guard = QPointer<ui::AlertView>(prompt)] {
        dissmissPrompt(guard);
    });
    return prompt;
}

void dissmissPrompt(ui::AlertView *prompt)
{
    if (prompt && prompt->isVisible())
        prompt->dismissWithClickedButtonIndex(0, true);
}

} // namespace kxresponder
