// Counting what a workbook file unpacks to: the zip reader that inflates
// every member, the compound-file reader and the decryption of a
// password-protected package. Whatever a file holds, each of its parts is
// read once, every chain and list in it is bounded by the file's size, what
// is held of it stays small, and every loop runs the poll.
#include "spreadsheet/XLAuto_LO_Size.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QHashFunctions>
#include <QXmlStreamReader>

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace xllo {

namespace {

quint64 U16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? quint64(uchar(b[at])) | quint64(uchar(b[at + 1])) << 8 : 0;
}
quint64 U32(const QByteArray& b, qsizetype at) { return U16(b, at) | U16(b, at + 2) << 16; }
quint64 U64(const QByteArray& b, qsizetype at) { return U32(b, at) | U32(b, at + 4) << 32; }

// Runs the caller's poll while the count goes on, at most every few
// hundredths of a second however often it is called.
class Ticker {
public:
    Ticker(const std::function<void()>& poll, const WorkbookSizeTrace* trace) : m_poll(poll), m_trace(trace) {}
    void operator()()
    {
        if (m_trace && m_trace->ready)
            m_trace->ready();
        if (!m_poll)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(25))
            return;
        m_poll();
        m_last = std::chrono::steady_clock::now();
    }
private:
    const std::function<void()>& m_poll;
    const WorkbookSizeTrace* m_trace;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// Bytes read at any place of a file or of a stream inside one.
class Source {
public:
    virtual ~Source() = default;
    virtual qint64 size() const = 0;
    // Reads n bytes at `at`; false when they are not all there.
    virtual bool read(qint64 at, char* out, qint64 n) = 0;
    QByteArray bytes(qint64 at, qint64 n)
    {
        if (at < 0 || n < 0 || at > size() || n > size() - at)
            return QByteArray();
        QByteArray b(n, Qt::Uninitialized);
        return read(at, b.data(), n) ? b : QByteArray();
    }
    // The same, a mebibyte at a time with the poll run between.
    QByteArray bytes(qint64 at, qint64 n, Ticker& tick)
    {
        if (at < 0 || n < 0 || at > size() || n > size() - at)
            return QByteArray();
        QByteArray b(n, Qt::Uninitialized);
        for (qint64 done = 0; done < n;) {
            tick();
            const qint64 k = std::min<qint64>(n - done, 1 << 20);
            if (!read(at + done, b.data() + done, k))
                return QByteArray();
            done += k;
        }
        return b;
    }
};

class FileSource : public Source {
public:
    FileSource(QFile& f, const WorkbookSizeTrace* trace) : m_file(f), m_size(f.size()), m_trace(trace) {}
    qint64 size() const override { return m_size; }
    bool read(qint64 at, char* out, qint64 n) override
    {
        if (m_trace && m_trace->read)
            m_trace->read(at, n);
        return at >= 0 && n >= 0 && n <= m_size - at && m_file.seek(at) && m_file.read(out, n) == n;
    }
private:
    QFile& m_file;
    qint64 m_size;
    const WorkbookSizeTrace* m_trace;
};

// A member's name as it may be shown: printable, and not too long.
QString Shown(QByteArrayView name)
{
    QString s = QString::fromUtf8(name.first(std::min<qsizetype>(name.size(), 200)));
    for (QChar& c : s)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return s;
}

// --- Zip -----------------------------------------------------------------------

// A member as its directory entry gives it; its name is a part of the
// directory's bytes, so that a member costs the count a few words.
struct Member {
    quint64 packed = 0, unpacked = 0, offset = 0;
    quint32 nameAt = 0;
    quint16 nameLength = 0, flags = 0, method = 0;
};

QByteArrayView NameOf(const QByteArray& dir, const Member& m)
{
    return QByteArrayView(dir.constData() + m.nameAt, m.nameLength);
}

WorkbookSize Damaged(const QString& reason)
{
    return {WorkbookSize::Damaged, 0, reason};
}

// A file the office takes as it is: as large in it as on the disk.
WorkbookSize AsIs(qint64 size)
{
    return {WorkbookSize::Fine, size, QString()};
}

// A file small enough to leave to the office unread: it may unpack to the
// most deflate makes of it.
WorkbookSize Unread(qint64 size)
{
    return {WorkbookSize::Fine, size * kMaxDeflateRatio, QString()};
}

// Sums of declared sizes stop here: no sum of them wraps, and any sum at it
// is far beyond every limit.
constexpr quint64 kSizeCap = quint64(1) << 62;

quint64 SaturatingAdd(quint64 a, quint64 b)
{
    return b >= kSizeCap - std::min(a, kSizeCap) ? kSizeCap : a + b;
}

// Inflates members one after the other with one stream and one pair of
// buffers, so that a zip of many small members costs no more than its bytes.
class Inflater {
public:
    Inflater() { m_ready = inflateInit2(&m_z, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates (or, stored, measures) one member whose data starts at `at`,
    // discarding what it makes unless `keep` is given; empty when it unpacks
    // to exactly its declared size, else why not.
    QString count(Source& src, const Member& m, QByteArrayView memberName, qint64 at, Ticker& tick,
                  QByteArray* keep = nullptr)
    {
        auto name = [&] { return Shown(memberName); };
        if (m.method == 0) {
            if (m.packed != m.unpacked)
                return QStringLiteral("the stored member '%1' declares %2 bytes packed and %3 unpacked")
                    .arg(name(), QString::number(m.packed), QString::number(m.unpacked));
            if (keep)
                *keep = src.bytes(at, qint64(m.packed), tick);
            return QString();
        }
        auto unreadable = [&] { return QStringLiteral("the member '%1' cannot be unpacked").arg(name()); };
        if (!m_ready || inflateReset(&m_z) != Z_OK)
            return unreadable();
        m_z.avail_in = 0;
        quint64 left = m.packed, made = 0;
        for (;;) {
            tick();
            if (m_z.avail_in == 0 && left > 0) {
                const qint64 n = qint64(std::min<quint64>(left, m_in.size()));
                if (!src.read(at, m_in.data(), n))
                    return unreadable();
                at += n;
                left -= quint64(n);
                m_z.next_in = reinterpret_cast<Bytef*>(m_in.data());
                m_z.avail_in = uInt(n);
            }
            m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_z.avail_out = uInt(m_out.size());
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            const quint64 now = m_out.size() - m_z.avail_out;
            made += now;
            // Nothing past the declared size is inflated: the declared sizes
            // together are within the limit, so the real ones are too.
            if (made > m.unpacked)
                return QStringLiteral("the member '%1' unpacks to more than the %2 bytes its zip directory gives")
                    .arg(name(), QString::number(m.unpacked));
            if (keep)
                keep->append(m_out.data(), qsizetype(now));
            if (rc == Z_STREAM_END)
                break;
            // Out of input: more is read, unless the member's data has ended.
            const bool starved = m_z.avail_in == 0 && m_z.avail_out != 0;
            if ((rc != Z_OK && rc != Z_BUF_ERROR) || (starved && left == 0))
                return unreadable();
        }
        if (made != m.unpacked)
            return QStringLiteral("the member '%1' unpacks to %2 bytes, not the %3 its zip directory gives")
                .arg(name(), QString::number(made), QString::number(m.unpacked));
        return QString();
    }

private:
    z_stream m_z {};
    bool m_ready = false;
    std::vector<char> m_in = std::vector<char>(64 * 1024), m_out = std::vector<char>(256 * 1024);
};

// The largest manifest of an OpenDocument package that is read; a larger one
// is taken to list encrypted members.
constexpr quint64 kMaxManifest = 4 << 20;

// Whether an OpenDocument package's manifest lists encrypted members: an
// element encryption-data, under any prefix, in any encoding the XML reader
// knows (the office reads UTF-16 manifests as well). A manifest that cannot
// be read to its end, or that declares entities (whose text could hold such
// an element), is taken to list some.
bool ListsEncryptedMembers(const QByteArray& manifest, Ticker& tick)
{
    if (manifest.contains("encryption-data"))
        return true;
    QXmlStreamReader xml(manifest);
    xml.setNamespaceProcessing(false);
    for (qint64 n = 0; !xml.atEnd(); ++n) {
        if (n % 1024 == 0)
            tick();
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("encryption-data"))
                return true;
            break;
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return true;
            break;
        case QXmlStreamReader::EntityReference:
            return true;
        default:
            break;
        }
    }
    return xml.hasError();
}

// The first member whose name an earlier member has already: members of one
// name are found through a table of their indices, open-addressed by the
// hash of their names; -1 when every name is the only one.
qint64 RepeatedName(const QByteArray& dir, const std::vector<Member>& members, Ticker& tick)
{
    size_t capacity = 16;
    while (capacity < 2 * members.size())
        capacity <<= 1;
    constexpr quint32 kEmpty = UINT32_MAX;
    std::vector<quint32> table(capacity, kEmpty);
    const size_t seed = QHashSeed::globalSeed();
    for (size_t i = 0; i < members.size(); ++i) {
        if (i % 4096 == 0)
            tick();
        const QByteArrayView name = NameOf(dir, members[i]);
        for (size_t s = qHash(name, seed) & (capacity - 1);; s = (s + 1) & (capacity - 1)) {
            if (table[s] == kEmpty) {
                table[s] = quint32(i);
                break;
            }
            if (NameOf(dir, members[table[s]]) == name)
                return qint64(i);
        }
    }
    return -1;
}

// The zip's directory, each member's own header against it, and each
// member's real unpacked size against its declared one. No byte of the file
// is read as the data of two members, so the count reads each byte once.
WorkbookSize CheckZip(Source& src, long long limit, Ticker& tick)
{
    const QString unreadable = QStringLiteral("its zip directory cannot be read");
    // The end record sits in the last 64 KiB and 22 bytes (its comment at most 64 KiB).
    const qint64 tailSize = std::min<qint64>(src.size(), 65536 + 22);
    const qint64 tailAt = src.size() - tailSize;
    const QByteArray tail = src.bytes(tailAt, tailSize);
    const qsizetype end = tail.size() < 22 ? -1 : tail.lastIndexOf(QByteArray("PK\x05\x06", 4), tail.size() - 22);
    if (end < 0)
        return Damaged(unreadable);
    quint64 entries = U16(tail, end + 10);
    quint64 dirSize = U32(tail, end + 12);
    quint64 dirOffset = U32(tail, end + 16);
    // The directory must end where the record after it starts: a reader that
    // finds the members from the end of the file then reads the same places.
    quint64 dirEnd = quint64(tailAt + end);
    // Zip64: the locator just before the end record gives the place of the
    // larger end record. Without it the record's own fields hold, even where
    // they read 0xFFFF (a zip of exactly 65,535 members).
    if (end >= 20 && tail.mid(end - 20, 4) == QByteArray("PK\x06\x07", 4)) {
        const quint64 end64At = U64(tail, end - 12);
        const QByteArray end64 = src.bytes(qint64(std::min<quint64>(end64At, quint64(src.size()))), 56);
        if (end64.size() < 56 || !end64.startsWith(QByteArray("PK\x06\x06", 4)) ||
            end64At + 12 + std::min(U64(end64, 4), kSizeCap) != quint64(tailAt + end - 20))
            return Damaged(unreadable);
        // A reader that knows no zip64 records takes the plain record's
        // fields, and the office may be one: each that holds a value rather
        // than the mark sending a reader on to the zip64 record must give the
        // same as that record, or the office may read another directory than
        // the one counted. Its disks, its entries (on this disk and in all),
        // the directory's size and place.
        struct Field {
            qsizetype plainAt, plainBytes, wideAt;
        };
        for (const Field& f : {Field {4, 2, 16}, Field {6, 2, 20}, Field {8, 2, 24}, Field {10, 2, 32},
                               Field {12, 4, 40}, Field {16, 4, 48}}) {
            const quint64 plain = f.plainBytes == 2 ? U16(tail, end + f.plainAt) : U32(tail, end + f.plainAt);
            const quint64 mark = f.plainBytes == 2 ? 0xFFFF : 0xFFFFFFFF;
            const quint64 wide = f.wideAt == 16 || f.wideAt == 20 ? U32(end64, f.wideAt) : U64(end64, f.wideAt);
            if (plain != mark && plain != wide)
                return Damaged(QStringLiteral("its zip end records disagree"));
        }
        entries = U64(end64, 32);
        dirSize = U64(end64, 40);
        dirOffset = U64(end64, 48);
        dirEnd = end64At;
    }
    if (dirSize > dirEnd || dirOffset != dirEnd - dirSize || entries > dirSize / 46)
        return Damaged(unreadable);
    if (dirSize > quint64(kMaxZipDirectory))
        return Damaged(QStringLiteral("its zip directory takes %1 MB, more than the %2 MB a workbook's may take")
                           .arg(QString::number((dirSize + (1 << 20) - 1) >> 20), QString::number(kMaxZipDirectory >> 20)));
    const QByteArray dir = src.bytes(qint64(dirOffset), qint64(dirSize), tick);
    if (quint64(dir.size()) != dirSize)
        return Damaged(unreadable);

    std::vector<Member> members;
    members.reserve(entries);
    quint64 declared = 0;
    qsizetype at = 0;
    for (quint64 i = 0; i < entries; ++i) {
        if (i % 4096 == 0)
            tick();
        if (at + 46 > dir.size() || U32(dir, at) != 0x02014b50)
            return Damaged(unreadable);
        Member m;
        m.flags = quint16(U16(dir, at + 8));
        m.method = quint16(U16(dir, at + 10));
        m.packed = U32(dir, at + 20);
        m.unpacked = U32(dir, at + 24);
        const qsizetype nameLength = qsizetype(U16(dir, at + 28));
        const qsizetype extraLength = qsizetype(U16(dir, at + 30));
        const qsizetype commentLength = qsizetype(U16(dir, at + 32));
        m.offset = U32(dir, at + 42);
        if (at + 46 + nameLength + extraLength + commentLength > dir.size())
            return Damaged(unreadable);
        m.nameAt = quint32(at + 46);
        m.nameLength = quint16(nameLength);
        // The zip64 extra field holds, in this order, those of the unpacked
        // size, the packed size and the offset that do not fit their fields.
        const qsizetype extraAt = at + 46 + nameLength;
        for (qsizetype x = extraAt; x + 4 <= extraAt + extraLength;) {
            const qsizetype length = qsizetype(U16(dir, x + 2));
            if (U16(dir, x) == 0x0001) {
                qsizetype f = x + 4;
                for (quint64* field : {&m.unpacked, &m.packed, &m.offset}) {
                    if (*field != 0xFFFFFFFF)
                        continue;
                    if (f + 8 > x + 4 + length || f + 8 > extraAt + extraLength)
                        return Damaged(unreadable);
                    *field = U64(dir, f);
                    f += 8;
                }
                break;
            }
            x += 4 + length;
        }
        declared = SaturatingAdd(declared, m.unpacked);
        members.push_back(m);
        at += 46 + nameLength + extraLength + commentLength;
    }
    // Two members of one name: which of them a reader takes is its own
    // choice, so the one counted need not be the one read.
    const qint64 repeated = RepeatedName(dir, members, tick);
    if (repeated >= 0)
        return Damaged(QStringLiteral("the member '%1' is in the zip twice")
                           .arg(Shown(NameOf(dir, members[size_t(repeated)]))));
    if (declared > quint64(limit))
        return {WorkbookSize::TooLarge, qint64(declared), QString()};

    // The members in the order of their places (those at one place in the
    // directory's order): each must start after the one before it ends.
    std::vector<quint32> order(members.size());
    std::iota(order.begin(), order.end(), quint32(0));
    quint64 compared = 0;
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        if (++compared % 4096 == 0)
            tick();
        return members[a].offset != members[b].offset ? members[a].offset < members[b].offset : a < b;
    });
    Inflater inflater;
    bool encrypted = false;
    quint64 taken = 0; // the end of the last member's data
    for (const quint32 index : order) {
        tick();
        const Member& m = members[index];
        const QByteArrayView memberName = NameOf(dir, m);
        auto name = [&] { return Shown(memberName); };
        if (m.method != 0 && m.method != 8)
            return Damaged(QStringLiteral("the member '%1' is packed in a way that cannot be read").arg(name()));
        if (m.flags & 1)
            return Damaged(QStringLiteral("the member '%1' is encrypted").arg(name()));
        // Its own header: the same name, method and sizes as its directory
        // entry (a member whose sizes follow its data may give none).
        const QByteArray local = src.bytes(qint64(std::min<quint64>(m.offset, quint64(src.size()))), 30);
        auto differs = [&] {
            return Damaged(
                QStringLiteral("the header of the member '%1' does not match its entry in the zip directory").arg(name()));
        };
        if (local.size() < 30 || U32(local, 0) != 0x04034b50)
            return differs();
        const qint64 localName = qint64(U16(local, 26));
        const qint64 localExtra = qint64(U16(local, 28));
        const QByteArray names = src.bytes(qint64(m.offset) + 30, localName + localExtra);
        if (names.size() != localName + localExtra || QByteArrayView(names).first(localName) != memberName ||
            U16(local, 8) != m.method || (U16(local, 6) & 0x9) != (m.flags & 0x9u))
            return differs();
        quint64 packed = U32(local, 18), unpacked = U32(local, 22);
        if (packed == 0xFFFFFFFF || unpacked == 0xFFFFFFFF) {
            // The local zip64 extra field holds both sizes, unpacked first.
            for (qsizetype x = localName; x + 4 <= localName + localExtra;) {
                const qsizetype length = qsizetype(U16(names, x + 2));
                if (U16(names, x) == 0x0001 && length >= 16 && x + 20 <= localName + localExtra) {
                    unpacked = U64(names, x + 4);
                    packed = U64(names, x + 12);
                    break;
                }
                x += 4 + length;
            }
        }
        const bool follows = m.flags & 0x8;
        if (!((packed == m.packed && unpacked == m.unpacked) || (follows && packed == 0 && unpacked == 0)))
            return differs();
        // Its data lies before the directory, and after every member before it.
        const quint64 dataAt = m.offset + 30 + quint64(localName + localExtra);
        if (dataAt > dirOffset || m.packed > dirOffset - dataAt)
            return Damaged(QStringLiteral("the member '%1' lies outside the file").arg(name()));
        if (m.offset < taken)
            return Damaged(QStringLiteral("the member '%1' overlaps another member").arg(name()));
        taken = dataAt + m.packed;
        // An OpenDocument package lists its encrypted members in its manifest
        // (one too large to read is taken to list some).
        const bool manifest = memberName == "META-INF/manifest.xml";
        const bool readManifest = manifest && m.unpacked <= kMaxManifest;
        QByteArray manifestBytes;
        const QString wrong =
            inflater.count(src, m, memberName, qint64(dataAt), tick, readManifest ? &manifestBytes : nullptr);
        if (!wrong.isEmpty())
            return Damaged(wrong);
        if (manifest)
            encrypted = encrypted || !readManifest || ListsEncryptedMembers(manifestBytes, tick);
    }
    // Members encrypted inside the package are inflated after decryption,
    // beyond what their zip says: unread, they may unpack to the most
    // deflate makes of them.
    if (encrypted)
        return src.size() > limit / kMaxDeflateRatio ? WorkbookSize {WorkbookSize::Uncountable, src.size(), QString()}
                                                     : Unread(src.size());
    return {WorkbookSize::Fine, qint64(declared), QString()};
}

