#pragma once

#include "ui/View.h"
#include "ui/controls/ContextCallback.h"

#include <QPointer>

namespace ui {

class Button;
class Label;
class OverlayWindow;

// The store's product page, shown inside the application: a full-screen
// panel that slides up over the screens, names the product and has a done
// button. Done reports did-finish; the owner then dismisses the sheet (as
// the phone leaves that to the sheet's delegate). Once dismissed the sheet
// leaves the screen and is deleted at the next turn of the main loop unless
// claimed (setOwner).
class StoreProductSheet : public View {
    Q_OBJECT

public:
    StoreProductSheet();
    ~StoreProductSheet() override;

    // Store identifiers are decimal digits; any other identifier loads
    // nothing and the completion is told false.
    void loadProduct(const QString &itemIdentifier, std::function<void(bool loaded)> completion = {});
    QString productIdentifier() const { return m_product; }

    // Over the topmost screen window of the current host.
    void present(bool animated);
    void dismiss(bool animated, std::function<void()> completion = {});
    bool isPresented() const { return m_presented; }

    void setDidFinish(QObject *context, std::function<void(StoreProductSheet &sheet)> callback);

    Button *doneButton() const { return m_done; }
    Label *productLabel() const { return m_productLabel; }

    static constexpr double SlideDuration = 0.3;
    QString accessibleText() const override;

protected:
    void layoutSubviews() override;

private:
    void finishDismiss(const std::function<void()> &completion);

    Label *m_titleLabel = nullptr;
    Label *m_productLabel = nullptr;
    Button *m_done = nullptr;
    View *m_bar = nullptr;
    QString m_product;
    bool m_presented = false;
    // Held as a QObject: the sheet is this window's subview, so it can be
    // destroyed while the window is part way through going.
    QPointer<QObject> m_ownWindow;
    ContextCallback<void(StoreProductSheet &)> m_didFinish;
};

} // namespace ui
