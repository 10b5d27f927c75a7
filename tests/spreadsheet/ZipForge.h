#pragma once
// Writes zip workbooks field by field, so that a test can make one whose
// directory, member headers and data disagree; deflate streams that unpack
// far beyond their size; and password-protected workbooks (an encrypted
// package in a compound file, with standard or agile encryption) around any
// zip. Header only.
#include "tests/spreadsheet/XlsxWriter.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zipforge {

inline void Put16(QByteArray& b, uint64_t v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
inline void Put32(QByteArray& b, uint64_t v) { Put16(b, v & 0xFFFF); Put16(b, (v >> 16) & 0xFFFF); }
inline void Put64(QByteArray& b, uint64_t v) { Put32(b, v & 0xFFFFFFFF); Put32(b, v >> 32); }

// A raw deflate stream of one block with the fixed codes: the letter A, then
// Matches copies of the 258 bytes before each (so 1 + 258 × Matches letters),
// in about 13 bits per copy.
inline QByteArray RepeatedA(long long Matches)
{
    QByteArray out;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t value, int n) { // LSB first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    auto code = [&](uint32_t value, int n) { // Huffman codes go MSB first
        for (int i = n - 1; i >= 0; --i)
            put((value >> i) & 1, 1);
    };
    put(1, 1); // the last block
    put(1, 2); // fixed codes
    code(0x30 + 'A', 8);
    for (long long i = 0; i < Matches; ++i) {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    code(0, 7); // end of block
    if (count > 0)
        out.append(char(bits & 0xFF));
    return out;
}

inline QByteArray Deflate(const QByteArray& data)
{
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// One member, with every field as it is written: the directory's and the
// member's own header's.
struct Entry {
    QByteArray name, localName;
    uint16_t flags = 0;
    uint16_t method = 8, localMethod = 8;
    uint32_t crc = 0;
    uint64_t packed = 0, unpacked = 0;           // as the directory gives them
    uint64_t localPacked = 0, localUnpacked = 0; // as the member's header gives them
    QByteArray data;                             // the bytes after the member's header
    bool zip64 = false;      // the sizes in zip64 extra fields
    bool descriptor = false; // a data descriptor after the data
    int offsetOf = -1;       // the directory points at this member's header instead
    int64_t at = -1;         // the directory gives this place instead
    QByteArray localExtra;   // more bytes in the extra field of the member's own header
    bool local = true;       // false: the directory lists it, but nothing of it is written
};

// The honest members of a set of files, deflated or stored.
inline std::vector<Entry> Entries(const std::vector<std::pair<QByteArray, QByteArray>>& files, bool deflated = true)
{
    std::vector<Entry> v;
    for (const auto& [name, data] : files) {
        Entry e;
        e.name = e.localName = name;
        e.method = e.localMethod = deflated ? 8 : 0;
        e.crc = xlsxgen::Crc32(data);
        e.data = deflated ? Deflate(data) : data;
        e.packed = e.localPacked = uint64_t(e.data.size());
        e.unpacked = e.localUnpacked = uint64_t(data.size());
        v.push_back(e);
    }
    return v;
}

// A member whose data unpacks to `real` letters (less than 258 more) while
// it declares `declared` bytes everywhere.
inline Entry Bomb(const QByteArray& name, long long real, uint64_t declared)
{
    Entry e;
    e.name = e.localName = name;
    const long long matches = (real - 1 + 257) / 258;
    e.data = RepeatedA(matches);
    e.packed = e.localPacked = uint64_t(e.data.size());
    e.unpacked = e.localUnpacked = declared;
    return e;
}

// The bytes of a member as they stand in the zip before the directory: its
// own header, its data and its data descriptor, if any.
inline QByteArray LocalPart(const Entry& e)
{
    QByteArray out;
    if (!e.local)
        return out;
    Put32(out, 0x04034b50);
    Put16(out, e.zip64 ? 45 : 20);
    Put16(out, e.flags);
    Put16(out, e.localMethod);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, e.descriptor ? 0 : e.crc);
    Put32(out, e.zip64 ? 0xFFFFFFFF : e.localPacked);
    Put32(out, e.zip64 ? 0xFFFFFFFF : e.localUnpacked);
    Put16(out, uint64_t(e.localName.size()));
    Put16(out, (e.zip64 ? 20 : 0) + uint64_t(e.localExtra.size()));
    out += e.localName;
    if (e.zip64) {
        Put16(out, 1);
        Put16(out, 16);
        Put64(out, e.localUnpacked);
        Put64(out, e.localPacked);
    }
    out += e.localExtra;
    out += e.data;
    if (e.descriptor) {
        Put32(out, 0x08074b50);
        Put32(out, e.crc);
        if (e.zip64) {
            Put64(out, e.packed);
            Put64(out, e.unpacked);
        } else {
            Put32(out, e.packed);
            Put32(out, e.unpacked);
        }
    }
    return out;
}

// The member's entry in the directory, its header at `offset`.
inline QByteArray DirectoryEntry(const Entry& e, uint64_t offset)
{
    QByteArray dir;
    Put32(dir, 0x02014b50);
    Put16(dir, 45);
    Put16(dir, e.zip64 ? 45 : 20);
    Put16(dir, e.flags);
    Put16(dir, e.method);
    Put16(dir, 0);
    Put16(dir, 0x21);
    Put32(dir, e.crc);
    Put32(dir, e.zip64 ? 0xFFFFFFFF : e.packed);
    Put32(dir, e.zip64 ? 0xFFFFFFFF : e.unpacked);
    Put16(dir, uint64_t(e.name.size()));
    Put16(dir, e.zip64 ? 20 : 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put32(dir, 0);
    Put32(dir, offset);
    dir += e.name;
    if (e.zip64) {
        Put16(dir, 1);
        Put16(dir, 16);
        Put64(dir, e.unpacked);
        Put64(dir, e.packed);
    }
    return dir;
}

// The zip64 end record and its locator, for a directory of `entries`
// entries and `size` bytes at `offset`, the record itself at `at`.
inline QByteArray Zip64End(uint64_t entries, uint64_t size, uint64_t offset, uint64_t at)
{
    QByteArray out;
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, entries);
    Put64(out, entries);
    Put64(out, size);
    Put64(out, offset);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, at);
    Put32(out, 1);
    return out;
}

