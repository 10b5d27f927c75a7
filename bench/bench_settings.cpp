// Loads the preferences from a damaged settings store of about 22 MB (the
// program's own values, then thousands of keys and lines nobody wrote), and
// prints the median time a load takes beside its floor in the same run: one
// reading of the same file and one value looked up, with nothing of the
// preferences' own work.
//
// Usage: bench_settings [rounds] [megabytes]   (5 rounds, 22 MB)
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "app/klUP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The store as the program writes it, with the damage after the real keys.
QByteArray DamagedStore(qint64 Bytes)
{
    QByteArray s = "; Settings of Kelo TOV Vyn\n\n[Software\\Ulvetta\\Kelo TOV Vyn\\UP]\n"
                   "\"HintPause\"=dword:000005dc\n\"DefaultXLExtn\"=\"xlsx\"\n\"ShowHints\"=dword:00000000\n";
    for (int n = 1; n <= 9; ++n)
        s += "\n[Software\\Ulvetta\\Kelo TOV Vyn\\MRUs\\MRU_" + QByteArray::number(n) +
             "]\n\"MRU_DF_DrivePathFilenameExtn\"=\"/home/planner/Plan " + QByteArray::number(n) + ".tovx\"\n";
    for (int k = 0; s.size() < Bytes; ++k) {
        const QByteArray K = QByteArray::number(k);
        s += "\n[Software\\Ulvetta\\Kelo TOV Vyn\\Old\\Key_" + K + "]\n";
        for (int v = 0; v < 8; ++v)
            s += "\"Value_" + QByteArray::number(v) + "\"=\"text " + K + " with \\\"quotes\\\" and \\\\ back\"\n";
        s += "\"Count\"=dword:" + QByteArray::number(k, 16) + "\n";
        s += "garbage \x01\x02 line " + K + " ]]] [[[ \"unclosed\n";
    }
    return s;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::function<void()>& Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const qint64 MB = argc > 2 ? std::max(1, std::atoi(argv[2])) : 22;
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);

    QTemporaryDir Work;
    qputenv("KL_SETTINGS_DIR", Work.path().toLocal8Bit());
    {
        QFile f(RegStoreFile(HKEY_CURRENT_USER));
        if (!f.open(QIODevice::WriteOnly) || f.write(DamagedStore(MB << 20)) < 0) {
            std::fprintf(stderr, "The store cannot be written in %s.\n", qPrintable(Work.path()));
            return 1;
        }
    }
    const QString Key = QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\UP");

    std::vector<double> Load, Floor;
    long Reads = 0;
    for (int r = 0; r < Rounds; ++r) {
        Floor.push_back(Seconds([&] {
            TRegReadBatch Batch;
            if (RegReadInteger(HKEY_CURRENT_USER, Key, QStringLiteral("HintPause"), 0) != 1500)
                std::fprintf(stderr, "The floor read the wrong value.\n");
        }));
        const long Before = RegStoreReads();
        Load.push_back(Seconds([&] {
            TklUP Up;
            Up.Load();
            if (Up.HintPause() != 1500)
                std::fprintf(stderr, "The load read the wrong value.\n");
        }));
        Reads = RegStoreReads() - Before;
    }
    std::printf("settings store: %.1f MB, %d rounds\n", QFileInfo(RegStoreFile(HKEY_CURRENT_USER)).size() / 1048576.0,
                Rounds);
    std::printf("preferences load: %.3f s (%ld reading of the store per load)\n", Median(Load), Reads);
    std::printf("floor (one reading and one value): %.3f s\n", Median(Floor));
    return 0;
}
