/*
 * Tests paths, file names, extensions and lengths, stopping at the first rule broken. The checks
 * share one message set and one list of illegal characters: CollectIllegalChars fills the list,
 * and FailUndefined or FailIllegalChars turns a failure into catalogue texts and a code. CheckDPFE
 * and CheckDrivePath chain smaller checks that reset these shared members on entry, so what
 * remains describes the last check run. Read the messages before calling another check on the same
 * object.
 */
#include "app/klPathChecks.h"

#include "app/Utils.h"
#include "app/klUIL.h"

#include <QStringList>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString Gap = QStringLiteral("\r\n\r\n");
const QString ProductName = QStringLiteral("Kelo TOV Vyn");
// How a line break is listed among illegal characters and shown in a value.
const QString LineBreakMark = QString(QChar(0x21B5));
// How a vertical bar is written in the short texts.
const QChar BarMark(0x01C0);

// Character sets of the checks that look for illegal characters. Paths are
// POSIX paths: "/" separates and so is not illegal in a path; the backslash
// and the colon, which no Windows user could open in a file or folder name,
// are.
const QString PathSet = QStringLiteral("\"*:<>?|\\");
const QString FilenameSet = QStringLiteral("\"*/:<>?\\|");
} // namespace

// ===========================================================================
// Message set and illegal characters
// ===========================================================================

bool TklPathChecks::HasLineBreak(const QString& S)
{
    for (QChar c : S)
        if (IsLineBreak(c))
            return true;
    return false;
}

QString TklPathChecks::OneLine(const QString& S)
{
    QString R = S;
    // The pair goes first: a CR LF becomes one mark, where replacing CR and LF singly would give
    // two.
    R.replace(CRLF, LineBreakMark);
    R.replace(QLatin1Char('\r'), LineBreakMark);
    R.replace(QLatin1Char('\n'), LineBreakMark);
    return R;
}

QString TklPathChecks::Code(int N) { return QStringLiteral("UDV%1").arg(N, 3, 10, QLatin1Char('0')); }

QString TklPathChecks::Undefined() { return getUIT(2367); }

// Leaves FIllegalChars alone; the checks that collect characters empty that list separately.
void TklPathChecks::ClearMsgs()
{
    ShortFixedMsg.clear();
    ShortMsg.clear();
    LongMsg.clear();
    Details.clear();
    FieldValue.clear();
    MsgCode.clear();
}

QString TklPathChecks::getIllegalChars() const { return Trim(FIllegalChars); }

void TklPathChecks::ClearIllegalChars() { FIllegalChars.clear(); }

void TklPathChecks::AddIllegalChar(QChar C)
{
    // CR and LF turn into the same mark here, so a value holding both lists it once.
    const QString Ch = IsLineBreak(C) ? LineBreakMark : UpperAZ(QString(C));
    if (FIllegalChars.contains(Ch, Qt::CaseInsensitive))
        return;
    FIllegalChars = FIllegalChars.isEmpty() ? Ch : FIllegalChars + QStringLiteral(", ") + Ch;
}

bool TklPathChecks::CollectIllegalChars(const QString& Value, const QString& Set)
{
    bool Found = false;
    for (QChar c : Value) {
        // The walk goes on after a hit, so that the message can name all offenders. A character
        // above 255 passes whatever Set holds, unlike a line break, which fails even when Set
        // lacks it.
        if (IsLineBreak(c) || (c.unicode() <= 255 && Set.contains(c))) {
            AddIllegalChar(c);
            Found = true;
        }
    }
    return Found;
}

QString TklPathChecks::IllegalCharsShort() const
{
    QString S = getIllegalChars();
    S.replace(QLatin1Char('|'), BarMark);
    return S;
}

bool TklPathChecks::FailUndefined(int TextId, const QString& Label, int CodeNo)
{
    ShortMsg = Format(getUIT(TextId), {Label});
    LongMsg = ShortMsg + Gap + Format(getUIT(1705), {Label});
    Details = ShortMsg;
    FieldValue = Undefined();
    MsgCode = Code(CodeNo);
    return true;
}

bool TklPathChecks::FailIllegalChars(int TextId, const QString& Label, const QString& Value, int CodeNo)
{
    // FIllegalChars must be filled before this call. For a vertical bar ShortMsg shows the
    // substitute mark, while Details, and LongMsg built on it, keep the real bar.
    ShortMsg = Format(getUIT(TextId), {Label, IllegalCharsShort()});
    Details = Format(getUIT(TextId), {Label, getIllegalChars()});
    LongMsg = Details + Gap + Format(getUIT(1705), {Label});
    FieldValue = OneLine(Value);
    MsgCode = Code(CodeNo);
    return true;
}

// ===========================================================================
// Checks
// ===========================================================================

