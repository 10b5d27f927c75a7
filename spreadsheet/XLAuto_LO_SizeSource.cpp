#include "spreadsheet/XLAuto_LO_SizeSource.h"

namespace xllo::sizecount {

bool Contains(const QByteArray& text, QByteArrayView what, Ticker& tick)
{
    // Each piece is looked through from far enough before it to find what
    // starts in the piece before.
    for (qsizetype at = 0; at < text.size(); at += kWorkPiece) {
        const qsizetype from = std::max<qsizetype>(0, at - (what.size() - 1));
        const qsizetype to = std::min<qsizetype>(text.size(), at + kWorkPiece);
        const bool found = QByteArrayView(text).sliced(from, to - from).contains(what);
        tick.worked(to - from);
        if (found)
            return true;
    }
    return false;
}

WorkbookSize Damaged(const QString& reason)
{
    return {WorkbookSize::Damaged, 0, reason};
}

WorkbookSize AsIs(qint64 size)
{
    return {WorkbookSize::Fine, size, QString()};
}

WorkbookSize Unread(qint64 size)
{
    return {WorkbookSize::Fine, size * kMaxDeflateRatio, QString()};
}

} // namespace xllo::sizecount
