#include "model/klSCF.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klUP.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDV.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {
const QChar Sep = QLatin1Char('/');

// The preferences and the spreadsheet program's default extension, as the
// default paths need them. Without the preferences object (before start-up
// has created it) the preferences' own defaults stand in: template choice
// Auto, output folder the documents folder, extension choice Auto.
namespace Prefs {
// The values read while a TklSCFDefaultsScope exists, each read once.
enum TValue { vXLExtn, vTF_XLS, vTF_XLSX, vXLExtnWithDot, vTF, vOFFolder, vDesktop, vDocuments, vCount };
struct TMemo {
    int Scopes = 0;
    std::array<std::optional<QString>, vCount> Values;
};
TMemo& Memo()
{
    static TMemo M;
    return M;
}
QString Remembered(TValue Which, QString (*Read)())
{
    TMemo& M = Memo();
    if (M.Scopes == 0)
        return Read();
    std::optional<QString>& V = M.Values[size_t(Which)];
    if (!V)
        V = Read();
    return *V;
}

QString XLDefaultXLExtn()
{
    return Remembered(vXLExtn, [] { return CurrentDefaultXLExtn(); });
}
int DefaultTFDDLItemIndex() { return objUP ? objUP->DefaultTFDDLItemIndex() : tfAuto; }
int DefaultOFFolderDDLItemIndex() { return objUP ? objUP->DefaultOFFolderDDLItemIndex() : ofDocuments; }
QString DefaultTFTemplate(const QString& Ext)
{
    const QString Folder = objAD ? objAD->getExeDrivePath() : QString();
    return Folder + QStringLiteral("Templates/Kelo_TOV_Vyn_Template") + Ext;
}
QString DefaultTF_XLS()
{
    return Remembered(vTF_XLS,
                      [] { return objUP ? objUP->getDefaultTF_XLS() : DefaultTFTemplate(QStringLiteral(".xls")); });
}
QString DefaultTF_XLSX()
{
    return Remembered(vTF_XLSX,
                      [] { return objUP ? objUP->getDefaultTF_XLSX() : DefaultTFTemplate(QStringLiteral(".xlsx")); });
}
QString DefaultXLExtnWithDot()
{
    return Remembered(vXLExtnWithDot,
                      [] { return objUP ? objUP->getDefaultXLExtnWithDot() : "." + XLDefaultXLExtn(); });
}
QString DefaultTF()
{
    return Remembered(vTF, [] {
        if (objUP)
            return objUP->getDefaultTF();
        return XLDefaultXLExtn().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? DefaultTF_XLS()
                                                                                        : DefaultTF_XLSX();
    });
}
QString DefaultOFFolder()
{
    return Remembered(vOFFolder, [] { return objUP ? objUP->getDefaultOFFolder() : MyDocumentsFolder(); });
}
QString Desktop()
{
    return Remembered(vDesktop, [] { return DesktopFolder(); });
}
QString Documents()
{
    return Remembered(vDocuments, [] { return MyDocumentsFolder(); });
}
} // namespace Prefs

// File name and extension: everything after the last folder separator.
QString FileNameOf(const QString& Path)
{
    const QString P = Trim(Path);
    return Trim(P.mid(P.lastIndexOf(Sep) + 1));
}

// Folder of Path with its trailing separator.
QString FolderOf(const QString& Path)
{
    const QString P = Trim(Path);
    return Trim(P.left(P.lastIndexOf(Sep) + 1));
}

// Path with its extension replaced by Ext (with its dot), or Ext appended
// when the file name has none.
QString ChangeExtension(const QString& Path, const QString& Ext)
{
    const int Slash = Path.lastIndexOf(Sep);
    const int Dot = Path.lastIndexOf(QLatin1Char('.'));
    return (Dot > Slash ? Path.left(Dot) : Path) + Ext;
}
// Longest path the load check keeps.
constexpr int MaxPathLength = 260;

