#pragma once
// The office's pipes, and the libraries each office starts with (see
// XLAuto_LO_Pipes.cpp). Included by the automation layer and its tests.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <vector>

namespace xllo {

// Whether the system knows this user's account: the office names its pipes
// with the user's id, and keeps them to the umask, only then.
bool HasAccount();
// The paths the single-instance pipe of the office of that profile may have:
// named after an MD5 of the profile's URL (each byte in hexadecimal, no
// padding), with or without the user's id, in either pipe folder.
std::vector<QByteArray> SingleInstancePipes(const QString& profileUrl);
// A new name for an office's profile in the private folder parent:
// "profile-" and 16 random hexadecimal digits, which names the office's
// single-instance pipe beyond anyone's guess.
QString NewProfileFolder(const QString& parent);
// Before an office is started again on the profile at *profile (it asked to
// be, having set up a fresh profile, or it is started again without a
// library or on a fresh profile): the office before it has bound the
// single-instance pipe named after that profile, and everyone has seen the
// name in the pipe folder's listing, so the profile is moved to a new name
// (NewProfileFolder in the same folder) and the pipe of the old name, where
// the office left it, goes. *profile and *profileUrl then name the moved
// profile. Answers "" or, where the profile cannot be moved, the message
// that says why.
QString MoveProfile(QString* profile, QString* profileUrl);
// The office makes its pipes in the system's fixed pipe folder (/tmp). Its
// control pipe goes in a folder of its own there that only this user may
// enter: made here, with the name the office is given for the pipe in it
// ("folder/p") and the folder's lstat (made); "" when it cannot be made.
QString MakeOfficePipeFolder(QString* pipeName, struct stat* made = nullptr);
// Whether the pipe's folder is still the one made (made: its lstat then).
bool PipeFolderIntact(const QString& folder, const struct stat& made);
// Where another user holds a name the single-instance pipe of the office of
// that profile may take, the message that names it and that user; else "".
QString PipeNameHeld(const QString& profileUrl);
// Whether a socket of this user's is at a name the single-instance pipe of
// the office of that profile may take: the office has bound it. Once it has,
// the name is its own until it ends; another user who holds it after that
// took it as it went, with nothing of the office's to hand over.
bool PipeNameBound(const QString& profileUrl);
// The paths the control pipe named pipeName ("folder/p", as the office is
// given it) may have: in either pipe folder, with or without the user's id.
// The office picks the pipe folder as it starts, so it may bind the pipe in
// another one than the one its folder was made in.
std::vector<QByteArray> ControlPipes(const QString& pipeName);
// Where the pipe guard's mark tells that the office could not bind its
// control pipe (pipeName, made in pipeFolder, or at any other path it may
// take) or its single-instance pipe, the message that says so; else "".
QString PipeRefused(const QString& mark, const QString& pipeFolder, const QString& pipeName,
                    const QString& profileUrl);
// Removes the folder of the office's control pipe and the single-instance
// pipe of its profile, in whichever form the office named it: they outlive
// a killed office.
void RemoveOfficePipes(const QString& pipeFolder, const QString& profileUrl);
// Removes the single-instance pipes of the profiles in folder (an office's
// work folder, or the folder a seed was made in) that a killed program left.
void RemoveProfilePipes(const QString& folder);
// Removes the folders of control pipes that earlier runs of the program left
// behind when they ended without quitting their offices.
void SweepStalePipeFolders();
// An office failed to start with the pipe guard beside what the user
// preloads, and started without it: offices start without it from now on,
// and the error output says so (why: the reason it gives), once.
void PipeGuardUnusable(const QString& why);

// The libraries an office starts with, preloaded after what the user
// preloads: the pipe guard (libkl_office_pipes.so), which keeps the office's
// pipes to this user, and the library that marks refused memory (see
// MemoryMarkLibrary). Each is preloaded from where it lies, or from a link
// in a folder whose path holds no blank or colon: the office's work folder
// for the memory library, the pipe's folder for the guard. An office that
// does not start beside what the user preloads is started again with one
// fewer: without the memory library first, then without the guard.
class OfficeLibraries {
public:
    // Marks: the files each library makes when it has something to tell
    // ("" for none). workFolder and pipeFolder: where each is linked from.
    OfficeLibraries(const QString& memoryMark, const QString& workFolder, const QString& pipeMark,
                    const QString& pipeFolder);
    bool Memory() const { return !m_memoryOut && !m_memoryPath.isEmpty(); }
    bool Pipes() const { return !m_pipesOut && !m_pipesPath.isEmpty(); }
    // The variables to add to the office's environment: its profile (which
    // no other user may read), the libraries' marks, and LD_PRELOAD.
    std::vector<QByteArray> Environment(const QString& profileUrl) const;
    // After a start that failed beside what the user preloads: one library
    // fewer for the next. False when the user preloads nothing, or none of
    // ours is left.
    bool LeaveOneOut();
    // Every library again.
    void Restore();
    // Why no office may start with these libraries: its pipes would be open
    // to every user (this user has no account, and the guard is out); the
    // message says what to do. "" when one may.
    QString Unguarded() const;
    // An office has started: what it started without, it is left out of
    // later offices, and the error output says so once.
    void Started() const;

private:
    QString LeftOutWhy() const;
    QString m_memoryMark, m_pipeMark;
    QByteArray m_userPreload, m_memoryPath, m_pipesPath;
    // Why the guard is not found or cannot be used; whether it was left out
    // of every office for good beside what the user preloads.
    QString m_guardWhy;
    bool m_guardLeftOut = false;
    bool m_memoryOut = false, m_pipesOut = false;
};

} // namespace xllo
