#pragma once
// A flood of connections to the socket of a running instance, from a
// process of its own, for the tests of the listener and of the program
// under such a flood.
#include "app/Utils_Instance.h"

#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kltest {

// Reads or writes exactly Count bytes; false when the other end goes first.
inline bool ReadFully(int Fd, char* Buffer, size_t Count)
{
    for (size_t got = 0; got < Count;) {
        const ssize_t n = ::read(Fd, Buffer + got, Count - got);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

inline bool WriteFully(int Fd, const char* Buffer, size_t Count)
{
    for (size_t put = 0; put < Count;) {
        const ssize_t n = ::write(Fd, Buffer + put, Count - put);
        if (n <= 0)
            return false;
        put += size_t(n);
    }
    return true;
}

// How a flood connects.
enum class FloodKind {
    Once,    // each connection is tried once, and fails when the queue is full
    Refill,  // each connection waits for room in the queue: the queue fills again as it empties
    Talking, // as Once, and each connection sends the first word of a hand-over, and no more
};

// A flood of idle connections from a process of its own, made of plain
// system calls only: it tries Count connections to the socket of Dir at
// once, says how many it made, and holds them without a byte (or with the
// start of a message) until it is told to end, or (Wait) until the
// listener has dropped every one, which it then says.
class Flood {
public:
    Flood(const QString& Dir, int Count, bool Wait, FloodKind Kind = FloodKind::Once)
    {
        const QByteArray path = QFile::encodeName(InstanceSocketPath(Dir));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), std::min(size_t(path.size()), sizeof addr.sun_path - 1));
        if (::pipe(m_go) != 0 || ::pipe(m_said) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // The flood ends with the test, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Nothing of the test's own stays open here (the listening
            // socket least of all), as in a process that floods from outside.
            for (int fd = 3; fd < 4096; ++fd)
                if (fd != m_go[0] && fd != m_said[1])
                    ::close(fd);
            ::_exit(Run(addr, Count, Wait, Kind, m_go[0], m_said[1]));
        }
        ::close(m_go[0]);
        ::close(m_said[1]);
        EXPECT_GT(m_pid, 0);
    }
    ~Flood() { End(); }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    // Whether the flood has said how many connections it made (a flood
    // whose connections wait for room says so only once the listener has
    // taken or dropped all but the last few, which it does only while its
    // event loop runs).
    bool HasSaid()
    {
        pollfd p{m_said[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    // The connections made, once the flood has said so; -1 when the flood
    // failed.
    int Made()
    {
        int made = -1;
        return ReadFully(m_said[0], reinterpret_cast<char*>(&made), sizeof made) ? made : -1;
    }
    // Whether the flood has said that every connection was dropped; a
    // flood that waits says so once the listener has dropped them all.
    bool AllDropped()
    {
        pollfd p{m_said[0], POLLIN, 0};
        char c = 0;
        if (!m_dropped && ::poll(&p, 1, 0) == 1 && ::read(m_said[0], &c, 1) == 1)
            m_dropped = c == 'd';
        return m_dropped;
    }
    // Tells the flood to end, its connections with it, and waits for it.
    void End()
    {
        if (m_pid <= 0)
            return;
        ::close(m_go[1]);
        // A flood still waiting for room in the queue is ended all the same.
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_said[0]);
        m_pid = -1;
    }

private:
    static int Run(const sockaddr_un& Addr, int Count, bool Wait, FloodKind Kind, int Go, int Said)
    {
        int fds[512];
        int made = 0;
        for (int i = 0; i < Count && made < 512; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | (Kind == FloodKind::Refill ? 0 : SOCK_NONBLOCK), 0);
            if (fd < 0)
                break;
            // A connection that waits for room gives up after a while (a
            // listener that never takes one more).
            const timeval limit{30, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            const std::uint32_t word = qToLittleEndian(HandOverMsg);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&Addr), sizeof Addr) == 0
                && (Kind != FloodKind::Talking || ::write(fd, &word, sizeof word) == sizeof word))
                fds[made++] = fd;
            else
                ::close(fd);
        }
        if (!WriteFully(Said, reinterpret_cast<const char*>(&made), sizeof made))
            return 1;
        if (Wait) {
            // Each connection is watched until the listener drops it.
            pollfd p[513];
            int open = made;
            for (int i = 0; i < made; ++i)
                p[i] = pollfd{fds[i], POLLIN, 0};
            p[made] = pollfd{Go, POLLIN, 0};
            while (open > 0) {
                if (::poll(p, nfds_t(made + 1), -1) < 0)
                    return 2;
                if (p[made].revents)
                    return 0; // told to end first
                for (int i = 0; i < made; ++i) {
                    char c;
                    if (p[i].fd >= 0 && p[i].revents && ::read(p[i].fd, &c, 1) <= 0) {
                        ::close(p[i].fd);
                        p[i].fd = -1;
                        --open;
                    }
                }
            }
            if (!WriteFully(Said, "d", 1))
                return 3;
        }
        char c;
        (void)!::read(Go, &c, 1);
        return 0;
    }

    pid_t m_pid = -1;
    int m_go[2] = {-1, -1};
    int m_said[2] = {-1, -1};
    bool m_dropped = false;
};

} // namespace kltest
