#include "app/INI_Utils.h"

#include "app/SafeFile.h"
#include "app/Utils.h"
#include "app/Utils_Files.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

std::unique_ptr<TMemIniFile> objIniFile;

// ---------------------------------------------------------------------------
// Windows-1252
// ---------------------------------------------------------------------------
namespace {

// Characters of the codes 0x80..0x9F; the five codes Windows-1252 leaves
// undefined map to the control character of the same number.
const char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 code of a character; -1 when it has none.
inline int AnsiCode(char16_t U)
{
    if (U < 0x80 || (U >= 0xA0 && U <= 0xFF))
        return U;
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == U)
            return 0x80 + i;
    return -1;
}

// Puts the Windows-1252 codes of Text at Out and moves Out past them; false
// when a character has no code.
inline bool PutAnsi(QStringView Text, char*& Out)
{
    char* o = Out;
    const char16_t* p = reinterpret_cast<const char16_t*>(Text.data());
    const char16_t* const end = p + Text.size();
    while (p < end) {
        // Four characters of ASCII at a time.
        if (end - p >= 4) {
            quint64 w;
            std::memcpy(&w, p, sizeof w);
            if (!(w & 0xFF80FF80FF80FF80ull)) {
                o[0] = static_cast<char>(w);
                o[1] = static_cast<char>(w >> 16);
                o[2] = static_cast<char>(w >> 32);
                o[3] = static_cast<char>(w >> 48);
                o += 4;
                p += 4;
                continue;
            }
        }
        const int code = AnsiCode(*p++);
        if (code < 0)
            return false;
        *o++ = static_cast<char>(code);
    }
    Out = o;
    return true;
}

} // namespace

QString AnsiToString(const QByteArray& Bytes)
{
    // Latin-1 but for the codes 0x80..0x9F.
    QString s = QString::fromLatin1(Bytes);
    const auto* in = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    char16_t* out = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        // Eight bytes of ASCII at a time.
        while (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, in + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned b = in[i];
        if (b - 0x80u < 0x20u) {
            if (!out)
                out = reinterpret_cast<char16_t*>(s.data());
            out[i] = kAnsiHigh[b - 0x80u];
        }
    }
    return s;
}

