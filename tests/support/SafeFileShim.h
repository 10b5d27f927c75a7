#pragma once
// Failures injected into the system calls of file replacements: while a
// shim lives, the chosen call fails with the chosen error from its n-th use
// on (counting from 1), every use of each call is counted, each file can be
// looked at the moment it is created, and each write before it is made.
#include "app/SafeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace kltest {

class SafeFileShim {
public:
    enum Call { None, Open, Write, Sync, Close, Rename };

    explicit SafeFileShim(Call Failing = None, int Err = EIO, int FromUse = 1)
        : m_saved(SafeFileCalls()), m_failing(Failing), m_err(Err), m_from(FromUse)
    {
        const TSafeFileCalls Real = SystemSafeFileCalls();
        TSafeFileCalls& C = SafeFileCalls();
        C.Open = [this, Real](const char* Path, int Flags, mode_t Mode) {
            if (Fails(Open))
                return -1;
            const int Fd = Real.Open(Path, Flags, Mode);
            if (Fd >= 0 && OnCreate)
                OnCreate(Fd, QFile::decodeName(Path));
            return Fd;
        };
        C.Write = [this, Real](int Fd, const void* Buf, size_t N) -> ssize_t {
            if (OnWrite)
                OnWrite(Fd, QByteArray::fromRawData(static_cast<const char*>(Buf), qsizetype(N)));
            return Fails(Write) ? -1 : Real.Write(Fd, Buf, N);
        };
        C.Sync = [this, Real](int Fd) { return Fails(Sync) ? -1 : Real.Sync(Fd); };
        // A failing close still closes: the error is reported after the fact.
        C.Close = [this, Real](int Fd) {
            const int R = Real.Close(Fd);
            return Fails(Close) ? -1 : R;
        };
        C.Rename = [this, Real](const char* From, const char* To) {
            if (!m_onto.isEmpty() && std::strcmp(To, m_onto.constData()) != 0)
                return Real.Rename(From, To);
            return Fails(Rename) ? -1 : Real.Rename(From, To);
        };
    }
    ~SafeFileShim() { SafeFileCalls() = m_saved; }
    SafeFileShim(const SafeFileShim&) = delete;
    SafeFileShim& operator=(const SafeFileShim&) = delete;

    int Uses(Call C) const { return m_uses[C]; }

    // Called with the descriptor and the name of each file created, as soon
    // as the call that creates it has returned.
    std::function<void(int Fd, const QString& Path)> OnCreate;
    // Called with the descriptor and the bytes of each write, before it is made.
    std::function<void(int Fd, const QByteArray& Bytes)> OnWrite;

    // Only renames onto Target count, and at most Times of them fail (0:
    // every one from the chosen use on).
    void OnlyRenamesOnto(const QString& Target, int Times = 0)
    {
        m_onto = QFile::encodeName(Target);
        m_times = Times;
    }

private:
    bool Fails(Call C)
    {
        ++m_uses[C];
        if (C != m_failing || m_uses[C] < m_from || (m_times > 0 && m_failed >= m_times))
            return false;
        ++m_failed;
        errno = m_err;
        return true;
    }

    TSafeFileCalls m_saved;
    Call m_failing;
    int m_err;
    int m_from;
    int m_uses[6] = {};
    QByteArray m_onto;
    int m_times = 0;
    int m_failed = 0;
};

} // namespace kltest
