#pragma once

#include "ui/View.h"
#include "ui/controllers/ViewController.h"

#include <QString>

// The news detail screen for one news item, opened by its id from lists,
// pushes and links. Its page, comment bar and menu come with the news pages.
class FeedInfomationVC : public ui::ViewController {
public:
    explicit FeedInfomationVC(const QString &feedId);

    QString feedId() const { return m_feedId; }
    // Whether the screen's menu offers the day and night switch (shown by default).
    bool showThemeSwitch() const { return m_showThemeSwitch; }
    void setShowThemeSwitch(bool show) { m_showThemeSwitch = show; }

private:
    QString m_feedId;
    bool m_showThemeSwitch = true;
};
