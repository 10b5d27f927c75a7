#pragma once
// What the tests of an office's start share: how the office names the pipes
// of the user running the test, the message a start ends with, and the
// libraries of the build.
#include "spreadsheet/XLAuto.h"
#include "spreadsheet/XLAuto_LO.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace officestart {

inline bool HasAccount(uid_t User)
{
    return ::getpwuid(User) != nullptr;
}

// How the office names the pipes of the user running the test:
// "OSL_PIPE_<uid>_", or "OSL_PIPE_" for a uid without an account.
inline QString PipeForm()
{
    return HasAccount(::getuid()) ? QStringLiteral("OSL_PIPE_%1_").arg(::getuid()) : QStringLiteral("OSL_PIPE_");
}

// The message an office's start ends with ("" where it started).
inline QString StartFailure()
{
    try {
        XLApplicationPtr app = CreateXLApplication_LO();
        app->Quit();
    } catch (const EOleException& e) {
        return e.Message;
    }
    return QString();
}

// Whether anything is at Path (a link not followed).
inline bool Exists(const QString& Path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0;
}

// A library of the build: beside the test program where a run as another
// user has copied them, else where the build made it.
inline QString BuildLibrary(const char* Name)
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(Name);
    return QFileInfo(beside).isFile() ? beside : QStringLiteral(KL_BUILD_DIR "/") + QLatin1String(Name);
}

} // namespace officestart
