#pragma once

#include "lua/Bridge.h"

#include <QString>
#include <QVariantMap>

#include <vector>

class QObject;

// Runs one script file on the shared state. The first run of any engine
// starts the bridge with the file's folder as the module folder and loads the
// file as a module (a name without ".lua" only starts the bridge); later
// runs add the file's folder to the module path and run the file.
class LuaWaxEngine {
public:
    explicit LuaWaxEngine(QString scriptFile) : m_filepath(std::move(scriptFile)) {}

    const QString &filepath() const { return m_filepath; }

    void run();
    void runWithContext(const QVariantMap &context);
    // A null path keeps the current one.
    void runFileWithContext(const QString &path, const QVariantMap &context);
    void runInView(QObject *view);
    void destroy();
    void destroyAfterMoment();

    static void cleanMemory();

    // The modules opened at every start, in their order.
    static std::vector<lua::Opener> openers();

private:
    QString m_filepath;
};
