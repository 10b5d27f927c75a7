#pragma once
// Shared routines of the program: the exception kinds, the text formatting
// routine, the index check every 1-based list runs, the lenient reading of
// numbers and dates in cell texts, and small text and file-name helpers.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <initializer_list>
#include <vector>

// ---------------------------------------------------------------------------
// Exceptions
// ---------------------------------------------------------------------------

// The program's own exception kind: a failure with a message for the user.
class Exception : public std::exception {
public:
    explicit Exception(QString message = QString()) : Message(std::move(message)) {}
    // The current Message: handlers may change it while the exception travels.
    const char* what() const noexcept override
    {
        m_utf8 = Message.toUtf8();
        return m_utf8.constData();
    }
    QString Message;
private:
    mutable QByteArray m_utf8;
};

// The silent abort: a user cancel travelling up to the command that started
// the operation, which reports it as cancelled.
class EAbort : public Exception {
public:
    explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message)) {}
};

// Raises the silent abort.
[[noreturn]] void Abort();

// ---------------------------------------------------------------------------
// Locale settings used for formatting and for reading cell texts. The program
// reads them from the system once; tests replace them to pin separators.
// ---------------------------------------------------------------------------
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QString CurrencyString = QStringLiteral("$");
    // Date order of the user's locale for reading date texts: "DMY", "MDY" or "YMD".
    QString DateOrder = QStringLiteral("DMY");
    QChar DateSeparator = QLatin1Char('/');
    QStringList ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList LongMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
};

// The system default locale's settings (number reading, %n formatting).
TFormatSettings& SystemFormatSettings();
// The user's locale settings (date texts).
TFormatSettings& UserFormatSettings();
// Reads both from the running system's locale.
void LoadFormatSettingsFromSystem();

// ---------------------------------------------------------------------------
// Format: the run-time formatting routine the catalogue's texts are written for.
// Specifiers: %[index:][-][width][.precision]type with type one of
// d u x s f e g n m p; "%%" is a percent sign. A specifier whose argument is
// missing or of the wrong kind raises Exception.
// ---------------------------------------------------------------------------
class FmtArg {
public:
    enum Kind { Int, Float, Str };
    FmtArg(int v) : m_kind(Int), m_int(v) {}
    FmtArg(unsigned v) : m_kind(Int), m_int(v) {}
    FmtArg(long v) : m_kind(Int), m_int(v) {}
    FmtArg(long long v) : m_kind(Int), m_int(v) {}
    FmtArg(unsigned long v) : m_kind(Int), m_int(static_cast<long long>(v)) {}
    FmtArg(unsigned long long v) : m_kind(Int), m_int(static_cast<long long>(v)) {}
    FmtArg(double v) : m_kind(Float), m_float(v) {}
    FmtArg(const QString& v) : m_kind(Str), m_str(v) {}
    FmtArg(const char* v) : m_kind(Str), m_str(QString::fromUtf8(v)) {}
    Kind kind() const { return m_kind; }
    long long toInt() const { return m_int; }
    double toFloat() const { return m_float; }
    const QString& toStr() const { return m_str; }
private:
    Kind m_kind;
    long long m_int = 0;
    double m_float = 0;
    QString m_str;
};

QString Format(const QString& fmt, const std::vector<FmtArg>& args);
QString Format(const QString& fmt, const std::vector<FmtArg>& args, const TFormatSettings& settings);

// A number with thousand separators and `decimals` decimals, as "%.*n" gives it.
QString FormatNumberN(double value, int decimals, const TFormatSettings& settings);

// Trims leading and trailing characters whose code is at most that of the blank.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// ---------------------------------------------------------------------------
// Index and range
// ---------------------------------------------------------------------------

