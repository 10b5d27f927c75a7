#pragma once
// Safe replacement of a file: every writer of the program (INI files, the
// settings store, the data file and its backups, desktop entries) replaces a
// file through TSafeFile, so that the file holds either its old content or the
// whole new one, never a mix, and a failure leaves nothing behind.
//
// The new content goes into a temporary file in the target's folder, which is
// flushed to disk and closed (both results checked) and then renamed over the
// target. A target reached through symbolic links is replaced at the end of
// the chain, so every link stays, unless the links are to be replaced (see
// TLinks). An existing target keeps its mode and group; a new file gets the
// mode the umask gives (see TNewFile); content that holds a password is its
// owner's only (see MakePrivate). The temporary file is created readable
// and writable by its owner only and gets its own mode when its content is
// whole, just before it is renamed into place, so what it holds is never
// open to others before its mode is settled.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

// What a replacement does with a symbolic link in the place of its file.
enum class TLinks {
    // The link is followed to the end of its chain, each link only where the
    // system would follow it (see FollowLinks).
    Follow,
    // The link is never followed: the new file replaces the link itself, and
    // nothing is read or written through it.
    Replace,
};

// Who may use a file that a replacement creates new.
enum class TNewFile {
    // Readable and writable as the umask allows (0666 less the umask), as
    // any program creates its files.
    Shared,
    // Readable and writable by its owner only, whatever the umask: for files
    // that hold passwords or the user's own settings.
    Private,
};

class TSafeFile {
public:
    // Creates the temporary file beside Path, or beside the end of its link
    // chain when Links is Follow. Raises Exception with the system's message
    // when it cannot be created, and names the link when a link of Path's
    // chain is not to be followed.
    explicit TSafeFile(const QString& Path, TLinks Links = TLinks::Follow, TNewFile NewFile = TNewFile::Shared);
    // Removes the temporary file unless Commit renamed it into place.
    ~TSafeFile();
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    // Appends Bytes to the new content.
    void Write(const QByteArray& Bytes);
    // Appends the whole content of the file Source, reached as Links says,
    // and answers it; nothing is answered for a content larger than any file
    // the program reads (kMaxReadFileBytes), which is copied all the same.
    // A new target is then never open to more users than Source is.
    std::optional<QByteArray> CopyFrom(const QString& Source, TLinks Links = TLinks::Follow);
    // The new content holds a password: the file is readable and writable by
    // its owner at most, whatever mode it had or the umask gives (the group
    // and others lose their rights, the owner keeps no more than reading and
    // writing). At any time before Finish: nothing written so far was open
    // to others.
    void MakePrivate();
    // Gives the new content the file's mode, flushes it to disk and closes
    // it; each failure raises and removes the temporary file. After Finish
    // only Commit's rename is left.
    void Finish();
    // Finish when not done yet, then renames the new content over the target.
    void Commit();

    // The file that Commit replaces: Path, with its links followed when they are.
    QString Target() const { return m_target; }
    QString TempPath() const { return m_temp; }

private:
    friend class TSafeFileSet;
    void Fail(const QString& What, int Err);
    void Discard();
    // Finish, then moves an existing target aside under a temporary name
    // (Aside; empty when there was no target) and renames the new content
    // into place. On failure the target is as it was and Exception is raised.
    void PlaceKeepingOld(QString& Aside);
    // Gives the target placed by PlaceKeepingOld its old content again, or
    // removes it when it was new.
    void PutBack(const QString& Aside);

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
    // Whether the target is a new file (no regular file was there).
    bool m_new = false;
    // The mode the file gets when its content is whole.
    mode_t m_mode = 0;
};

// Replacements that are put in place together or not at all. Commit renames
// them into place in the order they were added, each existing target first
// moved aside; until Keep, Revert (and dropping the set) gives every target
// its old content again and removes the targets that were new.
class TSafeFileSet {
public:
    TSafeFileSet() = default;
    ~TSafeFileSet();
    TSafeFileSet(const TSafeFileSet&) = delete;
    TSafeFileSet& operator=(const TSafeFileSet&) = delete;

    // A new replacement of Path in the set; see TSafeFile.
    TSafeFile& Add(const QString& Path, TLinks Links = TLinks::Follow, TNewFile NewFile = TNewFile::Shared);
    // Puts every replacement in place. When one fails, all are put back and
    // Exception is raised with the system's message.
    void Commit();
    // Puts back every target replaced so far, the last first.
    void Revert();
    // Keeps the new contents; the old ones are removed.
    void Keep();

private:
    struct TItem {
        std::unique_ptr<TSafeFile> File;
        QString Aside;
        bool Placed = false;
    };
    std::vector<TItem> m_items;
};

// Replaces the file Path with Bytes; raises Exception on any failure, leaving
// Path as it was.
void ReplaceFile(const QString& Path, const QByteArray& Bytes, TNewFile NewFile = TNewFile::Shared);
// Copies From over To through a replacement of To.
void CopyFileOver(const QString& From, const QString& To);

// The end of Path's chain of symbolic links (Path itself when it is no link);
// a link that points nowhere yet gives the path it names. Each link is
// followed only where the system follows links in shared folders: a link in
// a folder that is sticky and writable by all only when it belongs to this
// user or to the folder's owner. Another user's link there raises Exception
// naming it, as does a loop of links.
QString FollowLinks(const QString& Path);

// Whether Name (a file name without folder) is a temporary file that a
// replacement of the file Target left behind.
bool IsSafeFileTemp(const QString& Target, const QString& Name);
// Removes the temporary files that interrupted replacements of each of
// Targets left in their folders (a killed process cannot remove its own).
void RemoveStaleTemps(const QStringList& Targets);

// The system calls a replacement makes, replaceable by tests to inject
// failures (a full disk, a delayed write error). Each answers as the system
// call does: -1 with errno set on failure.
struct TSafeFileCalls {
    // Creates the temporary files (open with O_CREAT and the mode they are created with).
    std::function<int(const char*, int, mode_t)> Open;
    std::function<ssize_t(int, const void*, size_t)> Write;
    std::function<int(int)> Sync;
    std::function<int(int)> Close;
    std::function<int(const char*, const char*)> Rename;
};
// The calls in use; the real system calls unless a test replaced them.
TSafeFileCalls& SafeFileCalls();
// The real system calls.
TSafeFileCalls SystemSafeFileCalls();
