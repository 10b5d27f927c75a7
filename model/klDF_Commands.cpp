// The file commands of the data file object: New, Open (dialog, command line,
// second instance, dropped file, recently used entry, sample), Save, Save As
// and Close, with their questions and the backup copies made before a save.
#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/SafeFile.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDF_UI.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace DFFormat;

namespace {
QString ProgramVersion() { return objAD ? objAD->getVersion() : QStringLiteral(KL_VERSION); }

void ClearMsgLines()
{
    if (objAD)
        objAD->MsgLines.clear();
}

// Path with its extension replaced by Ext (with its dot), or Ext appended
// when the file name has none.
QString ChangeExtension(const QString& Path, const QString& Ext)
{
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return (Dot > Slash ? Path.left(Dot) : Path) + Ext;
}

// The folder part of Path, trimmed.
QString FolderOf(const QString& Path)
{
    const QString P = Trim(Path);
    return Trim(P.left(P.lastIndexOf(QLatin1Char('/')) + 1));
}

// The data file and its backup copies: the files whose interrupted
// replacements may have left temporary files in the folder.
QStringList OwnFiles(const QString& Path)
{
    const QString B = ChangeExtension(Path, QStringLiteral(".~tovx"));
    QStringList Files{Path, B};
    for (int n = 1; n <= 9; ++n)
        Files << B + QString::number(n);
    return Files;
}

// A backup copy failed: the save reports it with this line first.
class EBackupFailed : public Exception {
public:
    using Exception::Exception;
};
} // namespace

// ===========================================================================
// Shared steps
// ===========================================================================
bool TklDF::MustSaveAs(bool RefreshReadOnly) { return SaveAsRequired(RefreshReadOnly) || FLoadCut; }

bool TklDF::Preamble(bool AllowCancel)
{
    UI().StoreEdits();
    CheckFileVanished();
    return !(FModified && AskSaveChanges(AllowCancel) == mrCancel);
}

void TklDF::CheckFileVanished()
{
    if (FileExists() || MustSaveAs(true))
        return;
    TUF_StdDlg* Dlg = StdDlg();
    Dlg->MsgLines = QStringList{getUIT(2338), QString(), getDPFE(), QString(), getUIT(2339), QString(), getUIT(2340)};
    Dlg->SetupDlg2(dkQuestion, "UDF021", getUIT(2146), getUIT(451), mrYes, glYes, getUIT(2147), getUIT(448), mrNo,
                   glNo);
    if (Dlg->ShowModal() != mrNo)
        SaveFile(true);
}

int TklDF::AskSaveChanges(bool AllowCancel)
{
    if (FNoDataFile)
        return mrCancel;
    const QStringList Lines{getUIT(2232), QString(), getDPFE()};
    const int Answer = AllowCancel ? AskYesNoCancel("UDF022", Lines, 2148, 2149, 2150)
                                   : AskYesNo("UDF023", Lines, 2148, 2149);
    if (Answer != mrYes)
        return Answer;
    const bool Saved = MustSaveAs(true) ? SaveAs() : SaveFile(true);
    return Saved ? int(mrYes) : int(mrCancel);
}

int TklDF::AskReopen(const QString& Path)
{
    if (UpperAZ(Trim(Path)) != UpperAZ(getDPFE()))
        return mrYes;
    QStringList Lines{getUIT(2335), QString(), Path, QString()};
    if (FModified)
        Lines << getUIT(2336) << QString();
    Lines << getUIT(2337);
    return AskYesNo("UDF024", Lines, 2151, 2152);
}

