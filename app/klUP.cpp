/*
 * Holds one user's preferences in memory, moves them to and from the settings store, and registers
 * the program for its data and backup file extensions. A static table pairs each stored name with
 * its default and its accessors; SetDefaults and Load walk that table, while Save follows a
 * separate list of names and looks each one up in it. Values enter the object through the setters,
 * so range rules also apply to what Load reads. Load and Save need the registry key that
 * SetDefaults assigns, which the constructor ensures. ReAssoc works apart from the preference
 * values: it writes store entries, then two files, then runs the desktop's update tools.
 */
#include "app/klUP.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/SafeFile.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klModal.h"
#include "app/klPathChecks.h"
#include "app/klUIL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace {

const QString ProductName = QStringLiteral("Kelo TOV Vyn");
const QString TemplateName = QStringLiteral("Templates/Kelo_TOV_Vyn_Template");
const QString ClassesKey = QStringLiteral("Software\\Classes\\");
const QString DataFileClass = QStringLiteral("Kelo TOV Vyn");
const QString BackupFileClass = QStringLiteral("Kelo TOV Vyn.BackUp");
const QString DataFileDesc = QStringLiteral("Kelo TOV Vyn Data File");
const QString BackupFileDesc = QStringLiteral("Kelo TOV Vyn Backup Data File");
const QString AssocFileBase = QStringLiteral("ulvetta-kelo-tov-vyn");

// The source lives in a function-local static, so it is built on first use and can be installed or
// asked for during the start-up of any other unit. It starts as an empty function, which
// CurrentDefaultXLExtn tests for.
TDefaultXLExtnSource& XLExtnSource()
{
    static TDefaultXLExtnSource source;
    return source;
}

// Shared by the read and write boxes, which differ only in the two text numbers they pass. With an
// empty Messages the box still shows its first two lines.
void ShowRegError(int FailureId, int RightsId, const QStringList& Messages)
{
    QStringList lines;
    lines << QLatin1Char(' ') + getUIT(FailureId) + QLatin1Char(' ')
          << QLatin1Char(' ') + getUIT(RightsId) + QLatin1Char(' ');
    for (const QString& m : Messages)
        lines << QLatin1Char(' ') + Format(getUIT(2366), {m}) + QLatin1Char(' ');
    kl::PlainErrorBox(ProductName, lines.join(QStringLiteral("\n\n")));
}

