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
// The folder of an office's control pipe. The office makes its pipes in the
// pipe folder it picks as it binds them, and the connection looks for the
// pipe in the one it picks as it connects: /tmp where this user may write
// there, else /var/tmp. The folder is made in the one picked as it is made,
// and its name is claimed in the other at once, so that another user who
// sees the name can put nothing at it: wherever the office and the
// connection pick, they find a folder that only this user may enter.
struct OfficePipeFolder {
    // The name the office is given for its pipe: "kl_office_<pid>_XXXXXX/p".
    QString name;
    // The folder made, and the same name claimed in the other pipe folder
    // ("" where that folder took nothing then: it could not be written),
    // with their lstat as made.
    QString folder, claim;
    struct stat made {}, claimed {};
};
// Makes the folder of an office's control pipe and claims its name in the
// other pipe folder, each private to this user: false when none can be made.
// A name another user takes in the other pipe folder first is given up for
// a new one.
bool MakeOfficePipeFolder(OfficePipeFolder* pipe);
// Whether the folder made for the pipe is still the one made.
bool PipeFolderIntact(const OfficePipeFolder& pipe);
// Before each try to connect to the office: "" where the connection, which
// picks its pipe folder as it connects, would reach the pipe in a folder
// made or claimed for it that is still the one made, and the office has not
// made its pipe in the other; else the message that says why not (whether
// this user may write to /tmp changed while the office started).
QString PipeUnreachable(const OfficePipeFolder& pipe);
// Whether the office has made its control pipe, in either folder.
bool PipeMade(const OfficePipeFolder& pipe);
// Where another user holds a name the single-instance pipe of the office of
// that profile may take, the message that names it and that user; else "".
QString PipeNameHeld(const QString& profileUrl);
// Whether a socket of this user's is at a name the single-instance pipe of
// the office of that profile may take: the office has bound it. Once it has,
// the name is its own until it ends; another user who holds it after that
// took it as it went, with nothing of the office's to hand over.
bool PipeNameBound(const QString& profileUrl);
// A watch of the pipe folders that tells whether the single-instance pipe of
// the office of a profile has gone since the office was started: the office
// bound it (no one else could know its name) and let it go, and may have
// ended meanwhile, between two looks at the name. Whoever holds the name
// after that took it as it went. Where the system cannot watch (or has
// dropped what it saw), it tells nothing: Went is false.
class PipeNameWatch {
public:
    PipeNameWatch();
    ~PipeNameWatch();
    PipeNameWatch(const PipeNameWatch&) = delete;
    PipeNameWatch& operator=(const PipeNameWatch&) = delete;
    // Watches for the names of the office of that profile from now on.
    void Watch(const QString& profileUrl);
    // Whether one of those names has gone since.
    bool Went();

private:
    int m_fd = -1;
    std::vector<QByteArray> m_names;
    bool m_went = false;
};
// The paths the control pipe named pipeName ("folder/p", as the office is
// given it) may have: in either pipe folder, with or without the user's id.
// The office picks the pipe folder as it starts, so it may bind the pipe in
// another one than the one its folder was made in.
std::vector<QByteArray> ControlPipes(const QString& pipeName);
// Where the pipe guard's mark tells that the office could not bind its
// control pipe (in the folder made for it, or at any other path it may
// take) or its single-instance pipe, the message that says so; else "".
QString PipeRefused(const QString& mark, const OfficePipeFolder& pipe, const QString& profileUrl);
// Removes the folders of the office's control pipe and the single-instance
// pipe of its profile, in whichever form the office named it: they outlive
// a killed office.
void RemoveOfficePipes(const OfficePipeFolder& pipe, const QString& profileUrl);
// Removes the single-instance pipe of the office of that profile, in
// whichever form the office named it, where it is this user's.
void RemoveSingleInstancePipes(const QString& profileUrl);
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
    // Whether LeaveOneOut would leave one out.
    bool CanLeaveOneOut() const;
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
