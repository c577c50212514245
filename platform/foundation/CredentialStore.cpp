#include "foundation/CredentialStore.h"

#include "foundation/AtomicFile.h"
#include "foundation/KeyedArchive.h"
#include "foundation/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace fnd {

namespace {

const QString kStandardFile = QStringLiteral("/Library/Credentials/credentials.store");

QVariantMap readAll(const QString &path)
{
    const std::optional<QByteArray> bytes = AtomicFile::readFile(path);
    if (!bytes)
        return {};
    const std::optional<QVariant> tree = KeyedArchive::decode(*bytes);
    return tree ? tree->toMap() : QVariantMap();
}

bool writeAll(const QString &path, const QVariantMap &services)
{
    const std::optional<QByteArray> bytes = KeyedArchive::encode(services);
    if (!bytes)
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return AtomicFile::writeFile(path, *bytes, nullptr, AtomicFile::Access::OwnerOnly);
}

} // namespace

CredentialStore::CredentialStore(QString filePath) : m_path(std::move(filePath)) {}

CredentialStore CredentialStore::standard() { return CredentialStore(Sandbox::root() + kStandardFile); }

std::optional<QString> CredentialStore::secret(const QString &service, const QString &account) const
{
    const QVariant value = readAll(m_path).value(service).toMap().value(account);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool CredentialStore::setSecret(const QString &service, const QString &account, const QString &secret)
{
    QVariantMap services = readAll(m_path);
    QVariantMap accounts = services.value(service).toMap();
    accounts.insert(account, secret);
    services.insert(service, accounts);
    return writeAll(m_path, services);
}

bool CredentialStore::removeSecret(const QString &service, const QString &account)
{
    QVariantMap services = readAll(m_path);
    QVariantMap accounts = services.value(service).toMap();
    if (!accounts.contains(account))
        return true;
    accounts.remove(account);
    if (accounts.isEmpty())
        services.remove(service);
    else
        services.insert(service, accounts);
    return writeAll(m_path, services);
}

} // namespace fnd
