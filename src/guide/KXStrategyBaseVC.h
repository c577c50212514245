#pragma once

#include "guide/KXViewTempleteProtocol.h"

#include "core/BaseViewController.h"
#include "core/KXCustomDataReceiver.h"
#include "network/KBaseContent.h"

#include <any>
#include <memory>

// The base of the guide's template screens: the screen's template
// (viewData), what its opener handed over (customData), and the two moves
// between guide pages. A record is anything with the fields "id" and "name";
// a record handed over as custom object travels as
// std::shared_ptr<KBaseContent>, a template as Template. Screens are made by
// class name (fnd::ClassRegistry, as ui::ViewController); one that cannot be
// made, a template the table lacks or no search entry opens nothing.
// Main thread only.
class KXStrategyBaseVC : public BaseViewController, public KXViewTempleteProtocol, public KXCustomDataReceiver {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KBaseContent>;

    KXStrategyBaseVC();
    ~KXStrategyBaseVC() override;

    // The template and, as the screen's title, the title; the id is not kept.
    void initWithID(const QString &id, const QString &title, const Template &tempData) override;

    const Template &viewData() const { return m_viewData; }
    void setViewData(Template viewData) { m_viewData = std::move(viewData); }
    const std::any &customData() const { return m_customData; }
    void setCustomData(std::any customData) override { m_customData = std::move(customData); }

    // Pushes this screen, animated, on that screen's navigation controller.
    virtual void showFromViewController(ui::ViewController *from);

    // What the record leads to by this screen's template: flag "2" the native
    // screen (no template), "0" the next template's screen, else the web page
    // "webUrl/id" (the address replacing the custom object). The new screen
    // is made with the record's id and name and then gets the custom object.
    void goToNextPage(const Record &record, std::any customData);
    // The search screen of the template handed over as custom object (the
    // screen's own viewData, normally), which it receives as custom object.
    void gotoSeach(const Record &record, std::any customData);

    static inline const QString WebScreen = QStringLiteral("WebVC");

private:
    // Made as the class name says (initWithID, the class factory, or plain);
    // null when it cannot be.
    static std::unique_ptr<ui::ViewController> makeScreen(const QString &className, const Record &record,
                                                          const Template &tempData, bool plainAllowed);
    void openScreen(std::unique_ptr<ui::ViewController> screen, std::any customData);

    Template m_viewData;
    std::any m_customData;
};
