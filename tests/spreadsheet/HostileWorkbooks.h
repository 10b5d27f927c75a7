#pragma once
// Workbooks made to cost the reader that counts them: members that share
// their data, one member listed thousands of times, sizes whose sum wraps,
// encrypted packages whose sectors are missing, and encryption descriptions
// with fields of sizes no writer gives. Each is a whole file that a sender
// could mail; the tests, the benchmark and the fuzzer's seeds share them.
// Header only.
#include "tests/spreadsheet/ZipForge.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace hostile {

using zipforge::Entry;
using zipforge::Put16;
using zipforge::Put32;

// The members of a small honest workbook: the parts around the hostile ones.
inline std::vector<Entry> Workbook(int tasks = 3)
{
    xlsxgen::Book book;
    for (int r = 1; r <= tasks; ++r)
        book.rows += xlsxgen::Row(r, xlsxgen::TextCell("A" + QByteArray::number(r), QStringLiteral("T%1").arg(r)));
    return zipforge::Entries(book.Files());
}

// An honest workbook whose worksheet Tasks holds `rows` rows of ten formula
// cells, each formula its own (so the office groups none): the office holds
// about 480 bytes for each cell, of 36 bytes unpacked and 3 packed, so its
// memory grows about 13 times as fast as what it unpacks. The worksheet is
// deflated as it is written, so that making it costs no more memory than
// its packed bytes.
inline QByteArray Formulas(int rows)
{
    std::vector<Entry> v = Workbook(0);
    Entry& sheet = *std::find_if(v.begin(), v.end(), [](const Entry& e) { return e.name == "xl/worksheets/sheet1.xml"; });
    z_stream z {};
    deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray packed;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t unpacked = 0;
    auto put = [&](const QByteArray& text, bool last) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size()));
        unpacked += uint64_t(text.size());
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        z.avail_in = uInt(text.size());
        int rc = Z_OK;
        do {
            char out[1 << 16];
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    };
    put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
        false);
    QByteArray chunk;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray row = QByteArray::number(r);
        chunk += "<row r=\"" + row + "\">";
        for (char c = 'A'; c <= 'J'; ++c)
            chunk += QByteArray("<c r=\"") + c + row + "\"><f>" + QByteArray::number(qint64(r) * 10 + (c - 'A')) +
                     "+1</f></c>";
        chunk += "</row>";
        if (chunk.size() > (1 << 20)) {
            put(chunk, false);
            chunk.clear();
        }
    }
    put(chunk + "</sheetData></worksheet>", true);
    deflateEnd(&z);
    sheet.data = packed;
    sheet.crc = uint32_t(crc);
    sheet.packed = sheet.localPacked = uint64_t(packed.size());
    sheet.unpacked = sheet.localUnpacked = unpacked;
    return zipforge::Write(v);
}

// A raw deflate stream that makes nothing: `blocks` empty stored blocks, then
// an empty last one (five bytes each).
inline QByteArray EmptyBlocks(long long blocks)
{
    QByteArray out;
    out.reserve(qsizetype(blocks + 1) * 5);
    for (long long i = 0; i < blocks; ++i)
        out.append("\x00\x00\x00\xff\xff", 5);
    out.append("\x01\x00\x00\xff\xff", 5);
    return out;
}

// One member over `blocks` empty blocks, listed `entries` times by the
// directory, each entry pointing at its one header: a reader that does not
// look counts the same data once for each entry.
inline QByteArray OneMemberListedOften(int entries, long long blocks)
{
    std::vector<Entry> v = Workbook();
    const int first = int(v.size());
    Entry e;
    e.name = e.localName = "xl/media/image1.bin";
    e.data = EmptyBlocks(blocks);
    e.packed = e.localPacked = uint64_t(e.data.size());
    v.push_back(e);
    for (int i = 1; i < entries; ++i) {
        Entry copy = e;
        copy.local = false;
        copy.offsetOf = first;
        v.push_back(copy);
    }
    return zipforge::Write(v);
}

// `members` members of their own names whose headers follow each other, each
// header's extra field holding all the headers after it, so that the data of
// every member starts at one place: `blocks` empty blocks, read once for
// each member by a reader that does not look.
inline QByteArray MembersSharingTheirData(int members, long long blocks)
{
    const QByteArray data = EmptyBlocks(blocks);
    auto name = [](int i) { return QByteArray("xl/media/m") + QByteArray::number(i).rightJustified(5, '0') + ".bin"; };
    QByteArray headers;
    for (int i = members - 1; i >= 0; --i) {
        QByteArray h;
        Put32(h, 0x04034b50);
        Put16(h, 20);
        Put16(h, 0);
        Put16(h, 8);
        Put16(h, 0);
        Put16(h, 0x21);
        Put32(h, 0);
        Put32(h, uint64_t(data.size()));
        Put32(h, 0);
        Put16(h, uint64_t(name(i).size()));
        Put16(h, uint64_t(headers.size()));
        headers = h + name(i) + headers;
    }
    QByteArray out = headers + data, dir;
    uint64_t at = 0;
    for (int i = 0; i < members; ++i) {
        Put32(dir, 0x02014b50);
        Put16(dir, 20);
        Put16(dir, 20);
        Put16(dir, 0);
        Put16(dir, 8);
        Put16(dir, 0);
        Put16(dir, 0x21);
        Put32(dir, 0);
        Put32(dir, uint64_t(data.size()));
        Put32(dir, 0);
        Put16(dir, uint64_t(name(i).size()));
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, 0);
        Put32(dir, 0);
        Put32(dir, at);
        dir += name(i);
        at += 30 + uint64_t(name(i).size());
    }
    const uint64_t dirOffset = uint64_t(out.size());
    out += dir;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint64_t(members));
    Put16(out, uint64_t(members));
    Put32(out, uint64_t(dir.size()));
    Put32(out, dirOffset);
    Put16(out, 0);
    return out;
}