// --- Compound files ------------------------------------------------------------

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// A compound file's streams, as lists of the places of their sectors. Each
// sector of the file serves one purpose and is read once: a sector that a
// chain reaches twice, or that two of the file's tables claim, makes the
// file one that cannot be read, so no chain is longer than the file has
// sectors. Of the tables only what covers the file is read, and of each
// directory entry only its links and whether it is a stream looked for.
class Compound {
public:
    // `names`: the streams that may be looked for, at most three.
    Compound(Source& src, Ticker& tick, std::vector<QString> names)
        : m_src(src), m_tick(tick), m_names(std::move(names))
    {
    }

    // Reads the header, the sector table, the directory and the mini
    // stream's table; false when the file is not a compound file that can be
    // read.
    bool load()
    {
        const QByteArray h = m_src.bytes(0, 512);
        if (h.size() < 512 || !h.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const quint64 shift = U16(h, 0x1E), miniShift = U16(h, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = qint64(1) << shift;
        m_cutoff = U32(h, 0x38);
        // The sectors after the header, the last of them perhaps cut short.
        const qint64 sectors = std::max<qint64>(0, (m_src.size() - 1) / m_sector);
        m_used.assign(size_t(sectors), false);
        // The sector table's own sectors: 109 in the header, the rest in a
        // chain of further sectors, which must list as many as the header
        // gives. Only those that cover the file are read: the rest could
        // only describe sectors beyond its end.
        const quint64 perSector = quint64(m_sector / 4);
        const quint64 tableCount = U32(h, 0x2C);
        if (tableCount > quint64(sectors))
            return false;
        const quint64 needed = std::min<quint64>(tableCount, (quint64(sectors) + perSector - 1) / perSector);
        std::vector<quint32> tableSectors;
        for (quint64 i = 0; i < std::min<quint64>(needed, 109); ++i)
            tableSectors.push_back(quint32(U32(h, 0x4C + 4 * qsizetype(i))));
        quint64 listed = 109;
        for (quint32 next = quint32(U32(h, 0x44)); listed < tableCount && next < kEndOfChain;) {
            const QByteArray s = sector(next);
            if (s.isEmpty())
                return false;
            for (qint64 i = 0; i + 4 < m_sector; i += 4, ++listed)
                if (tableSectors.size() < needed)
                    tableSectors.push_back(quint32(U32(s, i)));
            next = quint32(U32(s, m_sector - 4));
        }
        if (listed < tableCount || tableSectors.size() < needed)
            return false;
        m_table.reserve(size_t(needed * perSector));
        for (const quint32 t : tableSectors) {
            const QByteArray s = sector(t);
            if (s.isEmpty())
                return false;
            for (qint64 k = 0; k < m_sector; k += 4)
                m_table.push_back(quint32(U32(s, k)));
        }
        // The directory, of which each entry's links, kind and name are kept.
        std::vector<quint32> dirSectors;
        if (!chain(quint32(U32(h, 0x30)), UINT64_MAX, dirSectors))
            return false;
        QByteArray root;
        m_wanted.reserve(dirSectors.size() * size_t(m_sector / 128));
        m_links.reserve(2 * m_wanted.capacity());
        for (const quint32 d : dirSectors) {
            const QByteArray s = sector(d, false);
            if (s.isEmpty())
                return false;
            if (root.isEmpty())
                root = s.left(128);
            for (qint64 e = 0; e < m_sector; e += 128)
                addEntry(s, e);
        }
        if (root.size() < 128 || root[0x42] != 5)
            return false;
        m_dirSectors = std::move(dirSectors);
        m_rootChild = quint32(U32(root, 0x4C));
        // The mini stream (held by the root), then the part of its table
        // that covers it.
        std::vector<quint32> miniSectors;
        quint64 miniSize = U64(root, 0x78);
        if (m_sector == 512)
            miniSize &= 0xFFFFFFFF;
        if (!chain(quint32(U32(root, 0x74)), (miniSize + quint64(m_sector) - 1) / quint64(m_sector), miniSectors))
            return false;
        for (const quint32 s : miniSectors)
            m_miniStream.push_back(place(s));
        const quint64 miniPieces = quint64(m_miniStream.size()) * quint64(m_sector) / 64;
        std::vector<quint32> miniTableSectors;
        if (!chain(quint32(U32(h, 0x3C)), (miniPieces + perSector - 1) / perSector, miniTableSectors))
            return false;
        for (const quint32 t : miniTableSectors) {
            const QByteArray s = sector(t, false);
            if (s.isEmpty())
                return false;
            for (qint64 k = 0; k + 4 <= s.size(); k += 4)
                m_miniTable.push_back(quint32(U32(s, k)));
        }
        return true;
    }

    enum Found { Missing, Here, Broken };
    // The places of the sectors of the stream named `names[which]` among the
    // root's children, their size and the stream's size: Missing when there
    // is no such stream, Broken when its sectors do not hold its size.
    Found find(int which, std::vector<qint64>& places, qint64& pieceSize, quint64& size)
    {
        // The root's children are a tree through their left and right links;
        // each entry is looked at once.
        const quint32 count = quint32(m_wanted.size());
        if (m_rootChild >= count)
            return Missing;
        std::vector<bool> seen(count, false);
        std::vector<quint32> todo {m_rootChild};
        seen[m_rootChild] = true;
        for (quint64 n = 0; !todo.empty(); ++n) {
            if (n % 4096 == 0)
                m_tick();
            const quint32 id = todo.back();
            todo.pop_back();
            for (const quint32 next : {m_links[2 * size_t(id)], m_links[2 * size_t(id) + 1]})
                if (next < count && !seen[next]) {
                    seen[next] = true;
                    todo.push_back(next);
                }
            if (m_wanted[id] != which + 1)
                continue;
            // The entry itself: where its stream starts, and its size.
            const qint64 inSector = qint64(id) * 128 % m_sector;
            const QByteArray e = m_src.bytes(place(m_dirSectors[size_t(qint64(id) * 128 / m_sector)]) + inSector, 128);
            if (e.size() < 128)
                return Broken;
            size = U64(e, 0x78);
            if (m_sector == 512)
                size &= 0xFFFFFFFF;
            const quint32 first = quint32(U32(e, 0x74));
            if (size < m_cutoff) {
                pieceSize = 64;
                return miniChain(first, size, places) ? Here : Broken;
            }
            pieceSize = m_sector;
            std::vector<quint32> sectors;
            const quint64 wanted = (size + quint64(m_sector) - 1) / quint64(m_sector);
            if (!chain(first, wanted, sectors) || sectors.size() < wanted)
                return Broken;
            for (const quint32 s : sectors)
                places.push_back(place(s));
            return Here;
        }
        return Missing;
    }

private:
    qint64 place(quint32 sector) const { return (qint64(sector) + 1) * m_sector; }

    // The sector's bytes; empty when it is beyond the file or, when `claim`,
    // when something else of the file has claimed it already.
    QByteArray sector(quint32 s, bool claim = true)
    {
        m_tick();
        if (s >= m_used.size() || (claim && m_used[s]))
            return QByteArray();
        m_used[s] = true;
        const QByteArray b = m_src.bytes(place(s), m_sector);
        return b.size() == m_sector ? b : QByteArray();
    }

    // Follows a chain of the sector table from `first`, at most `most`
    // sectors of it; false where it leaves the file or reaches a sector
    // claimed already (a loop, or a sector of another chain or table).
    bool chain(quint32 first, quint64 most, std::vector<quint32>& out)
    {
        for (quint32 s = first; s != kEndOfChain && out.size() < most;) {
            if (out.size() % 4096 == 0)
                m_tick();
            if (s >= m_table.size() || s >= m_used.size() || m_used[s])
                return false;
            m_used[s] = true;
            out.push_back(s);
            s = m_table[s];
        }
        return true;
    }

    // The same in the mini stream's table, for a stream of `size` bytes: the
    // places of its pieces in the file.
    bool miniChain(quint32 first, quint64 size, std::vector<qint64>& places)
    {
        const quint64 wanted = (size + 63) / 64;
        const quint64 pieces = std::min<quint64>(m_miniTable.size(), quint64(m_miniStream.size()) * quint64(m_sector) / 64);
        std::vector<bool> taken(size_t(pieces), false);
        for (quint32 s = first; s != kEndOfChain && places.size() < wanted;) {
            if (places.size() % 4096 == 0)
                m_tick();
            if (s >= pieces || taken[s])
                return false;
            taken[s] = true;
            const qint64 at = qint64(s) * 64;
            places.push_back(m_miniStream[size_t(at / m_sector)] + at % m_sector);
            s = m_miniTable[s];
        }
        return places.size() >= wanted;
    }

    // Keeps of the directory entry at `at` of the sector its links and,
    // for a stream, which of the names looked for it has (1 for the first;
    // 0 for none).
    void addEntry(const QByteArray& s, qint64 at)
    {
        quint8 wanted = 0;
        const qsizetype nameBytes = qsizetype(std::min<quint64>(U16(s, at + 0x40), 64));
        for (size_t n = 0; n < m_names.size() && s[at + 0x42] == 2; ++n) {
            if (nameBytes != (m_names[n].size() + 1) * 2)
                continue;
            QString entry;
            for (qsizetype i = 0; i + 1 < nameBytes - 1; i += 2)
                entry += QChar(char16_t(U16(s, at + i)));
            if (entry.compare(m_names[n], Qt::CaseInsensitive) == 0) {
                wanted = quint8(n + 1);
                break;
            }
        }
        m_wanted.push_back(wanted);
        m_links.push_back(quint32(U32(s, at + 0x44)));
        m_links.push_back(quint32(U32(s, at + 0x48)));
    }

    Source& m_src;
    Ticker& m_tick;
    std::vector<QString> m_names;
    qint64 m_sector = 512;
    quint64 m_cutoff = 4096;
    std::vector<bool> m_used; // the sectors read or taken by a chain
    std::vector<quint32> m_table, m_miniTable;
    std::vector<quint32> m_dirSectors;
    std::vector<quint8> m_wanted; // of each directory entry
    std::vector<quint32> m_links; // left and right of each directory entry
    quint32 m_rootChild = 0xFFFFFFFF;
    std::vector<qint64> m_miniStream;
};

// A stream of a compound file.
class StreamSource : public Source {
public:
    StreamSource(Source& src, std::vector<qint64> places, qint64 pieceSize, quint64 size)
        : m_src(src), m_places(std::move(places)), m_piece(pieceSize), m_size(qint64(size))
    {
    }
    qint64 size() const override { return m_size; }
    bool read(qint64 at, char* out, qint64 n) override
    {
        if (at < 0 || n < 0 || n > m_size - at)
            return false;
        while (n > 0) {
            // One read for each run of pieces that follow each other in the file.
            size_t piece = size_t(at / m_piece);
            const qint64 from = m_places[piece] + at % m_piece;
            qint64 k = std::min(n, m_piece - at % m_piece);
            while (k < n && piece + 1 < m_places.size() && m_places[piece + 1] == m_places[piece] + m_piece) {
                ++piece;
                k = std::min(n, k + m_piece);
            }
            if (!m_src.read(from, out, k))
                return false;
            at += k;
            out += k;
            n -= k;
        }
        return true;
    }
private:
    Source& m_src;
    std::vector<qint64> m_places;
    qint64 m_piece;
    qint64 m_size;
};

// --- Decryption ------------------------------------------------------------------

const EVP_MD* Digest(const QString& name)
{
    if (name == QLatin1String("SHA1"))
        return EVP_sha1();
    if (name == QLatin1String("SHA256"))
        return EVP_sha256();
    if (name == QLatin1String("SHA384"))
        return EVP_sha384();
    if (name == QLatin1String("SHA512"))
        return EVP_sha512();
    if (name == QLatin1String("MD5"))
        return EVP_md5();
    return nullptr;
}

QByteArray Hash(const EVP_MD* md, const QByteArray& a, const QByteArray& b = QByteArray())
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), md, nullptr) || !EVP_DigestUpdate(ctx.get(), a.constData(), size_t(a.size())) ||
        !EVP_DigestUpdate(ctx.get(), b.constData(), size_t(b.size())) || !EVP_DigestFinal_ex(ctx.get(), out, &n))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

