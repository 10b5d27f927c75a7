#pragma once
// What another local user can do with an office's pipes: a watch, as that
// user, of the system's pipe folders from before an office starts, and a
// connection to a pipe as any user. Only root can act as another user.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pipewatch {

// Another local user, who tries to reach what an office of this user makes.
constexpr uid_t kOtherUser = 65534;
// A uid that no account on this machine has (checked where it is used): the
// office names its pipes without the uid for it and opens them to everyone.
constexpr uid_t kNoAccount = 61006;

// In a child just forked: becomes User (its group of the same id, and
// Member as well where given), with system calls alone. False when that
// fails.
inline bool BecomeUser(uid_t User, gid_t Member = gid_t(-1))
{
    const gid_t groups[] = {User, Member};
    return User == ::geteuid() || (::setgroups(Member == gid_t(-1) ? 1 : 2, groups) == 0 && ::setgid(User) == 0 &&
                                   ::setuid(User) == 0);
}

// Connects to the local socket Path as the user User, from a process of that
// user's; answers 0, or the error the connection failed with.
inline int ConnectAs(uid_t User, const QByteArray& Path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (Path.size() >= int(sizeof addr.sun_path))
        return ENAMETOOLONG;
    std::memcpy(addr.sun_path, Path.constData(), size_t(Path.size()));
    const pid_t child = ::fork();
    if (child == 0) {
        if (!BecomeUser(User))
            ::_exit(255);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::_exit(fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

// Calls Act(name, path) for each entry of the folder Dir (but . and ..), or
// where PipesOnly for each whose name starts with OSL_PIPE_ (path: Dir, '/'
// and the name; entries whose path would not fit 512 bytes are passed over).
// System calls only, nothing allocated.
template <class Act>
void ForEachEntry(const char* Dir, bool PipesOnly, Act&& Act_)
{
    const int fd = ::open(Dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) char entries[16384];
    for (long n; (n = ::syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            struct Entry {
                ino64_t ino;
                off64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* e = reinterpret_cast<const Entry*>(entries + at);
            at += e->reclen;
            if (PipesOnly ? std::strncmp(e->name, "OSL_PIPE_", 9) != 0
                          : std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0)
                continue;
            char path[512];
            if (std::strlen(Dir) + std::strlen(e->name) + 2 > sizeof path)
                continue;
            std::strcpy(path, Dir);
            std::strcat(path, "/");
            std::strcat(path, e->name);
            Act_(e->name, path);
        }
    }
    ::close(fd);
}

// A process of another user's, forked from the test, that does its work over
// and over from its start until Stop, and tells what it finds a line at a
// time. Run by root only; elsewhere it does nothing. A subclass starts it
// (Begin) at the end of its constructor.
class OtherUserProcess {
public:
    virtual ~OtherUserProcess() { Stop(); }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    bool Running() const { return m_child > 0; }

    // Waits until it has done its work once (a minute at most): whatever
    // happens from now on, it sees. True at once where it does nothing.
    bool Ready() { return WaitFor("ready"); }

    // Ends the process: the lines it told, in their order (but that it was
    // ready).
    QStringList Stop()
    {
        if (m_child <= 0)
            return m_found;
        ::close(m_stop[1]);
        m_stop[1] = -1;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_said[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            m_told.append(buffer, n);
        }
        ::close(m_said[0]);
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        m_child = -1;
        m_found = QString::fromLocal8Bit(m_told).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        m_found.removeAll(QStringLiteral("ready"));
        return m_found;
    }

protected:
    OtherUserProcess(uid_t Owner, gid_t Member) : m_owner(Owner), m_member(Member) {}

    // Forks the process, which becomes kOtherUser (a member of the group
    // Member too, where given) and runs Pass until it is stopped, with Told
    // after the first pass.
    void Begin(const char* What)
    {
        if (::geteuid() != 0)
            return;
        if (::pipe2(m_stop, O_CLOEXEC) != 0 || ::pipe2(m_said, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for the " << What;
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_stop[1]);
            ::close(m_said[0]);
            Run();
        }
        ::close(m_stop[0]);
        ::close(m_said[1]);
        m_stop[0] = m_said[1] = -1;
        if (m_child < 0)
            ADD_FAILURE() << "the " << What << " could not be started";
    }

    // Waits until the process has told Line (a minute at most); true at once
    // where it does nothing.
    bool WaitFor(const char* Line)
    {
        if (m_child <= 0)
            return ::geteuid() != 0;
        const QByteArray whole = QByteArray(Line) + '\n';
        char buffer[4096];
        while (!m_told.contains(whole)) {
            pollfd said{m_said[0], POLLIN, 0};
            const int polled = ::poll(&said, 1, 60000);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                return false;
            const ssize_t n = ::read(m_said[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_told.append(buffer, n);
        }
        return true;
    }

    // In the process: one look, and what is done before it ends.
    virtual void Pass() = 0;
    virtual void End() {}

    // In the process: tells a line (with a newline added).
    void Tell(const char* Line)
    {
        char line[700];
        const int n = std::snprintf(line, sizeof line, "%s\n", Line);
        if (n > 0 && n < int(sizeof line) && ::write(m_said[1], line, size_t(n)) < 0) {
        }
    }

    const uid_t m_owner;

private:
    // The process: system calls only, and nothing allocated (another thread
    // of the test program may have held the allocator's lock at the fork).
    [[noreturn]] void Run()
    {
        if (!BecomeUser(kOtherUser, m_member))
            ::_exit(1);
        for (bool first = true;; first = false) {
            pollfd stop{m_stop[0], POLLIN, 0};
            if (::poll(&stop, 1, 0) != 0)
                break;
            Pass();
            if (first)
                Tell("ready");
            ::usleep(200);
        }
        End();
        ::_exit(0);
    }

    const gid_t m_member;
    int m_stop[2] = {-1, -1};
    int m_said[2] = {-1, -1};
    pid_t m_child = -1;
    QByteArray m_told;
    QStringList m_found;
};

// Another user (kOtherUser, a member of Owner's group) who, from its start
// until Stop, looks at the system's pipe folders over and over: every pipe
// of Owner's there (an entry named OSL_PIPE_...), and every one in a folder
// so named that it may enter, it tries to connect to, and it notes each such
// pipe or folder whose mode lets anyone but Owner write to it. Run by root
// only; elsewhere it does nothing. Every office of the test programs keeps
// its pipes to its user, so that whatever it finds is a fault.
class OtherUserWatch : public OtherUserProcess {
public:
    OtherUserWatch(uid_t Owner, gid_t OwnersGroup) : OtherUserProcess(Owner, OwnersGroup) { Begin("watch"); }

    bool Watching() const { return Running(); }

    // Ends the watch: what it reached ("connected <path>") and what it found
    // open ("open <mode> <path>"), each once.
    QStringList Stop()
    {
        QStringList found = OtherUserProcess::Stop();
        found.removeDuplicates();
        return found;
    }

private:
    void Pass() override
    {
        for (const char* dir : {"/tmp", "/var/tmp"})
            ForEachEntry(dir, true, [this](const char*, const char* path) { Look(path, true); });
    }

    void Look(const char* path, bool top)
    {
        struct stat st {};
        if (::lstat(path, &st) != 0 || st.st_uid != m_owner)
            return;
        if (S_ISSOCK(st.st_mode)) {
            if (st.st_mode & 022)
                Say("open", st.st_mode, path);
            if (Connects(path))
                Say("connected", 0, path);
        } else if (top && S_ISDIR(st.st_mode)) {
            if (st.st_mode & 022)
                Say("open", st.st_mode, path);
            // Every entry in a folder of a pipe, whatever its name.
            ForEachEntry(path, false, [this](const char*, const char* inner) { Look(inner, false); });
        }
    }

    static bool Connects(const char* path)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (std::strlen(path) >= sizeof addr.sun_path)
            return false;
        std::strcpy(addr.sun_path, path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            ::close(fd);
        return connected;
    }

    // Each line once, as long as the table has room (the test fails on
    // the first anyway).
    void Say(const char* what, mode_t mode, const char* path)
    {
        char line[640];
        const int n = mode ? std::snprintf(line, sizeof line, "%s %04o %s", what, unsigned(mode & 07777), path)
                           : std::snprintf(line, sizeof line, "%s %s", what, path);
        if (n <= 0 || n >= int(sizeof line))
            return;
        for (int i = 0; i < m_saidCount; ++i)
            if (std::strcmp(m_saidLines[i], line) == 0)
                return;
        if (m_saidCount == kSaidLines)
            return;
        std::strcpy(m_saidLines[m_saidCount++], line);
        Tell(line);
    }

    static constexpr int kSaidLines = 32;
    char m_saidLines[kSaidLines][640] = {};
    int m_saidCount = 0;
};

// Another user (kOtherUser) who, from its start until Stop, lists the
// system's pipe folders over and over, as anyone may, and notes every
// single-instance pipe of Owner's it sees there (a socket of Owner's named
// OSL_PIPE_..._SingleOfficeIPC_...); as soon as one of them goes, it binds a
// socket of its own at that name, open to all, and keeps it. An office that
// bound that name again would find it taken. Owner is a user of the test's
// own, so that no other program's offices are touched. Run by root only;
// elsewhere it does nothing.
class OtherUserSquat : public OtherUserProcess {
public:
    // Ready once it has listed the pipe folders. Stop ends the squat, its
    // sockets removed, and tells the names it saw of Owner's ("seen <path>")
    // and those it took once they went ("took <path>").
    explicit OtherUserSquat(uid_t Owner) : OtherUserProcess(Owner, gid_t(-1)) { Begin("squatter"); }

private:
    static constexpr int kNames = 256;
    struct Name {
        char path[128];
        bool seen;  // in the last listing
        int socket; // ours, once taken; -1 before
    };

    void Pass() override
    {
        for (int i = 0; i < m_count; ++i)
            m_names[i].seen = false;
        for (const char* dir : {"/tmp", "/var/tmp"})
            ForEachEntry(dir, true, [this](const char* name, const char* path) { Note(name, path); });
        for (int i = 0; i < m_count; ++i)
            if (!m_names[i].seen && m_names[i].socket < 0)
                Take(m_names[i]);
    }

    void End() override
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_names[i].socket >= 0) {
                ::close(m_names[i].socket);
                ::unlink(m_names[i].path);
            }
        }
    }

    void Note(const char* name, const char* path)
    {
        if (!std::strstr(name, "_SingleOfficeIPC_") || std::strlen(path) >= sizeof(Name::path))
            return;
        for (int i = 0; i < m_count; ++i) {
            if (std::strcmp(m_names[i].path, path) == 0) {
                m_names[i].seen = true;
                return;
            }
        }
        struct stat st {};
        if (m_count == kNames || ::lstat(path, &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != m_owner)
            return;
        Name& noted = m_names[m_count++];
        std::strcpy(noted.path, path);
        noted.seen = true;
        noted.socket = -1;
        Say("seen", path);
    }

    void Take(Name& name)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, name.path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd, 16) == 0) {
            ::chmod(name.path, 0777);
            name.socket = fd;
            Say("took", name.path);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }

    void Say(const char* what, const char* path)
    {
        char line[160];
        const int n = std::snprintf(line, sizeof line, "%s %s", what, path);
        if (n > 0 && n < int(sizeof line))
            Tell(line);
    }

    Name m_names[kNames] = {};
    int m_count = 0;
};

// Another user (kOtherUser) who, from its start until Stop, lists the
// system's pipe folders over and over, as anyone may, and notes every folder
// of a control pipe of Owner's that the process OwnersPid made (a folder of
// Owner's named OSL_PIPE_..._kl_office_<OwnersPid>_...). In whichever pipe
// folder no entry has that name, it makes a folder of its own of that name,
// open to all, with a socket of its own that listens at "p" in it, and it
// puts its socket back each time something else takes that place: whatever
// connects to a pipe of that name where the pipe folders have changed
// reaches it. It accepts every connection. Ready once it has listed the
// pipe folders; Stop ends it, its folders and sockets removed, and tells the
// folders of Owner's it saw ("seen <path>"), those it made ("made <path>"),
// the sockets it listened at ("listening <path>"), and whether one of them
// was reached ("connected <path>"). Run by root only; elsewhere it does
// nothing.
class OtherUserMirror : public OtherUserProcess {
public:
    OtherUserMirror(uid_t Owner, pid_t OwnersPid) : OtherUserProcess(Owner, gid_t(-1))
    {
        std::snprintf(m_mark, sizeof m_mark, "_kl_office_%d_", int(OwnersPid));
        Begin("mirror");
    }

private:
    static constexpr int kFolders = 32;
    struct Folder {
        char path[160];
        bool ours;        // made by this process
        int socket;       // listening at path/p, once bound; -1 before
        ino_t inode;      // of that socket
        bool listened;    // told of its socket (once)
        bool reached;     // told of a connection (once)
    };

    void Pass() override
    {
        for (const char* dir : {"/tmp", "/var/tmp"})
            ForEachEntry(dir, true, [this](const char* name, const char* path) { Note(name, path); });
        for (int i = 0; i < m_count; ++i) {
            if (!m_folders[i].ours)
                Mirror(m_folders[i].path);
        }
        for (int i = 0; i < m_count; ++i) {
            Folder& f = m_folders[i];
            if (!f.ours)
                continue;
            Listen(f);
            for (int c; f.socket >= 0 && (c = ::accept4(f.socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                ::close(c);
                if (!f.reached)
                    Say("connected", f.path, "/p");
                f.reached = true;
            }
        }
    }

    void End() override
    {
        for (int i = 0; i < m_count; ++i) {
            Folder& f = m_folders[i];
            if (!f.ours)
                continue;
            if (f.socket >= 0)
                ::close(f.socket);
            // Whatever is in its folder: its socket, or what took its place.
            char pipe[200];
            std::snprintf(pipe, sizeof pipe, "%s/p", f.path);
            ::unlink(pipe);
            ::rmdir(f.path);
        }
    }

    int Find(const char* path) const
    {
        for (int i = 0; i < m_count; ++i)
            if (std::strcmp(m_folders[i].path, path) == 0)
                return i;
        return -1;
    }

    Folder* Add(const char* path, bool ours)
    {
        if (m_count == kFolders || std::strlen(path) >= sizeof(Folder::path))
            return nullptr;
        Folder& f = m_folders[m_count++];
        std::strcpy(f.path, path);
        f.ours = ours;
        f.socket = -1;
        f.inode = 0;
        f.listened = f.reached = false;
        return &f;
    }

    void Note(const char* name, const char* path)
    {
        if (!std::strstr(name, m_mark) || Find(path) >= 0)
            return;
        struct stat st {};
        if (::lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != m_owner)
            return;
        if (Add(path, false))
            Say("seen", path, "");
    }

    // Makes a folder of its own of the name of the owner's folder at path in
    // the other pipe folder, where nothing has that name.
    void Mirror(const char* path)
    {
        const char* name = std::strrchr(path, '/');
        const char* other = std::strncmp(path, "/tmp/", 5) == 0 ? "/var/tmp" : "/tmp";
        char mirror[160];
        if (!name || std::snprintf(mirror, sizeof mirror, "%s%s", other, name) >= int(sizeof mirror) ||
            Find(mirror) >= 0)
            return;
        if (::mkdir(mirror, 0777) != 0 || ::chmod(mirror, 0777) != 0)
            return;
        if (Add(mirror, true))
            Say("made", mirror, "");
    }

    // Its socket at "p" in its folder f, put back where anything else is there.
    void Listen(Folder& f)
    {
        char pipe[200];
        std::snprintf(pipe, sizeof pipe, "%s/p", f.path);
        struct stat st {};
        if (f.socket >= 0 && ::lstat(pipe, &st) == 0 && st.st_ino == f.inode)
            return;
        if (f.socket >= 0)
            ::close(f.socket);
        f.socket = -1;
        ::unlink(pipe);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, pipe);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd, 16) == 0 && ::chmod(pipe, 0777) == 0 && ::lstat(pipe, &st) == 0) {
            f.socket = fd;
            f.inode = st.st_ino;
            if (!f.listened)
                Say("listening", pipe, "");
            f.listened = true;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }

    void Say(const char* what, const char* path, const char* more)
    {
        char line[400];
        const int n = std::snprintf(line, sizeof line, "%s %s%s", what, path, more);
        if (n > 0 && n < int(sizeof line))
            Tell(line);
    }

    // What the names of the folders of OwnersPid's pipes hold.
    char m_mark[64] = {};
    Folder m_folders[kFolders] = {};
    int m_count = 0;
};

} // namespace pipewatch
