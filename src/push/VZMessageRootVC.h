#pragma once

#include "core/BaseViewController.h"

#include <QList>

#include <memory>

class VZNotifyListData;

// The message centre's tab screen, so far in its least form: it holds the
// message groups of the last refresh and keeps the red point of its tab
// (index 3 of the main tab bar) in step with their unread counts: every
// refresh answer and every appearance set the point again, so a point that
// a system-message push lit goes out once the groups read as all read.
class VZMessageRootVC : public BaseViewController {
    Q_OBJECT

public:
    using Groups = QList<std::shared_ptr<VZNotifyListData>>;

    VZMessageRootVC();
    ~VZMessageRootVC() override;

    // Makes the class known by its name, as the tab list names it.
    static bool registerByName();

    // The group rows as shown: the last refresh's list, and the groups stored
    // for the current user of a type that list lacks.
    const Groups &dataArry() const { return m_dataArry; }
    // The sum of the rows' unread counts (whole numbers; anything else adds nothing).
    int unreadTotal() const;
    // Shows the red point of tab 3 when something is unread, hides it otherwise.
    void resetTitle();

    static constexpr int RedPointTab = 3;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void refreshData(const QVariant &object);

    Groups m_dataArry;
};
