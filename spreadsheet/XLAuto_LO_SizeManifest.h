#pragma once
// Whether an OpenDocument package lists encrypted members in its manifest:
// those the office decrypts before it inflates them, beyond what the zip
// says of them. Included only by XLAuto_LO_Size*.cpp.
#include "spreadsheet/XLAuto_LO_SizeSource.h"

namespace xllo::sizecount {

// The largest manifest of an OpenDocument package that is read; a larger one
// is taken to list encrypted members.
inline constexpr quint64 kMaxManifest = 4 << 20;

// Whether an OpenDocument package's manifest lists encrypted members: an
// element encryption-data, under any prefix, in any encoding the XML reader
// knows (the office reads UTF-16 manifests as well); the word elsewhere (in
// a comment, a text, a value) lists nothing. A manifest that cannot
// be read to its end (one with a token of more than some hundreds of
// kilobytes among them, or an element of more attributes than any writer
// gives one), or that declares entities (whose text could hold such an
// element), is taken to list some.
bool ListsEncryptedMembers(const QByteArray& manifest, Ticker& tick);

} // namespace xllo::sizecount