bool TklDF::Open(const QString& Path, bool Rebase)
{
    Snapshot();
    const bool WasCut = FLoadCut;
    const int WasTDs = FTD_Count;
    const int WasPB = FPB_Count;
    const auto Refuse = [&] {
        Restore();
        FLoadCut = WasCut;
        FTD_Count = WasTDs;
        FPB_Count = WasPB;
        return false;
    };

    // A file that cannot be read fails at once, before any question about
    // opening it read-only; so does one that is not a regular file (a named
    // pipe would never answer, a device could fill the memory) or that is
    // larger than any data file.
    QString Why;
    const int Fd = OpenRegularFile(Path, kMaxReadFileBytes, Why);
    if (Fd < 0 && errno != ENOENT) {
        ShowClose(dkWarning, "UDF003", FailureLines(2346, Path, Why), 2134);
        return Refuse();
    }
    if (Fd >= 0)
        ::close(Fd);

    UpdateIsBackup(Path);
    if (FIsBackup) {
        if (AskYesNo("UDF001",
                     {getUIT(2236), QString(), Path, QString(), getUIT(2237), QString(), getUIT(2238)}, 2131,
                     2132) != mrYes)
            return Refuse();
    } else if (IsFileReadOnly(getUIT(1479), Path)) {
        if (AskYesNo("UDF002",
                     {getUIT(2233), QString(), Path, QString(), getUIT(2234), QString(), getUIT(2235)}, 2129,
                     2130) != mrYes)
            return Refuse();
    }

    try {
        ClearMsgLines();
        RemoveStaleTemps(OwnFiles(Path));
        IniOpenForLoad(Path);
        if (!DetectFormat(Path)) {
            IniClose(false);
            UI().ProgressHide();
            UI().RepaintTDList();
            return Refuse();
        }
        bool Loaded = false;
        switch (FFormat) {
        case TDFFormat::TOVX: Loaded = LoadTOVX(Path, Rebase); break;
        case TDFFormat::TOVK: Loaded = LoadTOVK(Path); break;
        case TDFFormat::TOV: Loaded = LoadTOV(Path); break;
        case TDFFormat::None: break;
        }
        if (!Loaded)
            return Refuse();
        return true;
    } catch (const EAbort&) {
        UI().ProgressHide();
        IniClose(false);
        return Refuse();
    } catch (const std::exception& E) {
        const auto* Own = dynamic_cast<const Exception*>(&E);
        const QString Msg = Own ? Own->Message : QString::fromLocal8Bit(E.what());
        UI().ProgressHide();
        IniClose(false);
        ShowClose(dkWarning, "UDF003", FailureLines(2346, Path, Msg), 2134);
        return Refuse();
    }
}

void TklDF::OpenSucceeded(const QString& Path, bool AddToMRU)
{
    FDPFE = Path;
    FNoDataFile = false;
    UpdateIsBackup(Path);
    FUntitled = false;
    UpdateReadOnly();
    UI().RepaintTDList();
    if (AddToMRU)
        UI().MRUMoveToTop(Path);
}

// ===========================================================================
// Commands
// ===========================================================================
bool TklDF::New()
{
    if (!Preamble(true))
        return false;
    FDPFE = QStringLiteral("Untitled.tovx");
    FCmdLinePending = false;
    FSecondInstancePending = false;
    FModified = false;
    FNoDataFile = false;
    FIsBackup = false;
    FReadOnly = false;
    FUntitled = true;
    FLoadCut = false;
    ClearMsgLines();
    objTDs->Clear();
    const int N = objTDs->Add();
    objTDs->setActiveTD(N);
    objTDs->getItems(N)->setDescription(getUIT(235));
    return true;
}

bool TklDF::OpenDlg()
{
    if (!Preamble(true))
        return false;

    TDFFileDlg D;
    const QString Folder = FolderOf(FDPFE);
    D.Folder = FolderExists(getUIT(1480), Folder) ? Folder : QDir::currentPath();
    D.Title = getUIT(2223);
    D.FileTypes = {
        {::Format(getUIT(2217), {"tovx", "~tovx*"}), ::Format(getUIT(2221), {"tovx", "~tovx*"})},
        {::Format(getUIT(2219), {ProductTOVK, "tovk", "~tovk*"}), ::Format(getUIT(2221), {"tovk", "~tovk*"})},
        {::Format(getUIT(2218), {ProductTOV, "tov", "~tov"}), ::Format(getUIT(2221), {"tov", "~tov"})},
        {getUIT(2220), getUIT(2222)},
    };
    D.DefaultExtn = QStringLiteral("tovx");
    D.OKCaption = getUIT(2266);
    if (!UI().ExecOpenDlg(D))
        return false;
    const QString Path = Trim(D.FileName);
    if (Path.isEmpty())
        return false;
    if (objDV && objDV->CheckDataFileExtnDlg(getUIT(1479), Path))
        return false;
    return OpenChosen(Path);
}

