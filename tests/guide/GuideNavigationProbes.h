#pragma once

#include "guide/KXStrategyBaseVC.h"

#include "core/KXCustomDataReceiver.h"
#include "network/KBaseContent.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"

#include <QString>

#include <any>
#include <memory>

// Screens the navigation tests register by name, each noting what it was
// made and opened with.
struct NavigationNotes {
    bool initialised = false; // initWithID ran
    QString id, title;
    KXViewTempleteProtocol::Template tempData;
    bool delivered = false; // setCustomData ran
    std::any customData;
    bool showedItself = false;

    void init(const QString &i, const QString &t, const KXViewTempleteProtocol::Template &temp)
    {
        initialised = true;
        id = i;
        title = t;
        tempData = temp;
    }
    void take(std::any data)
    {
        delivered = true;
        customData = std::move(data);
    }
};

// A template screen: initWithID, custom data and showFromViewController.
class NavTemplateScreen : public KXStrategyBaseVC {
    Q_OBJECT

public:
    void initWithID(const QString &id, const QString &title, const Template &tempData) override
    {
        notes.init(id, title, tempData);
        KXStrategyBaseVC::initWithID(id, title, tempData);
    }
    void setCustomData(std::any data) override
    {
        notes.take(data);
        KXStrategyBaseVC::setCustomData(std::move(data));
    }
    void showFromViewController(ui::ViewController *from) override
    {
        notes.showedItself = true;
        KXStrategyBaseVC::showFromViewController(from);
    }
    NavigationNotes notes;
};

// A screen of another subsystem with initWithID and custom data, pushed by the opener.
class NavTakingScreen : public ui::ViewController, public KXViewTempleteProtocol, public KXCustomDataReceiver {
    Q_OBJECT

public:
    void initWithID(const QString &id, const QString &title, const Template &tempData) override
    {
        notes.init(id, title, tempData);
    }
    void setCustomData(std::any data) override { notes.take(std::move(data)); }
    NavigationNotes notes;
};

// The same under a second class, for the search screen.
class NavSearchScreen : public NavTakingScreen {
    Q_OBJECT
};

// Custom data only (the browser).
class NavWebScreen : public ui::ViewController, public KXCustomDataReceiver {
    Q_OBJECT

public:
    void setCustomData(std::any data) override { notes.take(std::move(data)); }
    NavigationNotes notes;
};

// What the class factory of a class without a registered name makes.
class NavFactoryMade : public NavWebScreen {
    Q_OBJECT
};

// Neither initWithID nor custom data.
class NavPlainScreen : public ui::ViewController {
    Q_OBJECT

public:
    NavigationNotes notes;
};

// Notes each push and whether it was animated.
class NavRecordingNavigation : public ui::NavigationController {
    Q_OBJECT

public:
    using ui::NavigationController::NavigationController;
    void pushViewController(ui::ViewController *controller, bool animated) override
    {
        ++pushes;
        lastAnimated = animated;
        ui::NavigationController::pushViewController(controller, animated);
    }
    int pushes = 0;
    bool lastAnimated = false;
};
