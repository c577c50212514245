#pragma once

#include "ui/controllers/ControllerTypes.h"

// How the application's base screens stand: portrait only, under the light
// status bar, which shows and fades. Layered on a view layer controller kind.
template <class Base>
class KXPortraitScreen : public Base {
public:
    using Base::Base;

    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    bool prefersStatusBarHidden() const override { return false; }
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override { return ui::StatusBarAnimation::Fade; }
    bool shouldAutorotate() const override { return false; }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return ui::InterfaceOrientation::Portrait;
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override
    {
        return ui::InterfaceOrientationMaskPortrait;
    }
};
