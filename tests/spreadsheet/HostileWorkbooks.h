#pragma once
// Workbooks made to cost the reader that counts them: members that share
// their data, one member listed thousands of times, sizes whose sum wraps,
// encrypted packages whose sectors are missing, encryption descriptions
// with fields of sizes no writer gives, two zip directories in one file,
// manifests in UTF-16 or of one token, XML of more attributes, depth or
// declarations than any writer makes, compound files whose chains loop,
// and a zip that is only a directory; and one made to cost the reader of
// displayed texts: a task list whose one shared text shows in every row.
// Each is a whole file that a sender could mail; the tests, the benchmark
// and the fuzzer's seeds share them. Header only.
#include "tests/spreadsheet/ZipForge.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace hostile {

using zipforge::Entry;
using zipforge::Put16;
using zipforge::Put32;
using zipforge::Put64;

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

// A workbook of a kilobyte whose one worksheet, Matrix, asks the office for
// an identity matrix of `side` by `side` (its calculation on load of
// SUM(MUNIT(side))): the office builds it up in blocks that it doubles, of
// 8 bytes an element, the last ones of gigabytes for a side of 23,000.
inline QByteArray Matrix(int side)
{
    xlsxgen::Book book;
    book.sheetName = QStringLiteral("Matrix");
    book.rows = xlsxgen::Row(1, xlsxgen::FormulaCell("A1", QStringLiteral("SUM(_xlfn.MUNIT(%1))").arg(side), 0));
    return zipforge::Write(zipforge::Entries(book.Files()));
}

// A workbook of a kilobyte whose one worksheet, Matrices, holds `cells`
// array formulas of one cell each, each the identity matrix of `side` by
// `side` (MUNIT) with no result cached: the office calculates them one by
// one as it loads the workbook and keeps each whole with its cell, 8 bytes an
// element in a block of its own (32 MB for a side of 2,000). So its memory
// grows a block at a time, with little work for each megabyte, and no block
// asks for much more than the office has left under its address-space limit.
inline QByteArray Matrices(int cells, int side)
{
    xlsxgen::Book book;
    book.sheetName = QStringLiteral("Matrices");
    for (int r = 1; r <= cells; ++r) {
        const QByteArray ref = "A" + QByteArray::number(r);
        book.rows += xlsxgen::Row(r, "<c r=\"" + ref + "\"><f t=\"array\" ref=\"" + ref + "\">_xlfn.MUNIT(" +
                                         QByteArray::number(side) + ")</f></c>");
    }
    return zipforge::Write(zipforge::Entries(book.Files()));
}

