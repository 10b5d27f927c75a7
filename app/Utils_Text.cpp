/*
 * Turns cell texts into numbers and dates, fills format strings, and cuts up texts and file names,
 * under separators and names taken from the locale. LoadFormatSettingsFromSystem fills two shared
 * settings objects; until it has run, the functions that take no settings work with the defaults
 * of TFormatSettings. A number text is tried as a plain number first, and otherwise cleaned,
 * scanned for one run of digits and converted. A date text is split into a time tail and date
 * fields, and read as a serial day number when that fails. Bad number texts give 0 and bad date
 * texts false, while a bad format string throws.
 */
#include "app/Utils_Text.h"

#include "app/klClock.h"
#include "app/klDay.h"
#include "app/klModal.h"
#include "app/klUIL.h"

#include <QLocale>
#include <QStringView>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

[[noreturn]] void Abort() { throw EAbort(); }

// ---------------------------------------------------------------------------
// Locale settings
// ---------------------------------------------------------------------------
TFormatSettings& SystemFormatSettings()
{
    // Built on the first call, so code that runs while other globals are still being set up can
    // use it. Callers get a reference to the one shared object, and a change made through it is
    // seen by each later reading.
    static TFormatSettings s;
    return s;
}

// A separate object from SystemFormatSettings: loading gives both the same values, but a later
// change to one leaves the other alone. IsDateText without settings reads this one, while
// ParseNumber, IsNumber and Format without settings read the system one.
TFormatSettings& UserFormatSettings()
{
    static TFormatSettings s;
    return s;
}

// Builds the settings in a local object and assigns it to both shared ones at the end. A value the
// locale leaves empty therefore keeps its default, and whatever was changed in either shared
// object before the call is replaced.
void LoadFormatSettingsFromSystem()
{
    const QLocale loc = QLocale::system();
    TFormatSettings s;
    // The separators are single characters, so only the first one of the locale's text is kept.
    // The test for empty comes first because at(0) needs a character to be there.
    if (!loc.decimalPoint().isEmpty())
        s.DecimalSeparator = loc.decimalPoint().at(0);
    if (!loc.groupSeparator().isEmpty())
        s.ThousandSeparator = loc.groupSeparator().at(0);
    if (!loc.currencySymbol().isEmpty())
        s.CurrencyString = loc.currencySymbol();
    const QString df = loc.dateFormat(QLocale::ShortFormat);
    // Positions of the first day, month and year letter in the short date pattern, -1 for one that
    // is absent. "M/d/yy" gives m = 0, d = 2, y = 5 and so "MDY"; "dd.MM.yyyy" gives d = 0, m = 3,
    // y = 6 and falls through to "DMY".
    const qsizetype d = df.indexOf(QLatin1Char('d')), m = df.indexOf(QLatin1Char('M')),
                    y = df.indexOf(QLatin1Char('y'));
    if (y >= 0 && y < m && m < d)
        s.DateOrder = QStringLiteral("YMD");
    else if (m >= 0 && m < d)
        s.DateOrder = QStringLiteral("MDY");
    else
        s.DateOrder = QStringLiteral("DMY");
    // The first character of the pattern that is not a letter is the separator: the point in
    // "dd.MM.yyyy". A pattern of letters alone leaves the default.
    for (const QChar c : df) {
        if (!c.isLetter()) {
            s.DateSeparator = c;
            break;
        }
    }
    // QLocale counts months from 1 and the lists from 0. Assigning by index does not grow a list,
    // so both must already have twelve entries.
    for (int i = 1; i <= 12; ++i) {
        s.ShortMonthNames[i - 1] = loc.monthName(i, QLocale::ShortFormat);
        s.LongMonthNames[i - 1] = loc.monthName(i, QLocale::LongFormat);
    }
    SystemFormatSettings() = s;
    UserFormatSettings() = s;
}

