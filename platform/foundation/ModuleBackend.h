#pragma once

#include <QCoreApplication>
#include <QFunctionPointer>
#include <QLoggingCategory>
#include <QString>

namespace fnd {

// Loads the module (a shared object, never unloaded: its libraries keep
// threads and callbacks until the process ends) and resolves one symbol;
// null with the reason in *error when either fails.
QFunctionPointer resolveModuleSymbol(const QString &path, const char *symbol, QString *error);
// A module file's path beside the running executable, never one from the
// environment or the command line: whatever is loaded runs inside the
// application.
QString modulePathBesideExecutable(const QString &fileName);

// The backend of a module beside the executable that exports one factory,
// `Backend::FactoryName` of type `Backend::Factory`, answering its one
// instance. Loaded at the first backend() call once the application object
// exists; every later call answers the same. The load, or why it failed,
// goes to the caller's logging category.
template <class Backend>
class ModuleBackend {
public:
    using Category = const QLoggingCategory &(*)();
    ModuleBackend(QString fileName, QString what, Category category)
        : m_fileName(std::move(fileName)), m_what(std::move(what)), m_category(category)
    {
    }

    Backend *backend()
    {
        if (m_tried || !QCoreApplication::instance())
            return m_backend;
        m_tried = true;
        const auto factory = reinterpret_cast<typename Backend::Factory>(
            resolveModuleSymbol(filePath(), Backend::FactoryName, &m_error));
        if (factory)
            m_backend = factory();
        if (factory && !m_backend)
            m_error = QStringLiteral("the module %1 gave no backend").arg(filePath());
        if (m_backend) {
            qCDebug(m_category) << "loaded" << filePath();
        } else {
            m_error = QStringLiteral("the %1 module %2").arg(m_what, m_error);
            qCWarning(m_category).noquote() << m_error;
        }
        return m_backend;
    }
    bool isLoaded() const { return m_backend != nullptr; }
    const QString &loadError() const { return m_error; }
    QString filePath() const { return modulePathBesideExecutable(m_fileName); }

private:
    QString m_fileName;
    QString m_what;
    Category m_category;
    bool m_tried = false;
    Backend *m_backend = nullptr;
    QString m_error;
};

} // namespace fnd