// A task list in a worksheet Tasks of the 19 columns a project's task list
// has (ID, Name, the Baseline dates, hours and cost, the same of the
// schedule, % Complete), whose `tasks` tasks are all named by one shared
// text of `length` letters, held once in the workbook's shared texts: each
// task unpacks to some 680 bytes, while its name, read, comes to `length`
// characters (40,000 tasks: 27 MB unpacked, names of 1.3 billion).
inline QByteArray SharedName(int tasks, int length)
{
    xlsxgen::Book book;
    book.xfs = {0, 14}; // record 1: a date
    const char* headings[] = {"ID", "Name", "BL Start", "BL Finish", "BL Early Start", "BL Early Finish",
                              "BL Late Start", "BL Late Finish", "BL MH", "BL Cost", "Start", "Finish",
                              "Early Start", "Early Finish", "Late Start", "Late Finish", "MH", "Cost",
                              "% Complete"};
    auto ref = [](int col, int row) { return QByteArray(1, char('A' + col)) + QByteArray::number(row); };
    QByteArray cells;
    for (int c = 0; c < 19; ++c)
        cells += xlsxgen::TextCell(ref(c, 1), QLatin1String(headings[c]));
    book.rows = xlsxgen::Row(1, cells);
    for (int i = 0; i < tasks; ++i) {
        const int r = i + 2;
        const double start = 41645 + i % 300; // from 06-Jan-2014
        cells = xlsxgen::TextCell(ref(0, r), QStringLiteral("T%1").arg(i + 1)) + "<c r=\"" + ref(1, r) +
                "\" t=\"s\"><v>0</v></c>";
        for (int c = 2; c < 8; ++c)
            cells += xlsxgen::NumberCell(ref(c, r), start + (c % 2 ? 20 : 0), 1);
        cells += xlsxgen::NumberCell(ref(8, r), 80) + xlsxgen::NumberCell(ref(9, r), 800);
        for (int c = 10; c < 16; ++c)
            cells += xlsxgen::NumberCell(ref(c, r), start + (c % 2 ? 25 : 5), 1);
        cells += xlsxgen::NumberCell(ref(16, r), 88) + xlsxgen::NumberCell(ref(17, r), 880) +
                 xlsxgen::NumberCell(ref(18, r), 0);
        book.rows += xlsxgen::Row(r, cells);
    }
    std::vector<std::pair<QByteArray, QByteArray>> files = book.Files();
    for (auto& [name, data] : files) {
        if (name == "[Content_Types].xml")
            data.replace("</Types>", "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                                     "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
        else if (name == "xl/_rels/workbook.xml.rels")
            data.replace("</Relationships>", "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                                             "officeDocument/2006/relationships/sharedStrings\" "
                                             "Target=\"sharedStrings.xml\"/></Relationships>");
    }
    files.push_back({"xl/sharedStrings.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                         QByteArray::number(tasks) + "\" uniqueCount=\"1\"><si><t>" + QByteArray(length, 'n') +
                         "</t></si></sst>"});
    return zipforge::Write(zipforge::Entries(files));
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

// A manifest of `bytes` bytes that is one token: its one element, blanks
// filling it, or (`comment`) a comment of blanks in its element.
inline QByteArray OneTokenManifest(qsizetype bytes, bool comment = false)
{
    const QByteArray open = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                                       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"") +
                            (comment ? "><!--" : "");
    const QByteArray close = comment ? "--></manifest:manifest>" : "/>";
    return open + QByteArray(bytes - open.size() - close.size(), ' ') + close;
}

// An OpenDocument package whose manifest (`manifestBytes` of blanks in one
// element, deflated to little) the directory lists `entries` times.
inline QByteArray ManifestListedOften(int entries, qsizetype manifestBytes)
{
    std::vector<Entry> v = zipforge::Entries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, false);
    v.push_back(zipforge::Entries({{"META-INF/manifest.xml", OneTokenManifest(manifestBytes)}})[0]);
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

// --- Two directories -------------------------------------------------------------

// A zip with two directories: the zip64 end record names that of a small
// honest workbook (tasks T1 to T3), while the plain end record after it,
// which a reader that knows no zip64 records takes, names another: that of
// a workbook whose worksheet (tasks O1 to O3) unpacks to `unpacks` bytes
// (or its own text, if more), blanks filling it. The two share their other
// parts.
inline QByteArray TwoDirectories(long long unpacks)
{
    const std::vector<Entry> counted = Workbook(3);
    xlsxgen::Book book;
    for (int r = 1; r <= 3; ++r)
        book.rows += xlsxgen::Row(r, xlsxgen::TextCell("A" + QByteArray::number(r), QStringLiteral("O%1").arg(r)));
    QByteArray out, countedDir, readDir;
    std::vector<uint64_t> at;
    for (const Entry& e : counted) {
        at.push_back(uint64_t(out.size()));
        out += zipforge::LocalPart(e);
    }
    for (size_t i = 0; i < counted.size(); ++i)
        countedDir += zipforge::DirectoryEntry(counted[i], at[i]);
    uint64_t readEntries = 0;
    for (const auto& [name, data] : book.Files()) {
        ++readEntries;
        size_t shared = 0;
        while (shared < counted.size() && counted[shared].name != name)
            ++shared;
        if (name != "xl/worksheets/sheet1.xml" && shared < counted.size()) {
            readDir += zipforge::DirectoryEntry(counted[shared], at[shared]);
            continue;
        }
        const qsizetype close = data.lastIndexOf("</worksheet>");
        const QByteArray head = data.left(close), tail = data.mid(close);
        const Entry sheet =
            zipforge::Padded(name, head, std::max<long long>(0, unpacks - head.size() - tail.size()), tail);
        readDir += zipforge::DirectoryEntry(sheet, uint64_t(out.size()));
        out += zipforge::LocalPart(sheet);
    }
    const uint64_t readAt = uint64_t(out.size());
    out += readDir;
    const uint64_t countedAt = uint64_t(out.size());
    out += countedDir;
    out += zipforge::Zip64End(counted.size(), uint64_t(countedDir.size()), countedAt, uint64_t(out.size()));
    out += zipforge::End(readEntries, uint64_t(out.size()) - readAt, readAt);
    return out;
}

// --- Manifests -------------------------------------------------------------------

// An OpenDocument package's manifest that lists its content, encrypted
// when `encrypted`, in `encoding` (with its byte order mark, if it has one,
// and declared).
inline QByteArray Manifest(bool encrypted, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    const QString declared = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE
                                 ? QStringLiteral("UTF-16")
                                 : QString::fromLatin1(QStringConverter::nameForEncoding(encoding));
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(declared) +
                  QStringLiteral("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                                 "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
                                 "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                                 "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">");
    if (encrypted)
        xml += QStringLiteral("<manifest:encryption-data manifest:checksum-type=\"urn:oasis:names:tc:opendocument:xmlns:"
                              "manifest:1.0#sha256-1k\" manifest:checksum=\"AAAA\"><manifest:algorithm "
                              "manifest:algorithm-name=\"http://www.w3.org/2001/04/xmlenc#aes256-cbc\" "
                              "manifest:initialisation-vector=\"AAAA\"/></manifest:encryption-data>");
    xml += QStringLiteral("</manifest:file-entry></manifest:manifest>");
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(xml);
}

// The manifest of Manifest(false) with `prolog` after its XML declaration
// and `inside` at the end of its root, in `encoding`.
inline QByteArray ManifestWith(const QString& prolog, const QString& inside,
                               QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    QString xml = QStringDecoder(encoding)(Manifest(false, encoding));
    xml.replace(QLatin1String("?>\n"), QLatin1String("?>\n") + prolog);
    xml.replace(QLatin1String("</manifest:manifest>"), inside + QLatin1String("</manifest:manifest>"));
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(xml);
}

// An OpenDocument spreadsheet package around the manifest.
inline QByteArray OpenDocument(const QByteArray& manifest)
{
    std::vector<Entry> v = zipforge::Entries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, false);
    const std::vector<Entry> parts =
        zipforge::Entries({{"content.xml", QByteArray(3000, 'x')}, {"META-INF/manifest.xml", manifest}});
    v.insert(v.end(), parts.begin(), parts.end());
    return zipforge::Write(v);
}

