/*
 * Finds named streams in a compound file and reports where their bytes lie, so that a caller can
 * read them piece by piece. The load step must succeed before a lookup: it gathers the sector
 * table, the directory's links and the places of the mini stream, which the lookup then follows
 * from a directory entry to the entry's data. Both work through one shared record of claimed
 * sectors, and a chain that meets a claimed sector fails. That ends loops and bounds the work by
 * the file's size.
 */
#include "spreadsheet/XLAuto_LO_SizeCompound.h"

#include <algorithm>

namespace xllo::sizecount {

bool Compound::load()
{
    const QByteArray h = m_src.bytes(0, 512);
    if (h.size() < 512 || !h.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;
    const quint64 shift = U16(h, 0x1E), miniShift = U16(h, 0x20);
    // Sectors are 512 or 4096 bytes and mini pieces 64; the fixed 64s further down rely on this
    // check.
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return false;
    m_sector = qint64(1) << shift;
    m_cutoff = U32(h, 0x38);
    // The sectors after the header, the last of them perhaps cut short.
    const qint64 sectors = std::max<qint64>(0, (m_src.size() - 1) / m_sector);
    m_used = Table<bool>(size_t(sectors), m_tick, [](size_t) { return false; });
    // The sector table's own sectors: 109 in the header, the rest in a
    // chain of further sectors, which must list as many as the header
    // gives. Only those that cover the file are read: the rest could
    // only describe sectors beyond its end.
    const quint64 perSector = quint64(m_sector / 4);
    const quint64 tableCount = U32(h, 0x2C);
    if (tableCount > quint64(sectors))
        return false;
    // Rounded up: 300 sectors of 512 bytes, at 128 entries to a table sector, need (300 + 127) /
    // 128 = 3 table sectors, even if the header gives more.
    const quint64 needed = std::min<quint64>(tableCount, (quint64(sectors) + perSector - 1) / perSector);
    std::vector<quint32> tableSectors;
    tableSectors.reserve(size_t(needed));
    for (quint64 i = 0; i < std::min<quint64>(needed, 109); ++i)
        Append(tableSectors, quint32(U32(h, 0x4C + 4 * qsizetype(i))), m_tick);
    quint64 listed = 109;
    for (quint32 next = quint32(U32(h, 0x44)); listed < tableCount && next < kEndOfChain;) {
        const QByteArray s = sector(next);
        if (s.isEmpty())
            return false;
        // The last four bytes of such a sector link to the next one, so 512 bytes list 127 table
        // sectors. Counting goes on past those kept, since the total is checked against the
        // header's count.
        for (qint64 i = 0; i + 4 < m_sector; i += 4, ++listed)
            if (tableSectors.size() < needed)
                Append(tableSectors, quint32(U32(s, i)), m_tick);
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
            Append(m_table, quint32(U32(s, k)), m_tick);
    }
    // The directory, of which each entry's links, kind and name are kept.
    std::vector<quint32> dirSectors;
    // The directory's length is not known beforehand, so its chain is followed to its end;
    // claiming each sector is what bounds it.
    if (!chain(quint32(U32(h, 0x30)), UINT64_MAX, dirSectors))
        return false;
    QByteArray root;
    m_wanted.reserve(dirSectors.size() * size_t(m_sector / 128));
    m_links.reserve(2 * m_wanted.capacity());
    for (const quint32 d : dirSectors) {
        // The chain has already claimed this sector, so claiming it again here would fail.
        const QByteArray s = sector(d, false);
        if (s.isEmpty())
            return false;
        if (root.isEmpty())
            root = s.left(128);
        for (qint64 e = 0; e < m_sector; e += 128)
            addEntry(s, e);
    }
    // The first entry must be the root, marked by kind 5; an empty directory leaves no root and
    // fails here too.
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
    m_miniStream.reserve(miniSectors.size());
    for (const quint32 s : miniSectors)
        Append(m_miniStream, place(s), m_tick);
    // Counted from the sectors found, not from the declared size, as the chain may end early: 10
    // sectors of 512 bytes make 80 pieces, whose entries fit one table sector of 128.
    const quint64 miniPieces = quint64(m_miniStream.size()) * quint64(m_sector) / 64;
    std::vector<quint32> miniTableSectors;
    if (!chain(quint32(U32(h, 0x3C)), (miniPieces + perSector - 1) / perSector, miniTableSectors))
        return false;
    m_miniTable.reserve(miniTableSectors.size() * size_t(perSector));
    for (const quint32 t : miniTableSectors) {
        const QByteArray s = sector(t, false);
        if (s.isEmpty())
            return false;
        for (qint64 k = 0; k + 4 <= s.size(); k += 4)
            Append(m_miniTable, quint32(U32(s, k)), m_tick);
    }
    return true;
}

// Looks up the name at index `which` of those wanted, and fills the places, piece size and stream
// size. Both sides of every entry are followed, so the order of the tree does not matter. A stream
// kept in whole sectors has them claimed here, so a second lookup of it gives Broken.
Compound::Found Compound::find(int which, std::vector<qint64>& places, qint64& pieceSize, quint64& size)
{
    // The root's children are a tree through their left and right links;
    // each entry is looked at once.
    const quint32 count = quint32(m_wanted.size());
    if (m_rootChild >= count)
        return Missing;
    std::vector<bool> seen = Table<bool>(count, m_tick, [](size_t) { return false; });
    std::vector<quint32> todo;
    todo.reserve(count);
    Append(todo, m_rootChild, m_tick);
    seen[m_rootChild] = true;
    for (quint64 n = 0; !todo.empty(); ++n) {
        if (n % 4096 == 0)
            m_tick();
        const quint32 id = todo.back();
        todo.pop_back();
        for (const quint32 next : {m_links[2 * size_t(id)], m_links[2 * size_t(id) + 1]})
            if (next < count && !seen[next]) {
                seen[next] = true;
                Append(todo, next, m_tick);
            }
        if (m_wanted[id] != which + 1)
            continue;
        // The entry itself: where its stream starts, and its size.
        const qint64 inSector = qint64(id) * 128 % m_sector;
        // With 512-byte sectors, entry 5 starts at byte 640 of the directory: sector 1 of its
        // chain, 128 bytes in.
        const QByteArray e = m_src.bytes(place(m_dirSectors[size_t(qint64(id) * 128 / m_sector)]) + inSector, 128);
        if (e.size() < 128)
            return Broken;
        size = U64(e, 0x78);
        if (m_sector == 512)
            size &= 0xFFFFFFFF;
        const quint32 first = quint32(U32(e, 0x74));
        // Streams below the cutoff lie in the mini stream in 64-byte pieces, the others in whole
        // sectors.
        if (size < m_cutoff) {
            pieceSize = 64;
            return miniChain(first, size, places) ? Here : Broken;
        }
        pieceSize = m_sector;
        std::vector<quint32> sectors;
        const quint64 wanted = (size + quint64(m_sector) - 1) / quint64(m_sector);
        if (!chain(first, wanted, sectors) || sectors.size() < wanted)
            return Broken;
        places.reserve(places.size() + sectors.size());
        for (const quint32 s : sectors)
            Append(places, place(s), m_tick);
        return Here;
    }
    return Missing;
}

// Gives a whole sector, or nothing where it is out of range, cut short or, with `claim`, already
// taken. Callers pass false for sectors that a chain has claimed.
QByteArray Compound::sector(quint32 s, bool claim)
{
    m_tick();
    if (s >= m_used.size() || (claim && m_used[s]))
        return QByteArray();
    m_used[s] = true;
    const QByteArray b = m_src.bytes(place(s), m_sector);
    return b.size() == m_sector ? b : QByteArray();
}

// Collects at most `most` sectors into `out`, which must start empty as its size is the count. A
// chain that ends sooner still succeeds, so callers that need the full number check it themselves.
bool Compound::chain(quint32 first, quint64 most, std::vector<quint32>& out)
{
    // No sector is in a chain twice.
    out.reserve(out.size() + size_t(std::min<quint64>(most, m_used.size())));
    for (quint32 s = first; s != kEndOfChain && out.size() < most;) {
        if (out.size() % 4096 == 0)
            m_tick();
        if (s >= m_table.size() || s >= m_used.size() || m_used[s])
            return false;
        m_used[s] = true;
        Append(out, s, m_tick);
        s = m_table[s];
    }
    return true;
}

bool Compound::miniChain(quint32 first, quint64 size, std::vector<qint64>& places)
{
    const quint64 wanted = (size + 63) / 64;
    // The smaller of the two bounds keeps both the table lookup and the mini stream lookup in
    // range.
    const quint64 pieces = std::min<quint64>(m_miniTable.size(), quint64(m_miniStream.size()) * quint64(m_sector) / 64);
    // Kept for this call only: it stops a loop within one stream, but not two streams sharing a
    // piece.
    std::vector<bool> taken = Table<bool>(size_t(pieces), m_tick, [](size_t) { return false; });
    places.reserve(places.size() + size_t(std::min(wanted, pieces)));
    for (quint32 s = first; s != kEndOfChain && places.size() < wanted;) {
        if (places.size() % 4096 == 0)
            m_tick();
        if (s >= pieces || taken[s])
            return false;
        taken[s] = true;
        const qint64 at = qint64(s) * 64;
        // Piece 9 is at byte 576 of the mini stream: with 512-byte sectors, 64 bytes into its
        // sector 1.
        Append(places, m_miniStream[size_t(at / m_sector)] + at % m_sector, m_tick);
        s = m_miniTable[s];
    }
    return places.size() >= wanted;
}

// Adds one mark and two links for every entry, even an unused one, so that an entry's number
// indexes both lists. The mark is the name's index plus one, with 0 for no match.
void Compound::addEntry(const QByteArray& s, qint64 at)
{
    quint8 wanted = 0;
    const qsizetype nameBytes = qsizetype(std::min<quint64>(U16(s, at + 0x40), 64));
    for (size_t n = 0; n < m_names.size() && s[at + 0x42] == 2; ++n) {
        // The stored length counts bytes and includes the closing null: a name of 16 characters
        // takes 34.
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
    Append(m_wanted, wanted, m_tick);
    Append(m_links, quint32(U32(s, at + 0x44)), m_tick);
    Append(m_links, quint32(U32(s, at + 0x48)), m_tick);
}

} // namespace xllo::sizecount