// A path that a repair (a new folder, extension or program files folder) made
// longer than MaxPathLength is brought back within it by shortening the file
// name before its extension, so that the path keeps the folder and extension
// the repair gave it and the next open finds nothing to repair again. When
// even the folder and the extension do not fit, the path is cut like any
// other text.
QString FitPath(const QString& Path)
{
    if (Path.size() <= MaxPathLength)
        return Path;
    const int Slash = static_cast<int>(Path.lastIndexOf(Sep));
    const int Dot = static_cast<int>(Path.lastIndexOf(QLatin1Char('.')));
    const int StemEnd = Dot > Slash ? Dot : static_cast<int>(Path.size());
    const int Excess = static_cast<int>(Path.size()) - MaxPathLength;
    const QString Stem = TrimRight(Path.mid(Slash + 1, StemEnd - Slash - 1).chopped(
        std::min<qsizetype>(Excess, StemEnd - Slash - 1)));
    if (Stem.isEmpty())
        return CutText(Path, MaxPathLength);
    return Path.left(Slash + 1) + Stem + Path.mid(StemEnd);
}
} // namespace

TklSCFDefaultsScope::TklSCFDefaultsScope() { ++Prefs::Memo().Scopes; }

TklSCFDefaultsScope::~TklSCFDefaultsScope()
{
    Prefs::TMemo& M = Prefs::Memo();
    if (--M.Scopes == 0)
        M.Values.fill(std::nullopt);
}

TklSCF::TklSCF() { SetDefaults(); }

void TklSCF::SetDefaults()
{
    QString Ext;
    switch (Prefs::DefaultTFDDLItemIndex()) {
    case 1:
        if (Prefs::XLDefaultXLExtn().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
            FDefaultTF = Prefs::DefaultTF_XLS();
            Ext = QStringLiteral(".xls");
        } else {
            FDefaultTF = Prefs::DefaultTF_XLSX();
            Ext = QStringLiteral(".xlsx");
        }
        break;
    case 2:
        FDefaultTF = Prefs::DefaultTF_XLS();
        Ext = QStringLiteral(".xls");
        break;
    case 3:
        FDefaultTF = Prefs::DefaultTF_XLSX();
        Ext = QStringLiteral(".xlsx");
        break;
    case 4:
        FDefaultTF = Prefs::DefaultTF();
        Ext = ExtractExtension(FDefaultTF, true);
        break;
    default:
        FDefaultTF.clear();
        Ext = Prefs::DefaultXLExtnWithDot();
        break;
    }

    QString Folder;
    switch (Prefs::DefaultOFFolderDDLItemIndex()) {
    case 1: Folder = Prefs::Desktop(); break;
    case 2: Folder = Prefs::Documents(); break;
    case 3: Folder = Prefs::DefaultOFFolder(); break;
    default: break;
    }
    FDefaultOF = Folder + QStringLiteral("Kelo_TOV_Vyn_Output") + Ext;

    FDSF_DrivePathFilenameExtn.clear();
    FDSF_OpenPassword.clear();
    FDSF_TaskWS = QStringLiteral("Task_Table1");
    FDSF_THR = 1;
    FTF_DrivePathFilenameExtn = FDefaultTF;
    FTF_OpenPassword.clear();
    FTF_ProjectSummaryWS = QStringLiteral("Project Summary");
    FTF_TaskSummaryWS = QStringLiteral("Task Summary");
    FTF_BaselineSummaryWS = QStringLiteral("Baseline Summary");
    FTF_TargetSummaryWS = QStringLiteral("Target Summary");
    FTF_ChartDataWS = QStringLiteral("Chart Data");
    FOF_DrivePathFilenameExtn = FDefaultOF;
}

QString TklSCF::getDSF_DrivePathFilenameExtn() const { return Trim(FDSF_DrivePathFilenameExtn); }
QString TklSCF::getTF_DrivePathFilenameExtn() const { return Trim(FTF_DrivePathFilenameExtn); }
QString TklSCF::getOF_DrivePathFilenameExtn() const { return Trim(FOF_DrivePathFilenameExtn); }

static void SetTrimmed(QString& Field, const QString& Value)
{
    if (Value != Field)
        Field = Trim(Value);
}

