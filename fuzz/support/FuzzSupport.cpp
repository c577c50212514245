#include "support/FuzzSupport.h"

#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

std::unique_ptr<QCoreApplication> g_app;
std::unique_ptr<QTemporaryDir> g_home;

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

namespace {

void startWith(std::unique_ptr<QCoreApplication> app)
{
    g_app = std::move(app);
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/companion-fuzz-XXXXXX");
    if (!g_home->isValid()) {
        std::fprintf(stderr, "cannot make a temporary sandbox\n");
        std::exit(1);
    }
    fnd::Sandbox::setRoot(g_home->path());
    // libFuzzer ends the process with exit(), past main's scope: remove the
    // sandbox then, while the application object still exists.
    std::atexit([] {
        g_home.reset();
        g_app.reset();
    });
}

} // namespace

void start(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    startWith(std::make_unique<QCoreApplication>(*argc, *argv));
}

void startWithFonts(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    // No display is needed, or wanted, to lay text out.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    startWith(std::make_unique<QGuiApplication>(*argc, *argv));
}

void startWithWidgets(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    startWith(std::make_unique<QApplication>(*argc, *argv));
}

QString freshFolder()
{
    const QString path = g_home->path() + "/input";
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void fail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, qPrintable(detail));
    std::abort();
}

QString describe(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << QStringLiteral("%1: %2").arg(it.key(), describe(it.value()));
        return "{" + parts.join(", ") + "}";
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << describe(element);
        return "[" + parts.join(", ") + "]";
    }
    default:
        return QStringLiteral("%1(%2)").arg(value.typeName() ? value.typeName() : "invalid", value.toString());
    }
}

} // namespace fuzz
