#pragma once

#include <QString>

#include <functional>

// A row menu's item that carries what it does.
class MyMenuItem {
public:
    MyMenuItem(QString title, std::function<void()> action) : title(std::move(title)), menuAction(std::move(action)) {}
    virtual ~MyMenuItem() = default;

    QString title;
    std::function<void()> menuAction;
};
