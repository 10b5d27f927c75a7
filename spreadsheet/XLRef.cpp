// A1 references, column letters and the spreadsheet's text form.
#include "spreadsheet/XLRef.h"

#include <QStringList>

#include <algorithm>

namespace XLRef {

namespace {

// Plain ASCII only, unlike QChar::isLetter: LetterValue's arithmetic holds only for A-Z and a-z.
bool IsAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A or a is 1, Z or z is 26; the caller has to have checked the character with IsAsciiLetter.
int LetterValue(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' ? u - 'a' : u - 'A') + 1;
}

// One side of a reference: column letters and/or a row number; -1 for a part
// that is not there, 0-based otherwise.
bool ParsePart(const QString& Part, int MaxCols, int MaxRows, int& Col, int& Row)
{
    Col = -1;
    Row = -1;
    const int n = static_cast<int>(Part.size());
    int i = 0;
    while (i < n && IsAsciiLetter(Part[i]))
        ++i;
    const int letters = i;
    long long r = 0;
    int digits = 0;
    while (i < n && Part[i].unicode() >= '0' && Part[i].unicode() <= '9') {
        // Counts leading zeros too; at most eight digits keep r below 100,000,000, so it cannot
        // overflow before the test against MaxRows.
        if (++digits > 8)
            return false;
        r = r * 10 + (Part[i].unicode() - '0');
        ++i;
    }
    // The whole part must be used up: "A1B" stops at the B and is refused, as is an empty part.
    if (i != n || (letters == 0 && digits == 0))
        return false;
    if (letters) {
        const int c = ColNumber(Part.left(letters), MaxCols);
        if (c == 0)
            return false;
        Col = c - 1;
    }
    if (digits) {
        if (r < 1 || r > MaxRows)
            return false;
        Row = static_cast<int>(r - 1);
    }
    return true;
}

} // namespace

// Reads the letters as a number in base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 =
// 28. Answers 0 for anything that is no column up to Max. Three letters at most keep n at 18278 or
// less.
int ColNumber(const QString& Letters, int Max)
{
    if (Letters.isEmpty() || Letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : Letters) {
        if (!IsAsciiLetter(c))
            return 0;
        n = n * 26 + LetterValue(c);
    }
    return n <= Max ? n : 0;
}

QString ColLetters(int Col)
{
    if (Col < 1 || Col > kMaxCols)
        return QString();
    QString s;
    // The digits run from 1 to 26, so 1 is taken off before each remainder and division: 28 gives
    // B (27 % 26 = 1), then c = 27 / 26 = 1 gives A, hence "AB". Without it, 26 would not come out
    // as Z.
    for (int c = Col; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(static_cast<ushort>('A' + (c - 1) % 26)));
    return s;
}

// Answers a 1-based column and row, where Area is 0-based, and leaves both alone on failure. The
// colon is refused first because ParseRef would take a range.
bool ParseCell(const QString& Cell, int& Col, int& Row, int MaxCols, int MaxRows)
{
    Area a;
    if (Cell.contains(QLatin1Char(':')) || !ParseRef(Cell, MaxCols, MaxRows, a))
        return false;
    Col = a.c1 + 1;
    Row = a.r1 + 1;
    return true;
}

bool ParseRef(const QString& Ref, int MaxCols, int MaxRows, Area& Out)
{
    QString s = Ref.trimmed();
    // Absolute and relative references read the same: "$B$3" and "B3" give one Area.
    s.remove(QLatin1Char('$'));
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() == 1) {
        int c, r;
        if (!ParsePart(parts[0], MaxCols, MaxRows, c, r) || c < 0 || r < 0)
            return false;
        Out = {c, r, c, r};
        return true;
    }
    if (parts.size() != 2)
        return false;
    int ca, ra, cb, rb;
    if (!ParsePart(parts[0], MaxCols, MaxRows, ca, ra) || !ParsePart(parts[1], MaxCols, MaxRows, cb, rb))
        return false;
    // The corners may come in any order: "C5:A2" gives columns 0 to 2 and rows 1 to 4.
    if (ca >= 0 && ra >= 0 && cb >= 0 && rb >= 0) {
        Out = {std::min(ca, cb), std::min(ra, rb), std::max(ca, cb), std::max(ra, rb)};
        return true;
    }
    if (ra < 0 && rb < 0 && ca >= 0 && cb >= 0) {  // "A:C"
        Out = {std::min(ca, cb), 0, std::max(ca, cb), MaxRows - 1};
        return true;
    }
    if (ca < 0 && cb < 0 && ra >= 0 && rb >= 0) {  // "3:5"
        Out = {0, std::min(ra, rb), MaxCols - 1, std::max(ra, rb)};
        return true;
    }
    // The two sides differ in kind, as in "A1:C" or "A:3".
    return false;
}

// Whole columns or rows are written as their corner cells, since Area keeps only the bounds; a
// single cell gets no colon.
QString Address(const Area& A)
{
    const QString first = QStringLiteral("$%1$%2").arg(ColLetters(A.c1 + 1)).arg(A.r1 + 1);
    if (A.rows() == 1 && A.cols() == 1)
        return first;
    return first + QStringLiteral(":$%1$%2").arg(ColLetters(A.c2 + 1)).arg(A.r2 + 1);
}

