// Counting what a workbook file unpacks to: which reader counts it (the
// zip count, the compound file, its decryption), by what the file starts or
// ends with. Whatever a file holds, each of its parts is read once, every
// chain and list in it is bounded by the file's size, what is held of it
// stays small, and every loop runs the poll.
#include "spreadsheet/XLAuto_LO_Size.h"
#include "spreadsheet/XLAuto_LO_SizeCompound.h"
#include "spreadsheet/XLAuto_LO_SizeDecrypt.h"
#include "spreadsheet/XLAuto_LO_SizeSource.h"
#include "spreadsheet/XLAuto_LO_SizeZip.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace xllo {

using namespace sizecount;

namespace {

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
    FileSource file(f, tick);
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
