#pragma once
// File, folder and shell helpers: checks that report their own failures,
// the desktop's folders and the hand-over of a document to its application.
#include "app/Utils_Text.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Folder and file checks. Label names the thing being checked (a catalogue
// text such as "Output File Folder") and fills the "%s" of the failure line.
//
// Dialog variants show a failure in the standard dialog (U001, U004, U005,
// U006) and answer false. Logging variants add the failure lines to
// TklAD::MsgLines and raise the exception again. Exceptions other than the
// program's own kind pass unchanged in both.

// Shows the failure of a file check in the standard dialog (Warning, MsgID,
// one Close button with hint HintId): text FirstLineId naming Label, Path,
// and "Details: %s" when Details is not empty, each followed by a blank line.
void ShowCheckFailure(const QString& MsgID, int FirstLineId, int HintId, const QString& Label, const QString& Path,
                      const QString& Details);
// False for a blank path; else whether the folder exists. Dialog variant (U001).
bool FolderExists(const QString& Label, const QString& Path);
// Creates Path with every missing parent folder when Path is not blank, has a
// folder part, does not end in ":" and does not exist yet; true only when it
// created the folder. A folder that cannot be created raises (logging variant).
bool ForceFolder(const QString& Label, const QString& Path);
// Whether the file exists. Dialog variant (U004). CheckDrive changes nothing.
bool FileExistsChecked(const QString& Label, const QString& Path, bool CheckDrive = true);
// Whether the file exists. Logging variant.
bool FileExistsLogged(const QString& Label, const QString& Path);
// Deletes the file; true when it is gone afterwards (also when it did not exist).
// A file that cannot be deleted shows U005 and answers false.
bool DeleteFileChecked(const QString& Label, const QString& Path);
// True when the file cannot be opened for reading and writing (a missing or
// read-only file included). Logging variant.
bool IsFileInUse(const QString& Label, const QString& Path);
// Whether the file is read-only for this user; true for a missing file. Dialog variant (U006).
bool IsFileReadOnly(const QString& Label, const QString& Path);

// The most this program reads whole into memory from one file, a data file
// or a file of the settings store: far more than either holds (255 TOV
// Definitions take about 1 MB), and little enough for any machine.
constexpr qint64 kMaxReadFileBytes = qint64(64) << 20;
// Opens Path for reading when it is a regular file of at most MaxBytes;
// never waits on it: a named pipe, a device, a socket or a folder is refused
// before anything is read from it. Answers the open descriptor, which the
// caller closes, or -1 with Why saying what is wrong and errno set (ENOENT
// when nothing is at Path).
int OpenRegularFile(const QString& Path, qint64 MaxBytes, QString& Why);
// The whole content of the regular file Path, of at most MaxBytes. Raises
// Exception with the reason when it cannot be read whole (see
// OpenRegularFile); a file that grows past MaxBytes while it is read too.
QByteArray ReadRegularFile(const QString& Path, qint64 MaxBytes = kMaxReadFileBytes);

// Opens File with the application the desktop associates with it; the path is
// handed over as one argument, never through a shell, whatever its length.
// Params, Folder and ShowCmd are accepted for the callers' sake and unused.
// A file that does not exist or that the desktop cannot open is reported in
// the standard dialog (U007); the result tells whether the open was handed over.
bool ShellOpen(const QString& File, const QString& Params = QString(),
               const QString& Folder = QString(), int ShowCmd = 10);
// The folder picker, starting at the desktop; the chosen folder trimmed, or ""
// when the user cancels.
QString BrowseForFolder(const QString& Title);
// The user's desktop and documents folders with a trailing "/"; "" when unknown.
QString DesktopFolder();
QString MyDocumentsFolder();
// Program files folders do not exist on this platform: these answer "".
QString ProgramFilesFolder();
QString ProgramFiles64Folder();
QString ProgramFilesX86Folder();
// Whether Dir is a folder (not a link) of this user that no other user can
// write, so that no one else can place or change a file in it.
bool IsPrivateFolder(const QString& Dir);
// The program's own cache folder: kelo-tov-vyn in $XDG_CACHE_HOME (when it
// is an absolute path), else in ~/.cache; made with mode 0700 when missing.
// "" when it cannot be made or is not a private folder (IsPrivateFolder).
QString PrivateCacheFolder();
// A 32-bit process on a 64-bit system: never on this platform.
bool IsWow64();
// Path made absolute against the working folder of this process, naming the
// file the system would open for it: "." and empty parts are taken out, and
// each ".." is taken as the system takes it, the parent of the folder the
// path before it leads to through any link in it (so "lnk/.." is the parent
// of the link's target). A link is otherwise kept as it is named. Where the
// path before a ".." leads to no folder, the rest is kept as it was given.
// An empty path stays empty.
QString AbsolutePath(const QString& Path);