bool TklPathChecks::CheckDataFileExtn(const QString& Label, const QString& Path)
{
    ClearMsgs();
    const QString Ext = ExtractExtension(Path, false);
    QString First;
    if (Ext.isEmpty()) {
        First = Format(getUIT(1696), {Label});
        MsgCode = Code(2);
    } else {
        // Built once, on the first call that gets here: 6 fixed names plus 18 numbered ones,
        // "~TOVX1" to "~TOVK9". "~TOV" has no numbered form, so "~TOV1" fails with UDV003.
        static const QStringList Known = [] {
            QStringList L = {"TOVX", "TOV", "TOVK", "~TOVX", "~TOV", "~TOVK"};
            for (int i = 1; i <= 9; ++i) {
                L << QStringLiteral("~TOVX%1").arg(i);
                L << QStringLiteral("~TOVK%1").arg(i);
            }
            return L;
        }();
        if (Known.contains(UpperAZ(Ext)))
            return false;
        First = Format(getUIT(1669), {ProductName, Label});
        MsgCode = Code(3);
    }
    // Both failures differ only in the first paragraph and the code. ShortMsg, Details and
    // FieldValue stay empty from ClearMsgs.
    LongMsg = First + Gap + Path + Gap + Format(getUIT(1703), {ProductName}) + Gap
              + Format(getUIT(1704), {ProductName, Label});
    return true;
}

bool TklPathChecks::CheckDPFE(const QString& Label, const QString& Path)
{
    ClearMsgs();
    FIllegalChars.clear();
    if (Path.isEmpty()) {
        return FailUndefined(1688, Label, 5);
    }
    if (CollectIllegalChars(Path, PathSet)) {
        return FailIllegalChars(1660, Label, Path, 6);
    }
    // Characters are tested before the location, so "a*b" yields UDV006, not UDV007. The two
    // checks below clear the messages and the list again, which loses nothing, as the path has
    // passed so far; their own failure is handed on as they left it.
    if (CheckDrive(Label, Path))
        return true;
    return CheckFilename(Label, Path);
}

bool TklPathChecks::CheckDrive(const QString& Label, const QString& Path)
{
    // A POSIX path has no drive part: its location is defined when it is
    // absolute. The rules on drive letters and network shares do not apply.
    ClearMsgs();
    FIllegalChars.clear();
    // Trimmed for the test only: blanks before the slash do not fail a path, and the caller's
    // value keeps them.
    if (Trim(Path).startsWith(QLatin1Char('/')))
        return false;
    return FailUndefined(1692, Label, 7);
}

bool TklPathChecks::CheckFilename(const QString& Label, const QString& Path)
{
    ClearMsgs();
    FIllegalChars.clear();
    const QString Name = ExtractNameNoExt(Path);
    if (Name.isEmpty()) {
        return FailUndefined(1695, Label, 11);
    }
    if (CollectIllegalChars(Name, FilenameSet)) {
        // The listed characters come from the name alone, while FieldValue shows the whole path.
        return FailIllegalChars(1662, Label, Path, 12);
    }
    return false;
}

// Tests the location before the characters, the reverse of CheckDPFE: "a*b" fails here with
// UDV007. A failure found in this method sets ShortMsg alone, without a code; one from CheckDrive
// brings the full coded set.
bool TklPathChecks::CheckDrivePath(const QString& Label, const QString& Folder)
{
    ClearMsgs();
    FIllegalChars.clear();
    if (Folder.isEmpty()) {
        ShortMsg = Format(getUIT(1688), {Label});
        return true;
    }
    if (CheckDrive(Label, Folder))
        return true;
    if (ExtractPathNoDrive(Folder).isEmpty()) {
        ShortMsg = Format(getUIT(1693), {Label});
        return true;
    }
    if (CollectIllegalChars(Folder, PathSet)) {
        ShortMsg = Format(getUIT(1660), {Label, IllegalCharsShort()});
        return true;
    }
    return false;
}

bool TklPathChecks::CheckMaxLength(const QString& Label, const QString& Value, int MaxLength)
{
    ClearMsgs();
    // The limit itself is allowed: with MaxLength 10, a length of 10 passes and 11 fails. QString
    // counts UTF-16 units, so a character beyond U+FFFF takes two.
    if (Value.length() <= MaxLength)
        return false;
    ShortFixedMsg = Format(getUIT(1687), {Label, static_cast<int>(Value.length()), MaxLength});
    Details = ShortFixedMsg;
    FieldValue = OneLine(Value);
    return true;
}

// Leaves the message set as the previous check left it; the characters found are read through
// getIllegalChars.
bool TklPathChecks::CheckPathChars(const QString& Path)
{
    FIllegalChars.clear();
    return CollectIllegalChars(Path, PathSet);
}
