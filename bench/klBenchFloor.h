#pragma once
// Shared by the benchmarks: a wall-clock timer, the floor that LibreOffice
// alone sets by converting a workbook with a profile of its own, the engine's
// services as start-up makes them, and the report of a failed run.
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdio>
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

// The text catalogue, application details, façade, validation, definition
// list and engine, in the order start-up creates them.
inline void CreateEngineServices()
{
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    objAD = new TklAD;
    objXL = new TklXL;
    objDV = new TklDV;
    objTDs = new TklTDs;
    objProcess = new TklProcess;
}

// A failed run: its message and the façade's lines on stderr, the office quit.
inline void ReportFailure(const Exception& E)
{
    std::fprintf(stderr, "failed: %s\n", qPrintable(E.Message));
    for (const QString& line : objXL->ErrorLines)
        if (!line.isEmpty())
            std::fprintf(stderr, "  %s\n", qPrintable(line));
    try {
        objXL->CloseXL();
    } catch (const std::exception&) {
    }
}

} // namespace klbench