QByteArray Le32(quint32 v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return QByteArray(b, 4);
}

// The password's hash after `spins` rounds of hashing with the round's number.
QByteArray SpunHash(const EVP_MD* md, const QByteArray& salt, const QString& password, quint32 spins, Ticker& tick)
{
    QByteArray utf16;
    for (QChar c : password)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QByteArray first = Hash(md, salt, utf16);
    // Each round hashes its number (4 bytes) and the hash before it, which
    // stays in place behind the number.
    unsigned char round[4 + EVP_MAX_MD_SIZE];
    unsigned int n = unsigned(first.size());
    if (first.isEmpty() || n > EVP_MAX_MD_SIZE)
        return QByteArray();
    std::memcpy(round + 4, first.constData(), n);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx)
        return QByteArray();
    for (quint32 i = 0; i < spins; ++i) {
        if (i % 4096 == 0)
            tick();
        round[0] = uchar(i & 0xFF);
        round[1] = uchar((i >> 8) & 0xFF);
        round[2] = uchar((i >> 16) & 0xFF);
        round[3] = uchar(i >> 24);
        if (!EVP_DigestInit_ex(ctx.get(), md, nullptr) || !EVP_DigestUpdate(ctx.get(), round, 4 + n) ||
            !EVP_DigestFinal_ex(ctx.get(), round + 4, &n))
            return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(round + 4), int(n));
}

