// Reads and writes a data file of 255 definitions, each with every field set
// and five filter rows, and prints the time each takes.
#include "app/OBJ_Utils.h"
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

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
    QElapsedTimer T;
    DF.SetPath(Path);
    T.start();
    const bool Saved = DF.SaveFile(false);
    const qint64 WriteMs = T.restart();
    const bool Opened = DF.Open(Path, false);
    const qint64 ReadMs = T.elapsed();

    std::printf("write 255 definitions: %s, %lld ms, %lld bytes\n", Saved ? "ok" : "FAILED",
                static_cast<long long>(WriteMs), static_cast<long long>(QFileInfo(Path).size()));
    std::printf("read 255 definitions:  %s, %lld ms, %d definitions\n", Opened ? "ok" : "FAILED",
                static_cast<long long>(ReadMs), objTDs->Count());
    const bool Ok = Saved && Opened && objTDs->Count() == 255;
    objDF = nullptr;
    return Ok ? 0 : 1;
}
