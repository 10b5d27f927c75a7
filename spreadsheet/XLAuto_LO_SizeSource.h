#pragma once
// What the parts of the count of what a workbook unpacks to share: the
// ticker that runs the caller's poll, the sources of bytes (the file, or a
// stream inside it), little-endian fields, and the verdicts every reader
// gives. Included only by XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_Size.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace xllo::sizecount {

inline quint64 U16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? quint64(uchar(b[at])) | quint64(uchar(b[at + 1])) << 8 : 0;
}
inline quint64 U32(const QByteArray& b, qsizetype at) { return U16(b, at) | U16(b, at + 2) << 16; }
inline quint64 U64(const QByteArray& b, qsizetype at) { return U32(b, at) | U32(b, at + 4) << 32; }

// The most work the count does between two points where it may poll, give
// or take one step of it, in bytes: read, inflated, decrypted, hashed or
// looked through, or of the tables it fills, copies or sorts.
constexpr qint64 kWorkPiece = 256 << 10;

// Runs the caller's poll while the count goes on, at most every few
// hundredths of a second however often it is called. The count tells it
// the work it does; where a piece of work has gone by since the last
// point, it makes one itself, so that no stretch without a point does
// more than a piece of work and one step.
class Ticker {
public:
    Ticker(const std::function<void()>& poll, const WorkbookSizeTrace* trace) : m_poll(poll), m_trace(trace) {}
    // A point where the poll may run.
    void operator()()
    {
        m_since = 0;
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
    // `n` bytes of the file read at `at`.
    void read(qint64 at, qint64 n)
    {
        if (m_trace && m_trace->read)
            m_trace->read(at, n);
        add(n);
    }
    // Another step of work done, of `bytes`.
    void worked(qint64 bytes)
    {
        if (m_trace && m_trace->work)
            m_trace->work(bytes);
        add(bytes);
    }
private:
    void add(qint64 bytes)
    {
        m_since += bytes;
        if (m_since >= kWorkPiece)
            (*this)();
    }

    const std::function<void()>& m_poll;
    const WorkbookSizeTrace* m_trace;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    qint64 m_since = 0; // the work since the last point
};

// A table of `n` entries, entry i made by make(i), filled a piece at a time
// with a point between the pieces: the count never clears or fills a table
// the file sizes in one go. Its memory is taken unfilled.
template <class T, class Make>
std::vector<T> Table(size_t n, Ticker& tick, Make make)
{
    constexpr size_t bits = std::is_same_v<T, bool> ? 1 : 8 * sizeof(T);
    std::vector<T> table;
    table.reserve(n);
    while (table.size() < n) {
        const size_t k = std::min<size_t>(n - table.size(), size_t(kWorkPiece) * 8 / bits);
        for (const size_t end = table.size() + k; table.size() < end;)
            table.push_back(make(table.size()));
        tick.worked(qint64((k * bits + 7) / 8));
    }
    return table;
}

// Appends to a list the file sizes. A list that grows is copied, which is
// work too: each is reserved to the most it can hold, so that none grows.
template <class T>
void Append(std::vector<T>& list, T value, Ticker& tick)
{
    if (list.size() == list.capacity())
        tick.worked(qint64(list.size() * sizeof(T)));
    list.push_back(std::move(value));
    tick.worked(qint64(sizeof(T)));
}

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
    // The same, a piece of work at a time with the poll run between.
    QByteArray bytes(qint64 at, qint64 n, Ticker& tick)
    {
        if (at < 0 || n < 0 || at > size() || n > size() - at)
            return QByteArray();
        QByteArray b(n, Qt::Uninitialized);
        for (qint64 done = 0; done < n;) {
            tick();
            const qint64 k = std::min<qint64>(n - done, kWorkPiece);
            if (!read(at + done, b.data() + done, k))
                return QByteArray();
            done += k;
        }
        return b;
    }
};

class FileSource : public Source {
public:
    FileSource(QFile& f, Ticker& tick) : m_file(f), m_size(f.size()), m_tick(tick) {}
    qint64 size() const override { return m_size; }
    bool read(qint64 at, char* out, qint64 n) override
    {
        const bool done = at >= 0 && n >= 0 && n <= m_size - at && m_file.seek(at) && m_file.read(out, n) == n;
        m_tick.read(at, n);
        return done;
    }
private:
    QFile& m_file;
    qint64 m_size;
    Ticker& m_tick;
};

// A file that is not what it says it is, and why.
WorkbookSize Damaged(const QString& reason);

// A file the office takes as it is: as large in it as on the disk.
WorkbookSize AsIs(qint64 size);

// A file small enough to leave to the office unread: it may unpack to the
// most deflate makes of it.
WorkbookSize Unread(qint64 size);

// Sums of declared sizes stop here: no sum of them wraps, and any sum at it
// is far beyond every limit.
constexpr quint64 kSizeCap = quint64(1) << 62;

} // namespace xllo::sizecount