// A stored member whose data holds a whole other member, which the directory
// lists as well.
inline QByteArray MemberInsideAnother()
{
    std::vector<Entry> v = Workbook();
    const std::vector<Entry> inner = zipforge::Entries({{"xl/media/inner.xml", QByteArray(2000, 'x')}});
    QByteArray innerBytes = zipforge::Write(inner);
    innerBytes.truncate(innerBytes.indexOf(QByteArray("PK\x01\x02", 4)));
    Entry outer = zipforge::Entries({{"xl/media/outer.bin", innerBytes}}, false)[0];
    v.push_back(outer);
    Entry listed = inner[0];
    listed.local = false;
    listed.at = 0; // set below, once the place of the outer member's data is known
    v.push_back(listed);
    uint64_t place = 0;
    for (size_t i = 0; i + 2 < v.size(); ++i)
        place += 30 + uint64_t(v[i].localName.size()) + uint64_t(v[i].data.size());
    v.back().at = int64_t(place + 30 + uint64_t(outer.localName.size()));
    return zipforge::Write(v);
}

// An OpenDocument package whose manifest (`manifestBytes` of blanks in one
// element, deflated to little) the directory lists `entries` times.
inline QByteArray ManifestListedOften(int entries, qsizetype manifestBytes)
{
    std::vector<Entry> v = zipforge::Entries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, false);
    const QByteArray open = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"";
    const QByteArray close = "/>";
    const QByteArray manifest = open + QByteArray(manifestBytes - open.size() - close.size(), ' ') + close;
    v.push_back(zipforge::Entries({{"META-INF/manifest.xml", manifest}})[0]);
    const int at = int(v.size()) - 1;
    for (int i = 1; i < entries; ++i) {
        Entry copy = v[size_t(at)];
        copy.local = false;
        copy.offsetOf = at;
        v.push_back(copy);
    }
    return zipforge::Write(v);
}

// Four zip64 members each declaring 2^62 bytes: a sum of them that wraps
// reads as nothing declared at all. Their data is a bomb of `real` bytes.
inline QByteArray SizesThatWrap(long long real)
{
    std::vector<Entry> v = Workbook();
    for (int i = 0; i < 4; ++i) {
        Entry e = zipforge::Bomb("xl/media/wrap" + QByteArray::number(i) + ".bin", real, uint64_t(1) << 62);
        e.zip64 = true;
        v.push_back(e);
    }
    return zipforge::Write(v);
}

// `count` stored members of one byte, and a plain end record (no zip64
// records), whose 16-bit count reads 0xFFFF at 65,535 members.
inline QByteArray ManyMembers(int count)
{
    std::vector<std::pair<QByteArray, QByteArray>> files = {};
    for (int i = 0; i < count; ++i)
        files.emplace_back("m/" + QByteArray::number(i), QByteArray(1, 'x'));
    return zipforge::Write(zipforge::Entries(files, false));
}

// The compound file with the declared size of its stream `name` changed by
// `delta` bytes: beyond what the stream's sectors hold, or short of them.
inline QByteArray StreamSizeChanged(QByteArray compound, const QString& name, qint64 delta)
{
    const qsizetype e = compound.indexOf(zipforge::Utf16(name) + QByteArray(2, '\0'));
    if (e < 0)
        return compound;
    const qsizetype at = e + 0x78;
    const quint32 size = quint32(uchar(compound[at])) | quint32(uchar(compound[at + 1])) << 8 |
                         quint32(uchar(compound[at + 2])) << 16 | quint32(uchar(compound[at + 3])) << 24;
    QByteArray changed;
    Put32(changed, uint64_t(qint64(size) + delta));
    compound.replace(at, 4, changed);
    return compound;
}

// Replaces the first attribute `name` of the element `element` in an
// agile encryption's description.
inline std::function<void(QByteArray&)> SetAttribute(const char* element, const char* name, const QByteArray& value)
{
    return [=](QByteArray& xml) {
        QString s = QString::fromUtf8(xml);
        const QRegularExpression re(QStringLiteral("(<%1 [^>]*?\\b%2=\")[^\"]*\"").arg(QLatin1String(element), QLatin1String(name)));
        s.replace(re, QStringLiteral("\\1") + QString::fromLatin1(value) + QLatin1Char('"'));
        xml = s.toUtf8();
    };
}

// An agile workbook of the zip and the password whose description `edit` changes.
inline QByteArray AgileEdited(const QByteArray& zip, const QString& password,
                              const std::vector<std::function<void(QByteArray&)>>& edits, uint32_t spins = 1000)
{
    return zipforge::Agile(zip, password, spins, [&](QByteArray& xml) {
        for (const auto& edit : edits)
            edit(xml);
    });
}

} // namespace hostile
