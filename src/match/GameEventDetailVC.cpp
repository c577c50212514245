#include "match/GameEventDetailVC.h"

#include "match/GameScheduleListDataListMatch.h"

#include "network/KBaseContent.h"

#include "foundation/ClassRegistry.h"

#include <QMetaProperty>

namespace {

[[maybe_unused]] const bool kGameEventDetailRegistered = GameEventDetailVC::registerByName();

} // namespace

GameEventDetailVC::GameEventDetailVC() = default;

GameEventDetailVC::~GameEventDetailVC() = default;

bool GameEventDetailVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<GameEventDetailVC, ui::ViewController>(QStringLiteral("GameEventDetailVC"));
    return registered;
}

bool GameEventDetailVC::setValueForKey(const QString &key, const QVariant &value)
{
    // Only the properties this class declares: the base classes' belong to
    // the view layer, not to what openers hand over.
    const QMetaObject *meta = metaObject();
    const int index = meta->indexOfProperty(key.toUtf8().constData());
    if (index < GameEventDetailVC::staticMetaObject.propertyOffset())
        return false;
    return meta->property(index).write(this, KBaseContent::getDicValueForKey(value));
}

void GameEventDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
