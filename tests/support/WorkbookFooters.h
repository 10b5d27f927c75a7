#pragma once
// The footers of saved workbooks, read from the files themselves: in an
// ".xlsx" file the footer of a worksheet part, in an ".xls" file the footer
// records of each worksheet; and a footer's code split into the three parts
// that print.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace kltest {

// The footer code ("&L&A&RPage &P") of the worksheet part Xml of an ".xlsx"
// file, empty where it has none.
inline QString XlsxFooterCode(const QString& Xml)
{
    static const QRegularExpression footer(QStringLiteral("<oddFooter>([^<]*)</oddFooter>"));
    QString code = footer.match(Xml).captured(1);
    code.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return code;
}

// A footer code as its three parts print (left, centre, right). The fields
// stay as their codes (&A the worksheet's name, &P the page number); the
// codes that only set the type are dropped: a font (&"Arial,Regular"), a
// size (&10), a colour (&KFF0000), bold, italic and the like.
inline std::vector<std::string> FooterParts(const QString& Code)
{
    QString parts[3];
    int part = 1; // text ahead of any &L, &C or &R is centred
    for (qsizetype i = 0; i < Code.size(); ++i) {
        if (Code[i] != QLatin1Char('&') || i + 1 == Code.size()) {
            parts[part] += Code[i];
            continue;
        }
        const QChar k = Code[++i];
        if (k == QLatin1Char('L') || k == QLatin1Char('C') || k == QLatin1Char('R')) {
            part = k == QLatin1Char('L') ? 0 : k == QLatin1Char('C') ? 1 : 2;
        } else if (k == QLatin1Char('"')) {
            const qsizetype end = Code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? Code.size() : end;
        } else if (k.isDigit()) {
            while (i + 1 < Code.size() && Code[i + 1].isDigit())
                ++i;
        } else if (k == QLatin1Char('K')) {
            i += 6;
        } else if (QStringLiteral("BIUESXYOH").contains(k)) {
            // bold, italic, underline and the like
        } else if (k == QLatin1Char('&')) {
            parts[part] += k;
        } else {
            parts[part] += QLatin1Char('&');
            parts[part] += k;
        }
    }
    return {parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString()};
}

namespace detail {

inline uint32_t Le(const QByteArray& B, qsizetype At, int Bytes)
{
    uint32_t v = 0;
    for (int k = Bytes - 1; k >= 0; --k)
        v = v << 8 | (At + k < B.size() ? uint8_t(B[At + k]) : 0);
    return v;
}

// The stream Name of the compound file F (the container of an ".xls"
// file), empty where F is none or has no such stream. Streams under the
// file's small-stream cutoff (4 KB) are kept elsewhere and come back empty:
// a workbook's stream is always larger.
inline QByteArray CompoundStream(const QByteArray& F, const QString& Name)
{
    if (!F.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) || F.size() < 512)
        return {};
    const qsizetype sector = qsizetype(1) << Le(F, 0x1E, 2);
    const uint32_t fatSectors = Le(F, 0x2C, 4), cutoff = Le(F, 0x38, 4);
    auto at = [&](uint32_t S) { return qsizetype(S + 1) * sector; };
    // The sectors of the allocation table: 109 listed in the header, the
    // rest in a chain of sectors that each end with the next one's number.
    std::vector<uint32_t> fatList;
    for (uint32_t k = 0; k < 109 && fatList.size() < fatSectors; ++k)
        fatList.push_back(Le(F, 0x4C + 4 * k, 4));
    for (uint32_t s = Le(F, 0x44, 4), hops = 0; s < 0xFFFFFFFA && fatList.size() < fatSectors && hops < fatSectors;
         s = Le(F, at(s) + sector - 4, 4), ++hops)
        for (qsizetype k = 0; k + 4 < sector && fatList.size() < fatSectors; k += 4)
            fatList.push_back(Le(F, at(s) + k, 4));
    std::vector<uint32_t> fat;
    for (uint32_t s : fatList)
        for (qsizetype k = 0; k < sector; k += 4)
            fat.push_back(Le(F, at(s) + k, 4));
    auto chain = [&](uint32_t S) {
        QByteArray out;
        for (size_t hops = 0; S < fat.size() && hops < fat.size(); S = fat[S], ++hops)
            out += F.mid(at(S), sector);
        return out;
    };
    const QByteArray dir = chain(Le(F, 0x30, 4));
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int bytes = int(Le(dir, e + 64, 2));
        if (bytes < 2 || bytes > 64 || Le(dir, e + 66, 1) != 2)
            continue;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e), bytes / 2 - 1);
        const uint32_t size = Le(dir, e + 120, 4);
        if (name == Name && size >= cutoff)
            return chain(Le(dir, e + 116, 4)).left(size);
    }
    return {};
}

} // namespace detail

// The footer code of each worksheet of the ".xls" file Path, in order (empty
// for a worksheet without one); empty where Path is no ".xls" workbook.
inline QStringList XlsFooterCodes(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray book = detail::CompoundStream(f.readAll(), QStringLiteral("Workbook"));
    QStringList footers;
    int depth = 0;        // the nesting of the sub-streams (a chart sits inside its worksheet)
    bool sheet = false;   // in a worksheet's own sub-stream
    for (qsizetype at = 0; at + 4 <= book.size();) {
        const uint32_t type = detail::Le(book, at, 2), size = detail::Le(book, at + 2, 2);
        const qsizetype data = at + 4;
        at = data + size;
        if (type == 0x0809) { // the start of a sub-stream and its kind
            if (++depth == 1) {
                sheet = detail::Le(book, data + 2, 2) == 0x0010;
                if (sheet)
                    footers << QString();
            }
        } else if (type == 0x000A) { // its end
            if (--depth == 0)
                sheet = false;
        } else if (type == 0x0015 && depth == 1 && sheet && size >= 3) { // the worksheet's footer
            const uint32_t chars = detail::Le(book, data, 2);
            const bool wide = detail::Le(book, data + 2, 1) & 1;
            const QByteArray text = book.mid(data + 3, qsizetype(chars) * (wide ? 2 : 1));
            footers.last() = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()),
                                                       text.size() / 2)
                                  : QString::fromLatin1(text);
        }
    }
    return footers;
}

} // namespace kltest
