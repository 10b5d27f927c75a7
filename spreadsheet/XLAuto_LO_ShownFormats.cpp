// The LibreOffice automation layer's bound of what a number format can make
// a cell show, from the format's code alone.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <limits>

namespace xllo {

FormatReach ReachOfCode(const QString& code)
{
    // A format's sections (separated by ";"), each counted as the office
    // shows a value through it: quoted and escaped characters as they are,
    // "_" and the next as up to three blanks, "*" and the next as a fill,
    // "[...]" as a colour, a condition, a currency, a locale, a calendar,
    // elapsed time (digits) or a numbering in words ("NatNum", "DBNum"),
    // "@" as the text, a run of one letter (a keyword: "yyyy", "MMMM",
    // "General") as a word, and any other character as itself or, with
    // "0", "#", "?" or "%", the number's digits.
    struct Section {
        long long literal = 0, chars = 0, words = 0, brackets = 0, copies = 0;
        bool letters = false, digits = false, percent = false, spelt = false, empty = true;
    };
    std::vector<Section> sections(1);
    const qsizetype n = code.size();
    QChar lastLetter;
    for (qsizetype i = 0; i < n; ++i) {
        Section& s = sections.back();
        const QChar ch = code[i];
        if (ch != QLatin1Char(';') && !ch.isSpace())
            s.empty = false;
        if (!ch.isLetter())
            lastLetter = QChar();
        if (ch == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && code[j] != QLatin1Char('"'))
                ++j;
            s.literal += j - i - 1;
            i = j;
        } else if (ch == QLatin1Char('\\')) {
            if (i + 1 < n) {
                ++s.literal;
                ++i;
            }
        } else if (ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            s.chars += 3;
            ++i;
        } else if (ch == QLatin1Char('[')) {
            qsizetype j = code.indexOf(QLatin1Char(']'), i);
            if (j < 0)
                j = n;
            const QStringView inside = QStringView(code).mid(i + 1, j - i - 1).trimmed();
            ++s.brackets;
            s.chars += inside.size();
            if (inside.startsWith(u"NatNum", Qt::CaseInsensitive) || inside.startsWith(u"DBNum", Qt::CaseInsensitive))
                s.spelt = true;
            i = j;
        } else if (ch == QLatin1Char(';')) {
            sections.emplace_back();
        } else if (ch == QLatin1Char('@')) {
            ++s.copies;
        } else if (ch.isLetter()) {
            if (ch.toLower() != lastLetter)
                ++s.words;
            lastLetter = ch.toLower();
            s.letters = true;
            if ((ch == QLatin1Char('E') || ch == QLatin1Char('e')) && i + 1 < n &&
                (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-')))
                s.digits = true;
        } else {
            if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?'))
                s.digits = true;
            if (ch == QLatin1Char('%'))
                s.digits = s.percent = true;
            s.chars += 2;
        }
    }
    bool spelt = false, anyText = false;
    for (const Section& s : sections) {
        spelt = spelt || s.spelt;
        anyText = anyText || s.copies > 0;
    }
    // Texts show through the fourth section where there is one (nothing
    // where it is empty, as in ";;;"), else through a section with "@"
    // (always where it is the only one), else as they are.
    const bool fourth = sections.size() >= 4 && !sections[3].empty;
    const bool hidden = sections.size() == 4 && sections[3].empty;
    FormatReach r;
    r.hidesTexts = hidden;
    r.asIs = code == QLatin1String("@") || (!anyText && !fourth && !hidden);
    r.copiesAtLeast = fourth   ? sections[3].copies
                      : hidden ? 0
                      : sections.size() == 1 && anyText ? sections[0].copies
                                                        : 1;
    r.numberAtLeast = std::numeric_limits<long long>::max();
    for (size_t k = 0; k < sections.size(); ++k) {
        const Section& s = sections[k];
        // A date section shows no number, and an empty one may show it.
        long long most = s.literal + s.chars + kWordChars * s.words + kDigitChars * s.brackets;
        if (s.digits || !s.letters)
            most += kDigitChars;
        if (spelt)
            most *= kSpellFactor;
        r.fixed = std::max(r.fixed, most);
        // In a text's section, a keyword ("General") shows the text too.
        r.copies = std::max(r.copies, s.copies + (s.copies > 0 || k == 3 ? s.words : 0));
        // A number shows the quoted and escaped characters of its section,
        // unless the section may show something else in their place (a
        // date or a percentage too large shows "#FMT").
        if (k < 3) {
            const bool sure = !s.letters && s.brackets == 0 && s.copies == 0 && !s.percent;
            r.numberAtLeast = std::min(r.numberAtLeast, sure ? s.literal : 0);
        }
    }
    return r;
}

} // namespace xllo