// `count` attributes of `value`, each with a name of its own, as short as
// names can be: ` a=""`, ..., ` Z=""`, then names of two letters and of
// three. 37,843 empty ones take just under 256 KB, so that an element of
// them is one token the count reads.
inline QByteArray Attributes(int count, const QByteArray& value = QByteArray())
{
    static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char next[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out;
    out.reserve(qsizetype(count) * (7 + value.size()));
    for (int i = 0; i < count; ++i) {
        out += ' ';
        out += first[i % 52];
        for (int rest = i / 52; rest > 0; rest = (rest - 1) / 62)
            out += next[(rest - 1) % 62];
        out += "=\"" + value + '"';
    }
    return out;
}

// A manifest of `elements` elements (its root, then file entries in it)
// that each carry `attributes` attributes of `value` (UTF-8), the root's
// namespace among them, in `encoding`; it lists no encrypted member. In an
// element of 37,843, a reader that looks for each attribute among those
// before it makes 716 million comparisons.
inline QByteArray ManyAttributesManifest(int attributes, int elements = 1, const QByteArray& value = QByteArray(),
                                         QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    const QByteArray many = Attributes(attributes, value);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"" +
                     QByteArray(encoding == QStringConverter::Utf8 ? "UTF-8" : "UTF-16") +
                     "\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"" +
                     Attributes(attributes - 1, value) + ">";
    for (int i = 1; i < elements; ++i)
        xml += "<manifest:file-entry" + many + "/>";
    xml += "</manifest:manifest>";
    if (encoding == QStringConverter::Utf8)
        return xml;
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(QString::fromUtf8(xml));
}

// A manifest whose root holds `depth` elements, each inside the one
// before, closed or (`closed` false) left open: a reader holds something
// of each element open, some 170 bytes in Qt's.
inline QByteArray NestedManifest(int depth, bool closed = true)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                     "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">";
    out.reserve(out.size() + qsizetype(depth) * 11 + 32);
    for (int i = 0; i < depth; ++i)
        out += "<m:e>";
    if (!closed)
        return out;
    for (int i = 0; i < depth; ++i)
        out += "</m:e>";
    return out + "</manifest:manifest>";
}

// A manifest of some 250 KB whose document type declares a parameter
// entity of a 4,000-character comment and refers to it 82,000 times: a
// reader that expands it holds 330 million characters.
inline QByteArray ExpandingManifest()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE manifest:manifest [<!ENTITY % p \"<!--" +
                     QByteArray(4000, 'x') + "-->\">";
    while (out.size() < 250000)
        out += "%p;";
    return out + "]><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>";
}

