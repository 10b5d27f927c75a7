#pragma once
// The compound file a password-protected .xlsx is (an .xls is one too):
// its directory and the streams found in it, each read once. Included
// only by XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace xllo::sizecount {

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
    bool load();

    enum Found { Missing, Here, Broken };
    // The places of the sectors of the stream named `names[which]` among the
    // root's children, their size and the stream's size: Missing when there
    // is no such stream, Broken when its sectors do not hold its size.
    Found find(int which, std::vector<qint64>& places, qint64& pieceSize, quint64& size);

private:
    qint64 place(quint32 sector) const { return (qint64(sector) + 1) * m_sector; }

    // The sector's bytes; empty when it is beyond the file or, when `claim`,
    // when something else of the file has claimed it already.
    QByteArray sector(quint32 s, bool claim = true);

    // Follows a chain of the sector table from `first`, at most `most`
    // sectors of it; false where it leaves the file or reaches a sector
    // claimed already (a loop, or a sector of another chain or table).
    bool chain(quint32 first, quint64 most, std::vector<quint32>& out);

    // The same in the mini stream's table, for a stream of `size` bytes: the
    // places of its pieces in the file.
    bool miniChain(quint32 first, quint64 size, std::vector<qint64>& places);

    // Keeps of the directory entry at `at` of the sector its links and,
    // for a stream, which of the names looked for it has (1 for the first;
    // 0 for none).
    void addEntry(const QByteArray& s, qint64 at);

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

} // namespace xllo::sizecount