bool StringToAnsi(const QString& Text, QByteArray& Bytes)
{
    Bytes.resize(Text.size());
    char* out = Bytes.data();
    if (!PutAnsi(Text, out)) {
        Bytes.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Typed values
// ---------------------------------------------------------------------------
bool TMemIniFile::TryStrToInt(QStringView S, int& Value)
{
    // Leading blanks, an optional sign, then decimal digits or hexadecimal
    // digits after "$", "0x" or "0X"; nothing may follow the digits.
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (S.at(i) == QLatin1Char('-') || S.at(i) == QLatin1Char('+'))) {
        negative = S.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && S.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && S.at(i) == QLatin1Char('0')
               && (S.at(i + 1) == QLatin1Char('x') || S.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    unsigned long long v = 0;
    for (; i < n; ++i) {
        const char16_t c = S.at(i).unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (hex) {
        // Hexadecimal covers the full 32 bits: "$FFFFFFFF" is -1.
        const quint32 r = static_cast<quint32>(v);
        Value = static_cast<int>(negative ? 0u - r : r);
        return true;
    }
    if (negative) {
        if (v > 2147483648ull)
            return false;
        Value = static_cast<int>(-static_cast<long long>(v));
    } else {
        if (v > 2147483647ull)
            return false;
        Value = static_cast<int>(v);
    }
    return true;
}

QString TMemIniFile::FloatToStr(double Value)
{
    if (Value == 0)
        return QStringLiteral("0");
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Up to 15 significant digits; the exponent form below 1E-4 (0.0001 stays fixed,
    // 0.00001 is "1E-5") and from 1E15.
    // Converted with the C locale's rules whatever the process locale is.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, res.ptr - buf).toUpper();
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        // "1.5E+020" -> "1.5E20", "1E-05" -> "1E-5".
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = false;
        if (exp.startsWith(QLatin1Char('+')) || exp.startsWith(QLatin1Char('-'))) {
            neg = exp.startsWith(QLatin1Char('-'));
            exp = exp.mid(1);
        }
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp = exp.mid(1);
        s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    return s;
}

namespace {

// The view without the characters at either end whose code is at most that of the blank (as Trim).
QStringView TrimmedView(QStringView S)
{
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= 32)
        ++b;
    while (e > b && S[e - 1].unicode() <= 32)
        --e;
    return S.sliced(b, e - b);
}

} // namespace

bool TMemIniFile::TryStrToFloat(QStringView S, double& Value)
{
    // Blanks around, an optional sign, digits with at most one decimal mark
    // (a point, or the comma that a comma locale once wrote), an optional
    // exponent. No thousand separators.
    const QStringView t = TrimmedView(S);
    if (t.isEmpty())
        return false;
    QByteArray ascii;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))
        ascii.append(static_cast<char>(t.at(i++).unicode()));
    int digits = 0;
    bool seenDec = false;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.append(static_cast<char>(c.unicode()));
            ++digits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenDec) {
            ascii.append('.');
            seenDec = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ascii.append('E');
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
            ascii.append(static_cast<char>(t.at(i++).unicode()));
        int expDigits = 0;
        for (; i < n && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'); ++i) {
            ascii.append(static_cast<char>(t.at(i).unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // The C locale's rules, whatever the process locale is.
    const char* first = ascii.constData();
    const char* last = first + ascii.size();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || std::isinf(v))
        return false;
    Value = v;
    return true;
}

// ---------------------------------------------------------------------------
// TMemIniFile
// ---------------------------------------------------------------------------
TMemIniFile::TEncoding TMemIniFile::EncodingOf(QByteArrayView Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return encUtf8;
    if (Bytes.startsWith("\xFF\xFE"))
        return encUtf16LE;
    if (Bytes.startsWith("\xFE\xFF"))
        return encUtf16BE;
    return encAnsi;
}

QString TMemIniFile::Decode(const QByteArray& Bytes, TEncoding Encoding)
{
    switch (Encoding) {
    case encUtf8: return QString::fromUtf8(QByteArrayView(Bytes).sliced(3));
    case encUtf16LE: return QStringDecoder(QStringConverter::Utf16LE).decode(QByteArrayView(Bytes).sliced(2));
    case encUtf16BE: return QStringDecoder(QStringConverter::Utf16BE).decode(QByteArrayView(Bytes).sliced(2));
    case encAnsi: break;
    }
    return AnsiToString(Bytes);
}

TMemIniFile::TMemIniFile(const QString& FileName) : m_fileName(FileName)
{
    if (QFileInfo::exists(m_fileName))
        load();
}

namespace {

// The first CR or LF from p on, or End, in the units of a text: bytes or
// UTF-16 characters. A word of units is looked at at once while none of
// them is below 14 (CR and LF are 13 and 10).
template <class Unit>
const Unit* LineEnd(const Unit* p, const Unit* End)
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    constexpr qsizetype PerWord = qsizetype(sizeof(quint64) / sizeof(Unit));
    constexpr quint64 Ones = sizeof(Unit) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
    constexpr quint64 Highs = Ones << (8 * sizeof(Unit) - 1);
    for (;;) {
        while (End - p >= PerWord) {
            quint64 w;
            std::memcpy(&w, p, sizeof w);
            if ((w - 14 * Ones) & ~w & Highs)
                break;
            p += PerWord;
        }
        // A unit below 14 in the next word (or among the last few units): a
        // line end, or a tab or another control character to step over.
        const Unit* const Stop = End - p >= PerWord ? p + PerWord : End;
        for (; p < Stop; ++p)
            if (*p == '\n' || *p == '\r')
                return p;
        if (p == End)
            return End;
    }
}

} // namespace

void TMemIniFile::load()
{
    // Only a regular file of a sane size is read: a named pipe would never
    // answer, and a device could fill the memory.
    QByteArray bytes;
    try {
        bytes = ReadRegularFile(m_fileName);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(m_fileName, e.Message));
    }

    QString& text = m_text;
    m_encoding = EncodingOf(bytes);
    text = Decode(bytes, m_encoding);

    // The names, keys and values point into the text, which stays as it is.
    const auto raw = [](QStringView v) { return QString::fromRawData(v.data(), v.size()); };
    // Lines end in CR LF, LF or CR; a CR LF pair only leaves an empty line, which is skipped.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const textEnd = p + text.size();
    Section* current = nullptr;
    for (bool more = true; more;) {
        const char16_t* const lineStart = p;
        p = LineEnd(p, textEnd);
        const QStringView s = TrimmedView(QStringView(lineStart, p));
        if (p < textEnd)
            ++p;
        else
            more = false;
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')))
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
            // A repeated section name starts a second section; look-ups find the first.
            m_sections.push_back(Section{raw(TrimmedView(s.sliced(1, s.size() - 2))), {}, false, {}});
            indexSection(static_cast<int>(m_sections.size()) - 1);
            current = &m_sections.back();
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq >= 0)
            current->append({raw(TrimmedView(s.first(eq))), raw(TrimmedView(s.sliced(eq + 1))), true, true});
        else
            current->append({raw(s), {}, false, true});
    }
}

void TMemIniFile::indexSection(int Index)
{
    // The first section of a name wins.
    int& slot = m_index[CaseFreeKey(m_sections[size_t(Index)].Name)];
    if (slot == 0) {
        slot = Index + 1;
        m_sections[size_t(Index)].First = true;
    }
}

// Equal keys (ignoring case) hash alike: every character as its case
// folding, the halves of a surrogate pair alike (they are compared as a pair).
// The names of a data file differ in a digit or two near their ends, so the
// sum is mixed at the end: the table must not see runs of neighbouring values.
size_t TMemIniFile::HashOf(QStringView Text)
{
    const char16_t* t = reinterpret_cast<const char16_t*>(Text.data());
    const qsizetype n = Text.size();
    quint64 h = quint64(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = t[i];
        quint32 f;
        if (u < 0x80)
            f = u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
        else
            f = QChar::isSurrogate(u) ? 0xD800u : quint32(QChar::toCaseFolded(char32_t(u)));
        h = h * 31 + f;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return size_t(h);
}

bool TMemIniFile::SameKey(QStringView A, QStringView B)
{
    const qsizetype n = A.size();
    if (n != B.size())
        return false;
    // Letters of plain ASCII fold here; anything else goes to the full comparison.
    const QChar* a = A.data();
    const QChar* b = B.data();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return A.compare(B, Qt::CaseInsensitive) == 0;
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// A section of at most this many lines is searched line by line; the
// sections of a data file stay below it.
constexpr size_t kScanLines = 32;

} // namespace

int TMemIniFile::Section::find(const QString& Key) const
{
    if (Keys.isEmpty()) {
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].HasValue && SameKey(Lines[i].Key, Key))
                return int(i);
        return -1;
    }
    return Keys.value(CaseFreeKey(Key), -1);
}

