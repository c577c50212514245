#pragma once

#include "core/BaseViewController.h"

#include <QPointer>

class BaseLabel;

// The page of free and discounted heroes and skins, the hero hub's first
// page. Made with no data: when its view loads it asks for the three
// discount lists itself. So far each list shows as one line, the number of
// records its reply holds, or the failure's message.
class HeroDiscountInfoVC : public BaseViewController {
    Q_OBJECT

public:
    HeroDiscountInfoVC();
    // Requests still on their way are cancelled: their lines go with the page.
    ~HeroDiscountInfoVC() override;

    // The lines of the free heroes, the discounted heroes and the discounted
    // skins; null until the view loads.
    BaseLabel *heroFreeLabel() const { return m_heroFreeLabel; }
    BaseLabel *heroDiscountLabel() const { return m_heroDiscountLabel; }
    BaseLabel *skinDiscountLabel() const { return m_skinDiscountLabel; }

protected:
    void viewDidLoad() override;

private:
    BaseLabel *addLine(int row);

    QPointer<BaseLabel> m_heroFreeLabel;
    QPointer<BaseLabel> m_heroDiscountLabel;
    QPointer<BaseLabel> m_skinDiscountLabel;
    int m_heroFreeRequest = -1;
    int m_heroDiscountRequest = -1;
    int m_skinDiscountRequest = -1;
};
