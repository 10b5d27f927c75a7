// What a workbook really unpacks to, counted before the office opens it:
// zips whose directory, member headers and data disagree, members that
// unpack to more than they declare, and password-protected workbooks, each
// refused with the reason; the workbooks the program ships and real ones
// still open.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Size.h"
#include "tests/spreadsheet/HostileWorkbooks.h"
#include "tests/spreadsheet/XlsxWriter.h"
#include "tests/spreadsheet/ZipForge.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>

namespace {

using xllo::CheckWorkbookSize;
using xllo::WorkbookSize;
using zipforge::Entry;

constexpr long long kLimit = 1 << 20; // low, so that the bombs stay small
constexpr size_t kSheet = 4;          // the worksheet's member

// A task list of `tasks` rows: an ID and a name in A and B, hours in C.
std::vector<std::pair<QByteArray, QByteArray>> TaskFiles(int tasks)
{
    xlsxgen::Book book;
    for (int r = 1; r <= tasks; ++r) {
        const QByteArray n = QByteArray::number(r);
        book.rows += xlsxgen::Row(r, xlsxgen::TextCell("A" + n, QStringLiteral("T%1").arg(r)) +
                                         xlsxgen::TextCell("B" + n, QStringLiteral("Task number %1").arg(r)) +
                                         xlsxgen::NumberCell("C" + n, r * 1.5));
    }
    return book.Files();
}

QString Write(const kltest::TempDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

struct Case {
    const char* what;
    std::function<void(std::vector<Entry>&)> change;
    bool zip64End;
    WorkbookSize::Kind kind;
    const char* reason; // a part of it
};

// Each way a zip can say less than it holds, or say it twice differently, is
// refused with what is wrong; the honest forms (a data descriptor, zip64
// fields and end records) pass.
TEST(WorkbookSize, ZipsAreCountedByWhatTheirMembersReallyUnpackTo)
{
    const std::vector<Entry> base = zipforge::Entries(TaskFiles(300));
    const uint64_t sheetSize = base[kSheet].unpacked;
    const std::string third = std::to_string(sheetSize / 3);
    const std::string sheetMore = "the member 'xl/worksheets/sheet1.xml' unpacks to more than the " + third +
                                  " bytes its zip directory gives";
    const char* header = "the header of the member 'xl/worksheets/sheet1.xml' does not match its entry in the zip "
                         "directory";
    auto understate = [](Entry& e) { e.unpacked = e.localUnpacked = e.unpacked / 3; };
    auto descriptor = [](Entry& e) {
        e.flags |= 8;
        e.descriptor = true;
        e.localPacked = e.localUnpacked = 0;
    };
    auto manifest = [](const QByteArray& text) { return zipforge::Entries({{"META-INF/manifest.xml", text}})[0]; };
    const std::vector<Case> cases = {
        {"intact", [](auto&) {}, false, WorkbookSize::Fine, ""},
        {"both headers understate the sheet", [&](auto& v) { understate(v[kSheet]); }, false, WorkbookSize::Damaged,
         sheetMore.c_str()},
        {"both headers overstate the sheet",
         [](auto& v) { v[kSheet].unpacked = v[kSheet].localUnpacked = v[kSheet].unpacked + 100; }, false,
         WorkbookSize::Damaged, "not the"},
        {"only the directory understates the sheet", [](auto& v) { v[kSheet].unpacked /= 3; }, false,
         WorkbookSize::Damaged, header},
        {"only the member's header understates the sheet", [](auto& v) { v[kSheet].localUnpacked /= 3; }, false,
         WorkbookSize::Damaged, header},
        {"the member's header gives another packed size", [](auto& v) { v[kSheet].localPacked += 1; }, false,
         WorkbookSize::Damaged, header},
        {"the member's header names another part",
         [](auto& v) { v[kSheet].localName = "xl/worksheets/sheet2.xml"; }, false, WorkbookSize::Damaged, header},
        {"the member's header says stored", [](auto& v) { v[kSheet].localMethod = 0; }, false, WorkbookSize::Damaged,
         header},
        {"the directory points at another member's header", [](auto& v) { v[kSheet].offsetOf = int(kSheet) - 1; },
         false, WorkbookSize::Damaged, header},
        {"a data descriptor", [&](auto& v) { descriptor(v[kSheet]); }, false, WorkbookSize::Fine, ""},
        {"a data descriptor and an understating directory",
         [&](auto& v) {
             descriptor(v[kSheet]);
             v[kSheet].unpacked /= 3;
         },
         false, WorkbookSize::Damaged, sheetMore.c_str()},
        {"zip64 sizes", [](auto& v) { v[kSheet].zip64 = true; }, false, WorkbookSize::Fine, ""},
        {"zip64 sizes understating the sheet",
         [&](auto& v) {
             v[kSheet].zip64 = true;
             understate(v[kSheet]);
         },
         false, WorkbookSize::Damaged, sheetMore.c_str()},
        {"zip64 end records", [](auto&) {}, true, WorkbookSize::Fine, ""},
        {"cut data",
         [](auto& v) {
             v[kSheet].data.chop(40);
             v[kSheet].packed = v[kSheet].localPacked = uint64_t(v[kSheet].data.size());
         },
         false, WorkbookSize::Damaged, "the member 'xl/worksheets/sheet1.xml' cannot be unpacked"},
        {"an unknown method", [](auto& v) { v[kSheet].method = v[kSheet].localMethod = 12; }, false,
         WorkbookSize::Damaged, "packed in a way that cannot be read"},
        {"a stored member declaring more than it holds",
         [](auto& v) {
             v[0] = zipforge::Entries({{v[0].name, "<Types/>"}}, false)[0];
             v[0].unpacked = v[0].localUnpacked = 4000;
         },
         false, WorkbookSize::Damaged, "the stored member '[Content_Types].xml' declares 8 bytes packed and 4000"},
        {"a bomb that declares what it unpacks to",
         [](auto& v) { v.push_back(zipforge::Bomb("xl/sharedStrings.xml", 2 * kLimit, 2 * kLimit + 30)); }, false,
         WorkbookSize::TooLarge, ""},
        {"an OpenDocument package with encrypted members",
         [](auto& v) {
             v.push_back(zipforge::Entries({{"META-INF/manifest.xml",
                                             "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                                             "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"}})[0]);
         },
         false, WorkbookSize::Uncountable, ""},
        {"an OpenDocument package without", [](auto& v) {
             v.push_back(zipforge::Entries({{"META-INF/manifest.xml", "<manifest:manifest/>"}})[0]);
         },
         false, WorkbookSize::Fine, ""},
        // The office reads a manifest in UTF-16 as well, and decrypts what it lists.
        {"a manifest in UTF-16 listing encrypted members",
         [&](auto& v) { v.push_back(manifest(hostile::Manifest(true, QStringConverter::Utf16LE))); }, false,
         WorkbookSize::Uncountable, ""},
        {"a manifest in UTF-16, big-endian, listing encrypted members",
         [&](auto& v) { v.push_back(manifest(hostile::Manifest(true, QStringConverter::Utf16BE))); }, false,
         WorkbookSize::Uncountable, ""},
        {"a manifest in UTF-16 listing none",
         [&](auto& v) { v.push_back(manifest(hostile::Manifest(false, QStringConverter::Utf16LE))); }, false,
         WorkbookSize::Fine, ""},
        {"a manifest in UTF-16 whose entity holds the encryption",
         [&](auto& v) {
             QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
             v.push_back(manifest(utf16(QStringLiteral(
                 "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE manifest:manifest [<!ENTITY e "
                 "\"<manifest:encryption-data/>\">]><manifest:manifest>&e;</manifest:manifest>"))));
         },
         false, WorkbookSize::Uncountable, ""},
        {"a manifest in an encoding that cannot be read",
         [&](auto& v) {
             v.push_back(manifest(hostile::Manifest(false).replace("encoding=\"UTF-8\"", "encoding=\"x-unknown\"")));
         },
         false, WorkbookSize::Uncountable, ""},
        {"a bomb that declares little",
         [](auto& v) { v.push_back(zipforge::Bomb("xl/sharedStrings.xml", 2 * kLimit, 1000)); }, false,
         WorkbookSize::Damaged, "the member 'xl/sharedStrings.xml' unpacks to more than the 1000 bytes"},
    };
    kltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entry> v = base;
        c.change(v);
        const QString path = Write(dir, QStringLiteral("case.xlsx"), zipforge::Write(v, c.zip64End));
        const WorkbookSize size = CheckWorkbookSize(path, QString(), kLimit);
        EXPECT_EQ(size.kind, c.kind) << size.reason.toStdString();
        EXPECT_TRUE(size.reason.contains(QString::fromUtf8(c.reason))) << size.reason.toStdString();
        EXPECT_EQ(size.reason.isEmpty(), !*c.reason) << size.reason.toStdString();
        if (c.kind == WorkbookSize::TooLarge) {
            uint64_t declared = 0;
            for (const Entry& e : v)
                declared += e.unpacked;
            EXPECT_EQ(size.bytes, (long long)declared);
        }
    }
    // Bytes before the zip move every member away from where its directory
    // says it is.
    const QString prefixed =
        Write(dir, QStringLiteral("prefixed.xlsx"), QByteArray("MZ junk before the zip") + zipforge::Write(base));
    EXPECT_EQ(CheckWorkbookSize(prefixed, QString(), kLimit).reason, QStringLiteral("its zip directory cannot be read"));
}

// A whole file, what it is counted with and the verdict it gets.
struct FileCase {
    const char* what;
    QByteArray file;
    QString password;
    long long limit;
    WorkbookSize::Kind kind;
    const char* reason;             // a part of it; empty where it gives none
    hostile::SparseFile sparse {};  // the file instead, where this has a size
    long long pollsAtLeast = 0;     // the least number of points where it may poll
};

// Besides its verdict, a count reads each part of a file once (so no more
// than the file and the places it reads twice to find its way: the zip's
// end, its directory), and it may poll at least every mebibyte of its work:
// what it reads, and what it inflates, decrypts, hashes, parses or looks
// through, and the tables it fills, hashes or sorts.
void ExpectVerdicts(const std::vector<FileCase>& cases)
{
    kltest::TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QStringLiteral("case.xlsx"));
        if (c.sparse.size > 0)
            ASSERT_TRUE(hostile::WriteSparse(path, c.sparse));
        else
            Write(dir, QStringLiteral("case.xlsx"), c.file);
        long long polls = 0, read = 0, workSincePoll = 0, mostWorkWithoutPoll = 0;
        auto work = [&](long long n) {
            workSincePoll += n;
            mostWorkWithoutPoll = std::max(mostWorkWithoutPoll, workSincePoll);
        };
        xllo::WorkbookSizeTrace trace;
        trace.ready = [&] {
            ++polls;
            workSincePoll = 0;
        };
        trace.read = [&](long long, long long n) {
            read += n;
            work(n);
        };
        trace.work = work;
        const WorkbookSize size = CheckWorkbookSize(path, c.password, c.limit, {}, &trace);
        EXPECT_EQ(size.kind, c.kind) << size.reason.toStdString();
        EXPECT_TRUE(size.reason.contains(QString::fromUtf8(c.reason))) << size.reason.toStdString();
        EXPECT_EQ(size.reason.isEmpty(), !*c.reason) << size.reason.toStdString();
        if (c.kind == WorkbookSize::TooLarge) {
            EXPECT_GT(size.bytes, c.limit);
        }
        EXPECT_LE(read, QFileInfo(path).size() + (256 << 10));
        EXPECT_LE(mostWorkWithoutPoll, 1 << 20);
        EXPECT_GE(polls, c.pollsAtLeast);
    }
}

// The zip with one field of its plain end record (at `at`, of `bytes`
// bytes) set to `value`.
QByteArray PlainEndSet(QByteArray zip, int at, int bytes, uint64_t value)
{
    for (int i = 0; i < bytes; ++i)
        zip[zip.size() - 22 + at + i] = char((value >> (8 * i)) & 0xFF);
    return zip;
}

// A password-protected workbook is decrypted with the password the office
// gets (or the one it tries by itself) and counted like any zip; one whose
// encryption cannot be read passes only when even the most that deflate makes
// of it stays within the limit.
TEST(WorkbookSize, EncryptedWorkbooksAreCountedAfterDecryption)
{
    const QString pw = QStringLiteral("Pa55 wörd");
    const QByteArray intact = zipforge::Write(zipforge::Entries(TaskFiles(300)));
    std::vector<Entry> understated = zipforge::Entries(TaskFiles(300));
    understated[kSheet].unpacked = understated[kSheet].localUnpacked = understated[kSheet].unpacked / 3;
    std::vector<Entry> bomb = zipforge::Entries(TaskFiles(3));
    bomb.push_back(zipforge::Bomb("xl/sharedStrings.xml", 2 * kLimit, 2 * kLimit));
    QByteArray unknown = zipforge::Standard(intact, pw);
    {
        // The same compound file with an encryption description of a kind that cannot be read.
        const qsizetype at = unknown.indexOf(QByteArray("\x04\x00\x02\x00\x24\x00\x00\x00", 8));
        ASSERT_GT(at, 0);
        unknown[at] = 1;
        unknown[at + 2] = 1;
    }
    QByteArray broken = zipforge::Compound({{QStringLiteral("Workbook"), intact}});
    broken[0x1E] = 10; // sectors of 1024 bytes
    const std::vector<FileCase> cases = {
        {"standard", zipforge::Standard(intact, pw), pw, kLimit, WorkbookSize::Fine, ""},
        {"agile", zipforge::Agile(intact, pw), pw, kLimit, WorkbookSize::Fine, ""},
        {"agile, a wrong password", zipforge::Agile(intact, pw), QStringLiteral("pa55 wörd"), kLimit,
         WorkbookSize::WrongPassword, ""},
        {"standard, no password", zipforge::Standard(intact, pw), QString(), kLimit, WorkbookSize::NoPassword, ""},
        {"the password the office tries by itself", zipforge::Standard(intact, QStringLiteral("VelvetSweatshop")),
         QString(), kLimit, WorkbookSize::Fine, ""},
        {"standard, understated", zipforge::Standard(zipforge::Write(understated), pw), pw, kLimit,
         WorkbookSize::Damaged, "the member 'xl/worksheets/sheet1.xml' unpacks to more than"},
        {"agile, understated", zipforge::Agile(zipforge::Write(understated), pw), pw, kLimit, WorkbookSize::Damaged,
         "the member 'xl/worksheets/sheet1.xml' unpacks to more than"},
        {"agile, a bomb", zipforge::Agile(zipforge::Write(bomb), pw), pw, kLimit, WorkbookSize::TooLarge, ""},
        {"an unreadable encryption, large", unknown, pw, kLimit, WorkbookSize::Uncountable, ""},
        {"an unreadable encryption, small", unknown, pw, unknown.size() * xllo::kMaxDeflateRatio, WorkbookSize::Fine,
         ""},
        {"a compound file that is not encrypted (.xls)", zipforge::Compound({{QStringLiteral("Workbook"), intact}}),
         QString(), kLimit, WorkbookSize::Fine, ""},
        {"a compound file that cannot be read", broken, QString(), kLimit, WorkbookSize::Damaged,
         "its compound file cannot be read"},
        {"a file larger than the limit", zipforge::Compound({{QStringLiteral("Workbook"), intact}}), QString(),
         intact.size() / 2, WorkbookSize::FileTooLarge, ""},
    };
    ExpectVerdicts(cases);
}

// Files made to cost the count: each is refused with what is wrong, or,
// where it is sound, passes; none is read past its fields or counted twice.
TEST(WorkbookSize, HostileFilesAreRefusedWithTheirReason)
{
    const QString pw = QStringLiteral("Pa55 wörd");
    QByteArray zip = zipforge::Write(zipforge::Entries(TaskFiles(300)));
    // The package's size is no whole number of blocks, so that its last
    // block is only partly inside it.
    if (zip.size() % 16 == 0)
        zip.append('\0');
    const QByteArray agile = zipforge::Agile(zip, pw);
    const QByteArray standard = zipforge::Standard(zip, pw);
    using hostile::SetAttribute;
    const char* key = "p:encryptedKey";
    // The package stream cut to the zip's own size: its last block is cut short.
    const QByteArray cutBlock =
        hostile::StreamSizeChanged(agile, QStringLiteral("EncryptedPackage"), -qint64((16 - zip.size() % 16) % 16));
    QByteArray standard129 = standard;
    {
        // The key size of the standard description: AES-128 given as 129 bits.
        const qsizetype at = standard129.indexOf(QByteArray("\x0E\x66\x00\x00\x04\x80\x00\x00\x80\x00\x00\x00", 12));
        ASSERT_GT(at, 0);
        standard129[at + 8] = char(0x81);
    }
    const std::vector<FileCase> cases = {
        {"one member listed 2,000 times", hostile::OneMemberListedOften(2000, 20000), QString(), kLimit,
         WorkbookSize::Damaged, "the member 'xl/media/image1.bin' is in the zip twice"},
        {"members whose headers make them share their data", hostile::MembersSharingTheirData(500, 20000), QString(),
         kLimit, WorkbookSize::Damaged, "the member 'xl/media/m00001.bin' overlaps another member"},
        {"a member inside another", hostile::MemberInsideAnother(), QString(), kLimit, WorkbookSize::Damaged,
         "the member 'xl/media/inner.xml' overlaps another member"},
        {"a manifest listed 127 times", hostile::ManifestListedOften(127, 4 << 20), QString(), 512LL << 20,
         WorkbookSize::Damaged, "the member 'META-INF/manifest.xml' is in the zip twice"},
        {"declared sizes whose sum wraps", hostile::SizesThatWrap(100000), QString(), kLimit, WorkbookSize::TooLarge,
         ""},
        // A manifest whose one token is too long to read in pieces is taken
        // to list encrypted members; the file is small enough to leave to
        // the office.
        {"a manifest of 4 MB that is one element", hostile::OpenDocument(hostile::OneTokenManifest(4 << 20)),
         QString(), 512LL << 20, WorkbookSize::Fine, ""},
        {"a manifest of 4 MB that is one comment", hostile::OpenDocument(hostile::OneTokenManifest(4 << 20, true)),
         QString(), 512LL << 20, WorkbookSize::Fine, ""},
        {"65,535 members without zip64 records", hostile::ManyMembers(65535), QString(), 512LL << 20,
         WorkbookSize::Fine, ""},
        {"agile, a package longer than its sectors",
         hostile::StreamSizeChanged(agile, QStringLiteral("EncryptedPackage"), 512), pw, kLimit,
         WorkbookSize::Damaged, "its encrypted package cannot be read"},
        {"standard, a package longer than its sectors",
         hostile::StreamSizeChanged(standard, QStringLiteral("EncryptedPackage"), 512), pw, kLimit,
         WorkbookSize::Damaged, "its encrypted package cannot be read"},
        {"a description longer than its sectors",
         hostile::StreamSizeChanged(agile, QStringLiteral("EncryptionInfo"), 512), pw, kLimit,
         WorkbookSize::Damaged, "its encrypted package cannot be read"},
        {"agile, a package whose last block is cut", cutBlock, pw, kLimit, WorkbookSize::Damaged,
         "its zip directory cannot be read"},
        {"agile, a key salt of one byte",
         hostile::AgileEdited(zip, pw, {SetAttribute(key, "saltValue", "AQ=="), SetAttribute(key, "saltSize", "1")}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
        {"agile, an empty key salt",
         hostile::AgileEdited(zip, pw, {SetAttribute(key, "saltValue", ""), SetAttribute(key, "saltSize", "0")}), pw,
         kLimit, WorkbookSize::Uncountable, ""},
        {"agile, a package salt of one byte",
         hostile::AgileEdited(zip, pw,
                              {SetAttribute("keyData", "saltValue", "AQ=="), SetAttribute("keyData", "saltSize", "1")}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
        {"agile, a salt that is not the size it gives",
         hostile::AgileEdited(zip, pw, {SetAttribute(key, "saltSize", "32")}), pw, kLimit, WorkbookSize::Uncountable,
         ""},
        {"agile, a key of 129 bits", hostile::AgileEdited(zip, pw, {SetAttribute(key, "keyBits", "129")}), pw, kLimit,
         WorkbookSize::Uncountable, ""},
        {"agile, a package key of 129 bits", hostile::AgileEdited(zip, pw, {SetAttribute("keyData", "keyBits", "129")}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
        {"standard, a key of 129 bits", standard129, pw, kLimit, WorkbookSize::Uncountable, ""},
        {"agile, a key salt of one byte, small enough to leave to the office",
         hostile::AgileEdited(zip, pw, {SetAttribute(key, "saltValue", "AQ=="), SetAttribute(key, "saltSize", "1")}),
         pw, 512LL << 20, WorkbookSize::Fine, ""},
        // A number of rounds that does not read as one is no reason to call
        // the right password wrong.
        {"agile, a spin count beyond 64 bits",
         hostile::AgileEdited(zip, pw, {SetAttribute(key, "spinCount", "18446744073709551617")}), pw, kLimit,
         WorkbookSize::Uncountable, ""},
        {"agile, a spin count that is no whole number", hostile::AgileEdited(zip, pw, {SetAttribute(key, "spinCount", "1e3")}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
        {"agile, an empty spin count", hostile::AgileEdited(zip, pw, {SetAttribute(key, "spinCount", "")}), pw, kLimit,
         WorkbookSize::Uncountable, ""},
        {"agile, a description holding a comment of 512 KB",
         hostile::AgileEdited(zip, pw,
                              {[](QByteArray& xml) {
                                  xml.replace("<keyData", "<!--" + QByteArray(512 << 10, ' ') + "--><keyData");
                              }}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
    };
    ExpectVerdicts(cases);
}

// XML the count reads with more in it than any writer makes (an element of
// more attributes than a few dozen, namespaces included, more namespaces
// in scope, elements nested hundreds deep, a document type that declares
// entities or attribute lists) costs a reader more than its size: it is
// taken as XML that cannot be read, in whatever encoding, before the
// reader has it. Up to the bounds it is read, with a point where the count
// may poll after each element, however many attributes it has.
TEST(WorkbookSize, XmlWithMoreThanAnyWriterPutsInItIsNotRead)
{
    const QString pw = QStringLiteral("Pa55 wörd");
    const QByteArray zip = zipforge::Write(zipforge::Entries(TaskFiles(3)));
    auto ods = [](const QByteArray& manifest) { return hostile::OpenDocument(manifest); };
    auto namespaces = [](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + '"';
        return out;
    };
    // The key's description inside an element of its own that declares
    // `count` namespaces, beside the two of its root.
    auto inScope = [&](int count) {
        return [=](QByteArray& xml) {
            xml.replace("<keyData", "<wrap" + namespaces(count) + "><keyData");
            xml.replace("<dataIntegrity", "</wrap><dataIntegrity");
        };
    };
    // A limit that leaves no package of a kilobyte to the office unread.
    const long long small = 64 << 10;
    const QByteArray attributeList = hostile::Manifest(false).replace(
        "?>\n", "?>\n<!DOCTYPE manifest:manifest [<!ATTLIST manifest:file-entry manifest:size CDATA \"0\">]>\n");
    const std::vector<FileCase> cases = {
        {".ods, a manifest root of 37,843 attributes", ods(hostile::ManyAttributesManifest(37843)), QString(), kLimit,
         WorkbookSize::Uncountable, ""},
        {".ods, a manifest of 15 elements of 37,843 attributes", ods(hostile::ManyAttributesManifest(37843, 15)),
         QString(), 512LL << 20, WorkbookSize::Uncountable, ""},
        {"agile, an encryption of 37,843 more attributes",
         hostile::AgileEdited(zip, pw, {hostile::ManyAttributesOnEncryption(37843)}), pw, kLimit,
         WorkbookSize::Uncountable, ""},
        {".ods, a manifest of 200 elements of 256 attributes", ods(hostile::ManyAttributesManifest(256, 200)),
         QString(), kLimit, WorkbookSize::Fine, "", {}, 200},
        {".ods, a manifest of 200 elements of 257 attributes", ods(hostile::ManyAttributesManifest(257, 200)),
         QString(), kLimit, WorkbookSize::Uncountable, ""},
        {".ods, 200 attributes each holding 100 signs '='",
         ods(hostile::ManyAttributesManifest(200, 1, QByteArray(100, '='))), QString(), kLimit, WorkbookSize::Fine, ""},
        {".ods, a manifest in UTF-16, an element of 1,000 attributes",
         ods(hostile::ManyAttributesManifest(1000, 1, QByteArray(), QStringConverter::Utf16LE)), QString(), kLimit,
         WorkbookSize::Uncountable, ""},
        // U+3C3C, whose two bytes in UTF-16 are those of '<'.
        {".ods, the same, the attributes' values in characters made of the bytes of '<'",
         ods(hostile::ManyAttributesManifest(1000, 1, "\xe3\xb0\xbc", QStringConverter::Utf16LE)), QString(),
         kLimit, WorkbookSize::Uncountable, ""},
        {"agile, 256 namespaces in scope", hostile::AgileEdited(zip, pw, {inScope(254)}), pw, kLimit,
         WorkbookSize::Fine, ""},
        {"agile, 257 namespaces in scope", hostile::AgileEdited(zip, pw, {inScope(255)}), pw, kLimit,
         WorkbookSize::Uncountable, ""},
        {".ods, a manifest nested 256 deep", ods(hostile::NestedManifest(255)), QString(), small, WorkbookSize::Fine,
         ""},
        {".ods, a manifest nested 257 deep", ods(hostile::NestedManifest(256)), QString(), small,
         WorkbookSize::Uncountable, ""},
        {".ods, a manifest whose document type gives an attribute a default", ods(attributeList), QString(), small,
         WorkbookSize::Uncountable, ""},
        {"agile, a description whose document type declares an entity",
         hostile::AgileEdited(zip, pw,
                              {[](QByteArray& xml) {
                                  xml.replace("<encryption ", "<!DOCTYPE encryption [<!ENTITY e \"x\">]><encryption ");
                              }}),
         pw, kLimit, WorkbookSize::Uncountable, ""},
    };
    ExpectVerdicts(cases);
}

// What XML reads as text (a comment, a CDATA section, a processing
// instruction, character data, an attribute's value) is no attribute and
// no declaration, whatever it holds: a manifest with '=' signs or the word
// ENTITY after a '<' there is read as the same manifest without them, in
// each encoding, and the word encryption-data there lists no encrypted
// member; so is an encryption's description. Around them, tags and
// document types are still looked through: 256 attributes are read and
// 257 are not, entities and attribute lists are declared nowhere.
TEST(WorkbookSize, XmlReadsCommentsAndTextsAsText)
{
    const QString pw = QStringLiteral("Pa55 wörd");
    const QByteArray zip = zipforge::Write(zipforge::Entries(TaskFiles(3)));
    // A limit that leaves no package of a kilobyte to the office unread.
    const long long small = 64 << 10;
    const QString equals = QString(300, u'=');
    auto tag = [](int attributes, const QByteArray& value = QByteArray()) {
        return "<manifest:file-entry" + QString::fromUtf8(hostile::Attributes(attributes, value)) + "/>";
    };
    struct Shape {
        const char* what;
        QString prolog, inside; // after the XML declaration; at the end of the root
        bool sound;
    };
    const QString entity = QStringLiteral("<!ENTITY e \"<manifest:encryption-data/>\">");
    const std::vector<Shape> shapes = {
        {"<!ENTITY in a comment", "<!-- " + entity + " -->", "", true},
        {"<!entity, in small letters, in a comment", QStringLiteral("<!-- <!entity e \"x\"> -->"), "", true},
        {"<!ATTLIST in a comment", QStringLiteral("<!--<!ATTLIST manifest:file-entry a CDATA \"0\">-->"), "", true},
        {"<!ENTITY in a processing instruction", "<?note " + entity + "?>", "", true},
        {"<!ENTITY in a CDATA section", "", "<![CDATA[" + entity + "]]>", true},
        {"300 signs '=' in a comment", "<!-- " + equals + " -->", "", true},
        {"300 signs '=' in a processing instruction", "<?note " + equals + "?>", "", true},
        {"300 signs '=' in a CDATA section", "", "<![CDATA[" + equals + "]]>", true},
        {"300 signs '=' in character data", "", equals, true},
        {"300 signs '=' in one attribute's value", "",
         "<manifest:file-entry manifest:full-path=\"" + equals + "\" manifest:media-type=\"text/plain\"/>", true},
        {"an element of 257 attributes in a comment", "<!--" + tag(257) + "-->", "", true},
        {"encryption-data in a comment", QStringLiteral("<!-- <manifest:encryption-data/> -->"), "", true},
        {"encryption-data in a processing instruction", QStringLiteral("<?encryption-data?>"), "", true},
        {"encryption-data in a CDATA section", "", QStringLiteral("<![CDATA[<manifest:encryption-data/>]]>"), true},
        {"encryption-data in character data", "", QStringLiteral("encryption-data"), true},
        {"encryption-data in a value: a member so named", "",
         QStringLiteral("<manifest:file-entry manifest:full-path=\"encryption-data.xml\" "
                        "manifest:media-type=\"text/xml\"/>"),
         true},
        {"a document type whose comment holds ']>' and <!ENTITY",
         "<!DOCTYPE manifest:manifest [<!-- ]> " + entity + " -->]>", "", true},
        {"a document type naming its definition, as older writers give it",
         QStringLiteral("<!DOCTYPE manifest:manifest PUBLIC \"-//OpenOffice.org//DTD Manifest 1.0//EN\" "
                        "\"Manifest.dtd\">"),
         "", true},
        {"256 attributes after a comment of 300 signs '='", "<!-- " + equals + " -->", tag(256), true},
        {"256 attributes whose values hold '>'", "", tag(256, ">"), true},
        // What the reader reads as markup is still looked through.
        {"257 attributes after a comment of 300 signs '='", "<!-- " + equals + " -->", tag(257), false},
        {"257 attributes after a comment holding '>'", "", "<!-- > -->" + tag(257), false},
        {"257 attributes after a comment holding '<!--'", "", "<!-- <!-- -->" + tag(257), false},
        {"257 attributes after a CDATA section holding '-->' and '>'", "", "<![CDATA[ --> > ]]>" + tag(257), false},
        {"257 attributes after a processing instruction holding '>'", "<?note > ?>", tag(257), false},
        {"257 attributes whose values hold '>'", "", tag(257, ">"), false},
        {"257 attributes after a document type", QStringLiteral("<!DOCTYPE manifest:manifest>"), tag(257), false},
        {"an entity declared after a comment in the document type",
         "<!DOCTYPE manifest:manifest [<!-- x -->" + entity + "]>", "", false},
        {"an entity declared after a comment holding ']>'",
         "<!DOCTYPE manifest:manifest [<!-- ]> -->" + entity + "]>", "", false},
        {"an entity declared after a processing instruction holding ']>'",
         "<!DOCTYPE manifest:manifest [<?note ]> ?>" + entity + "]>", "", false},
        {"an entity declared after a notation whose name holds ']>'",
         "<!DOCTYPE manifest:manifest [<!NOTATION n SYSTEM \"]>\">" + entity + "]>", "", false},
        {"an entity declared after a notation whose name holds '<!--'",
         "<!DOCTYPE manifest:manifest [<!NOTATION n SYSTEM \"<!--\">" + entity + "<!-- -->]>", "", false},
        {"an entity declared in small letters", QStringLiteral("<!DOCTYPE manifest:manifest [<!entity e \"x\">]>"),
         "", false},
        {"an attribute list declared after a comment",
         QStringLiteral("<!DOCTYPE manifest:manifest [<!---->"
                        "<!ATTLIST manifest:file-entry manifest:size CDATA \"0\">]>"),
         "", false},
    };
    std::vector<FileCase> cases;
    std::deque<std::string> names;
    for (const Shape& shape : shapes) {
        const WorkbookSize::Kind kind = shape.sound ? WorkbookSize::Fine : WorkbookSize::Uncountable;
        for (const auto& [name, encoding] : {std::pair{"UTF-8", QStringConverter::Utf8},
                                             std::pair{"UTF-16", QStringConverter::Utf16LE},
                                             std::pair{"UTF-16 big-endian", QStringConverter::Utf16BE}}) {
            names.push_back(std::string(".ods, a manifest in ") + name + ", " + shape.what);
            cases.push_back({names.back().c_str(),
                             hostile::OpenDocument(hostile::ManifestWith(shape.prolog, shape.inside, encoding)),
                             QString(), small, kind, ""});
        }
        // The encryption's description, its elements in a namespace of its own.
        const QByteArray prolog = shape.prolog.toUtf8(), inside = QString(shape.inside).replace("manifest:", "").toUtf8();
        names.push_back(std::string("agile, ") + shape.what);
        cases.push_back({names.back().c_str(),
                         hostile::AgileEdited(zip, pw,
                                              {[&](QByteArray& xml) {
                                                  xml.replace("?>\r\n", "?>\r\n" + prolog);
                                                  xml.replace("<keyData", inside + "<keyData");
                                              }}),
                         pw, kLimit, kind, ""});
    }
    ExpectVerdicts(cases);
}

// A zip whose plain end record names another directory than its zip64 end
// record does: a reader that knows no zip64 records (the office may be one)
// reads a workbook the count never saw, or one far beyond the limit. Where
// the plain record holds a value rather than the mark that sends a reader
// on, the value must be the zip64 record's.
TEST(WorkbookSize, AZipWhoseEndRecordsDisagreeIsDamaged)
{
    const QByteArray both = zipforge::Write(zipforge::Entries(TaskFiles(300)), zipforge::Ends::Zip64WithValues);
    const char* disagree = "its zip end records disagree";
    const std::vector<FileCase> cases = {
        {"the plain record with the same values", both, QString(), kLimit, WorkbookSize::Fine, ""},
        {"the plain record with the marks", zipforge::Write(zipforge::Entries(TaskFiles(300)), zipforge::Ends::Zip64),
         QString(), kLimit, WorkbookSize::Fine, ""},
        {"two directories, the office's holding another worksheet", hostile::TwoDirectories(4000), QString(), kLimit,
         WorkbookSize::Damaged, disagree},
        {"two directories, the office's holding a worksheet beyond the limit", hostile::TwoDirectories(2 * kLimit),
         QString(), kLimit, WorkbookSize::Damaged, disagree},
        {"another number of entries on the disk", PlainEndSet(both, 8, 2, 3), QString(), kLimit, WorkbookSize::Damaged,
         disagree},
        {"another number of entries", PlainEndSet(both, 10, 2, 3), QString(), kLimit, WorkbookSize::Damaged, disagree},
        {"another directory size", PlainEndSet(both, 12, 4, 46), QString(), kLimit, WorkbookSize::Damaged, disagree},
        {"another directory place", PlainEndSet(both, 16, 4, 0), QString(), kLimit, WorkbookSize::Damaged, disagree},
        {"another disk", PlainEndSet(both, 4, 2, 1), QString(), kLimit, WorkbookSize::Damaged, disagree},
    };
    ExpectVerdicts(cases);
}

// Files that cost the count when it follows what they say without bounds:
// compound files whose chains loop or whose sector table claims the whole
// file (made sparse, so that they take no room), and zips that are only a
// directory of many entries. Each is judged reading no sector twice, and
// with the poll run all through the work: the tables made for a directory
// (of its entries' order, and of their names, in which each is looked for
// among the others) filled, hashed and sorted a piece at a time.
TEST(WorkbookSize, FilesOfLoopsAndEndlessListsCostNoMoreThanTheirSize)
{
    const long long size = 64LL << 20;
    const char* unreadable = "its compound file cannot be read";
    const long long entries = 1 << 18;
    const long long beyond = xllo::kMaxZipDirectory / 55 + 1000; // entries of 55 bytes
    const std::vector<FileCase> cases = {
        {"an honest compound file", {}, QString(), 512LL << 20, WorkbookSize::Fine, "", hostile::SparseCompound(size, 0)},
        {"a list of table sectors that is its own successor", {}, QString(), 512LL << 20, WorkbookSize::Damaged,
         unreadable, hostile::SparseCompound(size, hostile::ListLoops)},
        {"that, and a sector table as long as the file", {}, QString(), 512LL << 20, WorkbookSize::Damaged, unreadable,
         hostile::SparseCompound(size, hostile::ListLoops | hostile::TableAsLong)},
        {"a sector table as long as the file", {}, QString(), 512LL << 20, WorkbookSize::Damaged, unreadable,
         hostile::SparseCompound(size, hostile::TableAsLong)},
        {"a directory that is its own successor", {}, QString(), 512LL << 20, WorkbookSize::Damaged, unreadable,
         hostile::SparseCompound(size, hostile::DirectoryLoops)},
        {"all three", {}, QString(), 512LL << 20, WorkbookSize::Damaged, unreadable,
         hostile::SparseCompound(size, hostile::ListLoops | hostile::TableAsLong | hostile::DirectoryLoops)},
        // It polls at least once for every 1,024 entries: for each 4,096 as
        // it reads them and looks for repeated names, and throughout the
        // ordering, which costs more than both.
        {"a zip that is only a directory", hostile::DirectoryOnly(entries), QString(), 512LL << 20,
         WorkbookSize::Damaged, "the header of the member 'm/0000000' does not match its entry in the zip directory",
         {}, entries / 1024},
        // Near the largest directory the count reads (32 MB): its table of
        // names takes 8 MB.
        {"a zip that is only a directory of 580,000 entries (31.9 MB)", hostile::DirectoryOnly(580000), QString(),
         512LL << 20, WorkbookSize::Damaged,
         "the header of the member 'm/0000000' does not match its entry in the zip directory", {}, 580000 / 1024},
        {"a zip that is only a directory of 480 entries, each with 64 KB of empty extra fields",
         hostile::DirectoryOnly(480, 65535), QString(), 512LL << 20, WorkbookSize::Damaged,
         "the header of the member 'm/0000000' does not match its entry in the zip directory"},
        {"a zip that is only a directory, larger than any workbook's", hostile::DirectoryOnly(beyond), QString(),
         512LL << 20, WorkbookSize::Damaged, "its zip directory takes 33 MB, more than the 32 MB a workbook's may take"},
    };
    ExpectVerdicts(cases);
}

// The count runs the caller's poll while it works, and what the poll raises
// ends it: a description that asks for ten million rounds of hashing for
// each password is no longer waited out.
TEST(WorkbookSize, APollThatRaisesEndsTheCount)
{
    const QByteArray zip = zipforge::Write(zipforge::Entries(TaskFiles(3)));
    // The description asks for the most rounds there may be; its verifier was
    // made with fewer, so no password opens it.
    const QByteArray slow =
        hostile::AgileEdited(zip, QStringLiteral("pw"), {hostile::SetAttribute("p:encryptedKey", "spinCount", "10000000")});
    kltest::TempDir dir;
    const QString path = Write(dir, QStringLiteral("slow.xlsx"), slow);
    int polls = 0;
    EXPECT_THROW(CheckWorkbookSize(path, QStringLiteral("pw"), kLimit,
                                   [&] {
                                       ++polls;
                                       throw std::runtime_error("cancelled");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(polls, 1);
}

// The workbooks the program ships and those other tools wrote pass: among
// them an OpenDocument spreadsheet, one with a password (its members
// encrypted) and an .xlsx with a password, as LibreOffice writes them.
TEST(WorkbookSize, RealWorkbooksPass)
{
    QStringList files = {QStringLiteral(KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xlsx"),
                         QStringLiteral(KL_BUILD_DIR "/Templates/Kelo_TOV_Vyn_Template.xls"),
                         QStringLiteral(KL_BUILD_DIR "/Samples/Sample_Tasks.xlsx")};
    for (const QString& f : QDir(QStringLiteral(KL_FIXTURES_DIR "/spreadsheet")).entryList({"*.xls*"}))
        files << QStringLiteral(KL_FIXTURES_DIR "/spreadsheet/") + f;
    for (const QString& f : QDir(QStringLiteral(KL_SOURCE_DIR "/tests/fuzz/seeds")).entryList(QDir::Files))
        files << QStringLiteral(KL_SOURCE_DIR "/tests/fuzz/seeds/") + f;
    EXPECT_GE(files.size(), 9);
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        ASSERT_TRUE(QFile::exists(f));
        // A file's name gives the password that opens it.
        const QString password = f.contains(QLatin1String(".password-pw.")) ? QStringLiteral("pw") : QString();
        const WorkbookSize size = CheckWorkbookSize(f, password, 512LL << 20);
        EXPECT_EQ(size.kind, WorkbookSize::Fine) << size.reason.toStdString();
        // What it unpacks to, which the office's budget is made from: at
        // least its bytes, packed or not.
        EXPECT_GE(size.bytes, QFileInfo(f).size());
    }
    // Without its password, the encrypted .xlsx is told apart.
    EXPECT_EQ(CheckWorkbookSize(QStringLiteral(KL_SOURCE_DIR "/tests/fuzz/seeds/tasks-standard.password-pw.xlsx"),
                                QString(), 512LL << 20)
                  .kind,
              WorkbookSize::NoPassword);
}

// --- Through the office ----------------------------------------------------------

XLWorkbookPtr Open(XLApplication& App, const QString& Path, const QString& Password = QString())
{
    return App.Workbooks()->Open(Path, false, true, XLVariant::Missing(),
                                 Password.isEmpty() ? XLVariant::Missing() : XLVariant(Password), QString(), true,
                                 XLVariant::Missing(), XLVariant::Missing(), XLVariant::Missing(), false,
                                 XLVariant::Missing(), false);
}

// The message of the refusal to open the workbook.
std::string Refusal(XLApplication& App, const QString& Path, const QString& Password = QString())
{
    try {
        Open(App, Path, Password);
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, XL_E_FAILED);
        return e.Message.toStdString();
    }
    return "(opened)";
}

// The office is never given a workbook whose sizes are understated (it read
// a part of the tasks from one, and nothing told the user), nor one whose
// member unpacks to gigabytes while it declares a kilobyte; the user learns
// why. The same workbooks written honestly open and read to their last task.
TEST(XLAutoLOProcess, AWorkbookWhoseZipUnderstatesItsSizesIsRefusedWithTheReason)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    const std::vector<Entry> base = zipforge::Entries(TaskFiles(300));
    const QString intact = Write(dir, QStringLiteral("intact.xlsx"), zipforge::Write(base));
    EXPECT_EQ(Open(*app, intact)->Worksheets()->Item(1)->Range("B300")->Value2(), XLVariant("Task number 300"));

    std::vector<Entry> v = base;
    v[kSheet].unpacked = v[kSheet].localUnpacked = v[kSheet].unpacked / 3;
    const QString understated = Write(dir, QStringLiteral("understated.xlsx"), zipforge::Write(v));
    EXPECT_EQ(Refusal(*app, understated),
              QStringLiteral("The file '%1' is damaged: the member 'xl/worksheets/sheet1.xml' unpacks to more than the "
                             "%2 bytes its zip directory gives; it was not opened.")
                  .arg(understated)
                  .arg(v[kSheet].unpacked).toStdString());

    v = base;
    v[kSheet].unpacked /= 3;
    const QString disagreeing = Write(dir, QStringLiteral("disagreeing.xlsx"), zipforge::Write(v));
    EXPECT_EQ(Refusal(*app, disagreeing),
              QStringLiteral("The file '%1' is damaged: the header of the member 'xl/worksheets/sheet1.xml' does not "
                             "match its entry in the zip directory; it was not opened.")
                  .arg(disagreeing).toStdString());

    v = zipforge::Entries(TaskFiles(3));
    v.push_back(zipforge::Bomb("xl/sharedStrings.xml", 600LL << 20, 1024));
    const QString bomb = Write(dir, QStringLiteral("bomb.xlsx"), zipforge::Write(v));
    EXPECT_EQ(Refusal(*app, bomb),
              QStringLiteral("The file '%1' is damaged: the member 'xl/sharedStrings.xml' unpacks to more than the 1024 "
                             "bytes its zip directory gives; it was not opened.")
                  .arg(bomb).toStdString());
    EXPECT_EQ(app->Workbooks()->Count(), 1);
    app->Quit();
}

// A zip with two directories, the office's (named by the plain end record)
// holding a worksheet the count would never see, is refused with the reason
// before the office reads it, and so is the same with a worksheet of 600 MB
// in a file of less than a megabyte.
TEST(XLAutoLOProcess, AWorkbookWithTwoZipDirectoriesIsRefused)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    for (const long long unpacks : {4000LL, 600LL << 20}) {
        const QString path = Write(dir, QStringLiteral("two.xlsx"), hostile::TwoDirectories(unpacks));
        EXPECT_LT(QFileInfo(path).size(), 1 << 20);
        EXPECT_EQ(Refusal(*app, path),
                  QStringLiteral("The file '%1' is damaged: its zip end records disagree; it was not opened.")
                      .arg(path)
                      .toStdString());
    }
    EXPECT_EQ(app->Workbooks()->Count(), 0);
    app->Quit();
}

// A password-protected workbook is counted after decryption: one that
// unpacks beyond the limit is refused before the office spends minutes on
// it, and a wrong password is told without the office. Honest ones, with
// either kind of encryption, open.
TEST(XLAutoLOProcess, AnEncryptedWorkbookIsCountedBeforeTheOfficeOpensIt)
{
    kltest::TempDir dir;
    XLApplicationPtr app = CreateXLApplication_LO();
    const QString pw = QStringLiteral("S3cret pw");
    const QByteArray tasks = zipforge::Write(zipforge::Entries(TaskFiles(300)));
    for (const auto& [name, file] : {std::pair{"standard.xlsx", zipforge::Standard(tasks, pw)},
                                     std::pair{"agile.xlsx", zipforge::Agile(tasks, pw, 100000)}}) {
        SCOPED_TRACE(name);
        const QString path = Write(dir, QString::fromLatin1(name), file);
        XLWorkbookPtr wb = Open(*app, path, pw);
        EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A300")->Value2(), XLVariant("T300"));
        wb->Close(false);
        EXPECT_EQ(Refusal(*app, path, QStringLiteral("wrong")),
                  QStringLiteral("The password given for the workbook '%1' is not correct.").arg(path).toStdString());
    }

    std::vector<Entry> v = zipforge::Entries(TaskFiles(3));
    v.push_back(zipforge::Bomb("xl/sharedStrings.xml", 600LL << 20, 600LL << 20));
    const QString honest = Write(dir, QStringLiteral("bomb.xlsx"), zipforge::Standard(zipforge::Write(v), pw));
    EXPECT_LT(QFile(honest).size(), 5 << 20);
    EXPECT_EQ(Refusal(*app, honest, pw),
              QStringLiteral("The file '%1' unpacks to 600 MB, more than the 512 MB a workbook may take; it was not "
                             "opened.")
                  .arg(honest).toStdString());
    v.back().unpacked = v.back().localUnpacked = 1024;
    const QString understated = Write(dir, QStringLiteral("understated.xlsx"), zipforge::Agile(zipforge::Write(v), pw));
    EXPECT_EQ(Refusal(*app, understated, pw),
              QStringLiteral("The file '%1' is damaged: the member 'xl/sharedStrings.xml' unpacks to more than the 1024 "
                             "bytes its zip directory gives; it was not opened.")
                  .arg(understated).toStdString());
    EXPECT_EQ(app->Workbooks()->Count(), 0);
    // The sample task workbook the program ships still opens.
    Open(*app, QStringLiteral(KL_BUILD_DIR "/Samples/Sample_Tasks.xlsx"));
    EXPECT_EQ(app->Workbooks()->Count(), 1);
    app->Quit();
}

// The members of a zip, in the order its directory lists them, read with unzip.
std::vector<std::pair<QByteArray, QByteArray>> Members(const QString& path)
{
    auto unzip = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("unzip"), args);
        EXPECT_TRUE(p.waitForFinished(-1));
        return p.readAllStandardOutput();
    };
    std::vector<std::pair<QByteArray, QByteArray>> members;
    for (const QByteArray& name : unzip({QStringLiteral("-Z1"), path}).split('\n'))
        if (!name.isEmpty())
            members.emplace_back(name, unzip({QStringLiteral("-p"), path, QString::fromUtf8(name)}));
    return members;
}

// An OpenDocument workbook as LibreOffice writes it (its parts those of a
// workbook it wrote, its worksheet Data now 1,000 tasks whose names pack
// to more than the 508 KB the office's limit of 512 MB leaves to it
// unread), with a comment of 300 signs '=' after its manifest's XML
// declaration, is counted as the same workbook without the comment, and
// opens.
TEST(XLAutoLOProcess, AnOpenDocumentWorkbookWhoseManifestHoldsACommentIsCountedAndOpened)
{
    kltest::TempDir dir;
    QRandomGenerator random(70);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    auto cell = [](const QString& text) {
        return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" + text.toUtf8() +
               "</text:p></table:table-cell>";
    };
    QByteArray rows = "<table:table-column table:number-columns-repeated=\"2\"/>";
    QString last;
    for (int r = 1; r <= 1000; ++r) {
        last.clear();
        for (int i = 0; i < 1000; ++i)
            last += letters[int(random.bounded(quint32(letters.size())))];
        rows += "<table:table-row>" + cell(QStringLiteral("T%1").arg(r)) + cell(last) + "</table:table-row>";
    }
    std::vector<Entry> plain, commented;
    for (auto [name, bytes] : Members(QStringLiteral(KL_SOURCE_DIR "/tests/fuzz/seeds/tasks.ods"))) {
        if (name == "content.xml") {
            const qsizetype table = bytes.indexOf("<table:table table:name=\"Data\"");
            const qsizetype from = bytes.indexOf('>', table) + 1, to = bytes.indexOf("</table:table>", table);
            ASSERT_TRUE(table > 0 && to > from);
            bytes.replace(from, to - from, rows);
        }
        plain.push_back(zipforge::Entries({{name, bytes}}, name != "mimetype")[0]);
        if (name == "META-INF/manifest.xml") {
            ASSERT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
            bytes.insert(bytes.indexOf("?>") + 2, "<!-- " + QByteArray(300, '=') + " -->");
        }
        commented.push_back(zipforge::Entries({{name, bytes}}, name != "mimetype")[0]);
    }
    ASSERT_GT(plain.size(), 3u);
    const QString plainPath = Write(dir, QStringLiteral("plain.ods"), zipforge::Write(plain));
    const QString commentedPath = Write(dir, QStringLiteral("commented.ods"), zipforge::Write(commented));
    EXPECT_GT(QFileInfo(commentedPath).size(), (512LL << 20) / xllo::kMaxDeflateRatio);
    const WorkbookSize before = CheckWorkbookSize(plainPath, QString(), 512LL << 20);
    const WorkbookSize after = CheckWorkbookSize(commentedPath, QString(), 512LL << 20);
    EXPECT_EQ(before.kind, WorkbookSize::Fine);
    EXPECT_EQ(after.kind, WorkbookSize::Fine) << after.reason.toStdString();
    EXPECT_EQ(after.bytes, before.bytes + 309);
    XLApplicationPtr app = CreateXLApplication_LO();
    for (const QString& path : {plainPath, commentedPath}) {
        SCOPED_TRACE(path.toStdString());
        try {
            XLWorkbookPtr wb = Open(*app, path);
            EXPECT_EQ(wb->Worksheets()->Item(1)->Range("A1000")->Value2(), XLVariant("T1000"));
            EXPECT_EQ(wb->Worksheets()->Item(1)->Range("B1000")->Value2(), XLVariant(last));
            wb->Close(false);
        } catch (const EOleException& e) {
            ADD_FAILURE() << e.Message.toStdString();
        }
    }
    app->Quit();
}

// The count runs the wait hook as a call into the office does, so a cancel
// ends an open whose workbook asks for ten million rounds of hashing for
// each password, instead of the user waiting for them; nothing of the
// workbook is loaded.
TEST(XLAutoLOProcess, TheWaitHookRunsWhileAWorkbookIsCounted)
{
    struct Stop : Exception {
        Stop() : Exception(QStringLiteral("stop")) {}
    };
    kltest::TempDir dir;
    const QString path = Write(dir, QStringLiteral("slow.xlsx"),
                               hostile::AgileEdited(zipforge::Write(zipforge::Entries(TaskFiles(3))),
                                                    QStringLiteral("pw"),
                                                    {hostile::SetAttribute("p:encryptedKey", "spinCount", "10000000")}));
    XLApplicationPtr app = CreateXLApplication_LO();
    int runs = 0;
    struct RestoreHook {
        XLWaitHook previous;
        ~RestoreHook() { SetXLWaitHook(previous); }
    } restore{SetXLWaitHook([&] {
        ++runs;
        throw Stop();
    })};
    // Without the hook the count ends after both passwords' rounds with a
    // wrong password, before any call into the office.
    EXPECT_THROW(Open(*app, path, QStringLiteral("pw")), Stop);
    EXPECT_EQ(runs, 1);
    SetXLWaitHook(restore.previous);
    app->Quit();
}

} // namespace