void TMemIniFile::Section::append(Line L)
{
    if (Lines.empty())
        Lines.reserve(8);
    Lines.push_back(std::move(L));
    if (Lines.size() <= kScanLines)
        return;
    // The first line of each key wins, as in the scan.
    auto index = [this](size_t i) {
        if (!Lines[i].HasValue)
            return;
        CaseFreeKey key(Lines[i].Key);
        if (!Keys.contains(key))
            Keys.insert(std::move(key), int(i));
    };
    if (Keys.isEmpty()) {
        Keys.reserve(qsizetype(Lines.size()) * 2);
        for (size_t i = 0; i < Lines.size(); ++i)
            index(i);
    } else {
        index(Lines.size() - 1);
    }
}

const TMemIniFile::Section* TMemIniFile::findSection(const QString& Name) const
{
    if (m_lastSection >= 0) {
        if (Name == m_lastName)
            return &m_sections[size_t(m_lastSection)];
        // A file is read in the order it was written: the section after the
        // last one found is tried by its name as it stands.
        const size_t next = size_t(m_lastSection) + 1;
        if (next < m_sections.size() && m_sections[next].First && m_sections[next].Name == Name) {
            m_lastName = Name;
            m_lastSection = int(next);
            return &m_sections[next];
        }
    }
    const int i = m_index.value(CaseFreeKey(Name), 0) - 1;
    if (i < 0)
        return nullptr;
    m_lastName = Name;
    m_lastSection = i;
    return &m_sections[size_t(i)];
}