bool TklDF::OpenChosen(const QString& Path)
{
    if (AskReopen(Path) == mrNo)
        return false;
    // The installation's own sample, however it is opened, has its workbook
    // paths moved into the installation's folders and its output into the
    // user's, as Open Sample Data File does.
    const QString Sample = objAD ? objAD->getSampleDF_DPFE() : QString();
    const bool IsSample = !Sample.isEmpty() && QFileInfo(Path).canonicalFilePath() == QFileInfo(Sample).canonicalFilePath()
                          && QFileInfo::exists(Sample);
    if (!Open(Path, IsSample))
        return false;
    OpenSucceeded(Path, true);
    return true;
}

bool TklDF::OpenCmdLine(const QString& Path)
{
    if (!FCmdLinePending)
        return false;
    FCmdLinePending = false;
    return OpenDropFiles(Path);
}

bool TklDF::OpenSecondInstance(const QString& Path)
{
    if (!FSecondInstancePending)
        return false;
    FSecondInstancePending = false;
    return OpenDropFiles(Path);
}

bool TklDF::OpenMRU(const QString& Path) { return OpenDropFiles(Path); }

bool TklDF::OpenDropFiles(const QString& Path)
{
    if (!Preamble(true))
        return false;
    return OpenChosen(Path);
}

bool TklDF::OpenSample()
{
    if (!Preamble(true))
        return false;
    const QString Path = objAD ? objAD->getSampleDF_DPFE() : QString();
    if (AskReopen(Path) == mrNo)
        return false;
    if (!FileExistsChecked(getUIT(1482), Path)) {
        ShowClose(dkWarning, "UDF025",
                  {getUIT(2468), QString(), Path, QString(), getUIT(2469), QString(),
                   ::Format(getUIT(2470), {ProductTOVX}), QString()},
                  2154);
        return false;
    }
    if (!Open(Path, true))
        return false;
    OpenSucceeded(Path, false);
    return true;
}

bool TklDF::Save()
{
    UI().StoreEdits();
    return MustSaveAs(true) ? SaveAs() : SaveFile(true);
}

namespace {
// Whether a definition holds a workbook open password, which the data file
// then holds too.
bool DefinitionsHoldPassword()
{
    for (int i = 1; i <= objTDs->Count(); ++i) {
        const TklSCF* F = objTDs->getItems(i)->SCF();
        if (!F->getDSF_OpenPassword().isEmpty() || !F->getTF_OpenPassword().isEmpty())
            return true;
    }
    return false;
}

// Whether Path is itself a symbolic link, whatever it points to.
bool IsLink(const QString& Path) { return QFileInfo(Path).isSymLink(); }
} // namespace

bool TklDF::SaveFile(bool BackupAllowed)
{
    Snapshot();
    UI().ProgressShow();
    const QString Path = getDPFE();
    // The backups move only together with the data file: when any rename
    // fails, every backup gets its old content back.
    TSafeFileSet Backups;
    try {
        RemoveStaleTemps(OwnFiles(Path));
        // The new content is written and flushed beside the data file first,
        // so a failed write leaves the data file and its backups as they were.
        // A file that holds a password is its owner's only, whatever mode it
        // had; one that holds none keeps its mode, so a tightening stays.
        TSafeFile NewFile(Path, TLinks::Follow);
        if (DefinitionsHoldPassword())
            NewFile.MakePrivate();
        IniOpenForSave(NewFile.TempPath());
        SaveTOVX();
        NewFile.Write(IniFileBytes());
        IniClose(false);
        NewFile.Finish();
        if (BackupAllowed && UI().BackupDF()) {
            try {
                CreateBackup(Backups);
                Backups.Commit();
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& E) {
                throw EBackupFailed(E.Message);
            }
        }
        NewFile.Commit();
        Backups.Keep();
    } catch (const std::exception& E) {
        Backups.Revert();
        const auto* Own = dynamic_cast<const Exception*>(&E);
        const QString Msg = Own ? Own->Message : QString::fromLocal8Bit(E.what());
        UI().ProgressHide();
        IniClose(false);
        QStringList Lines;
        if (dynamic_cast<const EBackupFailed*>(&E))
            Lines << getUIT(2334) << QString();
        Lines << FailureLines(2347, Path, Msg);
        ShowClose(dkWarning, "UDF020", Lines, 2145);
        Restore();
        return false;
    }
    FModified = false;
    FFormat = TDFFormat::TOVX;
    FFileVersion = ProgramVersion();
    UI().ProgressHide();
    return true;
}

