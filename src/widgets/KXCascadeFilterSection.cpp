#include "widgets/KXCascadeFilterSection.h"

KXCascadeFilterSection::~KXCascadeFilterSection() = default;

KXCascadeFilterSection::Pointer KXCascadeFilterSection::sectionWithArray(const QString &title,
                                                                         const QVariantList &array, quint64 level)
{
    auto section = std::make_shared<KXCascadeFilterSection>();
    section->name = title;
    section->level = level;
    section->list = modelsWithArray(array);
    return section;
}
