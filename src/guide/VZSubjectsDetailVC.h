#pragma once

#include "guide/KXViewTempleteProtocol.h"

#include "core/BaseViewController.h"
#include "core/KXCustomDataReceiver.h"
#include "network/KXViewTempleteData.h"

#include <QString>

#include <memory>

// A guide subject (album) and its list, opened with the subject's id, its
// title and the view template that lists it; the caller pushes it. The
// news page's album call gives only the id. So far the screen shows the
// title and keeps what it was opened with; the list joins with the guide
// pages. Other subsystems make it by its class name, "VZSubjectsDetailVC"
// (KXNamedScreen), with nothing to hand over; guide pages made by name hand
// it the three through initWithID and what the opener passes on as custom
// data, which it keeps.
class VZSubjectsDetailVC : public BaseViewController, public KXViewTempleteProtocol, public KXCustomDataReceiver {
    Q_OBJECT

public:
    VZSubjectsDetailVC() = default;
    // initWithID:title:tempData:
    VZSubjectsDetailVC(QString subjectID, QString subjectTitle, std::shared_ptr<KXViewTempleteData> tempData);
    ~VZSubjectsDetailVC() override;

    const QString &subjectID() const { return m_subjectID; }
    const QString &subjectTitle() const { return m_subjectTitle; }
    const std::shared_ptr<KXViewTempleteData> &tempData() const { return m_tempData; }
    const std::any &customData() const { return m_customData; }

    void initWithID(const QString &id, const QString &title, const Template &tempData) override;
    void setCustomData(std::any customData) override { m_customData = std::move(customData); }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

protected:
    void viewDidLoad() override;

private:
    QString m_subjectID;
    QString m_subjectTitle;
    std::shared_ptr<KXViewTempleteData> m_tempData;
    std::any m_customData;
};