// A password is kept exactly as entered, or refused when the data file could
// not keep it.
static bool SetPassword(QString& Field, const QString& Value)
{
    if (!DFKeepsEnds(Value))
        return true;
    if (Value != Field)
        Field = Value;
    return false;
}

void TklSCF::setDSF_DrivePathFilenameExtn(const QString& Path) { SetTrimmed(FDSF_DrivePathFilenameExtn, Path); }
void TklSCF::setTF_DrivePathFilenameExtn(const QString& Path) { SetTrimmed(FTF_DrivePathFilenameExtn, Path); }
void TklSCF::setOF_DrivePathFilenameExtn(const QString& Path) { SetTrimmed(FOF_DrivePathFilenameExtn, Path); }

QString TklSCF::getDSF_FilenameExtn() const { return FileNameOf(FDSF_DrivePathFilenameExtn); }
QString TklSCF::getTF_FilenameExtn() const { return FileNameOf(FTF_DrivePathFilenameExtn); }
QString TklSCF::getOF_FilenameExtn() const { return FileNameOf(FOF_DrivePathFilenameExtn); }
QString TklSCF::getOF_DrivePath() const { return FolderOf(FOF_DrivePathFilenameExtn); }

bool TklSCF::setDSF_OpenPassword(const QString& Pwd) { return SetPassword(FDSF_OpenPassword, Pwd); }
bool TklSCF::setTF_OpenPassword(const QString& Pwd) { return SetPassword(FTF_OpenPassword, Pwd); }
void TklSCF::setDSF_TaskWS(const QString& Name) { SetTrimmed(FDSF_TaskWS, Name); }
void TklSCF::setTF_ProjectSummaryWS(const QString& Name) { SetTrimmed(FTF_ProjectSummaryWS, Name); }
void TklSCF::setTF_TaskSummaryWS(const QString& Name) { SetTrimmed(FTF_TaskSummaryWS, Name); }
void TklSCF::setTF_BaselineSummaryWS(const QString& Name) { SetTrimmed(FTF_BaselineSummaryWS, Name); }
void TklSCF::setTF_TargetSummaryWS(const QString& Name) { SetTrimmed(FTF_TargetSummaryWS, Name); }
void TklSCF::setTF_ChartDataWS(const QString& Name) { SetTrimmed(FTF_ChartDataWS, Name); }

void TklSCF::setDSF_THR(int Row)
{
    if (Row != FDSF_THR)
        FDSF_THR = Row;
}

void TklSCF::ResetDSF_THR() { setDSF_THR(1); }

