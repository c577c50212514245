#pragma once

#include "network/KXViewTempleteData.h"

#include "core/BaseViewController.h"

#include <QString>

#include <memory>

// A guide subject (album) and its list, opened with the subject's id, its
// title and the view template that lists it; the caller pushes it. The
// news page's album call gives only the id. So far the screen shows the
// title and keeps what it was opened with; the list joins with the guide
// pages. Other subsystems make it by its class name, "VZSubjectsDetailVC"
// (KXNamedScreen), with nothing to hand over.
class VZSubjectsDetailVC : public BaseViewController {
    Q_OBJECT

public:
    VZSubjectsDetailVC() = default;
    // initWithID:title:tempData:
    VZSubjectsDetailVC(QString subjectID, QString subjectTitle, std::shared_ptr<KXViewTempleteData> tempData);
    ~VZSubjectsDetailVC() override;

    const QString &subjectID() const { return m_subjectID; }
    const QString &subjectTitle() const { return m_subjectTitle; }
    const std::shared_ptr<KXViewTempleteData> &tempData() const { return m_tempData; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

protected:
    void viewDidLoad() override;

private:
    QString m_subjectID;
    QString m_subjectTitle;
    std::shared_ptr<KXViewTempleteData> m_tempData;
};
