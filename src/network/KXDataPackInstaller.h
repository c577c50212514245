#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Puts a downloaded data pack in place of the one in use so that readers,
// and a process killed at any moment, only ever meet a whole pack:
//
//   update/tempData.zip   the downloaded archive (kept afterwards)
//   update/guide.new/     unpacked here, entries that would leave it refused
//   update/guide.ready/   renamed so once it holds `guide` and version.json
//   update/guide/         the pack in use; the old one goes to guide.old/
//                         for the moment of the swap, then is removed
//
// A failure removes only what it was making and keeps the pack in use.
// recover() finishes a swap that had become ready, or undoes one that was
// cut off, and clears what an unfinished unpacking left; it runs before the
// pack in use is chosen. Main thread only.
class KXDataPackInstaller {
public:
    // The points after which a test may stop the installation as a kill would.
    enum class Step { StagingCreated, Extracted, VersionWritten, Ready, OldMovedAside, NewInPlace, OldRemoved };
    // Answers false to stop after the step (nothing further happens, no completion).
    using StepHook = std::function<bool(Step step)>;
    using Completion = std::function<void(bool installed)>;

    static QString archivePath();
    static QString packFolder();
    static QString stagingFolder();
    static QString readyFolder();
    static QString retiredFolder();

    // Unpacks the archive in the background and swaps it in with the version
    // line as its version.json; the completion runs on the main thread, once,
    // unless the context has gone by then.
    static void install(const QString &archive, const QString &versionLine, QObject *context, Completion completion);
    // True from install() until its completion.
    static bool isInstalling();

    static void recover();

    static void setStepHook(StepHook hook);

    static inline const QString VersionFileName = QStringLiteral("version.json");
    static inline const QString TableFolderName = QStringLiteral("guide");

private:
    enum class Result { Done, Failed, Stopped };
    static bool prepareStaging();
    static Result finishStaging(const QString &versionLine);
    static Result swapInReady();
    static bool reached(Step step);
};