void TklDF::CreateBackup(TSafeFileSet& Copies)
{
    // Every copy is made and flushed here; none is in place before the save
    // puts them all in place. A backup's name is never followed: a link in
    // a backup's place is replaced by the copy, and is no backup to move on.
    // The data file's own links are followed as a save follows them.
    const QString Path = getDPFE();
    const QString B = ChangeExtension(Path, QStringLiteral(".~tovx"));
    // Each copy follows its own content, known once it is copied: one that
    // holds a password is its owner's only (until it is finished a copy is
    // its owner's only anyway), and so is one too large to be a data file.
    const auto Copy = [&](const QString& From, TLinks FromLinks, const QString& To) {
        TSafeFile& F = Copies.Add(To, TLinks::Replace);
        const std::optional<QByteArray> Content = F.CopyFrom(From, FromLinks);
        if (!Content || HoldsOpenPassword(*Content))
            F.MakePrivate();
        F.Finish();
    };
    const auto IsBackup = [](const QString& Src) { return !IsLink(Src) && FileExistsLogged(getUIT(1478), Src); };
    if (UI().IncBackup()) {
        for (int n = 8; n >= 1; --n) {
            const QString Src = B + QString::number(n);
            if (IsBackup(Src))
                Copy(Src, TLinks::Replace, B + QString::number(n + 1));
        }
        if (IsBackup(B))
            Copy(B, TLinks::Replace, B + QStringLiteral("1"));
    }
    if (Path != B && FileExistsLogged(getUIT(1479), Path))
        Copy(Path, TLinks::Follow, B);
}

bool TklDF::SaveAs()
{
    UI().StoreEdits();
    CheckFileVanished();

    TDFFileDlg D;
    const QString Folder = FolderOf(FDPFE);
    const QString OFFolder = Trim(UI().DefaultOFFolder());
    if (FolderExists(getUIT(1480), Folder))
        D.Folder = Folder;
    else if (FolderExists(getUIT(1518), OFFolder))
        D.Folder = OFFolder;
    else
        D.Folder = QDir::currentPath();
    D.Title = ::Format(QStringLiteral(" %s "), {getUIT(2228)});
    D.FileTypes = {{::Format(getUIT(2230), {"tovx"}), ::Format(getUIT(2231), {"tovx"})}};
    D.FileName = getFilenameExtn();
    D.DefaultExtn = QStringLiteral("tovx");

    QString Name;
    for (;;) {
        if (!UI().ExecSaveDlg(D))
            return false;
        Name = Trim(D.FileName);
        if (Name.isEmpty())
            return false;
        if (UpperAZ(ExtractExtension(Name, false)) != QLatin1String("TOVX")) {
            Name = ChangeExtension(Name, QStringLiteral(".tovx"));
            D.FileName = Name;
        }
        if (!FileExistsChecked(getUIT(1479), Name))
            break;
        const int Answer = AskYesNoCancel("UDF026", {getUIT(2256), QString(), Name, QString(), getUIT(2257)}, 2155,
                                          2156, 2157);
        if (Answer == mrYes)
            break;
        if (Answer != mrNo)
            return false;
    }

    const QString Previous = FDPFE;
    FDPFE = Name;
    if (!SaveFile(false)) {
        FDPFE = Previous;
        return false;
    }
    FModified = false;
    FNoDataFile = false;
    FUntitled = false;
    FLoadCut = false;
    UpdateIsBackup(Name);
    UpdateReadOnly();
    UI().RepaintTDList();
    UI().MRUMoveToTop(Name);
    return true;
}

bool TklDF::Close(bool AllowCancel)
{
    if (!Preamble(AllowCancel))
        return false;
    ClearMsgLines();
    objTDs->Clear();
    FDPFE.clear();
    FModified = false;
    FNoDataFile = true;
    FIsBackup = false;
    FUntitled = false;
    FReadOnly = false;
    FLoadCut = false;
    return true;
}