// Cut to `size` bytes, or filled up to it with 0x36.
QByteArray Fit(QByteArray b, qsizetype size)
{
    if (b.size() > size)
        b.truncate(size);
    while (b.size() < size)
        b.append(char(0x36));
    return b;
}

const EVP_CIPHER* Aes(qsizetype keyBytes, bool cbc)
{
    switch (keyBytes) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
    }
}

constexpr qsizetype kBlock = 16; // the block of AES, and so the length of its vectors

// AES without padding; data a whole number of blocks, a vector of a whole block.
bool Decrypt(const QByteArray& key, const QByteArray& iv, bool cbc, const char* in, char* out, qint64 n)
{
    const EVP_CIPHER* cipher = Aes(key.size(), cbc);
    if (!cipher || (cbc && iv.size() < kBlock) || n <= 0 || n % kBlock != 0 || n > INT_MAX)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int made = 0, last = 0;
    return ctx &&
           EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              cbc ? reinterpret_cast<const unsigned char*>(iv.constData()) : nullptr) &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) &&
           EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out), &made,
                             reinterpret_cast<const unsigned char*>(in), int(n)) &&
           EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out) + made, &last);
}

QByteArray Decrypt(const QByteArray& key, const QByteArray& iv, bool cbc, const QByteArray& in)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    return Decrypt(key, iv, cbc, in.constData(), out.data(), in.size()) ? out : QByteArray();
}

