#pragma once
// What the tests read of an office's process in /proc.
#include <QByteArray>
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

} // namespace officeproc
