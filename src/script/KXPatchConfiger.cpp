#include "script/KXPatchConfiger.h"

#include "core/kxobject.h"

void KXPatchConfigerItemsFileScope::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    if (!kxobject::isDictionary(source))
        setExtrInfo(source);
}

void KXPatchConfigerItems::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    if (!kxobject::isDictionary(source))
        return;
    // The record field leaves a value that is no object unparsed; the scope
    // keeps such a value itself.
    auto scope = std::make_shared<KXPatchConfigerItemsFileScope>();
    scope->parse(source.toMap().value(QStringLiteral("fileScope")));
    fileScope = std::move(scope);
}
