#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QString>

namespace ui {
class Button;
class Label;
class Window;
}

// The blocking upgrade screen: a card with the new version's title line and
// what it brings, and one button that opens the download address in the
// browser. It covers the application in a window of its own at the alert
// level and stays for the rest of the process, whatever is tapped.
class UpgrageView : public ui::View {
    Q_OBJECT

public:
    // The screen once shown, else null.
    static UpgrageView *getUpGrageView();
    // Shows nothing when a text is empty or blank, when the address is no web
    // address, or when the screen is up already.
    static void showUpgradeView(const QString &title, const QString &content, const QString &openUrl);

    ui::Window *forceUpgradeWindow() const;
    const QString &address() const { return m_address; }
    ui::View *card() const { return m_card; }
    ui::Label *headingLabel() const { return m_heading; }
    ui::Label *titleLabel() const { return m_title; }
    ui::Label *contentLabel() const { return m_content; }
    ui::View *separator() const { return m_separator; }
    ui::Button *confirmButton() const { return m_button; }

    // Takes the screen and its window away, as a new process would start (tests).
    static void reset();

private:
    UpgrageView(const QString &title, const QString &content, const QString &address, const ui::Rect &screen);
    void buildCard(const QString &title, const QString &content, double screenWidth);
    void openAddress();

    QString m_address;
    QPointer<ui::Window> m_window;
    ui::View *m_card = nullptr;
    ui::Label *m_heading = nullptr;
    ui::Label *m_title = nullptr;
    ui::Label *m_content = nullptr;
    ui::View *m_separator = nullptr;
    ui::Button *m_button = nullptr;
};
