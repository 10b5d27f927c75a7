// Writes the seeds of the workbook-size fuzzer into a folder: honest zips
// of every form the count reads (deflated, stored, zip64, data descriptors),
// workbooks protected by a password with standard and agile encryption, an
// OpenDocument package with encrypted members (its manifest in UTF-8 or
// UTF-16), manifests and an encryption holding markup and signs '=' in
// comments and texts, the hostile files the count must refuse (small forms
// of them, and XML of more attributes, namespaces, depth or declarations
// than any writer makes), and the real workbooks named on the command line.
//
//   fuzz_workbook_size_seeds FOLDER [[--password PW] FILE]...
#include "tests/fuzz/FuzzInput.h"
#include "tests/spreadsheet/HostileWorkbooks.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Writes one seed under its name and reports whether that worked, so main can stop at the first
// failure. The folder must already exist, because opening a QFile creates no directories. A file
// of the same name is truncated and replaced, so a second run into the same folder refreshes its
// seeds.
bool Put(const QString& folder, const QString& name, const QByteArray& input)
{
    QFile f(folder + QLatin1Char('/') + name);
    // write returns the number of bytes taken, or -1 on an error, so comparing it with the full
    // size makes a partial write count as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        return false;
    }
    return true;
}

// A sparse file's bytes, its hole as zeros.
QByteArray Whole(const hostile::SparseFile& f)
{
    // The head holds only the start of the file while size is its full length, so the difference
    // is filled with zero bytes. A head that is already as long as size gets nothing added.
    return f.head + QByteArray(f.size - f.head.size(), '\0');
}

} // namespace