// False when Low <= Value <= High. Otherwise shows the three-line index error
// box naming Label and answers true ("invalid").
bool CheckIndex(int Value, int Low, int High, const QString& Label);
// True when Value lies outside Low..High; shows nothing.
bool OutOfRange(int Value, int Low, int High);
// Item Index of a list addressed 0..Count whose item 0 is a placeholder; item
// 0, after the index box naming Label, when Index lies outside 0..Count.
template <class T>
const T& CheckedItem(const std::vector<T>& Items, int Index, int Count, const QString& Label)
{
    if (CheckIndex(Index, 0, Count, Label))
        return Items[0];
    return Items[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------
// Numbers and dates in cell texts
// ---------------------------------------------------------------------------
double ParseNumber(const QString& S);
double ParseNumber(const QString& S, const TFormatSettings& settings);
bool IsNumber(const QString& S);
bool IsNumber(const QString& S, const TFormatSettings& settings);
int StrToIntDefZero(const QString& S);
bool IsDateText(const QString& S);
bool IsDateText(const QString& S, const TFormatSettings& settings);
// The date-and-time conversion behind IsDateText: true and Result on success.
bool TryTextToDateTime(const QString& S, const TFormatSettings& settings, QDateTime& Result);

// ---------------------------------------------------------------------------
// Texts and file names
// ---------------------------------------------------------------------------
QString LeftText(const QString& S, int Count);
QString MidText(const QString& S, int Index, int Count);
QString RightText(const QString& S, int Count);
int PosFrom(int Index, const QString& S, const QString& SubStr);
QString LineFeedsToSpaces(const QString& S);
QString ExtractPathNoDrive(const QString& FileName);
QString ExtractNameNoExt(const QString& FileName);
QString ExtractExtension(const QString& FileName, bool WithDot);
// Upper-cases the letters a..z only; every other character stays as it is.
QString UpperAZ(const QString& S);
// Stores Value in Field only when they differ, so that an unchanged field is
// never written.
template <typename T>
void AssignIfDifferent(T& Field, const T& Value)
{
    if (Field != Value)
        Field = Value;
}
// Equal after folding the letters a..z to upper case: the comparison of
// paths, extensions, names and messages throughout the program.
bool SameText(const QString& A, const QString& B);

// ===========================================================================
// File, folder and shell helpers; screen metrics of the system font
// ===========================================================================
class QFont;
class QFontMetrics;

// Text line height and average character width of the system font, in pixels.
// InitUIMetrics measures them; until then (and when no font can be read) they
// are 13 and 6, the values every window's layout is designed for.
extern int intTextHeight;
extern int intAvgCharWidth;

// Folder and file checks. Label names the thing being checked (a catalogue
// text such as "Output File Folder") and fills the "%s" of the failure line.
//
// Dialog variants show a failure in the standard dialog (U001, U004, U005,
// U006) and answer false. Logging variants add the failure lines to
// TklAD::MsgLines and raise the exception again. Exceptions other than the
// program's own kind pass unchanged in both.

// Shows the failure of a file check in the standard dialog (Warning, MsgID,
// one Close button with hint HintId): text FirstLineId naming Label, Path,
// and "Details: %s" when Details is not empty, each followed by a blank line.
void ShowCheckFailure(const QString& MsgID, int FirstLineId, int HintId, const QString& Label, const QString& Path,
                      const QString& Details);
// False for a blank path; else whether the folder exists. Dialog variant (U001).
bool FolderExists(const QString& Label, const QString& Path);
// Creates Path with every missing parent folder when Path is not blank, has a
// folder part, does not end in ":" and does not exist yet; true only when it
// created the folder. A folder that cannot be created raises (logging variant).
bool ForceFolder(const QString& Label, const QString& Path);
// Whether the file exists. Dialog variant (U004). CheckDrive changes nothing.
bool FileExistsChecked(const QString& Label, const QString& Path, bool CheckDrive = true);
// Whether the file exists. Logging variant.
bool FileExistsLogged(const QString& Label, const QString& Path);
// Deletes the file; true when it is gone afterwards (also when it did not exist).
// A file that cannot be deleted shows U005 and answers false.
bool DeleteFileChecked(const QString& Label, const QString& Path);
// True when the file cannot be opened for reading and writing (a missing or
// read-only file included). Logging variant.
bool IsFileInUse(const QString& Label, const QString& Path);
// Whether the file is read-only for this user; true for a missing file. Dialog variant (U006).
bool IsFileReadOnly(const QString& Label, const QString& Path);

// Opens File with the application the desktop associates with it; the path is
// handed over as one argument, never through a shell, whatever its length.
// Params, Folder and ShowCmd are accepted for the callers' sake and unused.
// A file that does not exist or that the desktop cannot open is reported in
// the standard dialog (U007); the result tells whether the open was handed over.
bool ShellOpen(const QString& File, const QString& Params = QString(),
               const QString& Folder = QString(), int ShowCmd = 10);
// The folder picker, starting at the desktop; the chosen folder trimmed, or ""
// when the user cancels.
QString BrowseForFolder(const QString& Title);
// The user's desktop and documents folders with a trailing "/"; "" when unknown.
QString DesktopFolder();
QString MyDocumentsFolder();
// Program files folders do not exist on this platform: these answer "".
QString ProgramFilesFolder();
QString ProgramFiles64Folder();
QString ProgramFilesX86Folder();
// A 32-bit process on a 64-bit system: never on this platform.
bool IsWow64();

// The width a window needs to show Caption in its title bar (the floor of its
// minimum width): the caption in the title font, plus room for the minimize
// and maximize buttons (or 4 pixels), plus room for the icon and close button.
int CaptionWidth(const QString& Caption, bool WithMinMax, bool WithIconAndClose);
// Copies the system font (family, size, bold, italic, strike-out, underline,
// fixed pitch) into Font.
void ApplySystemFont(QFont& Font);
// Measures intTextHeight and intAvgCharWidth from the system font.
void InitUIMetrics();
// Text shortened to Width pixels in the font of Metrics with an ellipsis at a
// word end; unchanged when it fits.
QString EllipsizeWords(const QString& Text, const QFontMetrics& Metrics, int Width);
// Text shortened to Width pixels with a path ellipsis: the middle of the path
// becomes "..." and the last component is kept; unchanged when it fits.
QString EllipsizePath(const QString& Text, const QFontMetrics& Metrics, int Width);
