#include "guide/VZSubjectsDetailVC.h"

#include "foundation/ClassRegistry.h"

#include <utility>

VZSubjectsDetailVC::VZSubjectsDetailVC(QString subjectID, QString subjectTitle,
                                       std::shared_ptr<KXViewTempleteData> tempData)
    : m_subjectID(std::move(subjectID)), m_subjectTitle(std::move(subjectTitle)), m_tempData(std::move(tempData))
{
}

VZSubjectsDetailVC::~VZSubjectsDetailVC() = default;

void VZSubjectsDetailVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    m_subjectID = id;
    m_subjectTitle = title;
    m_tempData = tempData;
}

bool VZSubjectsDetailVC::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<VZSubjectsDetailVC, ui::ViewController>(
        QStringLiteral("VZSubjectsDetailVC"));
    return registered;
}

void VZSubjectsDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_subjectTitle);
}
