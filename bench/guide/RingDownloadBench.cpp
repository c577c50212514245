// What a ringtone's first tap pays for its file: the 4 MB ringtone of the
// development server downloaded as the ringtone rows download it (the request
// object writing to the partial file, then the rename that gives it its
// name), against a plain QNetworkAccessManager GET of the same file written
// to a file as it arrives, both over loopback in the same run. Aim: at most
// 1.3x the plain GET.
#include "../network/FloorRatioReporter.h"

#include "guide/AllRingDownLoadManager.h"

#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "support/DevServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kRingBenchMinimumBytes = 4 * 1000 * 1000;

QString ringBenchUrl()
{
    return testsupport::DevServer::shared().baseUrl() + "/files/ring/big.mp3";
}

QString ringBenchFile(const char *name)
{
    return fnd::Sandbox::caches() + "/" + name;
}

void BM_RingtoneDownloadWithRename(benchmark::State &state)
{
    const QString file = ringBenchFile("ring-bench.mp3");
    for (auto _ : state) {
        QEventLoop loop;
        bool whole = false;
        AllRingDownLoadManager::downloadRingFile(
            ringBenchUrl(), file, {},
            [&](bool complete) {
                whole = complete;
                loop.quit();
            },
            [&](const fnd::Error &error, int) {
                state.SkipWithError(error.localizedDescription().toStdString().c_str());
                loop.quit();
            });
        loop.exec();
        if (!whole || QFileInfo(file).size() < kRingBenchMinimumBytes) {
            state.SkipWithError("the ringtone did not arrive whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}
BENCHMARK(BM_RingtoneDownloadWithRename)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_PlainGetToFile(benchmark::State &state)
{
    const QString path = ringBenchFile("plain-bench.mp3");
    QNetworkAccessManager manager;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot write the file");
            break;
        }
        QEventLoop loop;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(ringBenchUrl())));
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { file.write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, [&] {
            file.write(reply->readAll());
            loop.quit();
        });
        loop.exec();
        const bool ok = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        file.close();
        if (!ok || QFileInfo(path).size() < kRingBenchMinimumBytes) {
            state.SkipWithError("the plain GET failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_PlainGetToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir sandbox;
    fnd::Sandbox::setRoot(sandbox.path());
    QDir().mkpath(fnd::Sandbox::caches());
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    if (!testsupport::DevServer::shared().isRunning()) {
        std::fprintf(stderr, "bench_guide_ringtone: the development server did not start\n");
        return 1;
    }
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_RingtoneDownloadWithRename/min_time:2.000/real_time", "BM_PlainGetToFile/min_time:2.000/real_time",
         "4 MB ringtone, partial file and rename (aim 1.3x)"},
    });
}
