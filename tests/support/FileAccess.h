#pragma once
// File access for tests of several users: a umask set for a scope, and a
// folder shared by all users (sticky and writable by all, like the system's
// temporary folder) that the user nobody can reach.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace kltest {

// The user and group nobody, the second user of the tests.
constexpr uid_t kNobody = 65534;

// Sets the umask for its lifetime and puts the old one back afterwards.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t Mask) : m_old(::umask(Mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// A new folder in /tmp (never below a private folder, so that every user
// reaches it) with the mode Mode, removed with the object.
class SharedFolder {
public:
    explicit SharedFolder(mode_t Mode = 01777)
    {
        QByteArray Name("/tmp/kl-shared-XXXXXX");
        if (::mkdtemp(Name.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a folder in /tmp";
            return;
        }
        m_path = QFile::decodeName(Name);
        EXPECT_EQ(::chmod(Name.constData(), Mode), 0);
    }
    ~SharedFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    QString path() const { return m_path; }
    QString file(const QString& Name) const { return m_path + QLatin1Char('/') + Name; }

private:
    QString m_path;
};

// Makes a symbolic link At to Target that belongs to Owner.
inline ::testing::AssertionResult PlantLink(const QString& Target, const QString& At, uid_t Owner)
{
    const QByteArray Link = QFile::encodeName(At);
    if (::symlink(QFile::encodeName(Target).constData(), Link.constData()) != 0)
        return ::testing::AssertionFailure() << "cannot make the link " << Link.constData();
    if (::lchown(Link.constData(), Owner, Owner) != 0)
        return ::testing::AssertionFailure() << "cannot give the link " << Link.constData() << " to user " << Owner;
    return ::testing::AssertionSuccess();
}

} // namespace kltest
