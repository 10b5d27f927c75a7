#pragma once
// Shared by the benchmarks: a wall-clock timer, the floor that LibreOffice
// alone sets by converting a workbook in a warm profile of its own, the engine's
// services as start-up makes them, and the report of a failed run.
#include "bench/klBenchOffice.h"
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "engine/klProcess.h"
#include "engine/klRF.h"
#include "engine/klRH.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "spreadsheet/klXL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace klbench {

inline double Seconds(const std::function<void()>& Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return t.nsecsElapsed() / 1e9;
}

// LibreOffice alone: open Path and convert it to Format ("csv", "xlsx") into
// Work/OutSub, in the warm profile Work/floor-profile. The first conversion
// (the file read into the cache) is not timed.
inline double ConvertFloor(const QString& Path, const QString& Work, const QString& Format, const QString& OutSub)
{
    const QString profile = Work + QStringLiteral("/floor-profile");
    WarmProfile(profile, true);
    const QStringList args = HeadlessArgs(profile) << QStringLiteral("--convert-to") << Format
                                                   << QStringLiteral("--outdir") << Work + QLatin1Char('/') + OutSub
                                                   << Path;
    auto run = [&] {
        QProcess p;
        p.start(OfficeProgram(), args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            std::fprintf(stderr, "LibreOffice alone did not convert %s (exit %d).\n", qPrintable(Path), p.exitCode());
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

// Frees what CreateEngineServices made, in the reverse order.
inline void FreeEngineServices()
{
    delete objProcess;
    delete objTDs;
    delete objDV;
    delete objXL;
    delete objAD;
    delete objUILs;
}

// The runs of "tasks years" pairs given as arguments, each number at least 1.
// The options before them, taken off argc and argv: "<CountFlag> N" sets
// Count (at least 1), "<SwitchFlag>" sets Switch, in any order.
inline void TakeOptions(int& argc, char**& argv, const char* CountFlag, int& Count, const char* SwitchFlag, bool& Switch)
{
    for (;;) {
        if (argc > 2 && std::strcmp(argv[1], CountFlag) == 0) {
            Count = std::max(1, atoi(argv[2]));
            argc -= 2;
            argv += 2;
        } else if (argc > 1 && std::strcmp(argv[1], SwitchFlag) == 0) {
            Switch = true;
            --argc;
            ++argv;
        } else {
            return;
        }
    }
}

inline std::vector<std::pair<int, int>> TaskYearRuns(int argc, char** argv)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 1; i + 1 < argc; i += 2)
        runs.push_back({std::max(1, atoi(argv[i])), std::max(1, atoi(argv[i + 1]))});
    return runs;
}

// The report layouts and the default template as the build makes it (its
// path), after the engine's services; empty, with the reason on stderr,
// when there is no spreadsheet program, no layout or no template.
inline QString ReportServices()
{
    QString details;
    if (objXL->VersionCode() == 0 || !InitReportHeaders(details) || !InitReportFields(details)) {
        std::fprintf(stderr, "No spreadsheet program or no layouts.\n");
        return {};
    }
    const QString tmpl =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Templates/Kelo_TOV_Vyn_Template.xlsx");
    if (!QFile::exists(tmpl)) {
        std::fprintf(stderr, "The default template was not built: %s\n", qPrintable(tmpl));
        return {};
    }
    return tmpl;
}

// The services of a run whose settings live in Work, and the default
// template's path (empty when there is none, as ReportServices says).
inline QString StartReportServices(const QTemporaryDir& Work)
{
    qputenv("KL_SETTINGS_DIR", QDir(Work.path()).absolutePath().toLocal8Bit());
    CreateEngineServices();
    return ReportServices();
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
