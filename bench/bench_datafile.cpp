// Reads and writes a data file of 255 definitions, each with every field set
// and five filter rows, and prints the median time each takes, beside its
// floor in the same run: the same bytes written to the file the same safe
// way, and read back and decoded, with nothing of the data file's own work.
//
// Usage: bench_datafile [rounds] [copy]   (7 rounds; with a copy path, the
// file written is also copied there)
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/SafeFile.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void Fill(TklTD& TD, int i)
{
    const QString N = QString::number(i);
    TD.setDescription("Definition " + N + " – Überprüfung");
    TD.PD()->setProjectTitle("Project " + N);
    TD.PD()->setProjectNumber("P-" + N);
    TD.PD()->setProjectClient("Client " + N);
    TklSCF& F = *TD.SCF();
    F.setDSF_DrivePathFilenameExtn("/data/source/Tasks " + N + ".xlsx");
    F.setDSF_OpenPassword("secret" + N);
    F.setDSF_TaskWS("Tasks");
    F.setDSF_THR(3);
    F.setTF_DrivePathFilenameExtn("/data/template/Template.xlsx");
    F.setOF_DrivePathFilenameExtn("/data/out/Out " + N + ".xlsx");
    TklSCO& O = *TD.SCO();
    O.setGenerateBL(true);
    O.setGenerateACT(true);
    O.setCutOffDate(46000 + i);
    O.setMHPPPD(7.5);
    for (int n = 1; n <= TklDSM::RowCount; ++n) {
        TD.DSM()->getItems(n)->setTaskFld(QString(QChar('A' + (n % 26))));
        TD.DSM()->getItems(n)->setTaskFldDesc("Column " + QString::number(n));
    }
    TD.DSF()->setEnabled(true);
    for (int n = 1; n <= 5; ++n) {
        TklDSFx& X = *TD.DSF()->getItems(TD.DSF()->Add());
        X.setTaskFld("AB");
        X.setTaskFldDesc("Filter column");
        X.setFilterOperator(n + 7);
        X.setTaskFldValue("Value " + QString::number(n));
    }
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    objDV = new TklDV;
    objTDs = new TklTDs;

    class BenchDF : public TklDF {
    public:
        BenchDF() : TklDF(QStringList()) {}
        // A titled file of this edition, so that Save writes in place.
        void SetPath(const QString& P)
        {
            FDPFE = P;
            FNoDataFile = false;
            FUntitled = false;
        }
    } DF;
    objDF = &DF;
    for (int i = 1; i <= 255; ++i)
        Fill(*objTDs->getItems(objTDs->Add()), i);
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("Bench.tovx");
    const int Rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    auto median = [](std::vector<double> V) {
        std::sort(V.begin(), V.end());
        return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
    };
    auto ms = [](const QElapsedTimer& T) { return T.nsecsElapsed() / 1e6; };
    std::vector<double> writes, reads, floorWrites, floorReads;
    bool Ok = true;
    QByteArray Bytes;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer T;
        DF.SetPath(Path);
        T.start();
        Ok = DF.SaveFile(false) && Ok;
        writes.push_back(ms(T));
        {
            QFile f(Path);
            Ok = f.open(QIODevice::ReadOnly) && Ok;
            Bytes = f.readAll();
        }
        // The floor of the write: the same bytes into the same file, the same safe way.
        T.start();
        ReplaceFile(Path, Bytes);
        floorWrites.push_back(ms(T));
        T.start();
        Ok = DF.Open(Path, false) && objTDs->Count() == 255 && Ok;
        reads.push_back(ms(T));
        // The floor of the read: the file read and decoded into its text lines.
        T.start();
        {
            QFile f(Path);
            f.open(QIODevice::ReadOnly);
            const QByteArray In = f.readAll();
            const QString Text = In.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(In.mid(3)) : AnsiToString(In);
            const qsizetype Lines = Text.count(QLatin1Char('\n'));
            Ok = Lines > 0 && Ok;
        }
        floorReads.push_back(ms(T));
    }
    if (argc > 2) {
        QFile::remove(QString::fromLocal8Bit(argv[2]));
        QFile::copy(Path, QString::fromLocal8Bit(argv[2]));
    }
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    loadavg.open(QIODevice::ReadOnly);
    std::printf("255 definitions, %lld bytes, medians of %d rounds; load average %s\n", static_cast<long long>(Bytes.size()),
                Rounds, loadavg.readAll().trimmed().constData());
    std::printf("write: %7.1f ms   floor %6.1f ms\n", median(writes), median(floorWrites));
    std::printf("read:  %7.1f ms   floor %6.1f ms\n", median(reads), median(floorReads));
    if (!Ok)
        std::printf("FAILED: a save or an open failed, or the read found other than 255 definitions\n");
    objDF = nullptr;
    return Ok ? 0 : 1;
}
