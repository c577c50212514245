#include "share/AuthorisationStore.h"

#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QVariantMap readAuthorisations()
{
    const QString path = share::AuthorisationStore::filePath();
    if (!QFileInfo::exists(path))
        return {};
    const auto stored = fnd::PropertyList::readFile(path);
    return stored ? stored->toMap() : QVariantMap();
}

void writeAuthorisations(const QVariantMap &all)
{
    const QString path = share::AuthorisationStore::filePath();
    QDir().mkpath(QFileInfo(path).path());
    if (!fnd::PropertyList::writeFile(path, all, fnd::PropertyList::Format::Xml)) {
        fnd::log::warn(QStringLiteral("share: could not write %1").arg(path));
        return;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

std::optional<share::SocialUser> share::AuthorisationStore::find(int account)
{
    const QVariantMap entry = readAuthorisations().value(QString::number(account)).toMap();
    SocialUser user{entry.value("uid").toString(), entry.value("nickname").toString(),
                    entry.value("icon").toString(), {}};
    if (user.isNull())
        return std::nullopt;
    return user;
}

void share::AuthorisationStore::save(int account, const SocialUser &user)
{
    QVariantMap all = readAuthorisations();
    all.insert(QString::number(account),
               QVariantMap{{"uid", user.uid}, {"nickname", user.nickname}, {"icon", user.icon}});
    writeAuthorisations(all);
}

void share::AuthorisationStore::remove(int account)
{
    QVariantMap all = readAuthorisations();
    if (all.remove(QString::number(account)) > 0)
        writeAuthorisations(all);
}

QList<int> share::AuthorisationStore::accounts()
{
    QList<int> result;
    for (const QString &key : readAuthorisations().keys())
        result << key.toInt();
    return result;
}

QString share::AuthorisationStore::filePath()
{
    return fnd::Sandbox::preferences() + QStringLiteral("/ShareServiceAuthorisations.plist");
}