// Builds a few shared ingredients, combines them into a table of named seeds, writes that table,
// then wraps the files named in the arguments. It returns 2 for a missing folder argument, 1 at
// the first file that cannot be read or written, and 0 otherwise. Seeds written before a failure
// stay in the folder.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [[--password PW] FILE]...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    using fuzzinput::Write;
    // The same password is kept in two forms: the QString encrypts the package and the bytes go
    // into the seed. They must agree, or the target would be handed a password that does not open
    // the file. Read takes the length byte modulo 33, so passwords of 0 to 32 bytes come back
    // whole; this one gives length 2.
    const QByteArray pw = "pw";
    const QString qpw = QString::fromLatin1(pw);
    const std::vector<zipforge::Entry> tasks = hostile::Workbook(40);
    const QByteArray zip = zipforge::Write(tasks);
    std::vector<zipforge::Entry> stored = zipforge::Entries({{"[Content_Types].xml", "<Types/>"}, {"a.xml", "<a/>"}}, false);
    // Both are copies, so the loops below leave tasks itself unchanged for the later seed that
    // writes it with a different zip ending.
    std::vector<zipforge::Entry> zip64 = tasks, described = tasks;
    for (zipforge::Entry& e : zip64)
        e.zip64 = true;
    for (zipforge::Entry& e : described) {
        // Bit 3 of a zip entry's flags says that the sizes follow the data in a descriptor. The
        // sizes in the local header are therefore zeroed, and a reader has to take them from the
        // descriptor or the central directory.
        e.flags |= 8;
        e.descriptor = true;
        e.localPacked = e.localUnpacked = 0;
    }
    // An OpenDocument package starts with an uncompressed mimetype member. The flag covers a whole
    // Entries call, so the manifest is made by a second call and appended after it.
    std::vector<zipforge::Entry> ods = zipforge::Entries({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, false);
    ods.push_back(zipforge::Entries({{"META-INF/manifest.xml",
                                      "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                                      "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"}})[0]);
    // The large member joins an otherwise ordinary workbook. Both seeds made from it, plain and
    // encrypted, pass limit index 2, which is 64 << 10 = 65,536 bytes, the smallest in kLimits.
    std::vector<zipforge::Entry> bomb = hostile::Workbook();
    bomb.push_back(zipforge::Bomb("xl/sharedStrings.xml", 200000, 200000));
    const char* key = "p:encryptedKey";
    // Markup and signs '=' where the XML reader reads text: in a comment, a
    // processing instruction, a CDATA section and character data.
    const QString equals(300, u'=');
    // This may stand before the root element, where comments and processing instructions are
    // allowed. Keep "--" out of the comment and "?>" out of the instruction's text, or they would
    // end early and the XML would no longer be well formed.
    const QString markupAsText = "<!-- <!ENTITY e \"x\"> <!ATTLIST a b CDATA \"0\"> encryption-data " + equals +
                                 " --><?note <!ENTITY " + equals + "?>";
    // Kept apart from markupAsText because CDATA sections and character data are allowed only
    // inside the root element.
    const QString textsInRoot = "<![CDATA[<!ENTITY e \"x\"> " + equals + "]]>" + equals;
    using hostile::SetAttribute;
    // Each name becomes a file name, so it must be unique or the later seed replaces the earlier.
    // Write's second argument is an index into kLimits: 0 is 512 MiB, 1 is 1 MiB, 2 is 64 KiB and
    // 3 is 16 MiB. A seed without the third argument carries an empty password, even where its
    // package is encrypted.
    const std::vector<std::pair<const char*, QByteArray>> seeds = {
        {"zip", Write(zip)},
        {"zip-small-limit", Write(zip, 2)},
        {"stored", Write(zipforge::Write(stored))},
        {"zip64", Write(zipforge::Write(zip64, true))},
        {"descriptors", Write(zipforge::Write(described))},
        {"ods-encrypted-members", Write(zipforge::Write(ods), 2)},
        {"bomb", Write(zipforge::Write(bomb), 2)},
        {"standard", Write(zipforge::Standard(zip, qpw), 0, pw)},
        {"standard-no-password", Write(zipforge::Standard(zip, qpw))},
        {"agile", Write(zipforge::Agile(zip, qpw, 1), 0, pw)},
        {"agile-bomb", Write(zipforge::Agile(zipforge::Write(bomb), qpw, 1), 2, pw)},
        {"compound", Write(zipforge::Compound({{QStringLiteral("Workbook"), zip}}))},
        {"one-member-listed-often", Write(hostile::OneMemberListedOften(20, 100))},
        {"members-sharing-their-data", Write(hostile::MembersSharingTheirData(20, 100))},
        {"member-inside-another", Write(hostile::MemberInsideAnother())},
        {"manifest-listed-often", Write(hostile::ManifestListedOften(8, 64 << 10))},
        {"sizes-that-wrap", Write(hostile::SizesThatWrap(10000))},
        {"many-members", Write(hostile::ManyMembers(300))},
        {"package-longer-than-its-sectors",
         Write(hostile::StreamSizeChanged(zipforge::Agile(zip, qpw, 1), QStringLiteral("EncryptedPackage"), 512), 1, pw)},
        {"package-cut-in-a-block",
         Write(hostile::StreamSizeChanged(zipforge::Agile(zip + "!", qpw, 1), QStringLiteral("EncryptedPackage"), -15), 1,
               pw)},
        {"agile-short-salt",
         Write(hostile::AgileEdited(zip, qpw, {SetAttribute(key, "saltValue", "AQ=="), SetAttribute(key, "saltSize", "1")}, 1),
               1, pw)},
        {"agile-key-129-bits", Write(hostile::AgileEdited(zip, qpw, {SetAttribute(key, "keyBits", "129")}, 1), 1, pw)},
        {"agile-spin-count-beyond-64-bits",
         Write(hostile::AgileEdited(zip, qpw, {SetAttribute(key, "spinCount", "18446744073709551617")}, 1), 1, pw)},
        {"zip64-ends-with-values", Write(zipforge::Write(tasks, zipforge::Ends::Zip64WithValues))},
        {"two-directories", Write(hostile::TwoDirectories(100000), 2)},
        {"ods-utf16-manifest", Write(hostile::OpenDocument(hostile::Manifest(false, QStringConverter::Utf16LE)))},
        {"ods-utf16-manifest-encrypted",
         Write(hostile::OpenDocument(hostile::Manifest(true, QStringConverter::Utf16BE)), 2)},
        {"compound-honest", Write(Whole(hostile::SparseCompound(256 << 10, 0)))},
        {"compound-directory-loop", Write(Whole(hostile::SparseCompound(256 << 10, hostile::DirectoryLoops)))},
        {"compound-table-as-long", Write(Whole(hostile::SparseCompound(256 << 10, hostile::TableAsLong)))},
        {"directory-only", Write(hostile::DirectoryOnly(2000))},
        {"directory-only-largest", Write(hostile::DirectoryOnly(18000))},
        {"directory-only-long-extras", Write(hostile::DirectoryOnly(8, 65535))},
        {"manifest-one-element", Write(hostile::OpenDocument(hostile::OneTokenManifest(1 << 20)))},
        {"manifest-one-comment", Write(hostile::OpenDocument(hostile::OneTokenManifest(1 << 20, true)))},
        {"manifest-root-of-many-attributes", Write(hostile::OpenDocument(hostile::ManyAttributesManifest(37843)), 1)},
        {"manifest-elements-of-many-attributes",
         Write(hostile::OpenDocument(hostile::ManyAttributesManifest(37843, 15)))},
        {"manifest-elements-of-256-attributes", Write(hostile::OpenDocument(hostile::ManyAttributesManifest(256, 200)))},
        {"manifest-utf16-element-of-1000-attributes",
         Write(hostile::OpenDocument(hostile::ManyAttributesManifest(1000, 1, QByteArray(), QStringConverter::Utf16LE)),
               1)},
        {"agile-encryption-of-many-attributes",
         Write(hostile::AgileEdited(zip, qpw, {hostile::ManyAttributesOnEncryption(37843)}, 1), 1, pw)},
        {"agile-namespaces-in-scope",
         Write(hostile::AgileEdited(zip, qpw,
                                    {[](QByteArray& xml) {
                                        QByteArray wrap = "<wrap";
                                        // The prefixes n0 to n249 must differ, since an element
                                        // may not declare one prefix twice; they may all share one
                                        // namespace.
                                        for (int i = 0; i < 250; ++i)
                                            wrap += " xmlns:n" + QByteArray::number(i) + "=\"urn:n\"";
                                        // The two replacements belong together: this one opens
                                        // wrap before keyData and the next closes it before
                                        // dataIntegrity, so keyData is read with all 250
                                        // declarations in scope. With only one of them applied the
                                        // tags would not balance.
                                        xml.replace("<keyData", wrap + "><n0:a/><keyData");
                                        xml.replace("<dataIntegrity", "</wrap><dataIntegrity");
                                    }},
                                    1),
               1, pw)},
        {"agile-entity", Write(hostile::AgileEdited(zip, qpw,
                                                    {[](QByteArray& xml) {
                                                        // The declaration goes directly before the root's
                                                        // start tag, since a DOCTYPE must precede the root
                                                        // and name it. The entity is declared but not used
                                                        // by the inserted text.
                                                        xml.replace("<encryption ",
                                                                    "<!DOCTYPE encryption [<!ENTITY e \"x\">]><encryption ");
                                                    }},
                                                    1),
                               1, pw)},
        {"manifest-nested", Write(hostile::OpenDocument(hostile::NestedManifest(300)), 2)},
        {"manifest-nested-open", Write(hostile::OpenDocument(hostile::NestedManifest(800000, false)))},
        {"manifest-expanding-entity", Write(hostile::OpenDocument(hostile::ExpandingManifest()))},
        {"manifest-comments-and-texts", Write(hostile::OpenDocument(hostile::ManifestWith(markupAsText, textsInRoot)), 2)},
        {"manifest-utf16-comments-and-texts",
         Write(hostile::OpenDocument(hostile::ManifestWith(markupAsText, textsInRoot, QStringConverter::Utf16BE)), 2)},
        {"manifest-entity-after-comment",
         Write(hostile::OpenDocument(hostile::ManifestWith(
                   QStringLiteral("<!DOCTYPE manifest:manifest [<!-- ]> --><!ENTITY e \"x\">]>"), QString())),
               2)},
        {"agile-comments-and-texts", Write(hostile::AgileEdited(zip, qpw,
                                                                {[&](QByteArray& xml) {
                                                                    // The searched text is the end of the XML
                                                                    // declaration with its line break, which puts the
                                                                    // insertion in front of the root.
                                                                    // QByteArray::replace changes nothing when it finds
                                                                    // no match, so a different line break there would
                                                                    // silently leave this part out of the seed.
                                                                    xml.replace("?>\r\n", "?>\r\n" + markupAsText.toUtf8());
                                                                    xml.replace("<keyData", textsInRoot.toUtf8() + "<keyData");
                                                                }},
                                                                1),
                                            1, pw)},
        {"manifest-attribute-list",
         Write(hostile::OpenDocument(hostile::Manifest(false).replace(
                   "?>\n", "?>\n<!DOCTYPE manifest:manifest [<!ATTLIST manifest:file-entry a CDATA \"0\">]>\n")),
               2)},
    };
    for (const auto& [name, input] : seeds)
        if (!Put(folder, QString::fromLatin1(name), input))
            return 1;
    // Real workbooks, each with the password that opens it.
    QByteArray password;
    for (int i = 2; i < argc; ++i) {
        // A password applies to the next file only. With "--password a x.xlsx y.ods", the option
        // and its value are consumed together, x.xlsx is stored with "a", and y.ods with an empty
        // password. An option that comes last has no value and is taken as a file name.
        if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
            password = argv[++i];
            continue;
        }
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        // Only the last part of the path is kept, so of two files with the same name in different
        // folders the later one replaces the earlier. The prefix keeps them apart from the
        // generated seeds. They run under the largest limit, index 0.
        if (!Put(folder, QStringLiteral("real-") + QFileInfo(f).fileName(), Write(f.readAll(), 0, password)))
            return 1;
        password.clear();
    }
    return 0;
}