// ---------------------------------------------------------------------------
// Trimming
// ---------------------------------------------------------------------------
QString Trim(const QString& s)
{
    // Cuts each code unit up to 32, so tabs, line ends and other control characters go along with
    // blanks, but a no-break space (160) stays. The second loop stops at b, so a text of blanks
    // alone gives an empty one.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString& s)
{
    qsizetype b = 0;
    while (b < s.size() && s.at(b).unicode() <= 32)
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString& s)
{
    // Same rule as Trim for what counts as blank, applied to the end only; leading blanks stay.
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1).unicode() <= 32)
        --e;
    return s.left(e);
}

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------
QString FormatNumberN(double value, int decimals, const TFormatSettings& settings)
{
    // The digits are made from the absolute value, so that the grouping below counts digits only
    // and the sign is put on last.
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    // The minus sign is kept only when a digit other than zero is left after rounding: -0.004 with
    // two decimals gives "0.00", not "-0.00".
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) {
                              return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                          });
    QString intPart = digits, frac;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        // A separator goes in where the number of digits still to come is a multiple of three.
        // "1234567" has 6 left at i = 1 and 3 left at i = 4, which gives "1,234,567" with a comma.
        // The test i > 0 keeps "123" from starting with a separator.
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += settings.ThousandSeparator;
        grouped += intPart.at(i);
    }
    QString out = negative ? QStringLiteral("-") + grouped : grouped;
    if (!frac.isEmpty())
        out += settings.DecimalSeparator + frac;
    return out;
}

