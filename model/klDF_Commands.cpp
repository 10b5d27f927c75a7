// The file commands of the data file object: New, Open (dialog, command line,
// second instance, dropped file, recently used entry, sample), Save, Save As
// and Close, with their questions and the backup copies made before a save.
#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDF_UI.h"
#include "model/klDV.h"
#include "model/klTD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A file beside Target that a write can fill before it is renamed over
// Target: created empty, readable and writable by its owner only.
QString NewSiblingFile(const QString& Target)
{
    const QFileInfo Info(Target);
    QTemporaryFile T(Info.absolutePath() + QStringLiteral("/.kl-save-XXXXXX"));
    T.setAutoRemove(false);
    if (!T.open())
        throw Exception(QStringLiteral("Cannot create a file in \"%1\". %2").arg(Info.absolutePath(), T.errorString()));
    T.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString Name = T.fileName();
    T.close();
    return Name;
}

// Renames From over To in one step: To is either the old file or the new one.
void RenameOver(const QString& From, const QString& To)
{
    if (std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0) {
        const QString Err = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(From);
        throw Exception(QStringLiteral("Cannot replace file \"%1\". %2").arg(To, Err));
    }
}

// Copies From over To (overwriting it); a failure raises with the system's
// message and leaves To as it was.
void CopyOver(const QString& From, const QString& To)
{
    const QString Tmp = NewSiblingFile(To);
    QFile::remove(Tmp);
    QFile Src(From);
    if (!Src.copy(Tmp)) {
        QFile::remove(Tmp);
        throw Exception(QStringLiteral("Cannot copy \"%1\" to \"%2\". %3").arg(From, To, Src.errorString()));
    }
    QFile::setPermissions(Tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    RenameOver(Tmp, To);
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
    if (!Open(Path, false))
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

bool TklDF::Save() { return MustSaveAs(true) ? SaveAs() : SaveFile(true); }

bool TklDF::SaveFile(bool BackupAllowed)
{
    Snapshot();
    UI().ProgressShow();
    const QString Path = getDPFE();
    QString Tmp;
    try {
        // A data file reached through a symbolic link (or a chain of them) is
        // replaced where the last link points, so every link stays.
        const QFileInfo Info(Path);
        QString Target = Path;
        if (Info.isSymLink()) {
            Target = Info.canonicalFilePath();
            if (Target.isEmpty()) // the link points nowhere yet
                Target = Info.symLinkTarget();
        }
        // The new content goes into a file beside the data file first, so a
        // failed write leaves the data file and its backups as they were.
        Tmp = NewSiblingFile(Target);
        IniOpenForSave(Tmp);
        SaveTOVX();
        IniClose(true);
        if (BackupAllowed && UI().BackupDF()) {
            try {
                CreateBackup();
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& E) {
                throw EBackupFailed(E.Message);
            }
        }
        RenameOver(Tmp, Target);
    } catch (const std::exception& E) {
        const auto* Own = dynamic_cast<const Exception*>(&E);
        const QString Msg = Own ? Own->Message : QString::fromLocal8Bit(E.what());
        UI().ProgressHide();
        IniClose(false);
        if (!Tmp.isEmpty())
            QFile::remove(Tmp);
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

void TklDF::CreateBackup()
{
    const QString Path = getDPFE();
    const QString B = ChangeExtension(Path, QStringLiteral(".~tovx"));
    if (UI().IncBackup()) {
        for (int n = 8; n >= 1; --n) {
            const QString Src = B + QString::number(n);
            if (FileExistsLogged(getUIT(1478), Src))
                CopyOver(Src, B + QString::number(n + 1));
        }
        if (FileExistsLogged(getUIT(1478), B))
            CopyOver(B, B + QStringLiteral("1"));
    }
    if (Path != B && FileExistsLogged(getUIT(1479), Path))
        CopyOver(Path, B);
}

bool TklDF::SaveAs()
{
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
