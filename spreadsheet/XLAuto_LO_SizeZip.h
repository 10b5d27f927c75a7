#pragma once
// The count of a zip: its directory, each member's own header against it,
// and each member inflated up to the size it declares. Included only by
// XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

namespace xllo::sizecount {


// The zip's directory, each member's own header against it, and each
// member's real unpacked size against its declared one. No byte of the file
// is read as the data of two members, so the count reads each byte once.
WorkbookSize CheckZip(Source& src, long long limit, Ticker& tick);

} // namespace xllo::sizecount
