#pragma once
// What the tests read of an office's process in /proc.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/types.h>

namespace officeproc {

// The work folder of the office Pid (where its marks are made): the parent
// of the temporary folder its environment names; "" where it cannot be read.
inline QString OfficeWorkFolder(pid_t Pid)
{
    QFile variables(QStringLiteral("/proc/%1/environ").arg(Pid));
    if (!variables.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& v : variables.readAll().split('\0'))
        if (v.startsWith("TMPDIR="))
            return QFileInfo(QFile::decodeName(v.mid(7))).absolutePath();
    return QString();
}

// The offices the process Parent has started that are there now (their
// status readable by every user, as another user reads it).
inline QList<pid_t> OfficesOf(pid_t Parent)
{
    const QByteArray parent = "\nPPid:\t" + QByteArray::number(Parent) + "\n";
    QList<pid_t> offices;
    for (const QString& p : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(p));
        if (p.isEmpty() || !p.at(0).isDigit() || !status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (text.startsWith("Name:\tsoffice.bin\n") && text.contains(parent))
            offices << pid_t(p.toInt());
    }
    return offices;
}

} // namespace officeproc
