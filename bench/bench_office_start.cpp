// Speed of an office's start as the program makes it (from a copy of the
// profile seed, with its libraries preloaded, its pipe's folder made, and
// quit again with its files removed), beside LibreOffice alone started on a
// warm profile, connected over UNO and quit (the floor), alternating the two.
//
// Prints, for each, the median of the start (to a connected office) and of
// the whole start and quit, the ratio of the medians, and the load average.
//
// Usage: bench_office_start [rounds]   (default 11)
#include "bench/klBenchOffice.h"
#include "spreadsheet/XLAuto_LO.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("floor-profile"));
    try {
        klbench::WarmProfile(profile, true);
        // The seed is made before the timing, as at a program's first start.
        CreateXLApplication_LO()->Quit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::vector<double> ours, oursQuit, floor, floorQuit;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        {
            XLApplicationPtr office = CreateXLApplication_LO();
            ours.push_back(t.nsecsElapsed() / 1e6);
            office->Quit();
        }
        oursQuit.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        {
            klbench::FloorOffice office(profile);
            floor.push_back(t.nsecsElapsed() / 1e6);
            office.Quit();
        }
        floorQuit.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("office start, %d rounds (medians, ms)\n", rounds);
    std::printf("  ours:  start %.0f, with the quit %.0f\n", klbench::Median(ours), klbench::Median(oursQuit));
    std::printf("  floor: start %.0f, with the quit %.0f\n", klbench::Median(floor), klbench::Median(floorQuit));
    std::printf("  ratio: start %.2f, with the quit %.2f\n", klbench::Median(ours) / klbench::Median(floor),
                klbench::Median(oursQuit) / klbench::Median(floorQuit));
    std::printf("  load average %s\n", qPrintable(klbench::LoadAverage()));
    return 0;
}
