#pragma once

#include "../core/ThemeFixture.h"

#include "ui/Window.h"

// The theme fixture with a key window on its host. The window goes first,
// then whatever views it left unclaimed, before the theme is put back.
class ThemedWindowFixture : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        delete window;
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    ui::Window *window = nullptr;
};
