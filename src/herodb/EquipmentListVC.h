#pragma once

#include "core/BaseViewController.h"
#include "herodb/HeroAndEquipmentCommonVC.h"

#include <QPointer>

// Every equipment item of the data pack, one page per equipment type under a
// bar of the type names; an item opens its EquipmentDetailVC. Opened by its
// registered class name; it sets no title of its own.
class EquipmentListVC : public BaseViewController {
    Q_OBJECT

public:
    EquipmentListVC();
    ~EquipmentListVC() override;

    // The grid child screen, once the view has loaded.
    HeroAndEquipmentCommonVC *commonVC() const { return m_commonVC; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

protected:
    void viewDidLoad() override;

private:
    QPointer<HeroAndEquipmentCommonVC> m_commonVC;
};