// The plain end record, for a directory of `entries` entries and `size`
// bytes at `offset`; values too large for its fields are written as their
// marks.
inline QByteArray End(uint64_t entries, uint64_t size, uint64_t offset)
{
    QByteArray out;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::min<uint64_t>(entries, 0xFFFF));
    Put16(out, std::min<uint64_t>(entries, 0xFFFF));
    Put32(out, std::min<uint64_t>(size, 0xFFFFFFFF));
    Put32(out, std::min<uint64_t>(offset, 0xFFFFFFFF));
    Put16(out, 0);
    return out;
}

// How a zip ends: with the plain end record alone, or the zip64 end records
// as well, the plain one holding the marks that send a reader on to them,
// or the values themselves where they fit (as some writers write it).
enum class Ends { Plain, Zip64, Zip64WithValues };

// The zip file, ending as `ends` says.
inline QByteArray Write(const std::vector<Entry>& entries, Ends ends)
{
    QByteArray out, dir;
    std::vector<uint64_t> offsets;
    for (const Entry& e : entries) {
        offsets.push_back(uint64_t(out.size()));
        out += LocalPart(e);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        dir += DirectoryEntry(e, e.at >= 0 ? uint64_t(e.at) : offsets[e.offsetOf >= 0 ? size_t(e.offsetOf) : i]);
    }
    const uint64_t dirOffset = uint64_t(out.size());
    out += dir;
    if (ends != Ends::Plain)
        out += Zip64End(entries.size(), uint64_t(dir.size()), dirOffset, uint64_t(out.size()));
    if (ends == Ends::Zip64)
        out += End(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    else
        out += End(entries.size(), uint64_t(dir.size()), dirOffset);
    return out;
}

// The zip file; `zip64End` writes the zip64 end records as well.
inline QByteArray Write(const std::vector<Entry>& entries, bool zip64End = false)
{
    return Write(entries, zip64End ? Ends::Zip64 : Ends::Plain);
}

// A member named `name` that unpacks to `head`, then `blanks` blanks, then
// `tail`: deflated as it is made, so that a member of gigabytes takes a
// megabyte or two and no more memory.
inline Entry Padded(const QByteArray& name, const QByteArray& head, long long blanks, const QByteArray& tail)
{
    Entry e;
    e.name = e.localName = name;
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE);
    const QByteArray spaces(1 << 20, ' ');
    std::vector<char> out(1 << 20);
    uLong crc = crc32(0, nullptr, 0);
    auto feed = [&](const char* data, qsizetype n, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            e.data.append(out.data(), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head.constData(), head.size(), Z_NO_FLUSH);
    for (long long left = blanks; left > 0; left -= spaces.size())
        feed(spaces.constData(), qsizetype(std::min<long long>(left, spaces.size())), Z_NO_FLUSH);
    feed(tail.constData(), tail.size(), Z_FINISH);
    deflateEnd(&z);
    e.crc = uint32_t(crc);
    e.packed = e.localPacked = uint64_t(e.data.size());
    e.unpacked = e.localUnpacked = uint64_t(head.size() + blanks + tail.size());
    e.zip64 = e.unpacked >= 0xFFFFFFFF;
    return e;
}

// --- Password-protected workbooks ------------------------------------------------

// The header of a compound file of 512-byte sectors: its sector table of
// `tableSectors` sectors, the first 109 of them listed in it, the rest in
// `lists` sectors from `listStart`; its directory's first sector, and the
// mini stream's table.
inline QByteArray CompoundHeader(uint32_t tableSectors, const std::vector<uint32_t>& first109, uint32_t listStart,
                                 uint32_t lists, uint32_t dirStart, uint32_t miniTableStart, uint32_t miniTableSectors)
{
    QByteArray h;
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(QByteArray(16, '\0'));
    Put16(h, 0x3E);
    Put16(h, 3);
    Put16(h, 0xFFFE);
    Put16(h, 9);
    Put16(h, 6);
    h.append(QByteArray(6, '\0'));
    Put32(h, 0);
    Put32(h, tableSectors);
    Put32(h, dirStart);
    Put32(h, 0);
    Put32(h, 4096);
    Put32(h, miniTableStart);
    Put32(h, miniTableSectors);
    Put32(h, listStart);
    Put32(h, lists);
    for (size_t i = 0; i < 109; ++i)
        Put32(h, i < first109.size() ? first109[i] : 0xFFFFFFFF);
    return h;
}

// An entry of a compound file's directory: a storage or stream `name` of
// `type` (5 the root, 2 a stream, 0 none), its first child and its right
// sibling, its first sector and its size.
inline QByteArray CompoundEntry(const QString& name, int type, uint32_t child, uint32_t right, uint32_t first,
                                uint64_t size)
{
    QByteArray e;
    for (QChar c : name)
        Put16(e, c.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    Put16(e, uint64_t(name.size() + 1) * 2);
    e.append(char(type)).append(char(1));
    Put32(e, 0xFFFFFFFF);
    Put32(e, right);
    Put32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0'));
    Put32(e, first);
    Put64(e, size);
    return e;
}

// A compound file (512-byte sectors) holding the streams at its root; those
// under 4096 bytes go into the mini stream.
inline QByteArray Compound(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    const uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD;
    QByteArray mini;
    std::vector<uint32_t> miniFat, start;
    std::vector<QByteArray> big;
    for (const auto& s : streams) {
        if (s.second.size() < 4096) {
            const uint32_t first = uint32_t(mini.size() / 64);
            const uint32_t n = uint32_t((s.second.size() + 63) / 64);
            for (uint32_t i = 0; i < n; ++i)
                miniFat.push_back(i + 1 < n ? first + i + 1 : kEnd);
            mini += s.second;
            mini.append(QByteArray(qsizetype(n) * 64 - s.second.size(), '\0'));
            start.push_back(n ? first : kEnd);
        } else {
            start.push_back(0); // set below
            big.push_back(s.second);
        }
    }
    auto sectors = [](qsizetype bytes) { return uint32_t((bytes + 511) / 512); };
    const uint32_t dirSectors = sectors(qsizetype(streams.size() + 1) * 128);
    const uint32_t miniFatSectors = sectors(qsizetype(miniFat.size()) * 4);
    const uint32_t miniSectors = sectors(mini.size());
    uint32_t bigSectors = 0;
    for (const QByteArray& b : big)
        bigSectors += sectors(b.size());
    // The sector table, and the sectors that list its sectors beyond the 109 the header holds.
    uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        if (fatSectors * 128 >= fatSectors + difatSectors + dirSectors + miniFatSectors + miniSectors + bigSectors)
            break;
        ++fatSectors;
    }
    std::vector<uint32_t> fat(fatSectors * 128, kFree);
    uint32_t next = 0;
    auto run = [&](uint32_t n) {
        const uint32_t first = n ? next : kEnd;
        for (uint32_t i = 0; i < n; ++i, ++next)
            fat[next] = i + 1 < n ? next + 1 : kEnd;
        return first;
    };
    for (uint32_t i = 0; i < fatSectors; ++i)
        fat[next++] = kFat;
    for (uint32_t i = 0; i < difatSectors; ++i)
        fat[next++] = 0xFFFFFFFC;
    const uint32_t dirStart = run(dirSectors);
    const uint32_t miniFatStart = run(miniFatSectors);
    const uint32_t miniStart = run(miniSectors);
    for (size_t i = 0, b = 0; i < streams.size(); ++i)
        if (streams[i].second.size() >= 4096)
            start[i] = run(sectors(big[b++].size()));

    std::vector<uint32_t> first109;
    for (uint32_t i = 0; i < std::min<uint32_t>(fatSectors, 109); ++i)
        first109.push_back(i);
    const QByteArray h = CompoundHeader(fatSectors, first109, difatSectors ? fatSectors : kEnd, difatSectors, dirStart,
                                        miniFatStart, miniFatSectors);
    // The root's children hang as a chain of right links, in the order of
    // their names (shorter first, then alphabetically).
    QByteArray dir = CompoundEntry(QStringLiteral("Root Entry"), 5, streams.empty() ? kFree : 1, kFree,
                                   miniSectors ? miniStart : kEnd, uint64_t(mini.size()));
    for (size_t i = 0; i < streams.size(); ++i)
        dir += CompoundEntry(streams[i].first, 2, kFree, i + 1 < streams.size() ? uint32_t(i + 2) : kFree, start[i],
                             uint64_t(streams[i].second.size()));
    while (dir.size() % 512)
        dir += CompoundEntry(QString(), 0, kFree, kFree, 0, 0);

    QByteArray out = h;
    for (uint32_t v : fat)
        Put32(out, v);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t k = 109 + d * 127 + i;
            Put32(out, k < fatSectors ? k : kFree);
        }
        Put32(out, d + 1 < difatSectors ? fatSectors + d + 1 : kEnd);
    }
    out += dir;
    QByteArray mf;
    for (uint32_t v : miniFat)
        Put32(mf, v);
    while (mf.size() % 512)
        Put32(mf, kFree);
    out += mf;
    out += mini;
    out.append(QByteArray(qsizetype(miniSectors) * 512 - mini.size(), '\0'));
    for (const QByteArray& b : big) {
        out += b;
        out.append(QByteArray(qsizetype(sectors(b.size())) * 512 - b.size(), '\0'));
    }
    return out;
}