// The program's folder with a trailing "/".
QString ProgramFolder()
{
    if (objAD)
        return objAD->getExeDrivePath();
    // Qt returns the folder without a trailing slash, so one is added to let callers append a file
    // name directly. This branch needs a QCoreApplication object to exist already.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// ---------------------------------------------------------------------------
// The stored values: name, kind, default and accessors, in the reading order.
// ---------------------------------------------------------------------------

enum class PrefKind { Flag, Number, Text, XLExtn };

// Describes one stored value. Only the accessor pair that belongs to Kind is filled and the other
// pointers stay null, so code must switch on Kind before calling through them.
struct Pref {
    Pref(const char* N, PrefKind K, int D) : Name(N), Kind(K), Default(D) {}
    const char* Name;
    PrefKind Kind;
    int Default; // flags: 1 or 0
    bool (TklUP::*GetFlag)() const = nullptr;
    void (TklUP::*SetFlag)(bool) = nullptr;
    int (TklUP::*GetNumber)() const = nullptr;
    void (TklUP::*SetNumber)(int) = nullptr;
    QString (TklUP::*GetText)() const = nullptr;
    void (TklUP::*SetText)(const QString&) = nullptr;
};

// This builder and the two after it tie a kind to the matching accessor types, so a getter or
// setter of the wrong type fails to compile instead of leaving a null pointer to be called later.
Pref Flag(const char* Name, bool Default, bool (TklUP::*Get)() const, void (TklUP::*Set)(bool))
{
    Pref p(Name, PrefKind::Flag, Default ? 1 : 0);
    p.GetFlag = Get;
    p.SetFlag = Set;
    return p;
}

Pref Number(const char* Name, int Default, int (TklUP::*Get)() const, void (TklUP::*Set)(int))
{
    Pref p(Name, PrefKind::Number, Default);
    p.GetNumber = Get;
    p.SetNumber = Set;
    return p;
}

Pref Text(const char* Name, QString (TklUP::*Get)() const, void (TklUP::*Set)(const QString&))
{
    // The 0 is a filler: a text has no default in the table, and SetDefaults and Load use an empty
    // string for it.
    Pref p(Name, PrefKind::Text, 0);
    p.GetText = Get;
    p.SetText = Set;
    return p;
}

// A new preference must be added here and to SaveOrder. Listed only here, it would be loaded but
// never written; listed only in SaveOrder, it would make FindPref throw during Save.
const std::vector<Pref>& Prefs()
{
    // Built once on the first call and never changed afterwards, so the references handed out by
    // FindPref stay valid. DefaultXLExtn carries no accessors because its getter returns a byte
    // and its setter returns a bool, which fit none of the pointer types; each switch on Kind
    // therefore handles it by name.
    static const std::vector<Pref> prefs = {
        Flag("AutoAlignBrowseFld", true, &TklUP::AutoAlignBrowseFld, &TklUP::setAutoAlignBrowseFld),
        Flag("AutoAlignBrowseVal", true, &TklUP::AutoAlignBrowseVal, &TklUP::setAutoAlignBrowseVal),
        Flag("AutoAlignBrowseWS", true, &TklUP::AutoAlignBrowseWS, &TklUP::setAutoAlignBrowseWS),
        Flag("AutoSizeCfgErr", true, &TklUP::AutoSizeCfgErr, &TklUP::setAutoSizeCfgErr),
        Flag("AutoSizeDFVErr", true, &TklUP::AutoSizeDFVErr, &TklUP::setAutoSizeDFVErr),
        Flag("AutoSizeBrowseFile", true, &TklUP::AutoSizeBrowseFile, &TklUP::setAutoSizeBrowseFile),
        Flag("AutoSizeBrowseFld", true, &TklUP::AutoSizeBrowseFld, &TklUP::setAutoSizeBrowseFld),
        Flag("AutoSizeBrowseVal", true, &TklUP::AutoSizeBrowseVal, &TklUP::setAutoSizeBrowseVal),
        Flag("AutoSizeBrowseWS", true, &TklUP::AutoSizeBrowseWS, &TklUP::setAutoSizeBrowseWS),
        Flag("AutoSizeDSM", true, &TklUP::AutoSizeDSM, &TklUP::setAutoSizeDSM),
        Flag("AutoSizeDSF", true, &TklUP::AutoSizeDSF, &TklUP::setAutoSizeDSF),
        Flag("AutoSizePreviewDSF", true, &TklUP::AutoSizePreviewDSF, &TklUP::setAutoSizePreviewDSF),
        Flag("AutoSizeSummary", true, &TklUP::AutoSizeSummary, &TklUP::setAutoSizeSummary),
        Flag("BackupDF", true, &TklUP::BackupDF, &TklUP::setBackupDF),
        Number("DefaultTFDDLItemIndex", tfAuto, &TklUP::DefaultTFDDLItemIndex, &TklUP::setDefaultTFDDLItemIndex),
        Text("DefaultTFOther", &TklUP::getDefaultTFOther, &TklUP::setDefaultTFOther),
        Number("DefaultOFFolderDDLItemIndex", ofDocuments, &TklUP::DefaultOFFolderDDLItemIndex,
               &TklUP::setDefaultOFFolderDDLItemIndex),
        Text("DefaultOFFolderOther", &TklUP::getDefaultOFFolderOther, &TklUP::setDefaultOFFolderOther),
        Pref("DefaultXLExtn", PrefKind::XLExtn, xeAuto),
        Number("HintHidePause", 2500, &TklUP::HintHidePause, &TklUP::setHintHidePause),
        Number("HintPause", 500, &TklUP::HintPause, &TklUP::setHintPause),
        Flag("ImportTaskFldDesc", true, &TklUP::ImportTaskFldDesc, &TklUP::setImportTaskFldDesc),
        Number("ImportTaskFldValueCount", 3, &TklUP::ImportTaskFldValueCount, &TklUP::setImportTaskFldValueCount),
        Flag("IncBackup", false, &TklUP::IncBackup, &TklUP::setIncBackup),
        Flag("PromptOnCreateOFFolder", true, &TklUP::PromptOnCreateOFFolder, &TklUP::setPromptOnCreateOFFolder),
        Flag("PromptOnOverwriteOF", true, &TklUP::PromptOnOverwriteOF, &TklUP::setPromptOnOverwriteOF),
        Flag("PromptOnPreview", true, &TklUP::PromptOnPreview, &TklUP::setPromptOnPreview),
        Flag("PromptOnProcess", true, &TklUP::PromptOnProcess, &TklUP::setPromptOnProcess),
        Flag("PurgeMRU", false, &TklUP::PurgeMRU, &TklUP::setPurgeMRU),
        Flag("ShowToolBarCaptions", true, &TklUP::ShowToolBarCaptions, &TklUP::setShowToolBarCaptions),
        Flag("ShowHints", true, &TklUP::ShowHints, &TklUP::setShowHints),
    };
    return prefs;
}

// The writing order.
const char* const SaveOrder[] = {
    "AutoAlignBrowseFld", "AutoAlignBrowseVal", "AutoAlignBrowseWS", "AutoSizeCfgErr", "AutoSizeDFVErr",
    "AutoSizeBrowseFile", "AutoSizeBrowseFld", "AutoSizeBrowseVal", "AutoSizeBrowseWS", "AutoSizeDSM",
    "AutoSizeDSF", "AutoSizePreviewDSF", "AutoSizeSummary", "BackupDF", "DefaultTFDDLItemIndex",
    "DefaultTFOther", "DefaultOFFolderDDLItemIndex", "DefaultOFFolderOther", "DefaultXLExtn", "HintHidePause",
    "HintPause", "IncBackup", "ImportTaskFldDesc", "ImportTaskFldValueCount", "ShowToolBarCaptions",
    "ShowHints", "PromptOnCreateOFFolder", "PromptOnOverwriteOF", "PromptOnPreview", "PromptOnProcess",
    "PurgeMRU",
};

const Pref& FindPref(const char* Name)
{
    // A linear search comparing the characters, not the pointers, since the names in SaveOrder and
    // in the table are separate literals. An unknown name throws, and Save reports that in its
    // error box like a failed write.
    for (const Pref& p : Prefs())
        if (qstrcmp(p.Name, Name) == 0)
            return p;
    throw Exception(QStringLiteral("Unknown preference %1").arg(QLatin1String(Name)));
}

// Double-quotes a program path for the command line of a desktop entry.
QString QuoteExecArg(const QString& Arg)
{
    // A quote, backtick, dollar sign or backslash would keep a special meaning inside the double
    // quotes, so each gets a backslash in front. For example, /opt/a$b/k becomes "/opt/a\$b/k"
    // with the quotes included.
    QString q;
    for (const QChar c : Arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        // A single percent sign starts a field code such as %f in an Exec line, so a literal one
        // is doubled: /opt/50%/k becomes "/opt/50%%/k".
        if (c == QLatin1Char('%'))
            q += QLatin1Char('%');
        q += c;
    }
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Escapes a value of a desktop entry (backslash, line breaks, tab).
QString EscapeDesktopValue(const QString& Value)
{
    // Builds a new string in one pass, so the backslashes it adds are not escaped a second time.
    // This is the outer layer of escaping and has to run after QuoteExecArg: the \$ made there
    // becomes \\$ in the file, and a reader of the entry undoes the two layers in reverse.
    QString r;
    for (const QChar c : Value) {
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default: r += c;
        }
    }
    return r;
}

// Reports a folder that cannot be made by throwing, so callers need no result check for it. The
// text is stored as UTF-8, which agrees with the encoding declared in the MIME package.
void WriteTextFile(const QString& Path, const QString& Text)
{
    const QString folder = QFileInfo(Path).absolutePath();
    // mkpath also succeeds when the folder already exists. It must come before the write, because
    // a fresh user account may lack these subfolders.
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot create the folder %1").arg(folder));
    ReplaceFile(Path, Text.toUtf8());
}

// Runs a desktop database tool, when installed, on Folder; its outcome does
// not change the result (the associations are written either way).
void RunUpdateTool(const QString& Tool, const QString& Folder)
{
    const QString exe = QStandardPaths::findExecutable(Tool);
    if (exe.isEmpty())
        return;
    // The caller is blocked while the tool runs. The waits are bounded at 5 seconds to start, 30
    // to finish and 5 more after a kill, so one hanging tool holds up ReAssoc for about 40 seconds
    // at most.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The folder is passed as an argument list and not as a command line, so a path with blanks
    // stays one argument.
    p.start(exe, {Folder});
    if (!p.waitForStarted(5000))
        return;
    if (!p.waitForFinished(30000)) {
        // The second wait lets the killed process end before p goes out of scope, since a QProcess
        // should not be destroyed while its process is still running.
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

// Replaces any earlier source. Passing an empty function removes it, and the answer falls back to
// "xls".
void SetDefaultXLExtnSource(TDefaultXLExtnSource Source)
{
    XLExtnSource() = std::move(Source);
}

// Asks the source again on each call and keeps no copy, so a source installed later affects the
// Auto choices at once.
QString CurrentDefaultXLExtn()
{
    QString e;
    // Calling an empty std::function would throw, hence the test first. An answer of blanks only
    // is trimmed to nothing and counts as no answer.
    if (XLExtnSource())
        e = Trim(XLExtnSource()());
    return e.isEmpty() ? QStringLiteral("xls") : e;
}

void ShowRegReadError(const QStringList& Messages)
{
    ShowRegError(2464, 2465, Messages);
}

void ShowRegWriteError(const QStringList& Messages)
{
    ShowRegError(2466, 2467, Messages);
}

// ---------------------------------------------------------------------------
// TklUP
// ---------------------------------------------------------------------------

TklUP::TklUP()
{
    SetDefaults();
}

// Goes through the setters, so a table default outside a setter's range would be changed silently.
// These table values replace the member initializers of the class, so a changed default belongs in
// the table.
void TklUP::SetDefaults()
{
    for (const Pref& p : Prefs()) {
        switch (p.Kind) {
        case PrefKind::Flag: (this->*p.SetFlag)(p.Default != 0); break;
        case PrefKind::Number: (this->*p.SetNumber)(p.Default); break;
        case PrefKind::Text: (this->*p.SetText)(QString()); break;
        case PrefKind::XLExtn: setDefaultXLExtn(xeAuto); break;
        }
    }
    FRegKey = QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\UP");
    // Both template paths are fixed at this moment from the program folder. If objAD appears or
    // changes later, they keep the old folder until SetDefaults runs again.
    FDefaultTF_XLS = ProgramFolder() + TemplateName + QStringLiteral(".xls");
    FDefaultTF_XLSX = ProgramFolder() + TemplateName + QStringLiteral(".xlsx");
}

// Fills the object through the setters, so an out-of-range number is corrected in memory without
// an error: a stored HintPause of 9000 arrives as 2000. The store keeps 9000 until the next Save.
void TklUP::Load()
{
    QStringList errors;
    // One reading of the store for all the values.
    TRegReadBatch Batch;
    for (const Pref& p : Prefs()) {
        const QString name = QLatin1String(p.Name);
        // A value that cannot be read takes its default; the others are still read.
        try {
            switch (p.Kind) {
            case PrefKind::Flag:
                (this->*p.SetFlag)(RegReadBool(HKEY_CURRENT_USER, FRegKey, name, p.Default != 0));
                break;
            case PrefKind::Number:
                (this->*p.SetNumber)(RegReadInteger(HKEY_CURRENT_USER, FRegKey, name, p.Default));
                break;
            case PrefKind::Text:
                (this->*p.SetText)(RegReadString(HKEY_CURRENT_USER, FRegKey, name, QString()));
                break;
            case PrefKind::XLExtn:
                // The answer of setDefaultXLExtn can be ignored here, because TextToXLExtn yields
                // only the three accepted codes. An unknown text therefore loads as Auto and is
                // not counted as an error.
                setDefaultXLExtn(TextToXLExtn(RegReadString(HKEY_CURRENT_USER, FRegKey, name,
                                                            XLExtnToText(xeAuto))));
                break;
            }
        } catch (const Exception& e) {
            errors << e.Message;
            // The default has to be set explicitly, because a Load on an object already in use
            // would otherwise leave the previous value in place.
            switch (p.Kind) {
            case PrefKind::Flag: (this->*p.SetFlag)(p.Default != 0); break;
            case PrefKind::Number: (this->*p.SetNumber)(p.Default); break;
            case PrefKind::Text: (this->*p.SetText)(QString()); break;
            case PrefKind::XLExtn: setDefaultXLExtn(xeAuto); break;
            }
        }
    }
    // Shown once after the loop, so several unreadable values produce one box and not one each.
    if (!errors.isEmpty())
        ShowRegReadError(errors);
}

// Changes the object only; a cleared text reaches the store with the next Save. With the choice
// still Other and the text empty, getDefaultTF and getDefaultOFFolder answer "" just as they do
// for None.
void TklUP::Validate()
{
    TklPathChecks chk;
    if (FDefaultTFDDLItemIndex == tfOther) {
        const QString label = getUIT(1629);
        const QString path = getDefaultTF();
        // A check that answers true means the path was rejected. Because of the ||, the second
        // check is skipped once the length has failed.
        if (chk.CheckMaxLength(label, path, 260) || chk.CheckDPFE(label, path))
            setDefaultTFOther(QString());
    }
    if (FDefaultOFFolderDDLItemIndex == ofOther) {
        const QString label = getUIT(1631);
        const QString folder = getDefaultOFFolder();
        // The length tested includes the trailing "/" that the setter adds, so a folder typed
        // without it has one character less to use.
        if (chk.CheckMaxLength(label, folder, 248) || chk.CheckDrivePath(label, folder))
            setDefaultOFFolderOther(QString());
    }
}

void TklUP::Save()
{
    // The try also covers FindPref and the commit, so a failure anywhere ends in the same box and
    // nothing is thrown to the caller.
    try {
        TRegWriteBatch Batch;
        for (const char* name : SaveOrder) {
            const Pref& p = FindPref(name);
            const QString n = QLatin1String(p.Name);
            switch (p.Kind) {
            case PrefKind::Flag: RegWriteBool(HKEY_CURRENT_USER, FRegKey, n, (this->*p.GetFlag)()); break;
            case PrefKind::Number: RegWriteInteger(HKEY_CURRENT_USER, FRegKey, n, (this->*p.GetNumber)()); break;
            case PrefKind::Text: RegWriteString(HKEY_CURRENT_USER, FRegKey, n, (this->*p.GetText)()); break;
            case PrefKind::XLExtn:
                RegWriteString(HKEY_CURRENT_USER, FRegKey, n, XLExtnToText(FDefaultXLExtn));
                break;
            }
        }
        // Reached only when the loop ran through without an exception; a throw leaves the block
        // with the batch uncommitted.
        Batch.Commit();
    } catch (const Exception& e) {
        ShowRegWriteError({e.Message});
    }
}

// --- Getters ---

QString TklUP::getDefaultTFOther() const
{
    return Trim(FDefaultTFOther);
}

QString TklUP::getDefaultOFFolderOther() const
{
    return Trim(FDefaultOFFolderOther);
}

// --- Setters ---

#define KL_UP_FLAG_SETTER(Field)              \
    void TklUP::set##Field(bool Value)        \
    {                                         \
        if (F##Field != Value)                \
            F##Field = Value;                 \
    }

// Each use pastes the given name after "set" and after "F", so the name must match a declared
// setter and its field exactly. The setters only change memory; neither saving nor any
// notification happens here.
KL_UP_FLAG_SETTER(AutoAlignBrowseFld)
KL_UP_FLAG_SETTER(AutoAlignBrowseVal)
KL_UP_FLAG_SETTER(AutoAlignBrowseWS)
KL_UP_FLAG_SETTER(AutoSizeBrowseFile)
KL_UP_FLAG_SETTER(AutoSizeBrowseFld)
KL_UP_FLAG_SETTER(AutoSizeBrowseVal)
KL_UP_FLAG_SETTER(AutoSizeBrowseWS)
KL_UP_FLAG_SETTER(AutoSizeCfgErr)
KL_UP_FLAG_SETTER(AutoSizeDFVErr)
KL_UP_FLAG_SETTER(AutoSizePreviewDSF)
KL_UP_FLAG_SETTER(AutoSizeSummary)
KL_UP_FLAG_SETTER(AutoSizeDSM)
KL_UP_FLAG_SETTER(AutoSizeDSF)
KL_UP_FLAG_SETTER(BackupDF)
KL_UP_FLAG_SETTER(ImportTaskFldDesc)
KL_UP_FLAG_SETTER(IncBackup)
KL_UP_FLAG_SETTER(PromptOnCreateOFFolder)
KL_UP_FLAG_SETTER(PromptOnOverwriteOF)
KL_UP_FLAG_SETTER(PromptOnPreview)
KL_UP_FLAG_SETTER(PromptOnProcess)
KL_UP_FLAG_SETTER(PurgeMRU)
KL_UP_FLAG_SETTER(ShowHints)
KL_UP_FLAG_SETTER(ShowToolBarCaptions)

#undef KL_UP_FLAG_SETTER

void TklUP::setDefaultTFDDLItemIndex(int Value)
{
    // The replacement comes before the comparison, so an index outside 0..4 is never stored: 7 is
    // kept as 1.
    if (OutOfRange(Value, tfNone, tfOther))
        Value = tfAuto;
    if (FDefaultTFDDLItemIndex != Value)
        FDefaultTFDDLItemIndex = Value;
}

void TklUP::setDefaultTFOther(const QString& Value)
{
    // The comparison uses the untrimmed text, so " /a.xls" is assigned again even when "/a.xls" is
    // already stored; the result is the same.
    if (FDefaultTFOther != Value)
        FDefaultTFOther = Trim(Value);
}

void TklUP::setDefaultOFFolderDDLItemIndex(int Value)
{
    // As with the template index, the value is corrected first: 9 is kept as 2, the documents
    // folder.
    if (OutOfRange(Value, ofNone, ofOther))
        Value = ofDocuments;
    if (FDefaultOFFolderDDLItemIndex != Value)
        FDefaultOFFolderDDLItemIndex = Value;
}

void TklUP::setDefaultOFFolderOther(const QString& Value)
{
    QString v = Trim(Value);
    // The text is trimmed first so that a blank after the slash does not lead to a second one:
    // "/home/a" and "/home/a/ " both become "/home/a/". An empty text stays empty, since adding
    // the slash would turn "no folder" into the root folder.
    if (!v.isEmpty() && !v.endsWith(QLatin1Char('/')))
        v += QLatin1Char('/');
    FDefaultOFFolderOther = v;
}

// The answer is an error flag: true means refused. A caller that treats true as success would have
// it backwards.
bool TklUP::setDefaultXLExtn(int Code)
{
    // Runs before the Code is judged, so even a refused call repairs a bad stored code: with 7
    // stored, Code 9 leaves 0 and answers true. The field is unsigned, so only the upper end needs
    // a test.
    if (FDefaultXLExtn > xeXLSX)
        FDefaultXLExtn = xeAuto;
    if (OutOfRange(Code, xeAuto, xeXLSX))
        return true;
    // The cast to a byte loses nothing, because Code is known to be 0..2 by now.
    if (FDefaultXLExtn != Code)
        FDefaultXLExtn = static_cast<std::uint8_t>(Code);
    return false;
}

void TklUP::setHintHidePause(int Value)
{
    // Out-of-range values are moved to the nearest limit, not replaced by the default: 300 becomes
    // 1000, not 2500.
    Value = std::clamp(Value, 1000, 5000);
    if (FHintHidePause != Value)
        FHintHidePause = Value;
}

void TklUP::setHintPause(int Value)
{
    // Zero is accepted here, unlike in setHintHidePause, so -5 becomes 0 and 0 stays.
    Value = std::clamp(Value, 0, 2000);
    if (FHintPause != Value)
        FHintPause = Value;
}

void TklUP::setImportTaskFldValueCount(int Value)
{
    // Both ends are valid counts: 0 stays 0 and 8 becomes 5.
    Value = std::clamp(Value, 0, 5);
    if (FImportTaskFldValueCount != Value)
        FImportTaskFldValueCount = Value;
}

void TklUP::ResetAutoSizes()
{
    setAutoSizeBrowseFile(true);
    setAutoSizeBrowseFld(true);
    setAutoSizeBrowseVal(true);
    setAutoSizeBrowseWS(true);
    setAutoSizeCfgErr(true);
    setAutoSizeDFVErr(true);
    setAutoSizePreviewDSF(true);
    setAutoSizeSummary(true);
}

void TklUP::ResetAutoAligns()
{
    setAutoAlignBrowseFld(true);
    setAutoAlignBrowseVal(true);
    setAutoAlignBrowseWS(true);
}

QString TklUP::getDefaultXLExtnWithDot() const
{
    switch (FDefaultXLExtn) {
    case xeXLS: return QStringLiteral(".xls");
    case xeXLSX: return QStringLiteral(".xlsx");
    // Covers Auto, where the extension follows the installed source at the time of the call.
    default: return QLatin1Char('.') + CurrentDefaultXLExtn();
    }
}

// Not const, because it may correct the stored index before using it. Validate relies on the Other
// case returning the user's own text unchanged.
QString TklUP::getDefaultTF()
{
    if (OutOfRange(FDefaultTFDDLItemIndex, tfNone, tfOther))
        setDefaultTFDDLItemIndex(tfAuto);
    switch (FDefaultTFDDLItemIndex) {
    case tfNone: return QString();
    case tfXLS: return FDefaultTF_XLS;
    case tfXLSX: return FDefaultTF_XLSX;
    case tfOther: return getDefaultTFOther();
    // For Auto, any answer other than "xls", ignoring case, selects the .xlsx template. With no
    // source installed the answer is "xls", so the .xls template is used.
    default: return SameText(CurrentDefaultXLExtn(), QStringLiteral("xls")) ? FDefaultTF_XLS : FDefaultTF_XLSX;
    }
}

QString TklUP::getDefaultOFFolder()
{
    if (OutOfRange(FDefaultOFFolderDDLItemIndex, ofNone, ofOther))
        setDefaultOFFolderDDLItemIndex(ofDocuments);
    switch (FDefaultOFFolderDDLItemIndex) {
    case ofNone: return QString();
    case ofDesktop: return DesktopFolder();
    case ofOther: return getDefaultOFFolderOther();
    default: return MyDocumentsFolder();
    }
}

QString TklUP::XLExtnToText(int Code)
{
    // The texts here must stay in step with TextToXLExtn, which reads back what Save wrote. "Auto"
    // needs no case there, as unrecognised text already gives Auto.
    switch (Code) {
    case xeXLS: return QStringLiteral("xls");
    case xeXLSX: return QStringLiteral("xlsx");
    default: return QStringLiteral("Auto");
    }
}

std::uint8_t TklUP::TextToXLExtn(const QString& Text)
{
    const QString t = Trim(Text);
    if (SameText(t, QStringLiteral("xlsx")))
        return xeXLSX;
    if (SameText(t, QStringLiteral("xls")))
        return xeXLS;
    return xeAuto;
}

// ---------------------------------------------------------------------------
// File associations
// ---------------------------------------------------------------------------

QString TklUP::ProgramPath()
{
    // Joined without a separator, since the folder from objAD already ends in one. The fallback is
    // a complete path and needs no joining.
    if (objAD)
        return objAD->getExeDrivePath() + objAD->getExeFileName();
    return QCoreApplication::applicationFilePath();
}

QString TklUP::AssocCommand(const QString& Program)
{
    // The %1 is literal text for the opened file's path and is not filled in here. For /opt/my
    // apps/k the result is "/opt/my apps/k" "%1"; the quotes keep paths with blanks in one piece.
    return QLatin1Char('"') + Program + QStringLiteral("\" \"%1\"");
}

QString TklUP::DataFileMimeType()
{
    return QStringLiteral("application/x-kelo-tov-vyn");
}

QString TklUP::BackupFileMimeType()
{
    return QStringLiteral("application/x-kelo-tov-vyn-backup");
}

QString TklUP::DesktopEntryText(const QString& Program)
{
    QString t;
    t += QStringLiteral("[Desktop Entry]\n");
    t += QStringLiteral("Type=Application\n");
    t += QStringLiteral("Name=") + ProductName + QLatin1Char('\n');
    t += QStringLiteral("Comment=") + DataFileDesc + QLatin1Char('\n');
    // Only the program path is quoted. The " %f" is added afterwards so its percent sign stays
    // single and still stands for the opened file; inside QuoteExecArg it would become %%f, a
    // literal text. The escaping then covers the whole value.
    t += QStringLiteral("Exec=") + EscapeDesktopValue(QuoteExecArg(Program) + QStringLiteral(" %f")) + QLatin1Char('\n');
    // Each type ends with a semicolon, the list separator of desktop entries. The names come from
    // the same functions that MimePackageText uses, which is what links the entry to the declared
    // types.
    t += QStringLiteral("MimeType=") + DataFileMimeType() + QLatin1Char(';') + BackupFileMimeType()
         + QStringLiteral(";\n");
    t += QStringLiteral("Terminal=false\n");
    // Opens data files; not a launcher of its own in the menus.
    t += QStringLiteral("NoDisplay=true\n");
    return t;
}

QString TklUP::MimePackageText()
{
    // Descriptions and type names are inserted without XML escaping. That works while they are
    // plain constants; a new text containing & or < would have to be escaped first.
    QString t;
    t += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    t += QStringLiteral("<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    t += QStringLiteral("  <mime-type type=\"%1\">\n").arg(DataFileMimeType());
    t += QStringLiteral("    <comment>%1</comment>\n").arg(DataFileDesc);
    t += QStringLiteral("    <glob pattern=\"*.tovx\"/>\n");
    t += QStringLiteral("  </mime-type>\n");
    t += QStringLiteral("  <mime-type type=\"%1\">\n").arg(BackupFileMimeType());
    t += QStringLiteral("    <comment>%1</comment>\n").arg(BackupFileDesc);
    t += QStringLiteral("    <glob pattern=\"*.~tovx\"/>\n");
    // Adds *.~tovx1 to *.~tovx9 for numbered backups. ReAssoc has a loop with the same bounds for
    // the store entries, and the two must be changed together.
    for (int d = 1; d <= 9; ++d)
        t += QStringLiteral("    <glob pattern=\"*.~tovx%1\"/>\n").arg(d);
    t += QStringLiteral("  </mime-type>\n");
    t += QStringLiteral("</mime-info>\n");
    return t;
}

QString TklUP::DesktopEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
           + AssocFileBase + QStringLiteral(".desktop");
}

QString TklUP::MimePackagePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mime/packages/")
           + AssocFileBase + QStringLiteral(".xml");
}

bool TklUP::WriteAssocFiles()
{
    // Failures leave as exceptions from WriteTextFile, which ReAssoc catches; the returned value
    // is true whenever the function returns at all. The MIME types are written before the desktop
    // entry that refers to them.
    WriteTextFile(MimePackagePath(), MimePackageText());
    WriteTextFile(DesktopEntryPath(), DesktopEntryText(ProgramPath()));
    return true;
}

// Can be repeated at will: the same keys and files are written again, with the program's current
// path. Running it again after the program has moved therefore updates the commands.
bool TklUP::ReAssoc()
{
    const QString program = ProgramPath();
    const QString command = AssocCommand(program);
    // Each pair is a key below Software\Classes and the text written there. An extension key holds
    // only the name of its class, and the class key holds the description, icon and open command,
    // so all backup extensions share one set. The ",0" and ",1" pick different icons from the
    // program file.
    std::vector<std::pair<QString, QString>> entries = {
        {DataFileClass, DataFileDesc},
        {DataFileClass + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(",0")},
        {DataFileClass + QStringLiteral("\\shell\\open\\command"), command},
        {QStringLiteral(".tovx"), DataFileClass},
        {BackupFileClass, BackupFileDesc},
        {BackupFileClass + QStringLiteral("\\DefaultIcon"), program + QStringLiteral(",1")},
        {BackupFileClass + QStringLiteral("\\shell\\open\\command"), command},
        {QStringLiteral(".~tovx"), BackupFileClass},
    };
    // With these nine, 17 entries are written in all: the eight above and .~tovx1 to .~tovx9.
    for (int d = 1; d <= 9; ++d)
        entries.emplace_back(QStringLiteral(".~tovx") + QString::number(d), BackupFileClass);
    try {
        for (const auto& [key, value] : entries)
            if (!RegWriteString(HKEY_CURRENT_USER, ClassesKey + key, QString(), value))
                return false;
        WriteAssocFiles();
    } catch (const Exception& e) {
        QStringList Lines{getUIT(2462), QString(), getUIT(2463), QString()};
        // The details line is added only when there is a message, so the dialog does not end in an
        // empty detail.
        if (!e.Message.isEmpty())
            Lines << Format(getUIT(2366), {e.Message});
        ShowClose(dkWarning, QStringLiteral("UPO001"), Lines, 2185);
        return false;
    }
    // Tell the desktop that the associations changed.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The tools read the folders, so they run only after both files are in place. The first gets
    // the mime folder itself, the parent of the packages folder that holds the file. The base
    // folder must stay the one used by MimePackagePath and DesktopEntryPath.
    RunUpdateTool(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
    RunUpdateTool(QStringLiteral("update-desktop-database"), data + QStringLiteral("/applications"));
    return true;
}
