#pragma once

#include <QString>

#include <optional>

namespace fnd {

// Secrets (passwords, signatures, tokens) by service and account, kept in
// one file readable and writable by the owner only (0600 from its first
// byte) and replaced whole on every change, so a process killed while it
// saves leaves the previous content. `standard()` is the file
// Sandbox::root()/Library/Credentials/credentials.store. Main thread only.
class CredentialStore {
public:
    explicit CredentialStore(QString filePath);
    static CredentialStore standard();

    const QString &filePath() const { return m_path; }

    // Nothing when none is kept (or the file cannot be read).
    std::optional<QString> secret(const QString &service, const QString &account) const;
    // False when the file could not be written; the old content stays.
    bool setSecret(const QString &service, const QString &account, const QString &secret);
    bool removeSecret(const QString &service, const QString &account);

private:
    QString m_path;
};

} // namespace fnd
