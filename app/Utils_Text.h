#pragma once
// Text and number helpers: the exception kinds, the text formatting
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
// Date as "dd-MMM-yyyy" with the system default locale's short month names,
// the one source of month names for every date shown in that form.
QString DayMonthYearText(const QDate& Date);
// The date-and-time conversion behind IsDateText: true and Result on success.
bool TryTextToDateTime(const QString& S, const TFormatSettings& settings, QDateTime& Result);
// IsDateText and the day of the date it reads, in one pass and with no
// time-zone or local-time look-up: true and Day (day 0 is 30-Dec-1899) when
// S is a date text. Day is the day of TryTextToDateTime's result in
// Coordinated Universal Time.
bool DateTextToDay(const QString& S, const TFormatSettings& settings, qint64& Day);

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