// The encrypted package decrypted on demand: in segments of 4096 bytes, each
// with its own vector (agile), or in runs of blocks of 16 (standard).
class DecryptedSource : public Source {
public:
    DecryptedSource(Source& package, qint64 size, QByteArray key, const EVP_MD* md, QByteArray salt)
        : m_package(package), m_size(size), m_key(std::move(key)), m_md(md), m_salt(std::move(salt))
    {
    }
    qint64 size() const override { return m_size; }
    bool read(qint64 at, char* out, qint64 n) override
    {
        if (at < 0 || n < 0 || n > m_size - at)
            return false;
        while (n > 0) {
            if ((at < m_first || at >= m_first + m_plain.size()) && !load(at))
                return false;
            // The package's last segment may hold less than its size says.
            if (at >= m_first + m_plain.size())
                return false;
            const qint64 k = std::min(n, m_first + m_plain.size() - at);
            std::memcpy(out, m_plain.constData() + (at - m_first), size_t(k));
            at += k;
            out += k;
            n -= k;
        }
        return true;
    }
private:
    bool load(qint64 at)
    {
        const qint64 unit = m_md ? 4096 : 64 * 1024;
        const qint64 first = at / unit * unit;
        qint64 n = std::min(unit, m_package.size() - 8 - first);
        n -= n % 16;
        const QByteArray cipher = n > 0 ? m_package.bytes(8 + first, n) : QByteArray();
        if (cipher.isEmpty())
            return false;
        QByteArray iv;
        if (m_md)
            iv = Fit(Hash(m_md, m_salt, Le32(quint32(first / unit))), 16);
        m_plain = Decrypt(m_key, iv, m_md != nullptr, cipher);
        m_first = first;
        return !m_plain.isEmpty();
    }

