#pragma once

#include "guide/StrategyListVC.h"

// The guide's template detail page, opened when a template names it: one
// table of the subject's items, or (an item view id with "G2_", or a parent
// subject handed over) a segment bar of tabs from the header list, each tab
// listing its children. A template with a native view lists the subject's
// items after each tab's record instead. Made by class name
// ("StrategyDetailModelVC").
class StrategyDetailModelVC : public StrategyListVC {
    Q_OBJECT

public:
    StrategyDetailModelVC();
    ~StrategyDetailModelVC() override;

    void initWithID(const QString &id, const QString &title, const Template &tempData) override;
    // A subject record: its id, and a segment bar unless it has no children.
    void setCustomData(std::any customData) override;

    QString matchItemClass(const QString &itemViewId) override;
    void creatTableViews() override;
    void getTableListData(ui::View *sender) override;
    // The header list (the sender: a table, its refresh header, or null).
    void getData(ui::View *sender);
    // The subject's items after the tab's record.
    void getSubListData(const QString &subjectId, const Record &data, ui::View *sender);

    static bool registerByName();

    // The subject whose list gives every detail page its header.
    static inline const QString HeaderSubject = QStringLiteral("82");
    static inline const QString PlainViewClass = QStringLiteral("UIView");

protected:
    void viewDidLoad() override;

private:
    bool hasNativeView() const;
    void takeHeaderReply(const KXResponse &response, ui::TableView *table);
};