namespace {
// Never returns, and Format relies on that: after a failed check it goes straight on as if the
// check had passed.
[[noreturn]] void formatError(const QString& fmt)
{
    throw Exception(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

// QString::number writes a point whatever the locale, so the point is swapped here. The text must
// not be grouped yet, as each point in it is replaced.
QString withLocaleDecimal(QString s, const TFormatSettings& settings)
{
    return s.replace(QLatin1Char('.'), settings.DecimalSeparator);
}
} // namespace

QString Format(const QString& fmt, const std::vector<FmtArg>& args)
{
    return Format(fmt, args, SystemFormatSettings());
}

// Reads specifiers of the form %[index:][-][width][.precision]type, in that order, and copies the
// rest. Arguments left over are ignored; one that is missing, or of the wrong kind for a number or
// text type, throws.
QString Format(const QString& fmt, const std::vector<FmtArg>& args, const TFormatSettings& settings)
{
    QString out;
    out.reserve(fmt.size() + 16);
    // The argument the next specifier takes. It moves on by one after each, and an explicit index
    // sets it: in "%1:s %s" the first takes args[1] and the second args[2].
    size_t next = 0;
    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
        if (fmt.at(i) != QLatin1Char('%')) {
            // The text up to the next "%" as it stands.
            qsizetype j = i + 1;
            while (j < n && fmt.at(j) != QLatin1Char('%'))
                ++j;
            out.append(fmt.constData() + i, j - i);
            i = j;
            continue;
        }
        ++i;
        if (i >= n)
            formatError(fmt);
        if (fmt.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // [index:]
        qsizetype j = i;
        // Digits here may be an index or a width, and only a colon after them tells. Without one,
        // i stays where it is and the same digits are read again as the width.
        while (j < n && fmt.at(j).isDigit())
            ++j;
        if (j < n && j > i && fmt.at(j) == QLatin1Char(':')) {
            next = fmt.mid(i, j - i).toUInt();
            i = j + 1;
        }
        bool left = false;
        if (i < n && fmt.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        j = i;
        while (j < n && fmt.at(j).isDigit())
            ++j;
        if (j > i) {
            width = fmt.mid(i, j - i).toInt();
            i = j;
        }
        // -1 means that no precision was given, which each type replaces with its own default. A
        // point without digits counts as precision 0, so "%.s" gives an empty text.
        int prec = -1;
        if (i < n && fmt.at(i) == QLatin1Char('.')) {
            ++i;
            j = i;
            while (j < n && fmt.at(j).isDigit())
                ++j;
            prec = fmt.mid(i, j - i).toInt();
            i = j;
        }
        if (i >= n)
            formatError(fmt);
        // The type letter is taken in either case, so "%D" works as "%d".
        const QChar type = fmt.at(i).toLower();
        ++i;
        if (next >= args.size())
            formatError(fmt);
        const FmtArg& a = args[next++];
        QString piece;
        switch (type.unicode()) {
        // Both types print a negative value with its sign. The precision is a least number of
        // digits, filled with zeros after the sign: "%.3d" of -7 gives "-007".
        case 'd':
        case 'u': {
            if (a.kind() != FmtArg::Int)
                formatError(fmt);
            long long v = a.toInt();
            QString digits = QString::number(v < 0 ? -v : v);
            if (prec > 0 && digits.size() < prec)
                digits = QString(prec - digits.size(), QLatin1Char('0')) + digits;
            piece = (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        // The value is printed as an unsigned 64-bit pattern, so -1 gives sixteen F digits rather
        // than a minus sign.
        case 'x': {
            if (a.kind() != FmtArg::Int)
                formatError(fmt);
            QString digits = QString::number(static_cast<unsigned long long>(a.toInt()), 16).toUpper();
            if (prec > 0 && digits.size() < prec)
                digits = QString(prec - digits.size(), QLatin1Char('0')) + digits;
            piece = digits;
            break;
        }
        case 's':
            if (a.kind() != FmtArg::Str)
                formatError(fmt);
            piece = a.toStr();
            // For a text the precision is a greatest length: "%.3s" of "January" gives "Jan".
            if (prec >= 0)
                piece = piece.left(prec);
            break;
        case 'f':
        case 'e':
        case 'g':
        case 'n':
        // Only a floating-point argument is taken: an integer passed to "%f" throws instead of
        // being converted. As formatError does not return, v has a value on each path that goes
        // on.
        case 'm': {
            double v;
            if (a.kind() == FmtArg::Float)
                v = a.toFloat();
            else
                formatError(fmt);
            // For "e" the precision counts the digit before the point too, while Qt counts only
            // those after it, hence prec - 1: "%.3e" of 1234.5 has two digits after the point. "n"
            // and "m" group the whole part, the others do not.
            if (type == QLatin1Char('f'))
                piece = withLocaleDecimal(QString::number(v, 'f', prec < 0 ? 2 : prec), settings);
            else if (type == QLatin1Char('e'))
                piece = withLocaleDecimal(QString::number(v, 'E', prec < 0 ? 14 : qMax(prec - 1, 0)), settings);
            else if (type == QLatin1Char('g'))
                piece = withLocaleDecimal(QString::number(v, 'g', prec < 0 ? 15 : prec), settings);
            else if (type == QLatin1Char('n'))
                piece = FormatNumberN(v, prec < 0 ? 2 : prec, settings);
            else
                piece = settings.CurrencyString + FormatNumberN(v, prec < 0 ? 2 : prec, settings);
            break;
        }
        case 'p':
            piece = QString::number(static_cast<unsigned long long>(a.toInt()), 16).toUpper().rightJustified(16, QLatin1Char('0'));
            break;
        default:
            formatError(fmt);
        }
        // The width only fills up with blanks and never cuts: "%5s" of "ab" puts three blanks in
        // front, "%-5s" puts them behind, and a longer text stays whole.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Index and range
// ---------------------------------------------------------------------------
bool CheckIndex(int Value, int Low, int High, const QString& Label)
{
    // The result is true for a bad index, after the user has been told, so a caller stops on true.
    // Both bounds are valid values, and a good index returns before any text is looked up.
    if (Value >= Low && Value <= High)
        return false;
    // The box's three lines come from the catalogue; the fixed English lines
    // stand in when the catalogue itself is not usable yet.
    auto text = [](int id, const char* fallback) {
        const QString t = UILTextOrEmpty(id);
        return t.isEmpty() ? QString::fromLatin1(fallback) : t;
    };
    QString msg;
    // A catalogue text may hold placeholders that do not fit the arguments, which makes Format
    // throw. The user then still gets a box, with one plain line.
    try {
        msg = Format(text(2363, "%s Index is invalid."), {Label}) + QStringLiteral("\r\n\r\n")
            + Format(text(2364, "Valid Range: %d to %d."), {Low, High}) + QStringLiteral("\r\n\r\n")
            + Format(text(2365, "Index Value: %d."), {Value});
    } catch (const Exception&) {
        msg = Label + QStringLiteral(" Index is invalid.");
    }
    kl::PlainErrorBox(QStringLiteral("Kelo TOV Vyn"), msg);
    return true;
}

// The test of CheckIndex without the box, bounds included: for 0 to 9, 9 is in range and 10 is
// not. When Low is above High, every value is out of range.
bool OutOfRange(int Value, int Low, int High) { return Value < Low || Value > High; }

// ---------------------------------------------------------------------------
// Numbers in cell texts
// ---------------------------------------------------------------------------
namespace {

QString removeAllCI(QString t, const QString& what)
{
    if (what.isEmpty())
        return t;
    return t.replace(what, QString(), Qt::CaseInsensitive);
}

// Where scanNumber found its run of digits. Both positions are part of the run, so its length is
// end - start + 1; the starting values -1 and -2 make that 0. The sign is kept apart in negative
// and is never inside the run.
struct ScanResult {
    bool begun = false;
    qsizetype start = -1, end = -2; // 0-based
    bool negative = false;
    bool reachedEnd = false; // the scan ran to the end of the text without the run being ended
};

// Cleans the text (steps 1 to 4 of the lenient reading); empty when nothing is left.
QString cleanNumberText(const QString& S, const TFormatSettings& st)
{
    QString t = Trim(S);
    if (t.isEmpty())
        return t;
    // One replace pass only shortens a row of blanks: four become two, and the next pass makes
    // one. The steps below take off just one blank beside a symbol, so they need this done first.
    QString prev;
    do {
        prev = t;
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    } while (t != prev);
    const QChar dec = st.DecimalSeparator, th = st.ThousandSeparator;
    // Group separators are dropped only up to the first decimal separator. With point and comma,
    // "1,234.5,6" becomes "1234.5,6", and the comma left over ends the scan later, so the value
    // read is 1234.5.
    const qsizetype dpos = t.indexOf(dec);
    if (dpos >= 0) {
        QString head = t.left(dpos + 1);
        head.remove(th);
        t = head + t.mid(dpos + 1);
    } else {
        t.remove(th);
    }
    const QString cur = st.CurrencyString;
    if (!cur.isEmpty()) {
        // The forms with a blank go first so that the blank goes with the symbol. Taking "$" out
        // of "5 $" first would leave "5 ", and the blank at the end would keep IsNumber from
        // accepting the text.
        t = removeAllCI(t, QStringLiteral(" ") + cur);
        t = removeAllCI(t, cur + QStringLiteral(" "));
        t = removeAllCI(t, cur);
    }
    // Percent and plus signs are simply taken out, and the value is not divided: "12 %" reads as
    // 12.
    for (const char* r : {" %", "% ", "%", " +", "+ ", "+"})
        t = removeAllCI(t, QString::fromLatin1(r));
    // Joins a minus sign to its number on either side, because scanNumber accepts one only when it
    // touches the digits: "- 5" becomes "-5" and "5 -" becomes "5-".
    t.replace(QStringLiteral(" -"), QStringLiteral("-"));
    t.replace(QStringLiteral("- "), QStringLiteral("-"));
    return t;
}

// Finds the first run that looks like a number and stops at the first character that cannot belong
// to it. Before the run begins other characters are skipped; once it has begun they end it.
ScanResult scanNumber(const QString& t, const TFormatSettings& st)
{
    ScanResult r;
    const QChar dec = st.DecimalSeparator;
    const qsizetype n = t.size();
    bool decimalSeen = false, parenthesis = false;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        const bool hasNext = i + 1 < n;
        if (!r.begun) {
            // A decimal separator begins a run only with a digit right after it, so ".5" starts at
            // the point while a full stop after a word is passed over.
            if (c == dec && hasNext && isDigit(t.at(i + 1))) {
                decimalSeen = true;
                r.begun = true;
                r.start = r.end = i;
            } else if (c == QLatin1Char('-') && hasNext && (isDigit(t.at(i + 1)) || t.at(i + 1) == dec)) {
                // The run starts after the sign, which is remembered in negative, so convertRun
                // never sees a minus.
                r.negative = true;
                r.begun = true;
                r.start = r.end = i + 1;
                ++i; // the character at i+1 starts the run and is taken below
                if (t.at(i) == dec)
                    decimalSeen = true;
            } else if (c == QLatin1Char('(') && hasNext && (isDigit(t.at(i + 1)) || t.at(i + 1) == dec)) {
                // An opening parenthesis alone does not make the number negative; the closing one
                // does, further down. "(5)" reads as -5 and "(5" as 5.
                parenthesis = true;
                r.begun = true;
                r.start = r.end = i + 1;
                ++i;
                if (t.at(i) == dec)
                    decimalSeen = true;
            } else if (isDigit(c)) {
                r.begun = true;
                r.start = r.end = i;
            }
            continue;
        }
        if (c == dec) {
            // A second decimal separator ends the run: "1.2.3" reads as 1.2.
            if (decimalSeen)
                break;
            decimalSeen = true;
            r.end = i;
        } else if (c == QLatin1Char('-')) {
            // A minus sign behind the digits makes the number negative as well: "12-" reads as
            // -12.
            r.negative = true;
            break;
        } else if (c == QLatin1Char(')')) {
            if (parenthesis)
                r.negative = true;
            break;
        } else if (isDigit(c)) {
            r.end = i;
        } else {
            break;
        }
    }
    // A break leaves i short of the length, even when the character that ended the run was the
    // last one. So "12-" and "(5)" have a value for ParseNumber but are not numbers for IsNumber.
    r.reachedEnd = r.begun && i >= n;
    return r;
}

bool convertRun(const QString& run, const TFormatSettings& st, double& value)
{
    if (run.isEmpty())
        return false;
    QString s = run;
    if (st.DecimalSeparator != QLatin1Char('.')) {
        if (s.contains(QLatin1Char('.')))
            return false;
        s.replace(st.DecimalSeparator, QLatin1Char('.'));
    }
    if (s == QLatin1String("."))
        return false;
    bool ok = false;
    value = s.toDouble(&ok);
    return ok;
}

// A plain number text: an optional minus sign, digits, and optionally the
// decimal separator and more digits; Value is what the lenient reading gives
// it (the cleaning leaves such a text as it is and the scan takes all of it).
// False for any other text, and under settings whose separators or currency
// the cleaning could find in a plain text.
bool PlainNumber(const QString& S, const TFormatSettings& st, double& Value)
{
    const QChar dec = st.DecimalSeparator, th = st.ThousandSeparator;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    auto inPlain = [&](QChar c) { return isDigit(c) || c == QLatin1Char('-') || c == dec; };
    // A group separator that is a digit, a minus sign or the decimal separator would be taken out
    // of the text by the cleaning, so the shortcut would give another value than the full reading.
    if (inPlain(th) || isDigit(dec) || dec == QLatin1Char('-'))
        return false;
    const QString& cur = st.CurrencyString;
    // A currency with at least one other character, such as "kr", cannot occur in a plain number;
    // one made only of digits, minus signs and decimal separators could, and needs the full
    // reading.
    if (!cur.isEmpty() && std::all_of(cur.begin(), cur.end(), inPlain))
        return false;
    const qsizetype n = S.size();
    // Also serves as the sign at the end: 1 when the text begins with a minus, else 0.
    const qsizetype start = n > 0 && S.at(0) == QLatin1Char('-') ? 1 : 0;
    qsizetype i = start;
    while (i < n && isDigit(S.at(i)))
        ++i;
    // Digits are required on both sides of the separator, so ".5" and "5." are left to the full
    // reading.
    if (i == start)
        return false;
    qsizetype point = -1;
    if (i < n && S.at(i) == dec) {
        point = i++;
        const qsizetype fraction = i;
        while (i < n && isDigit(S.at(i)))
            ++i;
        if (i == fraction)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    double v = 0;
    // With no separator to swap, the digits are converted in place through a view, without copying
    // the text.
    if (point < 0 || dec == QLatin1Char('.')) {
        v = QStringView(S).mid(start).toDouble(&ok);
    } else {
        QString run = S.mid(start);
        // point counts from the start of S, but run begins after the sign. For "-3,5" point is 2
        // and start is 1, so the comma is at position 1 of "3,5".
        run[point - start] = QLatin1Char('.');
        v = run.toDouble(&ok);
    }
    if (!ok)
        return false;
    Value = start ? -v : v;
    return true;
}

} // namespace

double ParseNumber(const QString& S) { return ParseNumber(S, SystemFormatSettings()); }

// A text without a readable number gives 0, the same as a real zero; a caller that must tell them
// apart asks IsNumber. Text behind the number is ignored: "12abc" gives 12.
double ParseNumber(const QString& S, const TFormatSettings& settings)
{
    double plain = 0;
    if (PlainNumber(S, settings, plain))
        return plain;
    const QString t = cleanNumberText(S, settings);
    if (t.isEmpty())
        return 0;
    const ScanResult r = scanNumber(t, settings);
    if (!r.begun || r.end < r.start)
        return 0;
    double v = 0;
    if (!convertRun(t.mid(r.start, r.end - r.start + 1), settings, v))
        return 0;
    return r.negative ? -v : v;
}

bool IsNumber(const QString& S) { return IsNumber(S, SystemFormatSettings()); }

bool IsNumber(const QString& S, const TFormatSettings& settings)
{
    const QString t = cleanNumberText(S, settings);
    if (t.isEmpty())
        return false;
    const ScanResult r = scanNumber(t, settings);
    // Unlike ParseNumber, the run has to go on to the end of the cleaned text, so "12abc" is
    // refused. Blanks, currency and percent signs are gone by then and do no harm.
    if (!r.begun || !r.reachedEnd || r.end < r.start)
        return false;
    double v = 0;
    return convertRun(t.mid(r.start, r.end - r.start + 1), settings, v);
}

// The whole trimmed text must be a decimal integer that fits an int. "12.5", "abc" and
// "3000000000" all give 0, and no locale separators are taken out first.
int StrToIntDefZero(const QString& S)
{
    const QString t = Trim(S);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? v : 0;
}

// ---------------------------------------------------------------------------
// Dates in cell texts
// ---------------------------------------------------------------------------
namespace {

// Gives 1 to 12, or 0 for an unknown name. value() returns an empty text beyond the end of a list,
// so a short list only fails to match.
int monthFromName(const QString& name, const TFormatSettings& st)
{
    for (int m = 0; m < 12; ++m) {
        if (name.compare(st.ShortMonthNames.value(m), Qt::CaseInsensitive) == 0
            || name.compare(st.LongMonthNames.value(m), Qt::CaseInsensitive) == 0)
            return m + 1;
    }
    return 0;
}

int expandYear(int y, qsizetype digits)
{
    // The length as typed decides, not the value: "49" becomes 2049 and "50" becomes 1950, while
    // "0049" stays the year 49.
    if (digits <= 2) // two-digit years: the window of the run-time library (50 years)
        return y < 50 ? 2000 + y : 1900 + y;
    return y;
}

bool parseTime(const QString& s, QTime& time)
{
    // Compiled once and kept. The anchors demand that the whole text is a time; seconds and the AM
    // or PM mark may be missing.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int se = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ap = m.captured(4).toLower();
    if (!ap.isEmpty()) {
        // With a mark the hour must be on the 12-hour clock: 7 pm becomes 19, 12 pm stays 12, 12
        // am becomes 0, and 13 pm is refused.
        if (h < 1 || h > 12)
            return false;
        if (ap == QLatin1String("pm") && h < 12)
            h += 12;
        if (ap == QLatin1String("am") && h == 12)
            h = 0;
    }
    // The pattern only limits the number of digits; QTime rejects values such as 25:00 or 10:75.
    time = QTime(h, mi, se);
    return time.isValid();
}

bool parseDatePart(const QString& s, const TFormatSettings& st, QDate& date)
{
    // Split into numeric and alphabetic fields on blanks, the date separator, '-', '/', '.' and ','.
    QStringList parts;
    QString cur;
    for (const QChar c : s) {
        if (c.isSpace() || c == st.DateSeparator || c == QLatin1Char('-') || c == QLatin1Char('/')
            || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Empty fields are not kept, so several separators in a row count as one: "3. Mar"
            // gives "3" and "Mar".
            if (!cur.isEmpty())
                parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        parts << cur;
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int d = 0, m = 0, y = 0;
    QList<int> nums;
    // The length of each number as typed, leading zeros included; it tells a full year from a
    // two-digit one below.
    QList<qsizetype> numDigits;
    int monthIndex = -1;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (ok) {
            nums << v;
            numDigits << parts[i].size();
        } else {
            const int mm = monthFromName(parts[i], st);
            // An unknown word or a second month name makes the whole text no date.
            if (mm == 0 || monthIndex >= 0)
                return false;
            monthIndex = i;
            m = mm;
        }
    }
    if (monthIndex >= 0) {
        // A month name: the other fields are the day and (optionally) the year.
        if (nums.size() == 1) {
            d = nums[0];
            // Without a year the current one is used, so the same text can give another date next
            // year.
            y = CurrentDate().year();
        } else if (nums.size() == 2) {
            // Three or more digits in front mark a year: "2024 Mar 3" is read year first, "3 Mar
            // 24" day first with 24 expanded to 2024.
            if (numDigits[0] >= 3) { // year first
                y = nums[0];
                d = nums[1];
            } else {
                d = nums[0];
                y = expandYear(nums[1], numDigits[1]);
            }
        } else {
            return false;
        }
    } else if (nums.size() == 3) {
        const QString order = st.DateOrder;
        int vals[3] = {nums[0], nums[1], nums[2]};
        if (numDigits[0] >= 3) { // a leading four-digit year is always year-month-day
            y = vals[0];
            m = vals[1];
            d = vals[2];
        } else {
            // Each letter of DateOrder names the field at its position, so the text must have
            // three letters. Under "MDY", "3/4/24" gives month 3, day 4 and year 2024.
            for (int i = 0; i < 3; ++i) {
                const QChar o = order.at(i);
                if (o == QLatin1Char('D'))
                    d = vals[i];
                else if (o == QLatin1Char('M'))
                    m = vals[i];
                else
                    y = expandYear(vals[i], numDigits[i]);
            }
        }
    } else if (nums.size() == 2) {
        // Two numbers: day and month in the locale's order, the current year.
        const qsizetype dpos = st.DateOrder.indexOf(QLatin1Char('D'));
        const qsizetype mpos = st.DateOrder.indexOf(QLatin1Char('M'));
        // The year's place does not matter here: both "MDY" and "YMD" have the month before the
        // day, so "3/4" is 4 March under either and 3 April under "DMY".
        if (dpos < mpos) {
            d = nums[0];
            m = nums[1];
        } else {
            m = nums[0];
            d = nums[1];
        }
        y = CurrentDate().year();
    } else {
        return false;
    }
    // QDate checks the calendar, so 31 February is refused here. date is overwritten even then; a
    // caller uses it only on true.
    date = QDate(y, m, d);
    return date.isValid();
}

} // namespace

namespace {

// A date text read into its parts: the date and time it names, and the
// milliseconds to add to them (a day serial number's fraction).
struct TDateTextParts {
    QDate Date;
    QTime Time{0, 0};
    qint64 AddMSecs = 0;
};

// The reading behind TryTextToDateTime, with no time-zone or local-time look-up.
bool ParseDateText(const QString& S, const TFormatSettings& settings, TDateTextParts& Parts)
{
    // The order of the attempts matters: a date wins over a serial number. With point and "DMY",
    // "1.5" is 1 May, while "45000.5" fails as day and month and is then read as day 45000 plus
    // half a day.
    const QString t = Trim(S);
    if (t.isEmpty())
        return false;
    // Date and optional time, separated by a blank before a time field.
    static const QRegularExpression timeTail(
        QStringLiteral("\\s+(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?(?:\\s*[AaPp][Mm])?)$"));
    QString datePart = t;
    QTime time(0, 0);
    // Only a text with a colon can hold a time.
    if (t.contains(QLatin1Char(':'))) {
        const auto tm = timeTail.match(t);
        if (tm.hasMatch()) {
            // A tail that has the shape of a time but impossible values, such as "25:00", refuses
            // the whole text instead of being passed on as part of the date.
            if (!parseTime(tm.captured(1), time))
                return false;
            // The match includes the blanks before the time, so the date part ends at its last
            // character.
            datePart = t.left(tm.capturedStart());
        } else if (parseTime(t, time)) {
            // A time alone is put on the zero date, so that the result still has a valid date.
            Parts = {TklDay::ZeroDate(), time, 0};
            return true;
        }
    }
    QDate date;
    if (parseDatePart(datePart, settings, date)) {
        Parts = {date, time, 0};
        return true;
    }
    // Last resort: a number is a serial day.
    QString num = t;
    if (settings.DecimalSeparator != QLatin1Char('.')) {
        if (num.contains(QLatin1Char('.')))
            return false;
        num.replace(settings.DecimalSeparator, QLatin1Char('.'));
    }
    bool ok = false;
    const double serial = num.toDouble(&ok);
    // Both limits are themselves accepted. The test also keeps infinities, NaN and huge values
    // away from the conversion to an integer below.
    if (!ok || !std::isfinite(serial) || serial < -657434 || serial > 2958465)
        return false;
    // Rounding down keeps the fraction from being negative: -1.25 becomes day -2 plus 0.75 of a
    // day, or 64800000 ms. A fraction just under one can round up to the full 86400000 ms, so
    // 10.999999999999 amounts to day 11.
    const double days = std::floor(serial);
    Parts = {TklDay(qint64(days)).Date(), QTime(0, 0), qint64(std::llround((serial - days) * 86400000.0))};
    return true;
}

} // namespace

// Result is written only on success. The date and time are taken as local time, and the fraction
// of a serial number is added afterwards.
bool TryTextToDateTime(const QString& S, const TFormatSettings& settings, QDateTime& Result)
{
    TDateTextParts parts;
    if (!ParseDateText(S, settings, parts))
        return false;
    Result = QDateTime(parts.Date, parts.Time);
    if (parts.AddMSecs != 0)
        Result = Result.addMSecs(parts.AddMSecs);
    return true;
}

bool DateTextToDay(const QString& S, const TFormatSettings& settings, qint64& Day)
{
    // The shortest day and month, "1/2", has three characters. Without this limit a small number
    // such as "12" would be taken for a serial day.
    if (Trim(S).size() < 3)
        return false;
    TDateTextParts parts;
    if (!ParseDateText(S, settings, parts))
        return false;
    // A fraction of a day moves the date on only when it rounds up to a whole day.
    Day = TklDay::OfDate(parts.Date).Number() + parts.AddMSecs / 86400000;
    return true;
}

// Gives texts such as "05-Mar-2024", with the short month name of the system settings. Where no
// name exists for the month its number is used; an invalid date has month 0, which must not reach
// the list as index -1.
QString DayMonthYearText(const QDate& Date)
{
    const QStringList& Months = SystemFormatSettings().ShortMonthNames;
    const int M = Date.month();
    return QString::number(Date.day()).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-')
         + (M >= 1 && M <= Months.size() ? Months.at(M - 1) : QString::number(M)) + QLatin1Char('-')
         + QString::number(Date.year()).rightJustified(4, QLatin1Char('0'));
}

bool IsDateText(const QString& S) { return IsDateText(S, UserFormatSettings()); }

bool IsDateText(const QString& S, const TFormatSettings& settings)
{
    // The same least length as in DateTextToDay, so the two agree on which short texts are no
    // dates.
    if (Trim(S).size() < 3)
        return false;
    QDateTime dt;
    return TryTextToDateTime(S, settings, dt);
}

// ---------------------------------------------------------------------------
// Texts and file names
// ---------------------------------------------------------------------------
QString LeftText(const QString& S, int Count)
{
    // Qt's left() returns the whole text for a negative count, so that case is caught here and
    // gives an empty text.
    if (Count <= 0)
        return QString();
    return S.left(Count);
}

QString MidText(const QString& S, int Index, int Count)
{
    // Index counts from 1, and one outside the text gives an empty result. A Count of zero or
    // less, or above the length, means all the rest: from "abcdef" at 3, Count 2 gives "cd" and
    // Count 0 gives "cdef".
    if (Index < 1 || Index > S.size())
        return QString();
    if (Count <= 0 || Count > S.size())
        return S.mid(Index - 1);
    return S.mid(Index - 1, Count);
}

QString RightText(const QString& S, int Count)
{
    if (Count <= 0)
        return QString();
    return S.right(Count);
}

int PosFrom(int Index, const QString& S, const QString& SubStr)
{
    // The result counts from Index, not from the start of S, and 0 means not found. In "abcabc"
    // from 3, the search for "a" runs over "cabc" and gives 2.
    if (Index < 1 || Index > S.size())
        return 0;
    const qsizetype p = S.mid(Index - 1).indexOf(SubStr);
    return p < 0 ? 0 : int(p + 1);
}

QString LineFeedsToSpaces(const QString& S)
{
    QString r = S;
    return r.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Paths are POSIX paths: "/" separates and the drive part is always empty.
QString ExtractPathNoDrive(const QString& FileName)
{
    // The last slash stays on the path: "/a/b.txt" gives "/a/". A name without a slash gives an
    // empty text.
    const QString t = Trim(FileName);
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : t.left(slash + 1);
}

QString ExtractNameNoExt(const QString& FileName)
{
    const QString t = FileName;
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    QString name = Trim(t.mid(slash + 1));
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and a name whose only dot comes first
    // gives an empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    return name;
}

QString ExtractExtension(const QString& FileName, bool WithDot)
{
    // The folder is cut off before the dot is looked for, so "/a.b/c" has no extension.
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    const QString name = FileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString ext = Trim(name.mid(dot));
    if (WithDot)
        return ext;
    // Drops the dot and keeps at most 260 characters; the form with the dot is not shortened.
    return ext.mid(1, 260);
}

namespace {
// Changes only a to z, whatever the locale; accented letters stay as they are. One code unit
// always gives one, which SameText relies on when it compares lengths first.
char16_t UpperAZChar(char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c; }
} // namespace

QString UpperAZ(const QString& S)
{
    // A text without a small letter a..z comes back shared, without a copy.
    const QChar* p = S.constData();
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n && UpperAZChar(p[i].unicode()) == p[i].unicode())
        ++i;
    if (i == n)
        return S;
    QString R = S;
    // R shares its characters with S until data() makes its own copy, so S is not changed. The
    // loop goes on at i because the characters before it need no change.
    QChar* q = R.data();
    for (; i < n; ++i)
        q[i] = QChar(UpperAZChar(q[i].unicode()));
    return R;
}

bool SameText(const QString& A, const QString& B)
{
    const qsizetype n = A.size();
    if (n != B.size())
        return false;
    const QChar* a = A.constData();
    const QChar* b = B.constData();
    // Most equal characters pass the direct comparison without being folded. Only a to z match
    // their capitals, so an accented small letter differs from its capital.
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i] && UpperAZChar(a[i].unicode()) != UpperAZChar(b[i].unicode()))
            return false;
    return true;
}