    Source& m_package;
    qint64 m_size;
    QByteArray m_key;
    const EVP_MD* m_md; // the agile hash; none for standard encryption
    QByteArray m_salt;
    qint64 m_first = 0;
    QByteArray m_plain;
};

constexpr quint32 kMaxSpins = 10000000; // the most an encryption may ask for

struct Opened {
    enum { Yes, WrongPassword, Unknown } state = Unknown;
    std::unique_ptr<DecryptedSource> source;
};

// The key size of an encryption, in bytes: none but those of AES.
qsizetype KeyBytes(qint64 keyBits)
{
    return keyBits == 128 || keyBits == 192 || keyBits == 256 ? qsizetype(keyBits / 8) : 0;
}

// Agile encryption: the description is XML; the password unlocks the key
// that decrypts the package. A description with a field of a size no writer
// gives (a key of another length, a salt shorter than the vector it makes)
// is an encryption that cannot be read.
Opened OpenAgile(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick)
{
    QXmlStreamReader xml(info.mid(8));
    QXmlStreamAttributes data, key;
    for (qint64 n = 0; !xml.atEnd(); ++n) {
        if (n % 1024 == 0)
            tick();
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("keyData"))
            data = xml.attributes();
        else if (xml.name() == QLatin1String("encryptedKey") &&
                 xml.namespaceUri().endsWith(QLatin1String("/keyEncryptor/password")))
            key = xml.attributes();
    }
    auto text = [](const QXmlStreamAttributes& a, const char* n) { return a.value(QLatin1String(n)).toString(); };
    auto bytes = [&](const QXmlStreamAttributes& a, const char* n) { return QByteArray::fromBase64(text(a, n).toLatin1()); };
    // A number that does not read as one (beyond 64 bits, say) is -1,
    // which no field takes: the description is then one that cannot be read.
    auto number = [&](const QXmlStreamAttributes& a, const char* n) {
        bool ok = false;
        const qint64 v = text(a, n).toLongLong(&ok);
        return ok ? v : -1;
    };
    Opened none;
    if (xml.hasError() || data.isEmpty() || key.isEmpty())
        return none;
    for (const QXmlStreamAttributes* a : {&data, &key}) {
        const EVP_MD* md = Digest(text(*a, "hashAlgorithm"));
        // The salt makes the vectors: the key's is its first block, the
        // package's is hashed from it.
        const QByteArray salt = bytes(*a, "saltValue");
        if (text(*a, "cipherAlgorithm") != QLatin1String("AES") ||
            text(*a, "cipherChaining") != QLatin1String("ChainingModeCBC") || number(*a, "blockSize") != kBlock ||
            !KeyBytes(number(*a, "keyBits")) || !md || salt.size() < kBlock || salt.size() > 65536 ||
            number(*a, "saltSize") != salt.size())
            return none;
    }
    const qint64 spins = number(key, "spinCount");
    if (spins < 0 || spins > kMaxSpins)
        return none;
    const EVP_MD* keyMd = Digest(text(key, "hashAlgorithm"));
    const EVP_MD* dataMd = Digest(text(data, "hashAlgorithm"));
    const qsizetype keyBytes = KeyBytes(number(key, "keyBits"));
    const qsizetype dataKeyBytes = KeyBytes(number(data, "keyBits"));
    const QByteArray salt = bytes(key, "saltValue");
    const QByteArray iv = salt.left(kBlock);
    for (const QString& password : passwords) {
        const QByteArray h = SpunHash(keyMd, salt, password, quint32(spins), tick);
        auto keyFor = [&](const char* block) { return Fit(Hash(keyMd, h, QByteArray(block, 8)), keyBytes); };
        const QByteArray input = Decrypt(keyFor("\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79"), iv, true,
                                         bytes(key, "encryptedVerifierHashInput"));
        const QByteArray value = Decrypt(keyFor("\xd7\xaa\x0f\x6d\x30\x61\x34\x4e"), iv, true,
                                         bytes(key, "encryptedVerifierHashValue"));
        const QByteArray expected = Hash(keyMd, input.left(salt.size()));
        if (input.isEmpty() || expected.isEmpty() || !value.startsWith(expected))
            continue;
        const QByteArray secret =
            Decrypt(keyFor("\x14\x6e\x0b\xe7\xab\xac\xd0\xd6"), iv, true, bytes(key, "encryptedKeyValue"));
        if (secret.size() < dataKeyBytes)
            return none;
        const QByteArray head = package.bytes(0, 8);
        const qint64 size = qint64(std::min<quint64>(U64(head, 0), kSizeCap));
        if (head.size() != 8 || size > package.size() - 8)
            return {Opened::Yes, nullptr};
        return {Opened::Yes, std::make_unique<DecryptedSource>(package, size, secret.left(dataKeyBytes), dataMd,
                                                               bytes(data, "saltValue"))};
    }
    return {Opened::WrongPassword, nullptr};
}

