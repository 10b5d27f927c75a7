// The LibreOffice automation layer's workbooks: opening a private copy and
// saving through a temporary file (their cells are in XLAuto_LO_Cells.cpp).
#include "app/klDescriptorLimit.h"
#include "spreadsheet/XLAuto_LO_Impl.h"
#include "spreadsheet/XLAuto_LO_Size.h"

namespace xllo {

namespace {

// ---------------------------------------------------------------------------
// Interaction handler: records what the office asked and always aborts, so a
// load never waits for an answer.
// ---------------------------------------------------------------------------
class AbortingHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override
    {
        const OUString type = request->getRequest().getValueTypeName();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << toQ(type);
        }
        const Sequence<Reference<css::task::XInteractionContinuation>> conts = request->getContinuations();
        for (sal_Int32 i = 0; i < conts.getLength(); ++i) {
            Reference<css::task::XInteractionAbort> abort(conts[i], UNO_QUERY);
            if (abort.is()) {
                abort->select();
                return;
            }
        }
    }
    bool asked(const char* part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& r : m_requests)
            if (r.contains(QLatin1String(part)))
                return true;
        return false;
    }
    QString requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.join(QStringLiteral(", "));
    }
private:
    mutable std::mutex m_mutex;
    QStringList m_requests;
};

} // namespace

int SheetIndexOf(const Reference<css::sheet::XSpreadsheet>& sheet)
{
    Reference<css::sheet::XCellRangeAddressable> a(sheet, UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet;
}

int Book::SheetIndex(const Reference<css::sheet::XSpreadsheet>& sheet)
{
    for (const auto& known : sheetIndexes)
        if (known.first.get() == sheet.get())
            return known.second;
    const int index = Call([&] { return SheetIndexOf(sheet); });
    sheetIndexes.emplace_back(sheet, index);
    return index;
}

// Whether two paths name the same file: the same file system object when
// both exist (symbolic links, ".." and hard links resolved), else the same
// cleaned absolute path.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    const bool ea = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool eb = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb)
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

namespace {

// Whether this user may replace the file: the system allows it and the file
// is not marked read-only for the user's class (root ignores the marks,
// the spreadsheet program does not).
bool MayReplace(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return true;
    if (::access(p.constData(), W_OK) != 0)
        return false;
    if (st.st_uid == geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == getegid())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

} // namespace

void CheckSaveTarget(const QString& path)
{
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(dir).isDir())
        Fail(QStringLiteral("The folder '%1' does not exist.").arg(QDir::toNativeSeparators(dir)));
    // Checked here: the office must never be asked to write where it cannot.
    if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0)
        Fail(QStringLiteral("The folder '%1' cannot be written to.").arg(QDir::toNativeSeparators(dir)));
    if (fi.isDir())
        Fail(QStringLiteral("'%1' is a folder, not a workbook.").arg(shown));
    if (fi.exists() && !MayReplace(path))
        Fail(QStringLiteral("The file '%1' is read-only.").arg(shown));
    // An office that has the file open keeps its lock file beside it.
    if (QFileInfo::exists(dir + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#')))
        Fail(QStringLiteral("The file '%1' is open in another program.").arg(shown));
}

namespace {

// Our temporary files beside a save target are named
// ".~kl-<machine>-<program id>-<random>.<extension>", so that a later save
// into the folder can tell those of programs that ended during their save
// from those of programs still writing, here or on another machine that
// shares the folder.
QString MachineTag()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray(name), QCryptographicHash::Sha1).toHex().left(8));
}