QString SheetPart(const QString& Sheet)
{
    // A name goes unquoted only if it is made of ASCII letters, digits and underscores and does
    // not begin with a digit; an empty one is quoted too.
    bool plain = !Sheet.isEmpty() && !Sheet[0].isDigit();
    for (const QChar c : Sheet)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))))
            plain = false;
    if (plain)
        return Sheet;
    QString quoted = Sheet;
    // An apostrophe within quotes is doubled, which ParseSheetRef undoes.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Needs a sheet name and one cell or two corners; whole columns and rows are refused, as ParseCell
// wants both parts. Sheet may already be set when the answer is false, Out is not.
bool ParseSheetRef(const QString& Ref, QString& Sheet, Area& Out)
{
    const QString r = Ref.trimmed();
    int bang = -1;
    if (r.startsWith(QLatin1Char('\''))) {
        QString name;
        int i = 1;
        for (; i < r.size(); ++i) {
            if (r[i] != QLatin1Char('\'')) {
                name += r[i];
                continue;
            }
            if (i + 1 < r.size() && r[i + 1] == QLatin1Char('\'')) {
                name += r[i];
                ++i;
                continue;
            }
            break;
        }
        // Here i is at the closing quote, or at the end of the text if there was none; a "!" must
        // follow directly.
        if (i + 1 >= r.size() || r[i + 1] != QLatin1Char('!'))
            return false;
        Sheet = name;
        bang = i + 1;
    } else {
        bang = static_cast<int>(r.indexOf(QLatin1Char('!')));
        if (bang <= 0)
            return false;
        Sheet = r.left(bang);
    }
    const QString cells = r.mid(bang + 1);
    const QStringList corners = cells.split(QLatin1Char(':'));
    if (corners.size() > 2)
        return false;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    // With a single cell, first and last are the same entry, so both corners are equal.
    if (!ParseCell(corners.first(), c1, r1) || !ParseCell(corners.last(), c2, r2))
        return false;
    Out = {std::min(c1, c2) - 1, std::min(r1, r2) - 1, std::max(c1, c2) - 1, std::max(r1, r2) - 1};
    return true;
}

QString SheetAddress(const QString& Sheet, const Area& A)
{
    return SheetPart(Sheet) + QLatin1Char('!') + Address(A);
}

// Splits at the commas outside quotes and parentheses, so a sheet named 'a,b' or a union in
// parentheses stays one argument. Empty arguments are kept, and exactly four must result. Args may
// hold a part of them when the answer is false.
bool SeriesArgs(const QString& Formula, QStringList& Args)
{
    const QString f = Formula.trimmed();
    static const QString head = QStringLiteral("=SERIES(");
    if (!f.startsWith(head, Qt::CaseInsensitive) || !f.endsWith(QLatin1Char(')')))
        return false;
    const QString inner = f.mid(head.size(), f.size() - head.size() - 1);
    Args.clear();
    QString arg;
    int depth = 0;
    QChar quote;
    for (const QChar c : inner) {
        if (!quote.isNull()) {
            // A doubled quote closes and at once opens again, so it needs no case of its own.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return false;
        } else if (c == QLatin1Char(',') && depth == 0) {
            Args << arg.trimmed();
            arg.clear();
            continue;
        }
        arg += c;
    }
    if (!quote.isNull() || depth != 0)
        return false;
    Args << arg.trimmed();
    return Args.size() == 4;
}

// Gives the references that begin in FirstRow on Sheet a new last row; rows are 1-based. With
// FirstRow 2 and LastRow 10, Sheet1!$B$2:$B$5 becomes Sheet1!$B$2:$B$10, while a heading in $B$1
// stays. A formula with nothing to change comes back exactly as given.
QString SpanSeriesRows(const QString& Formula, const QString& Sheet, int FirstRow, int LastRow)
{
    QStringList args;
    if (!SeriesArgs(Formula, args))
        return Formula;
    bool changed = false;
    // The fourth argument is never taken for a reference.
    for (int i = 0; i < 3; ++i) {
        QString sheet;
        Area a;
        if (!ParseSheetRef(args[i], sheet, a) || sheet.compare(Sheet, Qt::CaseInsensitive) != 0)
            continue;
        if (a.r1 != FirstRow - 1 || a.r2 == LastRow - 1)
            continue;
        a.r2 = LastRow - 1;
        args[i] = SheetAddress(sheet, a);
        changed = true;
    }
    return changed ? QStringLiteral("=SERIES(") + args.join(QLatin1Char(',')) + QLatin1Char(')') : Formula;
}

std::vector<std::vector<QString>> ParseCsv(const QString& Text)
{
    std::vector<std::vector<QString>> rows;
    std::vector<QString> row;
    QString field;
    // any tells that the current row has begun, even if its field is still empty: a text ending in
    // "a," or in "" still gets its last field, while a closing line break adds no row.
    bool quoted = false, any = false;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = Text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Commas and line breaks within quotes belong to the field.
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (ch == QLatin1Char(',')) {
            row.push_back(field);
            field.clear();
            any = true;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR LF counts as one line break; otherwise it would add a row with one empty field,
            // as a blank line does.
            if (ch == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            row.push_back(field);
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row.push_back(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Tabs and line breaks part the cells of clipboard text, so a cell holding one is quoted and its
// quotes doubled; other text, even with quotes in it, goes as it is.
QString ClipboardCell(const QString& Text)
{
    if (Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\t'))) {
        QString q = Text;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return Text;
}

} // namespace XLRef
