#pragma once

// A tap on a channel of the share sheet, as the user gives it.

#include "account/ShareSheet.h"

#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QString>

#include <gtest/gtest.h>

namespace sharetest {

inline void pickChannel(ShareSheet *sheet, const QString &channel)
{
    for (ui::Button *button : sheet->channelButtons()) {
        if (ShareSheet::channelOf(button) == channel) {
            ui::test::tap(button);
            return;
        }
    }
    ADD_FAILURE() << "no channel " << channel.toStdString();
}

} // namespace sharetest