void TklSCF::ValidateSCF(int TDIndex, bool Rebase)
{
    if (Rebase && objAD) {
        setDSF_DrivePathFilenameExtn(objAD->getSampleDF_DrivePath() + getDSF_FilenameExtn());
        setTF_DrivePathFilenameExtn(objAD->getExeDrivePath() + QStringLiteral("Templates/") + getTF_FilenameExtn());
        setOF_DrivePathFilenameExtn(Prefs::DefaultOFFolder() + getOF_FilenameExtn());
    }

    const QString LabelDSF = getUIT(1504);
    const QString LabelTF = getUIT(1509);
    const QString LabelOF = getUIT(1517);
    // Records the failed check under Field and marks the data file modified;
    // the caller has made the repair.
    auto Record = [TDIndex](const QString& Field) {
        objDV->AddDFVErr(TDIndex, Field, objDV->ShortFixedMsg);
        MarkDFModified();
    };
    // A workbook path without a spreadsheet extension gets the default one; a
    // path into one program files folder whose file stands in the other one
    // is moved there.
    auto CheckWorkbookPath = [&Record](const QString& Field, const std::function<QString()>& Get,
                                       const std::function<void(const QString&)>& Set) {
        if (objDV->CheckExcelExtn(Field, Get())) {
            Set(ChangeExtension(Get(), Prefs::DefaultXLExtnWithDot()));
            Record(Field);
        }
        if (objDV->CheckProgramFilesPath(Field, Get())) {
            Set(objDV->getRelocatedPath());
            Record(Field);
        }
    };
    auto SetDSF = [this](const QString& v) { setDSF_DrivePathFilenameExtn(v); };
    auto SetTF = [this](const QString& v) { setTF_DrivePathFilenameExtn(v); };
    auto SetOF = [this](const QString& v) { setOF_DrivePathFilenameExtn(v); };

    // Data source workbook.
    CutToMaxLength(TDIndex, LabelDSF, getDSF_DrivePathFilenameExtn(), MaxPathLength, SetDSF);
    CheckWorkbookPath(LabelDSF, [this] { return getDSF_DrivePathFilenameExtn(); }, SetDSF);
    SetDSF(FitPath(getDSF_DrivePathFilenameExtn()));
    CutToMaxLength(TDIndex, getUIT(1506), FDSF_OpenPassword, 255, [this](const QString& v) { setDSF_OpenPassword(v); });
    CutToMaxLength(TDIndex, getUIT(1507), FDSF_TaskWS, 31, [this](const QString& v) { setDSF_TaskWS(v); });
    if (objDV->CheckTHR(LabelDSF, getDSF_DrivePathFilenameExtn(), getUIT(1508), FDSF_THR)) {
        ResetDSF_THR();
        Record(LabelDSF);
    }

    // Template workbook.
    CutToMaxLength(TDIndex, LabelTF, getTF_DrivePathFilenameExtn(), MaxPathLength, SetTF);
    if (objDV->CheckValueDefined(LabelTF, getTF_DrivePathFilenameExtn(), Prefs::DefaultTF())) {
        SetTF(Prefs::DefaultTF());
        Record(LabelTF);
    }
    CheckWorkbookPath(LabelTF, [this] { return getTF_DrivePathFilenameExtn(); }, SetTF);
    SetTF(FitPath(getTF_DrivePathFilenameExtn()));
    CutToMaxLength(TDIndex, getUIT(1511), FTF_OpenPassword, 255, [this](const QString& v) { setTF_OpenPassword(v); });
    CutToMaxLength(TDIndex, getUIT(1512), FTF_ProjectSummaryWS, 31,
                   [this](const QString& v) { setTF_ProjectSummaryWS(v); });
    CutToMaxLength(TDIndex, getUIT(1513), FTF_TaskSummaryWS, 31, [this](const QString& v) { setTF_TaskSummaryWS(v); });
    CutToMaxLength(TDIndex, getUIT(1514), FTF_BaselineSummaryWS, 31,
                   [this](const QString& v) { setTF_BaselineSummaryWS(v); });
    CutToMaxLength(TDIndex, getUIT(1515), FTF_TargetSummaryWS, 31,
                   [this](const QString& v) { setTF_TargetSummaryWS(v); });
    CutToMaxLength(TDIndex, getUIT(1516), FTF_ChartDataWS, 31, [this](const QString& v) { setTF_ChartDataWS(v); });

    // Output workbook.
    CutToMaxLength(TDIndex, LabelOF, getOF_DrivePathFilenameExtn(), MaxPathLength, SetOF);
    const QString DefaultFolder = Prefs::DefaultOFFolder();
    if (!DefaultFolder.isEmpty()
        && objDV->CheckFolderDefined(LabelOF, getOF_DrivePathFilenameExtn(), DefaultFolder)) {
        SetOF(DefaultFolder + getOF_FilenameExtn());
        Record(LabelOF);
    }
    if (objDV->CheckExtnMatch(LabelOF, getOF_DrivePathFilenameExtn(), LabelTF, getTF_DrivePathFilenameExtn())) {
        SetOF(ChangeExtension(getOF_DrivePathFilenameExtn(), ExtractExtension(getTF_DrivePathFilenameExtn(), true)));
        Record(LabelOF);
    } else if (objDV->CheckExcelExtn(LabelOF, getOF_DrivePathFilenameExtn())) {
        SetOF(ChangeExtension(getOF_DrivePathFilenameExtn(), Prefs::DefaultXLExtnWithDot()));
        Record(LabelOF);
    }
    SetOF(FitPath(getOF_DrivePathFilenameExtn()));
}