// An edit of an agile encryption's description that gives its root element
// `encryption` `attributes` more attributes.
inline std::function<void(QByteArray&)> ManyAttributesOnEncryption(int attributes)
{
    return [attributes](QByteArray& xml) { xml.replace("<encryption ", "<encryption" + Attributes(attributes) + ' '); };
}

// --- Compound files whose chains loop ----------------------------------------------

// A file of `size` bytes whose first bytes are `head`, the rest a hole:
// zeros that take no room on the disk.
struct SparseFile {
    QByteArray head;
    qint64 size = 0;
};

inline bool WriteSparse(const QString& path, const SparseFile& f)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(f.head) == f.head.size() &&
           file.resize(f.size);
}

// What is wrong with a compound file made to cost its reader.
enum CompoundFaults {
    ListLoops = 1,      // the first sector listing the table's sectors beyond the header's is its own successor
    TableAsLong = 2,    // the header claims a sector table as long as the file
    DirectoryLoops = 4, // the directory's sector is its own successor
    HugeDirectory = 8,  // the directory runs on through every sector after the table (of nothing)
};

// A compound file of `size` bytes (sectors of 512) with the faults `faults`
// (none for an honest one): the sectors that list the sector table's
// sectors beyond the 109 the header holds, the directory (its root alone),
// then the sector table, of which only the first sector holds anything
// (all of it, for a huge directory); the rest of the file is a hole.
inline SparseFile SparseCompound(qint64 size, int faults)
{
    const uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    const uint32_t sectors = uint32_t(size / 512 - 1);
    const uint32_t tableSectors = (sectors + 127) / 128;
    const uint32_t lists = tableSectors > 109 ? (tableSectors - 109 + 126) / 127 : 0;
    const uint32_t dir = lists, table = lists + 1; // sector numbers
    std::vector<uint32_t> first109;
    for (uint32_t i = 0; i < std::min<uint32_t>(tableSectors, 109); ++i)
        first109.push_back(table + i);
    QByteArray out = zipforge::CompoundHeader((faults & TableAsLong) ? sectors : tableSectors, first109,
                                              lists ? 0 : kEnd, lists, dir, kEnd, 0);
    for (uint32_t l = 0; l < lists; ++l) {
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t k = 109 + l * 127 + i;
            Put32(out, k < tableSectors ? table + k : kFree);
        }
        Put32(out, (faults & ListLoops) && l == 0 ? 0 : l + 1 < lists ? l + 1 : kEnd);
    }
    const QByteArray root = zipforge::CompoundEntry(QStringLiteral("Root Entry"), 5, kFree, kFree, kEnd, 0);
    out += root + QByteArray(512 - root.size(), '\0');
    // The table: the list sectors, the directory and the table's own
    // sectors; the rest free, or the directory's.
    const uint32_t after = table + tableSectors;
    const bool huge = faults & HugeDirectory;
    for (uint32_t s = 0; s < (huge ? tableSectors * 128 : 128); ++s) {
        uint32_t next = kFree;
        if (s < lists)
            next = 0xFFFFFFFC;
        else if (s == dir)
            next = (faults & DirectoryLoops) ? dir : huge && after < sectors ? after : kEnd;
        else if (s >= table && s < after)
            next = 0xFFFFFFFD;
        else if (huge && s >= after && s < sectors)
            next = s + 1 < sectors ? s + 1 : kEnd;
        Put32(out, next);
    }
    return {out, size};
}

// --- A zip that is only a directory ------------------------------------------------

// Writes a zip64 directory of `entries` entries of names of their own and
// no members: each entry points at the start of the file, where the
// directory is. Each entry has an extra field of `extra` zeros: empty
// records of no kind a reader knows, four bytes each.
inline bool WriteDirectoryOnly(QIODevice& out, long long entries, int extra = 0)
{
    QByteArray chunk;
    for (long long i = 0; i < entries; ++i) {
        const QByteArray name = "m/" + QByteArray::number(i).rightJustified(7, '0');
        Entry e;
        e.name = name;
        QByteArray entry = zipforge::DirectoryEntry(e, 0);
        entry[30] = char(extra & 0xFF);
        entry[31] = char(extra >> 8);
        chunk += entry + QByteArray(extra, '\0');
        if (chunk.size() >= (1 << 20) || i + 1 == entries) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    const uint64_t size = uint64_t(out.pos());
    return out.write(zipforge::Zip64End(uint64_t(entries), size, 0, size)) == 76 &&
           out.write(zipforge::End(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)) == 22;
}

inline QByteArray DirectoryOnly(long long entries, int extra = 0)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteDirectoryOnly(b, entries, extra);
    return b.data();
}