// Standard encryption: AES with a key made by SHA-1 from the password.
Opened OpenStandard(const QByteArray& info, Source& package, const QStringList& passwords, Ticker& tick)
{
    Opened none;
    const qsizetype headerSize = qsizetype(U32(info, 8));
    const qsizetype v = 12 + headerSize; // the verifier follows the header
    if (headerSize < 32 || v + 4 + 16 + 16 + 4 + 32 > info.size())
        return none;
    const quint64 algorithm = U32(info, 12 + 8), hashAlgorithm = U32(info, 12 + 12);
    const qsizetype keyBytes = KeyBytes(qint64(U32(info, 12 + 16)));
    // Each algorithm names its key size.
    const qsizetype algorithmBytes = algorithm == 0x660E ? 16 : algorithm == 0x660F ? 24 : algorithm == 0x6610 ? 32 : 0;
    if (!keyBytes || keyBytes != algorithmBytes || (hashAlgorithm != 0x8004 && hashAlgorithm != 0) ||
        U32(info, v) != 16)
        return none;
    const QByteArray salt = info.mid(v + 4, 16);
    const QByteArray verifier = info.mid(v + 20, 16);
    const QByteArray verifierHash = info.mid(v + 40, 32);
    const EVP_MD* sha1 = EVP_sha1();
    for (const QString& password : passwords) {
        const QByteArray h = Hash(sha1, SpunHash(sha1, salt, password, 50000, tick), Le32(0));
        QByteArray x1(64, char(0x36)), x2(64, char(0x5c));
        for (qsizetype i = 0; i < h.size(); ++i) {
            x1[i] = char(x1[i] ^ h[i]);
            x2[i] = char(x2[i] ^ h[i]);
        }
        const QByteArray aesKey = (Hash(sha1, x1) + Hash(sha1, x2)).left(keyBytes);
        const QByteArray plain = Decrypt(aesKey, QByteArray(), false, verifier);
        const QByteArray plainHash = Decrypt(aesKey, QByteArray(), false, verifierHash);
        if (plain.isEmpty() || !plainHash.startsWith(Hash(sha1, plain)))
            continue;
        const QByteArray head = package.bytes(0, 8);
        const qint64 size = qint64(std::min<quint64>(U64(head, 0), kSizeCap));
        if (head.size() != 8 || size > package.size() - 8)
            return {Opened::Yes, nullptr};
        return {Opened::Yes, std::make_unique<DecryptedSource>(package, size, aesKey, nullptr, QByteArray())};
    }
    return {Opened::WrongPassword, nullptr};
}