QString TempNameBeside(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.~kl-%1-%2-%3.%4")
                                   .arg(MachineTag())
                                   .arg(getpid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                                   .arg(fi.suffix().isEmpty() ? QStringLiteral("tmp") : fi.suffix());
}

// Removes the temporary files that saves of this user's programs on this
// machine left in dir when those programs ended during the save.
void SweepSaveLeftovers(const QString& dir)
{
    static const QRegularExpression re(QStringLiteral("^\\.~kl-([0-9a-f]{8})-(\\d+)-[0-9a-f]{8}\\.\\w+$"));
    const QString machine = MachineTag();
    const QStringList names =
        QDir(dir).entryList({QStringLiteral(".~kl-*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = re.match(name);
        if (!m.hasMatch() || m.captured(1) != machine)
            continue;
        const pid_t writer = static_cast<pid_t>(m.captured(2).toLongLong());
        if (writer <= 0 || writer == getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray p = QFile::encodeName(dir + QLatin1Char('/') + name);
        struct stat st {};
        if (::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid())
            ::unlink(p.constData());
    }
}

// Copies the file `from` to a new temporary file beside `to`, puts it on the
// disk and renames it over `to`. Answers 0, or the error number of the step
// that failed, having removed the temporary file.
int CopyReplacing(const QString& from, const QString& to)
{
    const QByteArray tmp = QFile::encodeName(TempNameBeside(to));
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int error = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                done += w;
        }
        if (error)
            break;
    }
    ::close(in);
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    if (!error && ::rename(tmp.constData(), QFile::encodeName(to).constData()) != 0)
        error = errno;
    if (error)
        ::unlink(tmp.constData());
    return error;
}

} // namespace

void StoreReplacing(const std::shared_ptr<Book>& book, const QString& path, int format, const QString& password)
{
    if (book->closed)
        throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
    book->office->EnsureAlive();
    CheckSaveTarget(path);
    SweepSaveLeftovers(QFileInfo(path).absolutePath());
    const QString shown = QDir::toNativeSeparators(path);
    std::vector<css::beans::PropertyValue> args;
    QString filter;
    if (format == xlExcel8)
        filter = QString::fromLatin1(kFilterXls);
    else if (format == xlOpenXMLWorkbook || book->otherFilter.isEmpty())
        filter = QString::fromLatin1(kFilterXlsx);
    else
        filter = book->otherFilter;
    args.push_back(Prop("FilterName", Any(toO(filter))));
    args.push_back(Prop("Overwrite", Any(true)));
    if (!password.isEmpty()) {
        if (format == xlExcel8) {
            args.push_back(Prop("Password", Any(toO(password))));
        } else {
            std::vector<css::beans::NamedValue> enc(2);
            enc[0].Name = A("OOXPassword");
            enc[0].Value <<= toO(password);
            enc[1].Name = A("CryptoType");
            enc[1].Value <<= A("Standard");
            args.push_back(Prop("EncryptionData", Any(SeqOf(enc))));
        }
    }
    // The office writes into its own work folder, so that neither its lock
    // file nor its temporary files ever reach the target's folder (not even
    // when it dies while writing); the file is then copied beside the target
    // by this program, which knows the cause of a failed write.
    const QString saveDir = book->office->NewDocDir();
    struct RemoveDir {
        QString dir;
        ~RemoveDir() { QDir(dir).removeRecursively(); }
    } removeDir{saveDir};
    const QString saved = saveDir + QStringLiteral("/save.") +
                          (QFileInfo(path).suffix().isEmpty() ? QStringLiteral("tmp") : QFileInfo(path).suffix());
    book->Call([&] {
        try {
            Reference<css::frame::XStorable> st(book->doc, UNO_QUERY_THROW);
            // The export writes the view of the office's active window: this
            // workbook's, not that of another workbook opened after it.
            book->ActivateWindow();
            st->storeToURL(FileUrl(saved), SeqOf(args));
        } catch (const css::lang::DisposedException&) {
            throw;  // the connection ended with the office
        } catch (const css::uno::Exception&) {
            if (book->office->ProcessGone() || (book->office->watchdog && book->office->watchdog->fired()))
                throw;
            Fail(QStringLiteral("The workbook could not be saved as '%1'.").arg(shown));
        }
    });
    // A cancel that came while the office wrote leaves the target as it was.
    if (const XLWaitHook hook = WaitHook())
        book->office->RunHook(hook);
    if (const int error = CopyReplacing(saved, path))
        Fail(QStringLiteral("The workbook could not be saved as '%1': %2.")
                 .arg(shown, QString::fromLocal8Bit(strerrordesc_np(error))));
}

namespace {

class WorkbookLO : public XLWorkbook {
public:
    explicit WorkbookLO(std::shared_ptr<Book> b) : m_book(std::move(b)) {}
    QString Name() override
    {
        Check();
        return QFileInfo(m_book->fullName).fileName();
    }
    QString FullName() override
    {
        Check();
        return m_book->fullName;
    }
    int FileFormat() override
    {
        Check();
        return m_book->format;
    }
    bool ReadOnly() override
    {
        Check();
        return m_book->readOnly;
    }
    XLSheetsPtr Worksheets() override
    {
        Check();
        return MakeSheets(m_book);
    }
    void Activate() override
    {
        Check();
        m_book->office->EnsureAlive();
        m_book->office->active = m_book;
    }
    void SaveAs(const XLVariant& Filename, const XLVariant& FileFormat, const XLVariant& Password, const XLVariant&,
                const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                const XLVariant&, const XLVariant&) override
    {
        Check();
        if (!Filename.isText() || Filename.text().trimmed().isEmpty())
            Fail();
        const QString path = QFileInfo(Filename.text()).absoluteFilePath();
        int format = m_book->format;
        const QString ext = QFileInfo(path).suffix().toLower();
        if (!FileFormat.isMissing()) {
            format = FileFormat.toInt();
            if (format != xlExcel8 && format != xlOpenXMLWorkbook)
                Fail(QStringLiteral("This file format is not supported."));
        } else if (ext == QLatin1String("xls")) {
            format = xlExcel8;
        } else if (ext == QLatin1String("xlsx")) {
            format = xlOpenXMLWorkbook;
        }
        // As the spreadsheet program does, a workbook is never saved over the
        // file of another open workbook, nor over its own file when it was
        // opened read-only: the workbooks work on private copies, so nothing
        // else would keep such a file (a template, a data source) from being
        // replaced.
        for (const auto& other : m_book->office->books) {
            if (other->closed || other->neverSaved || !SameFile(other->fullName, path))
                continue;
            const QString name = QFileInfo(other->fullName).fileName();
            if (other != m_book)
                Fail(QStringLiteral("The workbook '%1' is open and cannot be replaced.").arg(name));
            if (other->readOnly)
                Fail(QStringLiteral("The workbook '%1' is read-only; save it under a new name.").arg(name));
        }
        const QString password = Password.isMissing() ? m_book->password : Password.toText();
        StoreReplacing(m_book, path, format, password);
        m_book->fullName = path;
        if (format != m_book->format || !FileFormat.isMissing() || ext == QLatin1String("xls") ||
            ext == QLatin1String("xlsx"))
            m_book->otherFilter.clear();
        m_book->format = format;
        m_book->readOnly = false;
        m_book->neverSaved = false;
        m_book->password = password;
    }
    void Close(const XLVariant& SaveChanges, const XLVariant& Filename, const XLVariant& RouteWorkbook) override
    {
        Check();
        if (!Filename.isMissing() || !RouteWorkbook.isMissing())
            Fail();
        const bool save = !SaveChanges.isMissing() && SaveChanges.toBoolean();
        if (save) {
            if (m_book->readOnly || m_book->neverSaved)
                Fail(QStringLiteral("The workbook '%1' is read-only; save it under a new name.")
                         .arg(QFileInfo(m_book->fullName).fileName()));
            StoreReplacing(m_book, m_book->fullName, m_book->format, m_book->password);
        }
        std::shared_ptr<Office> office = m_book->office;
        if (!office->dead && !office->quit) {
            try {
                office->Call([&] { m_book->Close(); });
            } catch (const EOleException&) {
                m_book->closed = true;
            }
        } else {
            m_book->closed = true;
            QDir(m_book->docDir).removeRecursively();
        }
        auto& v = office->books;
        v.erase(std::remove(v.begin(), v.end(), m_book), v.end());
        if (office->active.lock() == m_book || office->active.expired())
            office->active = v.empty() ? std::weak_ptr<Book>() : std::weak_ptr<Book>(v.back());
    }
private:
    void Check()
    {
        if (m_book->closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
    }
    std::shared_ptr<Book> m_book;
};

std::shared_ptr<Book> Register(const std::shared_ptr<Office>& office, std::shared_ptr<Book> book)
{
    office->books.push_back(book);
    office->active = book;
    return book;
}

// Why a workbook whose unpacked size was not found sound is not opened.
QString RefusalOf(const WorkbookSize& size, const QString& shown)
{
    const QString limit = QString::number(kMaxUnpackedBytes >> 20);
    switch (size.kind) {
    case WorkbookSize::Fine:
        break;
    case WorkbookSize::FileTooLarge:
        return QStringLiteral("The file '%1' takes %2 MB, more than the %3 MB a workbook may take; it was not opened.")
            .arg(shown, QString::number(size.bytes >> 20), limit);
    case WorkbookSize::TooLarge:
        return QStringLiteral("The file '%1' unpacks to %2 MB, more than the %3 MB a workbook may take; it was not opened.")
            .arg(shown, QString::number(size.bytes >> 20), limit);
    case WorkbookSize::Damaged:
        return QStringLiteral("The file '%1' is damaged: %2; it was not opened.").arg(shown, size.reason);
    case WorkbookSize::NoPassword:
        return QStringLiteral("The workbook '%1' is protected by a password, and no password was given.").arg(shown);
    case WorkbookSize::WrongPassword:
        return QStringLiteral("The password given for the workbook '%1' is not correct.").arg(shown);
    case WorkbookSize::Uncountable:
        return QStringLiteral("The workbook '%1' is encrypted in a way whose unpacked size cannot be counted, and at %2 KB "
                              "it could unpack to more than the %3 MB a workbook may take; it was not opened.")
            .arg(shown, QString::number((size.bytes + 1023) >> 10), limit);
    }
    return QString();
}

class WorkbooksLO : public XLWorkbooks {
public:
    explicit WorkbooksLO(std::shared_ptr<Office> o) : m_office(std::move(o)) {}
    int Count() override
    {
        m_office->EnsureAlive();
        return static_cast<int>(m_office->books.size());
    }
    XLWorkbookPtr Item(const XLVariant& Index) override
    {
        m_office->EnsureAlive();
        if (Index.isText()) {
            for (const auto& b : m_office->books)
                if (QFileInfo(b->fullName).fileName().compare(Index.text(), Qt::CaseInsensitive) == 0)
                    return std::make_shared<WorkbookLO>(b);
            throw EOleException(DISP_E_BADINDEX, QString(), kSource);
        }
        const int i = Index.toInt();
        if (i < 1 || i > static_cast<int>(m_office->books.size()))
            throw EOleException(DISP_E_BADINDEX, QString(), kSource);
        return std::make_shared<WorkbookLO>(m_office->books[static_cast<size_t>(i - 1)]);
    }
    XLWorkbookPtr Add() override
    {
        auto book = std::make_shared<Book>();
        book->office = m_office;
        book->docDir = m_office->NewDocDir();
        book->neverSaved = true;
        book->format = xlOpenXMLWorkbook;
        int n = 1;
        for (const auto& b : m_office->books)
            if (b->neverSaved)
                ++n;
        book->fullName = QStringLiteral("Book%1").arg(n);
        m_office->Call([&] {
            Reference<css::frame::XComponentLoader> loader(m_office->desktop, UNO_QUERY_THROW);
            std::vector<css::beans::PropertyValue> args = {Prop("Hidden", Any(true))};
            book->comp = loader->loadComponentFromURL(A("private:factory/scalc"), A("_blank"), 0, SeqOf(args));
            book->doc.set(book->comp, UNO_QUERY_THROW);
            book->model.set(book->comp, UNO_QUERY_THROW);
            // One worksheet named as the spreadsheet program names it.
            Reference<css::container::XIndexAccess> ia(book->doc->getSheets(), UNO_QUERY_THROW);
            Reference<css::container::XNamed> first(ia->getByIndex(0), UNO_QUERY_THROW);
            first->setName(A("Sheet1"));
        });
        return std::make_shared<WorkbookLO>(Register(m_office, book));
    }
    XLWorkbookPtr Open(const XLVariant& FileName, const XLVariant&, const XLVariant& ReadOnly, const XLVariant&,
                       const XLVariant& Password, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                       const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&, const XLVariant&,
                       const XLVariant&) override
    {
        m_office->EnsureAlive();
        if (!FileName.isText() || FileName.text().trimmed().isEmpty())
            Fail(QStringLiteral("No workbook was named."));
        const QString path = QFileInfo(FileName.text()).absoluteFilePath();
        const QString shown = QDir::toNativeSeparators(path);
        const QFileInfo fi(path);
        if (fi.isDir())
            Fail(QStringLiteral("'%1' is a folder, not a workbook.").arg(shown));
        if (!fi.exists() || !fi.isFile())
            Fail(QStringLiteral("The workbook '%1' was not found.").arg(shown));
        if (fi.size() == 0)
            Fail(QStringLiteral("The file '%1' is not a workbook.").arg(shown));
        const bool readOnly = !ReadOnly.isMissing() && ReadOnly.toBoolean();
        const QString password = Password.isMissing() ? QString() : Password.toText();
        // A file larger than what a workbook may unpack to is not even copied.
        if (fi.size() > kMaxUnpackedBytes)
            Fail(RefusalOf({WorkbookSize::FileTooLarge, fi.size(), QString()}, shown));

        auto book = std::make_shared<Book>();
        book->office = m_office;
        book->docDir = m_office->NewDocDir();
        book->fullName = path;
        book->readOnly = readOnly;
        book->password = password;
        // Work on a private copy: the original is never locked or changed.
        const QString copy = book->docDir + QStringLiteral("/book.") + (fi.suffix().isEmpty() ? QStringLiteral("bin") : fi.suffix());
        if (!QFile::copy(path, copy)) {
            QDir(book->docDir).removeRecursively();
            Fail(QStringLiteral("The workbook '%1' could not be read.").arg(shown));
        }
        // The copy takes the original's permissions; a read-only original
        // (one in a folder of the installation) must not make the copy one
        // that the office refuses to open for editing.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A small file that unpacks to gigabytes would hold the office for
        // minutes and take the machine's memory: what the copy the office
        // gets really unpacks to is counted, and one beyond the limit, or
        // one that is not what it says it is, is refused unopened.
        // The count runs the wait hook as a call into the office does, so
        // that the window stays drawn and a cancel ends it.
        WorkbookSize size;
        try {
            const XLWaitHook hook = WaitHook();
            const XLCountSeam seam = CountSeam();
            const std::optional<long long> told = seam ? seam(copy) : std::nullopt;
            if (told)
                size = {WorkbookSize::Fine, *told, QString()};
            else
                size = CheckWorkbookSize(copy, password, kMaxUnpackedBytes, [&] {
                    if (hook)
                        m_office->RunHook(hook);
                });
        } catch (...) {
            QDir(book->docDir).removeRecursively();
            throw;
        }
        if (size.kind != WorkbookSize::Fine) {
            QDir(book->docDir).removeRecursively();
            Fail(RefusalOf(size, shown));
        }
        // The count may be wrong in a way no one has thought of yet: the
        // office loads the workbook under a memory budget sized from it.
        book->source = shown;
        rtl::Reference<AbortingHandler> handler(new AbortingHandler);
        try {
            m_office->AddToBudget(size.bytes, shown);
            m_office->Call([&] {
                std::vector<css::beans::PropertyValue> args = {
                    Prop("Hidden", Any(true)),
                    Prop("ReadOnly", Any(false)),
                    Prop("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(handler.get()))),
                    Prop("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                    Prop("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
                };
                if (!password.isEmpty())
                    args.push_back(Prop("Password", Any(toO(password))));
                Reference<css::frame::XComponentLoader> loader(m_office->desktop, UNO_QUERY_THROW);
                try {
                    book->comp = loader->loadComponentFromURL(FileUrl(copy), A("_blank"), 0, SeqOf(args));
                } catch (const css::lang::IllegalArgumentException&) {
                    book->comp.clear();
                } catch (const css::io::IOException&) {
                    book->comp.clear();
                }
                if (!book->comp.is()) {
                    if (handler->asked("PasswordRequest"))
                        Fail(password.isEmpty()
                                 ? QStringLiteral("The workbook '%1' is protected by a password, and no password was given.").arg(shown)
                                 : QStringLiteral("The password given for the workbook '%1' is not correct.").arg(shown));
                    // An office that could not start a thread of its own fails the
                    // load of a sound workbook so too.
                    if (const QString processes = ProcessLimitAsCause(true); !processes.isEmpty())
                        Fail(QStringLiteral("LibreOffice could not open the workbook '%1': it could not start its "
                                            "threads, as %2.").arg(shown, processes));
                    // Nor can an office that has no file descriptor left.
                    if (const QString files = DescriptorLimitAsCause(m_office->pid); !files.isEmpty())
                        Fail(QStringLiteral("LibreOffice could not open the workbook '%1': it has no file "
                                            "descriptor left, as %2.").arg(shown, files));
                    Fail(QStringLiteral("The file '%1' is not a workbook that can be opened.").arg(shown));
                }
                book->doc.set(book->comp, UNO_QUERY);
                book->model.set(book->comp, UNO_QUERY);
                if (!book->doc.is() || !book->model.is()) {
                    book->Close();
                    Fail(QStringLiteral("The file '%1' is not a workbook that can be opened.").arg(shown));
                }
                OUString filter;
                const Sequence<css::beans::PropertyValue> loaded = book->model->getArgs();
                for (sal_Int32 i = 0; i < loaded.getLength(); ++i)
                    if (loaded[i].Name == "FilterName")
                        loaded[i].Value >>= filter;
                const QString f = toQ(filter);
                if (f.startsWith(QLatin1String("MS Excel 97")) || f.startsWith(QLatin1String("MS Excel 95")) ||
                    f.startsWith(QLatin1String("MS Excel 5.0")) || f.startsWith(QLatin1String("MS Excel 4.0")))
                    book->format = xlExcel8;
                else if (f.startsWith(QLatin1String("Calc MS Excel 2007")) || f.startsWith(QLatin1String("Calc Office Open XML")))
                    book->format = xlOpenXMLWorkbook;
                else {
                    book->format = xlOpenXMLWorkbook;
                    book->otherFilter = f;
                }
                // A workbook of one kind under the other kind's extension
                // (an .xls renamed .xlsx) is refused by name.
                const QString ext = fi.suffix().toLower();
                if (book->otherFilter.isEmpty() &&
                    ((ext == QLatin1String("xlsx") && book->format == xlExcel8) ||
                     (ext == QLatin1String("xls") && book->format == xlOpenXMLWorkbook)))
                    Fail(QStringLiteral("The content of the file '%1' does not match its extension: it is %2, not %3.")
                             .arg(shown,
                                  book->format == xlExcel8 ? QStringLiteral("an Excel 97-2003 (.xls) workbook")
                                                           : QStringLiteral("an Excel (.xlsx) workbook"),
                                  book->format == xlExcel8 ? QStringLiteral("an Excel (.xlsx) workbook")
                                                           : QStringLiteral("an Excel 97-2003 (.xls) workbook")));
            });
            // A load that went past the budget is not used, even one the
            // office came through whole before the watch looked.
            if (m_office->PastBudget()) {
                m_office->MarkDead();
                throw m_office->BudgetFailure(RPC_S_CALL_FAILED);
            }
        } catch (...) {
            if (!book->closed && book->comp.is() && !m_office->dead) {
                try {
                    m_office->Call([&] { book->Close(); });
                } catch (...) {
                }
            }
            QDir(book->docDir).removeRecursively();
            throw;
        }
        return std::make_shared<WorkbookLO>(Register(m_office, book));
    }
private:
    std::shared_ptr<Office> m_office;
};

} // namespace

XLWorkbookPtr MakeWorkbook(const std::shared_ptr<Book>& book)
{
    return std::make_shared<WorkbookLO>(book);
}

XLWorkbooksPtr MakeWorkbooks(const std::shared_ptr<Office>& office)
{
    return std::make_shared<WorkbooksLO>(office);
}

} // namespace xllo
