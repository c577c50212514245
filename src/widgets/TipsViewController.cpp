#include "widgets/TipsViewController.h"

#include "ui/overlays/Toast.h"

#include <QPointer>
#include <QTimer>

void TipsViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ui::Toast::show();
}

void TipsViewController::showTips(const QString &text)
{
    ui::Toast::showSuccess(text);
}

void TipsViewController::hideTips()
{
    ui::Toast::dismiss();
}

void TipsViewController::hideTipsAfterDelay(const QString &text, double)
{
    QTimer::singleShot(ShowDelayMs, this, [this, text] { showTips(text); });
}