// A compound file: an .xls, whose records are not packed (so its size
// bounds it), or an encrypted package, decrypted with the password and
// counted as a zip.
WorkbookSize CheckCompound(FileSource& file, const QString& password, long long limit, Ticker& tick)
{
    // What cannot be read may hold an encrypted package, a zip that unpacks
    // to the most deflate makes of it.
    const bool small = file.size() <= limit / kMaxDeflateRatio;
    const WorkbookSize uncountable {WorkbookSize::Uncountable, file.size(), QString()};
    const QString unreadablePackage = QStringLiteral("its encrypted package cannot be read");
    std::vector<qint64> infoPlaces, packagePlaces;
    qint64 infoPiece = 0, packagePiece = 0;
    quint64 infoSize = 0, packageSize = 0;
    {
        // The file's tables go once the two streams are found.
        Compound compound(file, tick, {QStringLiteral("EncryptedPackage"), QStringLiteral("EncryptionInfo")});
        if (!compound.load())
            return small ? Unread(file.size()) : Damaged(QStringLiteral("its compound file cannot be read"));
        // An encrypted package (or its description) whose sectors do not hold
        // its size cannot be counted; it is refused, never passed as an .xls.
        const Compound::Found packaged = compound.find(0, packagePlaces, packagePiece, packageSize);
        if (packaged == Compound::Missing)
            return AsIs(file.size());
        if (packaged == Compound::Broken)
            return Damaged(unreadablePackage);
        const Compound::Found described = compound.find(1, infoPlaces, infoPiece, infoSize);
        if (described == Compound::Broken)
            return Damaged(unreadablePackage);
        if (described == Compound::Missing || infoSize > 1 << 20)
            return small ? Unread(file.size()) : uncountable;
    }
    StreamSource infoStream(file, std::move(infoPlaces), infoPiece, infoSize);
    const QByteArray info = infoStream.bytes(0, qint64(infoSize), tick);
    if (quint64(info.size()) != infoSize)
        return Damaged(unreadablePackage);
    StreamSource package(file, std::move(packagePlaces), packagePiece, packageSize);
    // The office tries the password it is given, then the one a workbook
    // protected only against changes is encrypted with.
    QStringList passwords;
    if (!password.isEmpty())
        passwords << password;
    passwords << QStringLiteral("VelvetSweatshop");
    const quint64 major = U16(info, 0), minor = U16(info, 2), flags = U32(info, 4);
    Opened opened;
    if (major == 4 && minor == 4 && flags == 0x40)
        opened = OpenAgile(info, package, passwords, tick);
    else if (major >= 2 && major <= 4 && minor == 2 && (flags & 0x24) == 0x24)
        opened = OpenStandard(info, package, passwords, tick);
    if (opened.state == Opened::Unknown)
        return small ? Unread(file.size()) : uncountable;
    if (opened.state == Opened::WrongPassword)
        return {password.isEmpty() ? WorkbookSize::NoPassword : WorkbookSize::WrongPassword, 0, QString()};
    if (!opened.source)
        return Damaged(unreadablePackage);
    return CheckZip(*opened.source, limit, tick);
}

} // namespace

WorkbookSize CheckWorkbookSize(const QString& path, const QString& password, long long limit,
                               const std::function<void()>& poll, const WorkbookSizeTrace* trace)
{
    Ticker tick(poll, trace);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return AsIs(f.size()); // the office judges what cannot be read here
    FileSource file(f, trace);
    // Whatever a file is, the office holds at least its bytes.
    if (file.size() > limit)
        return {WorkbookSize::FileTooLarge, file.size(), QString()};
    const QByteArray head = file.bytes(0, std::min<qint64>(file.size(), 8));
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return CheckCompound(file, password, limit, tick);
    // A zip file: it starts with a member, or a reader that looks for its
    // directory at its end finds one.
    const QByteArray tail = file.bytes(file.size() - std::min<qint64>(file.size(), 65536 + 22),
                                       std::min<qint64>(file.size(), 65536 + 22));
    if (head.startsWith(QByteArray("PK\x03\x04", 4)) || tail.contains(QByteArray("PK\x05\x06", 4)))
        return CheckZip(file, limit, tick);
    return AsIs(file.size());
}

} // namespace xllo