inline QByteArray Digest(const EVP_MD* md, const QByteArray& a, const QByteArray& b = QByteArray())
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, a.constData(), size_t(a.size()));
    EVP_DigestUpdate(ctx, b.constData(), size_t(b.size()));
    EVP_DigestFinal_ex(ctx, out, &n);
    EVP_MD_CTX_free(ctx);
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

inline QByteArray Le32(uint32_t v)
{
    QByteArray b;
    Put32(b, v);
    return b;
}

inline QByteArray Random(int n)
{
    QByteArray b(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n);
    return b;
}

// AES, without padding, of data filled up with zeros to whole blocks.
inline QByteArray Aes(const QByteArray& key, const QByteArray& iv, QByteArray data)
{
    while (data.size() % 16)
        data.append('\0');
    const EVP_CIPHER* c = key.size() == 32 ? (iv.isEmpty() ? EVP_aes_256_ecb() : EVP_aes_256_cbc())
                                           : (iv.isEmpty() ? EVP_aes_128_ecb() : EVP_aes_128_cbc());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, c, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(data.size(), '\0');
    int n = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

inline QByteArray Utf16(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        Put16(b, c.unicode());
    return b;
}

inline QByteArray Spun(const EVP_MD* md, const QByteArray& salt, const QString& password, uint32_t spins)
{
    QByteArray h = Digest(md, salt, Utf16(password));
    for (uint32_t i = 0; i < spins; ++i)
        h = Digest(md, Le32(i), h);
    return h;
}

// The zip as a workbook protected by a password with standard encryption
// (AES-128, the key made with SHA-1).
inline QByteArray Standard(const QByteArray& zip, const QString& password)
{
    const QByteArray salt = Random(16);
    const EVP_MD* sha1 = EVP_sha1();
    const QByteArray h = Digest(sha1, Spun(sha1, salt, password, 50000), Le32(0));
    QByteArray x1(64, char(0x36)), x2(64, char(0x5c));
    for (int i = 0; i < h.size(); ++i) {
        x1[i] = char(x1[i] ^ h[i]);
        x2[i] = char(x2[i] ^ h[i]);
    }
    const QByteArray key = (Digest(sha1, x1) + Digest(sha1, x2)).left(16);
    const QByteArray verifier = Random(16);
    QByteArray header;
    Put32(header, 0x24);
    Put32(header, 0);
    Put32(header, 0x660E);
    Put32(header, 0x8004);
    Put32(header, 128);
    Put32(header, 0x18);
    Put32(header, 0);
    Put32(header, 0);
    header += Utf16(QStringLiteral("Microsoft Enhanced RSA and AES Cryptographic Provider")) + QByteArray(2, '\0');
    QByteArray info;
    Put16(info, 4);
    Put16(info, 2);
    Put32(info, 0x24);
    Put32(info, uint64_t(header.size()));
    info += header;
    Put32(info, 16);
    info += salt + Aes(key, QByteArray(), verifier);
    Put32(info, 20);
    info += Aes(key, QByteArray(), Digest(sha1, verifier));
    QByteArray package;
    Put64(package, uint64_t(zip.size()));
    package += Aes(key, QByteArray(), zip);
    return Compound({{QStringLiteral("EncryptionInfo"), info}, {QStringLiteral("EncryptedPackage"), package}});
}

// The zip as a workbook protected by a password with agile encryption
// (AES-256, SHA-512, with the package's keyed hash); `edit`, when given,
// changes the encryption's description before it is written.
inline QByteArray Agile(const QByteArray& zip, const QString& password, uint32_t spins = 1000,
                        const std::function<void(QByteArray&)>& edit = {})
{
    const EVP_MD* sha512 = EVP_sha512();
    const QByteArray keySalt = Random(16), passwordSalt = Random(16), secret = Random(32);
    auto iv = [&](const QByteArray& salt, const QByteArray& block) { return Digest(sha512, salt, block).left(16); };
    QByteArray package;
    Put64(package, uint64_t(zip.size()));
    for (qsizetype at = 0, segment = 0; at < zip.size(); at += 4096, ++segment)
        package += Aes(secret, iv(keySalt, Le32(uint32_t(segment))), zip.mid(at, 4096));
    const QByteArray hmacKey = Random(64);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(sha512, hmacKey.constData(), int(hmacKey.size()), reinterpret_cast<const unsigned char*>(package.constData()),
         size_t(package.size()), mac, &macLength);
    const QByteArray encryptedHmacKey = Aes(secret, iv(keySalt, QByteArray("\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6", 8)), hmacKey);
    const QByteArray encryptedHmacValue =
        Aes(secret, iv(keySalt, QByteArray("\xa0\x67\x7f\x02\xb2\x2c\x84\x33", 8)),
            QByteArray(reinterpret_cast<const char*>(mac), int(macLength)));
    const QByteArray h = Spun(sha512, passwordSalt, password, spins);
    auto key = [&](const char* block) { return Digest(sha512, h, QByteArray(block, 8)).left(32); };
    const QByteArray verifierInput = Random(16);
    const QByteArray encryptedInput = Aes(key("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79"), passwordSalt, verifierInput);
    const QByteArray encryptedValue =
        Aes(key("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e"), passwordSalt, Digest(sha512, verifierInput));
    const QByteArray encryptedKey = Aes(key("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6"), passwordSalt, secret);
    auto b64 = [](const QByteArray& b) { return b.toBase64(); };
    const QByteArray common = "blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
                              "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltSize=\"16\" ";
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<keyData " + common + "saltValue=\"" + b64(keySalt) + "\"/>"
        "<dataIntegrity encryptedHmacKey=\"" + b64(encryptedHmacKey) + "\" encryptedHmacValue=\"" +
        b64(encryptedHmacValue) + "\"/>"
        "<keyEncryptors><keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<p:encryptedKey spinCount=\"" + QByteArray::number(spins) + "\" " + common + "saltValue=\"" +
        b64(passwordSalt) + "\" encryptedVerifierHashInput=\"" + b64(encryptedInput) +
        "\" encryptedVerifierHashValue=\"" + b64(encryptedValue) + "\" encryptedKeyValue=\"" + b64(encryptedKey) +
        "\"/></keyEncryptor></keyEncryptors></encryption>";
    if (edit)
        edit(xml);
    QByteArray info;
    Put16(info, 4);
    Put16(info, 4);
    Put32(info, 0x40);
    info += xml;
    return Compound({{QStringLiteral("EncryptionInfo"), info}, {QStringLiteral("EncryptedPackage"), package}});
}

} // namespace zipforge
