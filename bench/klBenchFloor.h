#pragma once
// Shared by the benchmarks: a wall-clock timer and the floor that LibreOffice
// alone sets by converting a workbook with a profile of its own.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace klbench {

inline double Seconds(const std::function<void()>& Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return t.nsecsElapsed() / 1e9;
}

// LibreOffice alone: open Path and convert it to Format ("csv", "xlsx") into
// Work/OutSub, with a profile in Work. The first start makes the profile and
// is not timed.
inline double ConvertFloor(const QString& Path, const QString& Work, const QString& Format, const QString& OutSub)
{
    const QString profile = QUrl::fromLocalFile(Work + QStringLiteral("/floor-profile")).toString();
    const QStringList args{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                           QStringLiteral("--convert-to"), Format, QStringLiteral("--outdir"),
                           Work + QLatin1Char('/') + OutSub, Path};
    auto run = [&] {
        QProcess p;
        p.start(QStringLiteral("soffice"), args);
        p.waitForFinished(600000);
    };
    run();
    return Seconds(run);
}

} // namespace klbench