// A task list whose cells show far more text than its file holds. Its
// worksheet Tasks holds a header row and `rows` tasks in the columns A to S,
// in the order of the map rows (ID, name, six baseline dates, man hours,
// cost, six actual dates, man hours, cost, per cent complete) from 6 January
// 2014, and in column Z, which no map names, one shared text of 32,767
// characters (CJK, three bytes each in UTF-8) in every task row: a reader of
// the worksheet's displayed texts gets 32,767 characters a row from the few
// bytes of a cell that points at that one text. `errorRows` rows of the man
// hours column (Q), spread evenly, hold the formula NA() instead of a number.
// With idFormat, the task IDs are the numbers 1, 2, ... shown through that
// number format; with notesFormat, column Z is shown through that one. With
// texts, the task ID, the name and the notes of the nth task are all the
// nth of them (from the first again after the last).
inline QByteArray SharedTextTasks(int rows, int errorRows, const QString& idFormat = QString(),
                                  const QString& notesFormat = QString(), const QStringList& texts = {})
{
    xlsxgen::Book book;
    book.xfs = {0, 14, 10, 164, 165};  // general, a date, a per cent, the IDs' and the notes' formats
    book.numFmts = {idFormat.isEmpty() ? QStringLiteral("General") : idFormat,
                    notesFormat.isEmpty() ? QStringLiteral("General") : notesFormat};
    book.sharedTexts << QString(32767, QChar(0x6587)) << texts;
    auto ref = [](char col, int row) { return QByteArray(1, col) + QByteArray::number(row); };
    QByteArray header;
    for (char c = 'A'; c <= 'S'; ++c)
        header += xlsxgen::TextCell(ref(c, 1), QStringLiteral("Field %1").arg(c - 'A' + 1));
    header += xlsxgen::TextCell(ref('Z', 1), QStringLiteral("Notes"));
    QByteArray data = xlsxgen::Row(1, header);
    const int start = 41645;  // 06-Jan-2014
    const int every = errorRows > 0 ? std::max(1, rows / errorRows) : 0;
    for (int i = 1; i <= rows; ++i) {
        const int row = i + 1;
        const int bs = start + (i * 37) % 300, bf = bs + 5 + i % 40, slip = i % 15 - 3;
        const double mh = 40 + i % 400;
        // The shared text of the task's own text, 0 for the long one.
        const int own = texts.isEmpty() ? 0 : 1 + static_cast<int>((i - 1) % texts.size());
        QByteArray cells = own > 0 ? xlsxgen::SharedTextCell(ref('A', row), own) + xlsxgen::SharedTextCell(ref('B', row), own)
                           : (idFormat.isEmpty()
                                  ? xlsxgen::TextCell(ref('A', row), QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')))
                                  : xlsxgen::NumberCell(ref('A', row), i, 3)) +
                                 xlsxgen::TextCell(ref('B', row), QStringLiteral("Task number %1").arg(i));
        const int baseline[] = {bs, bf, bs - 3, bf - 3, bs + 7, bf + 7};
        for (int k = 0; k < 6; ++k)
            cells += xlsxgen::NumberCell(ref(char('C' + k), row), baseline[k], 1);
        cells += xlsxgen::NumberCell(ref('I', row), mh) + xlsxgen::NumberCell(ref('J', row), mh * 85);
        const int actual[] = {bs + slip, bf + slip, bs + slip - 2, bf + slip - 2, bs + slip + 5, bf + slip + 5};
        for (int k = 0; k < 6; ++k)
            cells += xlsxgen::NumberCell(ref(char('K' + k), row), actual[k], 1);
        cells += every > 0 && i % every == 0 && i / every <= errorRows
                     ? xlsxgen::ErrorFormulaCell(ref('Q', row), QStringLiteral("NA()"), "#N/A")
                     : xlsxgen::NumberCell(ref('Q', row), mh * 1.1);
        cells += xlsxgen::NumberCell(ref('R', row), mh * 90) + xlsxgen::NumberCell(ref('S', row), (i % 5) / 4.0, 2) +
                 xlsxgen::SharedTextCell(ref('Z', row), own, notesFormat.isEmpty() ? 0 : 4);
        data += xlsxgen::Row(row, cells);
    }
    book.rows = data;
    return zipforge::Write(zipforge::Entries(book.Files()));
}

} // namespace hostile
