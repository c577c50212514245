#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fnd {

// Replaces a file so that readers see either the old content or the new, never
// a mix: the bytes go to a temporary file in the same folder, are flushed to the
// disk, and only then renamed over the target. If the writer fails or dies
// before commit(), the old file is untouched.
//
//   fnd::AtomicFile file(path);
//   if (file.open(&error) && file.write(chunk, &error) && file.commit(&error)) ...
//
// A file that is destroyed without commit() discards its temporary file.
//
// A writer killed between open() and commit() leaves its temporary file
// behind ("." + name + "." + 8 hex digits + ".tmp"); the owner of the file
// removes those when it starts (removeStaleTemporaries). An owner-only file
// is owner-only from its first byte: its temporary file is made with mode
// 0600, so neither it nor a leftover of it is readable by others.
class AtomicFile {
public:
    // Keep: the new file takes the mode of the one it replaces (a new one the
    // default mode). OwnerOnly: 0600, whatever the old file had.
    enum class Access { Keep, OwnerOnly };

    explicit AtomicFile(QString path, Access access = Access::Keep);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file beside the target (the folder must exist).
    bool open(Error *error = nullptr);
    bool write(const QByteArray &bytes, Error *error = nullptr);
    bool write(const char *data, qint64 size, Error *error = nullptr);
    // Flushes, syncs and renames over the target. After a failure the target is
    // unchanged and the temporary file is gone.
    bool commit(Error *error = nullptr);
    // Drops what was written; the target is unchanged.
    void discard();

    const QString &path() const { return m_path; }
    // The temporary file while open (empty otherwise).
    const QString &temporaryPath() const { return m_tempPath; }

    // One-shot forms.
    static bool writeFile(const QString &path, const QByteArray &bytes, Error *error = nullptr,
                          Access access = Access::Keep);
    // The whole file, or nothing when it cannot be read.
    static std::optional<QByteArray> readFile(const QString &path, Error *error = nullptr);

    // Deletes the temporary files that dead writers of this path left beside
    // it and returns how many. For a start-up, before any writer of the path
    // runs: a live writer's temporary file looks the same.
    static int removeStaleTemporaries(const QString &path);

    static inline const QString ErrorDomain = QStringLiteral("fnd.AtomicFile");

private:
    bool fail(Error *error, const QString &what, int err);

    QString m_path;
    Access m_access;
    QString m_tempPath;
    int m_fd = -1;
};

} // namespace fnd
