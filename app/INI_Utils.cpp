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
    QString s;
    s.reserve(Bytes.size());
    for (const char ch : Bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            s.append(QChar(kAnsiHigh[b - 0x80]));
        else
            s.append(QChar(b));
    }
    return s;
}

bool StringToAnsi(const QString& Text, QByteArray& Bytes)
{
    Bytes.clear();
    Bytes.reserve(Text.size());
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            Bytes.append(static_cast<char>(u));
            continue;
        }
        int code = -1;
        for (int i = 0; i < 32; ++i) {
            if (kAnsiHigh[i] == u) {
                code = 0x80 + i;
                break;
            }
        }
        if (code < 0)
            return false;
        Bytes.append(static_cast<char>(code));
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

    // Lines end in CR LF, LF or CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString s = Trim(raw);
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')))
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
            // A repeated section name starts a second section; look-ups find the first.
            m_sections.push_back(Section{Trim(s.mid(1, s.size() - 2)), {}});
            indexSection(static_cast<int>(m_sections.size()) - 1);
            current = &m_sections.back();
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq >= 0)
            current->Lines.append(Trim(s.left(eq)) + QLatin1Char('=') + Trim(s.mid(eq + 1)));
        else
            current->Lines.append(s);
    }
}

void TMemIniFile::indexSection(int Index)
{
    const QString Key = m_sections[Index].Name.toCaseFolded();
    if (!m_index.contains(Key))
        m_index.insert(Key, Index);
}

const TMemIniFile::Section* TMemIniFile::findSection(const QString& Name) const
{
    const int i = m_index.value(Name.toCaseFolded(), -1);
    return i < 0 ? nullptr : &m_sections[i];
}

TMemIniFile::Section* TMemIniFile::findSection(const QString& Name)
{
    const int i = m_index.value(Name.toCaseFolded(), -1);
    return i < 0 ? nullptr : &m_sections[i];
}

int TMemIniFile::indexOfName(const QStringList& Lines, const QString& Key)
{
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (QStringView(line).left(eq).compare(Key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TMemIniFile::SectionExists(const QString& Section) const
{
    const auto* s = findSection(Section);
    return s && !s->Lines.isEmpty();
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    const auto* s = findSection(Section);
    return s && indexOfName(s->Lines, Key) >= 0;
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const auto* s = findSection(Section);
    if (!s)
        return Default;
    const int i = indexOfName(s->Lines, Key);
    if (i < 0)
        return Default;
    const QString& line = s->Lines.at(i);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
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
    auto* s = findSection(Section);
    if (!s) {
        m_sections.push_back(TMemIniFile::Section{Section, {}});
        indexSection(static_cast<int>(m_sections.size()) - 1);
        s = &m_sections.back();
    }
    const QString line = Key + QLatin1Char('=') + Value;
    const int i = indexOfName(s->Lines, Key);
    if (i >= 0)
        s->Lines[i] = line;
    else
        s->Lines.append(line);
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
    QString t;
    const QString crlf = QStringLiteral("\r\n");
    for (const Section& s : m_sections) {
        t += QLatin1Char('[') + s.Name + QLatin1Char(']') + crlf;
        for (const QString& line : s.Lines)
            t += line + crlf;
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
