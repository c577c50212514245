#pragma once

#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <QPointer>

// The views a custom alert's layout names, held weakly: the layout's root
// (mainView) owns them all.
struct CusAlertViewOutlets {
    QPointer<ui::Label> titleLbl;
    QPointer<ui::Button> cancelBtn;
    QPointer<ui::Button> OKBtn;
    QPointer<ui::TextField> textField;
    // In the two-field layout only.
    QPointer<ui::TextField> textField2;
    QPointer<ui::View> mainView;
    QPointer<ui::View> contentView;
    QPointer<ui::View> longSplite;
    QPointer<ui::View> shortSplite;
    QPointer<ui::ImageView> inputBg;
    QPointer<ui::ImageView> inputBg2;
    QPointer<ui::ImageView> inputBg3;
};
