// Reads and writes a data file of 255 definitions, each with every field set
// and five filter rows, and prints the median time each takes, beside its
// floor in the same run: the same bytes written to the file the same safe
// way, and read back and decoded, with nothing of the data file's own work.
//
// File > Save (TklDF::Save) is timed with the backups a save makes: with
// three backups present and numbered backups kept (four copies), and with
// the default preferences (one copy), each with and without workbook open
// passwords. Its floor is the same bytes and the same copies put in place
// the same safe way, with no serialising and no look at what a copy holds.
// The look alone (whether a copy holds a password) is timed beside its
// floor, counting the lines of the same bytes.
//
// Usage: bench_datafile [rounds] [copy]   (7 rounds, 15 for the saves; with
// a copy path, the file written is also copied there)
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/SafeFile.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDF_UI.h"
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
#include <cstring>
#include <optional>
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
// The preferences a save reads: a backup, numbered copies as chosen.
class BenchUI : public TklDFUI {
public:
    bool BackupDF() override { return true; }
    bool IncBackup() override { return Numbered; }
    bool Numbered = false;
};

void SetPasswords(bool On)
{
    for (int i = 1; i <= objTDs->Count(); ++i)
        objTDs->getItems(i)->SCF()->setDSF_OpenPassword(On ? "secret" + QString::number(i) : QString());
}

// The backups of Path: the first one without a number, then 1 to 9.
QString BackupName(const QString& Path, int N)
{
    return Path.left(Path.size() - 4) + "~tovx" + (N > 0 ? QString::number(N) : QString());
}

QByteArray FileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Leaves exactly Count backups of Path, each a copy of Path.
bool KeepBackups(const QString& Path, int Count)
{
    bool Ok = true;
    for (int n = 0; n <= 9; ++n) {
        const QString B = BackupName(Path, n);
        QFile::remove(B);
        if (n < Count)
            Ok = QFile::copy(Path, B) && Ok;
    }
    return Ok;
}

// What a save with backups does with files, without its own work: Bytes
// written beside Path, the copies of the backups made beside theirs, all put
// in place together.
void FloorSave(const QString& Path, const QByteArray& Bytes, int Backups, bool Numbered)
{
    TSafeFile NewFile(Path);
    NewFile.Write(Bytes);
    NewFile.Finish();
    TSafeFileSet Copies;
    const auto Copy = [&](const QString& From, const QString& To) {
        TSafeFile& F = Copies.Add(To, TLinks::Replace);
        F.CopyFrom(From, TLinks::Replace);
        F.Finish();
    };
    if (Numbered)
        for (int n = Backups - 1; n >= 0; --n)
            Copy(BackupName(Path, n), BackupName(Path, n + 1));
    Copy(Path, BackupName(Path, 0));
    Copies.Commit();
    NewFile.Commit();
    Copies.Keep();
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

    // File > Save with its backups, beside the same bytes and copies.
    BenchUI UI;
    DF.setUI(&UI);
    DF.SetPath(Path);
    Ok = DF.SaveFile(false) && Ok;
    const int SaveRounds = argc > 1 ? Rounds : 15;
    struct TSaveCase {
        const char* Name;
        bool Numbered;
        int Backups;
        bool Passwords;
    };
    const TSaveCase SaveCases[] = {
        {"three backups, passwords   ", true, 3, true},
        {"three backups, no passwords", true, 3, false},
        {"default prefs, passwords   ", false, 1, true},
        {"default prefs, no passwords", false, 1, false},
    };
    std::vector<std::pair<double, double>> SaveTimes;
    for (const TSaveCase& C : SaveCases) {
        UI.Numbered = C.Numbered;
        SetPasswords(C.Passwords);
        std::vector<double> saves, floors;
        for (int r = 0; r < SaveRounds; ++r) {
            QElapsedTimer T;
            Ok = KeepBackups(Path, C.Backups) && Ok;
            DF.setModified(true);
            T.start();
            Ok = DF.Save() && Ok;
            saves.push_back(ms(T));
            const QByteArray Saved = FileBytes(Path);
            Ok = KeepBackups(Path, C.Backups) && Ok;
            T.start();
            FloorSave(Path, Saved, C.Backups, C.Numbered);
            floors.push_back(ms(T));
        }
        SaveTimes.emplace_back(median(saves), median(floors));
    }
    DF.setUI(nullptr);

    // The look at what a copy holds, alone, on the file without passwords
    // (the whole of it is looked at) and with them.
    std::vector<double> checks, checksWith, checksFloor;
    SetPasswords(false);
    Ok = DF.SaveFile(false) && Ok;
    const QByteArray Plain = FileBytes(Path);
    SetPasswords(true);
    Ok = DF.SaveFile(false) && Ok;
    const QByteArray WithPasswords = FileBytes(Path);
    for (int r = 0; r < 3 * SaveRounds; ++r) {
        QElapsedTimer T;
        T.start();
        Ok = !DFFormat::HoldsOpenPassword(Plain) && Ok;
        checks.push_back(ms(T));
        T.start();
        Ok = DFFormat::HoldsOpenPassword(WithPasswords) && Ok;
        checksWith.push_back(ms(T));
        // The floor: the same bytes looked at once, their line ends counted.
        T.start();
        qsizetype Lines = 0;
        for (const char* p = Plain.constData(), *e = p + Plain.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', size_t(e - p)))) != nullptr; ++p)
            ++Lines;
        Ok = Lines > 0 && Ok;
        checksFloor.push_back(ms(T));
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
    std::printf("File > Save, medians of %d rounds (floor: the same bytes and copies, nothing looked at):\n",
                SaveRounds);
    for (size_t i = 0; i < SaveTimes.size(); ++i)
        std::printf("  %s: %7.1f ms   floor %6.1f ms\n", SaveCases[i].Name, SaveTimes[i].first,
                    SaveTimes[i].second);
    std::printf("password look, one copy: %6.2f ms without passwords, %6.2f ms with   floor %6.2f ms\n",
                median(checks), median(checksWith), median(checksFloor));
    if (!Ok)
        std::printf("FAILED: a save or an open failed, the read found other than 255 definitions, or the look "
                    "at a copy was wrong\n");
    objDF = nullptr;
    return Ok ? 0 : 1;
}