TMemIniFile::Section& TMemIniFile::sectionForWrite(const QString& Name)
{
    if (m_lastSection >= 0 && Name == m_lastName)
        return m_sections[size_t(m_lastSection)];
    // Found, or made at the end, with one look-up.
    int& slot = m_index[CaseFreeKey(Name)];
    if (slot == 0) {
        m_sections.push_back(Section{Name, {}, true, {}});
        slot = static_cast<int>(m_sections.size());
    }
    m_lastName = Name;
    m_lastSection = slot - 1;
    return m_sections[size_t(m_lastSection)];
}

bool TMemIniFile::SectionExists(const QString& Section) const
{
    const auto* s = findSection(Section);
    return s && !s->Lines.empty();
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    const auto* s = findSection(Section);
    return s && s->find(Key) >= 0;
}

const TMemIniFile::Line* TMemIniFile::findLine(const QString& Section, const QString& Key) const
{
    const auto* s = findSection(Section);
    if (!s)
        return nullptr;
    const int i = s->find(Key);
    return i < 0 ? nullptr : &s->Lines[size_t(i)];
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const Line* L = findLine(Section, Key);
    if (!L)
        return Default;
    // A value read from the file is handed out as a copy of its own.
    return L->FromFile ? QString(L->Value.constData(), L->Value.size()) : L->Value;
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    const Line* L = findLine(Section, Key);
    int v;
    return L && TryStrToInt(L->Value, v) ? v : Default;
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Key, double Default) const
{
    const Line* L = findLine(Section, Key);
    double v;
    return L && TryStrToFloat(L->Value, v) ? v : Default;
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    auto& s = sectionForWrite(Section);
    // The line "Key=Value": its key is what comes before its first "=".
    // Keys are short: looked at in place rather than through a search.
    qsizetype eq = 0;
    while (eq < Key.size() && Key.at(eq) != QLatin1Char('='))
        ++eq;
    if (eq < Key.size()) {
        // No key holds "=": the line is a new one.
        s.append({Key.first(eq), Key.sliced(eq + 1) + QLatin1Char('=') + Value, true});
        return;
    }
    const int i = s.find(Key);
    if (i >= 0)
        s.Lines[size_t(i)] = {Key, Value, true};
    else
        s.append({Key, Value, true});
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Key, double Value)
{
    WriteString(Section, Key, FloatToStr(Value));
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TMemIniFile::Text() const
{
    qsizetype size = 0;
    for (const Section& s : m_sections) {
        size += s.Name.size() + 6;
        for (const Line& line : s.Lines)
            size += line.Key.size() + line.Value.size() + 3;
    }
    QString t;
    t.reserve(size);
    const QLatin1StringView crlf("\r\n");
    for (const Section& s : m_sections) {
        t += QLatin1Char('[');
        t += s.Name;
        t += QLatin1Char(']');
        t += crlf;
        for (const Line& line : s.Lines) {
            t += line.Key;
            if (line.HasValue) {
                t += QLatin1Char('=');
                t += line.Value;
            }
            t += crlf;
        }
        t += crlf;
    }
    return t;
}

void TMemIniFile::UpdateFile()
{
    // A failure leaves the old file as it was. A new file is the owner's
    // only: an INI file here may be a data file with its passwords.
    ReplaceFile(m_fileName, FileBytes(), TNewFile::Private);
}

bool TMemIniFile::ansiBytes(QByteArray& Bytes) const
{
    qsizetype size = 0;
    for (const Section& s : m_sections) {
        size += s.Name.size() + 6;
        for (const Line& line : s.Lines)
            size += line.Key.size() + line.Value.size() + 3;
    }
    Bytes.resize(size);
    char* out = Bytes.data();
    const auto put = [&out](char c) { *out++ = c; };
    for (const Section& s : m_sections) {
        put('[');
        if (!PutAnsi(s.Name, out))
            return false;
        put(']');
        put('\r');
        put('\n');
        for (const Line& line : s.Lines) {
            if (!PutAnsi(line.Key, out))
                return false;
            if (line.HasValue) {
                put('=');
                if (!PutAnsi(line.Value, out))
                    return false;
            }
            put('\r');
            put('\n');
        }
        put('\r');
        put('\n');
    }
    Bytes.truncate(out - Bytes.constData());
    return true;
}

QByteArray TMemIniFile::FileBytes() const
{
    QByteArray bytes;
    if (m_encoding == encAnsi && ansiBytes(bytes))
        return bytes;
    const QString text = Text();
    switch (m_encoding) {
    case encAnsi:
        // A text Windows-1252 cannot hold is written in UTF-8 with a
        // byte-order mark rather than lost.
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case encUtf8:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case encUtf16LE: {
        QStringEncoder enc(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE") + QByteArray(enc.encode(text));
        break;
    }
    case encUtf16BE: {
        QStringEncoder enc(QStringConverter::Utf16BE);
        bytes = QByteArray("\xFE\xFF") + QByteArray(enc.encode(text));
        break;
    }
    }

    return bytes;
}

// ---------------------------------------------------------------------------
// Looking for a value without loading
// ---------------------------------------------------------------------------
namespace {

// A character of plain ASCII in lower case.
inline char16_t AsciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c; }

// Lines are found as a load finds them (see TMemIniFile::load): split at
// each CR and LF, trimmed of the characters up to the blank, a line of
// "[...]" starting a section, lines before the first section and those
// starting with ";" left out, key and value split at the first "=" and
// trimmed. Units are the bytes of a file in Windows-1252 or UTF-8 (a
// character up to the blank, a line end, "[", "]", ";" and "=" are one byte
// there, a byte that never is part of another character) or the characters
// of a UTF-16 file's text. KeyText gives a key's text from its units, as the
// text of the whole file holds it.
template <class Unit, class KeyTextOf>
bool ScanLines(const Unit* p, const Unit* const End, std::span<const QLatin1StringView> Keys, KeyTextOf KeyText)
{
    qsizetype Shortest = std::numeric_limits<qsizetype>::max();
    for (const QLatin1StringView K : Keys)
        Shortest = std::min(Shortest, K.size());
    bool InSection = false;
    while (p < End) {
        const Unit* b = p;
        const Unit* e = LineEnd(b, End);
        // A CR LF pair only leaves an empty line between them: stepped over.
        p = e < End ? e + 1 : End;
        if (p < End && *e == '\r' && *p == '\n')
            ++p;
        while (b < e && *b <= 32)
            ++b;
        while (e > b && e[-1] <= 32)
            --e;
        if (b == e)
            continue;
        if (*b == '[' && e[-1] == ']') {
            InSection = true;
            continue;
        }
        if (!InSection || *b == ';')
            continue;
        const Unit* Eq;
        if constexpr (sizeof(Unit) == 1) {
            const void* Found = std::memchr(b, '=', size_t(e - b));
            Eq = Found ? static_cast<const Unit*>(Found) : e;
        } else {
            Eq = std::find(b, e, Unit('='));
        }
        // The line ends in a character above the blank: its value is empty
        // only when the "=" is its last character.
        if (Eq == e || Eq + 1 == e)
            continue;
        const Unit* KeyEnd = Eq;
        while (KeyEnd > b && KeyEnd[-1] <= 32)
            --KeyEnd;
        // A key has no more characters than units; plain ASCII has as many.
        const qsizetype Units = KeyEnd - b;
        if (Units < Shortest)
            continue;
        if (std::all_of(b, KeyEnd, [](Unit u) { return u < 0x80; })) {
            for (const QLatin1StringView K : Keys) {
                if (K.size() != Units)
                    continue;
                qsizetype i = 0;
                while (i < Units && AsciiLower(b[i]) == AsciiLower(K[i].unicode()))
                    ++i;
                if (i == Units)
                    return true;
            }
            continue;
        }
        const QString Key = KeyText(b, KeyEnd);
        for (const QLatin1StringView K : Keys)
            if (QStringView(Key).compare(K, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

} // namespace

bool IniBytesHoldValue(const QByteArray& Bytes, std::span<const QLatin1StringView> Keys)
{
    const TMemIniFile::TEncoding Encoding = TMemIniFile::EncodingOf(Bytes);
    const auto* Begin = reinterpret_cast<const uchar*>(Bytes.constData());
    const auto* End = Begin + Bytes.size();
    switch (Encoding) {
    case TMemIniFile::encAnsi:
        return ScanLines(Begin, End, Keys, [](const uchar* b, const uchar* e) {
            return AnsiToString(QByteArray::fromRawData(reinterpret_cast<const char*>(b), e - b));
        });
    case TMemIniFile::encUtf8: {
        // The text's decoding takes a second mark right after the first as
        // part of it; any other is a character of its own.
        const QByteArrayView Mark("\xEF\xBB\xBF");
        const uchar* Start = Begin + 3;
        if (QByteArrayView(Start, End - Start).startsWith(Mark))
            Start += 3;
        return ScanLines(Start, End, Keys, [](const uchar* b, const uchar* e) {
            // A mark is a character here, and the key is all there is to
            // decode: a sequence it cuts short is a bad byte, as in the text.
            QStringDecoder Decoder(QStringConverter::Utf8,
                                   QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
            return QString(Decoder.decode(QByteArrayView(b, e - b)));
        });
    }
    case TMemIniFile::encUtf16LE:
    case TMemIniFile::encUtf16BE: break;
    }
    const QString Text = TMemIniFile::Decode(Bytes, Encoding);
    const auto* Chars = reinterpret_cast<const char16_t*>(Text.constData());
    return ScanLines(Chars, Chars + Text.size(), Keys,
                     [](const char16_t* b, const char16_t* e) { return QString(reinterpret_cast<const QChar*>(b), e - b); });
}

// ---------------------------------------------------------------------------
// The global INI file
// ---------------------------------------------------------------------------
namespace {

void FreeIniFile()
{
    objIniFile.reset();
}

// Runs op on objIniFile; any failure frees the INI file and raises again.
template <typename Op>
auto WithIniFile(Op op) -> decltype(op(*objIniFile))
{
    if (!objIniFile)
        throw Exception(QStringLiteral("No INI file is open."));
    try {
        return op(*objIniFile);
    } catch (...) {
        FreeIniFile();
        throw;
    }
}

} // namespace

bool IniOpenForLoad(const QString& Path)
{
    FreeIniFile();
    // A file that cannot be read raises before objIniFile is set.
    objIniFile = std::make_unique<TMemIniFile>(Path);
    return true;
}

bool IniOpenForSave(const QString& Path)
{
    return IniOpenForLoad(Path);
}

void IniClose(bool Save)
{
    if (!objIniFile)
        return;
    // Freed also when writing fails.
    const std::unique_ptr<TMemIniFile> File = std::move(objIniFile);
    if (Save)
        File->UpdateFile();
}

QByteArray IniFileBytes()
{
    return WithIniFile([&](TMemIniFile& f) { return f.FileBytes(); });
}

bool IniSectionExists(const QString& Section)
{
    return WithIniFile([&](TMemIniFile& f) { return f.SectionExists(Section); });
}

bool IniValueExists(const QString& Section, const QString& Key)
{
    return WithIniFile([&](TMemIniFile& f) { return f.ValueExists(Section, Key); });
}

QString IniReadString(const QString& Section, const QString& Key, const QString& Default)
{
    return WithIniFile([&](TMemIniFile& f) { return f.ReadString(Section, Key, Default); });
}

int IniReadInteger(const QString& Section, const QString& Key, int Default)
{
    return WithIniFile([&](TMemIniFile& f) { return f.ReadInteger(Section, Key, Default); });
}

double IniReadFloat(const QString& Section, const QString& Key, double Default)
{
    return WithIniFile([&](TMemIniFile& f) { return f.ReadFloat(Section, Key, Default); });
}

bool IniReadBool(const QString& Section, const QString& Key, bool Default)
{
    return WithIniFile([&](TMemIniFile& f) { return f.ReadBool(Section, Key, Default); });
}

void IniWriteString(const QString& Section, const QString& Key, const QString& Value)
{
    WithIniFile([&](TMemIniFile& f) { f.WriteString(Section, Key, Value); });
}

void IniWriteInteger(const QString& Section, const QString& Key, int Value)
{
    WithIniFile([&](TMemIniFile& f) { f.WriteInteger(Section, Key, Value); });
}

void IniWriteFloat(const QString& Section, const QString& Key, double Value)
{
    WithIniFile([&](TMemIniFile& f) { f.WriteFloat(Section, Key, Value); });
}

void IniWriteBool(const QString& Section, const QString& Key, bool Value)
{
    WithIniFile([&](TMemIniFile& f) { f.WriteBool(Section, Key, Value); });
}
