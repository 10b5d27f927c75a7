#include "app/INI_Utils.h"

#include "app/SafeFile.h"
#include "app/Utils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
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

} // namespace

QString AnsiToString(const QByteArray& Bytes)
{
    QString s(Bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (const char ch : Bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = b >= 0x80 && b <= 0x9F ? QChar(kAnsiHigh[b - 0x80]) : QChar(b);
    }
    return s;
}

bool StringToAnsi(const QString& Text, QByteArray& Bytes)
{
    Bytes.resize(Text.size());
    char* out = Bytes.data();
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = static_cast<char>(u);
            continue;
        }
        int code = -1;
        for (int i = 0; i < 32; ++i) {
            if (kAnsiHigh[i] == u) {
                code = 0x80 + i;
                break;
            }
        }
        if (code < 0) {
            Bytes.clear();
            return false;
        }
        *out++ = static_cast<char>(code);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Typed values
// ---------------------------------------------------------------------------
bool TMemIniFile::TryStrToInt(const QString& S, int& Value)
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

bool TMemIniFile::TryStrToFloat(const QString& S, double& Value)
{
    // Blanks around, an optional sign, digits with at most one decimal mark
    // (a point, or the comma that a comma locale once wrote), an optional
    // exponent. No thousand separators.
    const QString t = Trim(S);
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
TMemIniFile::TMemIniFile(const QString& FileName) : m_fileName(FileName)
{
    if (QFileInfo::exists(m_fileName))
        load();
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

void TMemIniFile::load()
{
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(m_fileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(m_fileName, f.errorString()));
    f.close();

    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = encUtf8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = encUtf16LE;
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec.decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = encUtf16BE;
        QStringDecoder dec(QStringConverter::Utf16BE);
        text = dec.decode(bytes.mid(2));
    } else {
        m_encoding = encAnsi;
        text = AnsiToString(bytes);
    }

    // Lines end in CR LF, LF or CR; a CR LF pair only leaves an empty line, which is skipped.
    const QStringView all(text);
    Section* current = nullptr;
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\n') && all[end] != QLatin1Char('\r'))
            ++end;
        const QStringView s = TrimmedView(all.sliced(start, end - start));
        start = end + 1;
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')))
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
            // A repeated section name starts a second section; look-ups find the first.
            m_sections.push_back(Section{TrimmedView(s.sliced(1, s.size() - 2)).toString(), {}, {}});
            indexSection(static_cast<int>(m_sections.size()) - 1);
            current = &m_sections.back();
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq >= 0)
            current->append({TrimmedView(s.first(eq)).toString(), TrimmedView(s.sliced(eq + 1)).toString(), true});
        else
            current->append({s.toString(), {}, false});
    }
}

void TMemIniFile::indexSection(int Index)
{
    CaseFreeKey key{m_sections[size_t(Index)].Name};
    if (!m_index.contains(key))
        m_index.insert(std::move(key), Index);
}

// Equal keys (ignoring case) hash alike: every character as its case
// folding, the halves of a surrogate pair alike (they are compared as a pair).
size_t qHash(const TMemIniFile::CaseFreeKey& Key, size_t Seed)
{
    size_t h = Seed ^ size_t(Key.Text.size());
    for (const QChar c : Key.Text)
        h = h * 31 + (c.isSurrogate() ? 0xD800u : QChar::toCaseFolded(c.unicode()));
    return h;
}

namespace {

// A section of at most this many lines is searched line by line.
constexpr size_t kScanLines = 8;

} // namespace

int TMemIniFile::Section::find(const QString& Key) const
{
    if (Keys.isEmpty()) {
        for (size_t i = 0; i < Lines.size(); ++i)
            if (Lines[i].HasValue && Lines[i].Key.compare(Key, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    return Keys.value(CaseFreeKey{Key}, -1);
}

void TMemIniFile::Section::append(Line L)
{
    Lines.push_back(std::move(L));
    if (Lines.size() <= kScanLines)
        return;
    // The first line of each key wins, as in the scan.
    auto index = [this](size_t i) {
        if (!Lines[i].HasValue)
            return;
        CaseFreeKey key{Lines[i].Key};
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
    if (m_lastSection >= 0 && Name == m_lastName)
        return &m_sections[size_t(m_lastSection)];
    const int i = m_index.value(CaseFreeKey{Name}, -1);
    if (i < 0)
        return nullptr;
    m_lastName = Name;
    m_lastSection = i;
    return &m_sections[size_t(i)];
}

TMemIniFile::Section* TMemIniFile::findSection(const QString& Name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(Name));
}

TMemIniFile::Section& TMemIniFile::sectionForWrite(const QString& Name)
{
    if (Section* s = findSection(Name))
        return *s;
    m_sections.push_back(Section{Name, {}, {}});
    indexSection(static_cast<int>(m_sections.size()) - 1);
    return m_sections.back();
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

QString TMemIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const auto* s = findSection(Section);
    if (!s)
        return Default;
    const int i = s->find(Key);
    return i < 0 ? Default : s->Lines[size_t(i)].Value;
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Key, int Default) const
{
    int v;
    return TryStrToInt(ReadString(Section, Key, QString()), v) ? v : Default;
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Key, double Default) const
{
    double v;
    return TryStrToFloat(ReadString(Section, Key, QString()), v) ? v : Default;
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Key, bool Default) const
{
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    auto& s = sectionForWrite(Section);
    // The line "Key=Value": its key is what comes before its first "=".
    const qsizetype eq = Key.indexOf(QLatin1Char('='));
    if (eq >= 0) {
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
    // A failure leaves the old file as it was.
    ReplaceFile(m_fileName, FileBytes());
}

QByteArray TMemIniFile::FileBytes() const
{
    const QString text = Text();
    QByteArray bytes;
    switch (m_encoding) {
    case encAnsi:
        // A text Windows-1252 cannot hold is written in UTF-8 with a
        // byte-order mark rather than lost.
        if (!StringToAnsi(text, bytes))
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
// The global INI file
// ---------------------------------------------------------------------------
namespace {

void FreeIniFile()
{
    objIniFile.reset();
}

// Frees the INI file when the scope is left by an exception.
class FreeOnFailure {
public:
    FreeOnFailure() : m_pending(std::uncaught_exceptions()) {}
    ~FreeOnFailure()
    {
        if (std::uncaught_exceptions() > m_pending)
            FreeIniFile();
    }
    FreeOnFailure(const FreeOnFailure&) = delete;
    FreeOnFailure& operator=(const FreeOnFailure&) = delete;

private:
    int m_pending;
};

// Runs op on objIniFile; any failure frees the INI file and raises again.
template <typename Op>
auto WithIniFile(Op op) -> decltype(op(*objIniFile))
{
    FreeOnFailure guard;
    if (!objIniFile)
        throw Exception(QStringLiteral("No INI file is open."));
    return op(*objIniFile);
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
