#pragma once
// What the parts of the count of what a workbook unpacks to share: the
// ticker that runs the caller's poll, the sources of bytes (the file, or a
// stream inside it), little-endian fields, and the verdicts every reader
// gives. Included only by XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_Size.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>

namespace xllo::sizecount {

inline quint64 U16(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? quint64(uchar(b[at])) | quint64(uchar(b[at + 1])) << 8 : 0;
}
inline quint64 U32(const QByteArray& b, qsizetype at) { return U16(b, at) | U16(b, at + 2) << 16; }
inline quint64 U64(const QByteArray& b, qsizetype at) { return U32(b, at) | U32(b, at + 4) << 32; }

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
