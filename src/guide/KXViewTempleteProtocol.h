#pragma once

#include "network/KXViewTempleteData.h"

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// How a template screen made by class name takes its id, title and
// template. A screen answers initWithID by deriving from this class; a class
// may instead offer class-level factories, registered under its name: one
// with the same three arguments (viewControllerWithID:title:tempData:) and
// a plain one (controller). Registered before the screens are opened; the
// factory table is the process's.
class KXViewTempleteProtocol {
public:
    using Template = std::shared_ptr<KXViewTempleteData>;
    using Factory = std::function<std::unique_ptr<ui::ViewController>(const QString &id, const QString &title,
                                                                      const Template &tempData)>;
    using Controller = std::function<std::unique_ptr<ui::ViewController>()>;

    virtual ~KXViewTempleteProtocol() = default;

    // Called once, right after the screen was made and before anything else.
    virtual void initWithID(const QString &id, const QString &title, const Template &tempData) = 0;

    // False when the name is empty or already has one.
    static bool registerViewControllerWithID(const QString &className, Factory factory);
    static bool registerController(const QString &className, Controller controller);
    // The registered factory, or an empty one.
    static Factory viewControllerWithID(const QString &className);
    static Controller controller(const QString &className);
};
