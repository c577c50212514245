/*
 * Parses the record, then replaces its empty text fields with "0".
 */
#include "guide/model/KXItemDetailUserDegreeData.h"

#include "core/KXCommons.h"

namespace {

const QString kZero = QStringLiteral("0");

} // namespace

void KXItemDetailUserDegreeData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    setValuesToZero();
}

void KXItemDetailUserDegreeData::setValuesToZero()
{
    for (const kxrecord::Field &field : fields().own()) {
        // The names run from the record's side: write() gives the field's present text, read()
        // stores a new one. Fields of other kinds are skipped.
        if (field.kind == kxrecord::Kind::Text && KXCommons::judgeNil(field.write(*this)))
            field.read(*this, kZero);
    }
}
