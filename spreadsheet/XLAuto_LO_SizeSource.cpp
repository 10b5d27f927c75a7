/*
 * Builds the verdicts readers return: Damaged carries a reason and size 0, the Fine ones a size
 * without reason.
 */
#include "spreadsheet/XLAuto_LO_SizeSource.h"

namespace xllo::sizecount {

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
