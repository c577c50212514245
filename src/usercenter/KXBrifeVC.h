#pragma once

#include "core/BaseViewController.h"

class BaseLabel;
namespace ui {
class ActionSheet;
class Button;
}

// The brief with the contacts (microblog, QQ, WeChat) and the version; the
// microblog entry opens the maker's page in the system browser after a
// confirmation sheet.
class KXBrifeVC : public BaseViewController {
    Q_OBJECT

public:
    KXBrifeVC();

    void weiboClick();
    void actionSheetClickedButtonAtIndex(ui::ActionSheet &sheet, int buttonIndex);

    BaseLabel *weiBoTitel = nullptr;
    BaseLabel *qqTitle = nullptr;
    BaseLabel *qqText = nullptr;
    BaseLabel *weixinTitle = nullptr;
    BaseLabel *versionTitle = nullptr;
    BaseLabel *versionText = nullptr;
    ui::Button *weiboTextBtn = nullptr;

    static inline const QString MicroblogAddress = QStringLiteral("https://weibo.voxabo.test/voxabo");

protected:
    void viewDidLoad() override;

private:
    BaseLabel *addLabel(double y, const QString &text, double fontSize, double x = 0);
};
