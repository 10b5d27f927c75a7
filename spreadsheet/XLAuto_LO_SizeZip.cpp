// Whatever a zip holds, each of its bytes is read once, what is held of it
// stays small (its directory's bytes and a few words for each member), and
// every loop runs the poll.
#include "spreadsheet/XLAuto_LO_SizeZip.h"
#include "spreadsheet/XLAuto_LO_SizeManifest.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace xllo::sizecount {

namespace {

// A member's name as it may be shown: printable, and not too long.
QString Shown(QByteArrayView name)
{
    QString s = QString::fromUtf8(name.first(std::min<qsizetype>(name.size(), 200)));
    for (QChar& c : s)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return s;
}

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
        // What is kept (a manifest of a few megabytes at most) takes its
        // declared size at once, so that it is never copied as it grows.
        if (keep)
            keep->reserve(qsizetype(m.unpacked));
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
            tick.worked(qint64(now));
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

// The first member whose name an earlier member has already: members of one
// name are found through a table of their indices, open-addressed by the
// hash of their names; -1 when every name is the only one. The table, of
// two slots or more for each member, is filled a piece at a time, and each
// name hashed and each one compared is work.
qint64 RepeatedName(const QByteArray& dir, const std::vector<Member>& members, Ticker& tick)
{
    size_t capacity = 16;
    while (capacity < 2 * members.size())
        capacity <<= 1;
    constexpr quint32 kEmpty = UINT32_MAX;
    std::vector<quint32> table = Table<quint32>(capacity, tick, [](size_t) { return kEmpty; });
    const size_t seed = QHashSeed::globalSeed();
    for (size_t i = 0; i < members.size(); ++i) {
        if (i % 4096 == 0)
            tick();
        const QByteArrayView name = NameOf(dir, members[i]);
        tick.worked(name.size());
        for (size_t s = qHash(name, seed) & (capacity - 1);; s = (s + 1) & (capacity - 1)) {
            if (table[s] == kEmpty) {
                table[s] = quint32(i);
                break;
            }
            const QByteArrayView other = NameOf(dir, members[table[s]]);
            tick.worked(qint64(sizeof(quint32) + sizeof(Member)) + (other.size() == name.size() ? name.size() : 0));
            if (other == name)
                return qint64(i);
        }
    }
    return -1;
}

} // namespace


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
        Append(members, m, tick);
        tick.worked(46 + nameLength + extraLength + commentLength);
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
    // Each comparison reads two members.
    std::vector<quint32> order = Table<quint32>(members.size(), tick, [](size_t i) { return quint32(i); });
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        tick.worked(qint64(2 * sizeof(Member)));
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

} // namespace xllo::sizecount
