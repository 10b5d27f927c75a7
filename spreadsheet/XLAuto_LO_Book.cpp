// The LibreOffice automation layer's workbooks: opening a private copy,
// saving through a temporary file, the bulk reads and writes of cell values
// and the displayed texts of a sheet from one text export.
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

void CheckBulkSize(const Area& a)
{
    if (static_cast<long long>(a.rows()) * a.cols() > kMaxBulkCells)
        Fail(QStringLiteral("The range is too large to be read at once."));
}

// The displayed texts come from the office's text export with "as shown"
// (one export of the sheet, not a call per cell).
const std::vector<std::vector<QString>>& ShownSheet(const std::shared_ptr<Book>& book,
                                                    const Reference<css::sheet::XSpreadsheet>& sheet)
{
    const int sheetIndex = book->SheetIndex(sheet);
    const auto known = book->shownSheets.find(sheetIndex);
    if (known != book->shownSheets.end())
        return known->second;
    // The office names the file of one sheet after the sheet, so each export
    // goes to a folder of its own and the one file found there is read.
    const QString dir = book->docDir + QStringLiteral("/shown%1").arg(++book->csvCounter);
    QDir().mkpath(dir);
    struct Cleanup {
        QString d;
        ~Cleanup() { QDir(d).removeRecursively(); }
    } cleanup{dir};
    // Separator ",", quote '"', UTF-8, from line 1, standard cell format,
    // quote only where needed, texts as shown, this sheet only.
    const QString options = QStringLiteral("44,34,76,1,,0,false,true,true,false,false,%1").arg(sheetIndex + 1);
    std::vector<css::beans::PropertyValue> args = {
        Prop("FilterName", Any(A(kFilterCsv))),
        Prop("FilterOptions", Any(toO(options))),
        Prop("Overwrite", Any(true)),
    };
    book->Call([&] {
        Reference<css::frame::XStorable> st(book->doc, UNO_QUERY_THROW);
        st->storeToURL(FileUrl(dir + QStringLiteral("/shown.csv")), SeqOf(args));
    });
    ++book->office->textExports;
    const QStringList files = QDir(dir).entryList(QDir::Files);
    if (files.size() != 1)
        Fail(QStringLiteral("The displayed cell texts could not be read."));
    QString text;
    {
        QFile f(dir + QLatin1Char('/') + files.first());
        if (!f.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("The displayed cell texts could not be read."));
        text = QString::fromUtf8(f.readAll());
    }
    return book->shownSheets[sheetIndex] = XLRef::ParseCsv(text);
}

QString ShownText(const std::vector<std::vector<QString>>& sheet, int row, int col)
{
    if (row < 0 || col < 0 || row >= static_cast<int>(sheet.size()))
        return QString();
    const auto& cells = sheet[static_cast<size_t>(row)];
    return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)] : QString();
}

namespace {

// The displayed texts of an area whose cells all hold texts (or nothing) in
// number formats that show a text as it is: the texts themselves, read in
// one call instead of a text export of the whole sheet. False, with nothing
// read, for any other area.
bool PlainTexts(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                std::vector<std::vector<QString>>& out)
{
    return book->Call([&] {
        Reference<css::table::XCellRange> cr = sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2);
        const Sequence<Sequence<Any>> rows = Reference<css::sheet::XCellRangeData>(cr, UNO_QUERY_THROW)->getDataArray();
        for (const Sequence<Any>& row : rows)
            for (const Any& v : row)
                if (v.getValueTypeClass() != css::uno::TypeClass_STRING)
                    return false;
        Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(cr, UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
        for (sal_Int32 k = 0; k < parts->getCount(); ++k) {
            Reference<css::beans::XPropertySet> ps(parts->getByIndex(k), UNO_QUERY_THROW);
            sal_Int32 key = 0;
            ps->getPropertyValue(A("NumberFormat")) >>= key;
            if (!book->ShowsTextAsIs(key))
                return false;
        }
        out.assign(static_cast<size_t>(a.rows()), std::vector<QString>(static_cast<size_t>(a.cols())));
        for (sal_Int32 i = 0; i < rows.getLength() && i < a.rows(); ++i)
            for (sal_Int32 j = 0; j < rows[i].getLength() && j < a.cols(); ++j) {
                OUString t;
                rows[i][j] >>= t;
                out[static_cast<size_t>(i)][static_cast<size_t>(j)] = toQ(t);
            }
        return true;
    });
}

} // namespace

std::vector<std::vector<QString>> ShownTexts(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a)
{
    CheckBulkSize(a);
    if (book->shownSheets.find(book->SheetIndex(sheet)) == book->shownSheets.end()) {
        std::vector<std::vector<QString>> plain;
        if (PlainTexts(book, sheet, a, plain))
            return plain;
    }
    const auto& all = ShownSheet(book, sheet);
    std::vector<std::vector<QString>> out(static_cast<size_t>(a.rows()), std::vector<QString>(static_cast<size_t>(a.cols())));
    for (int r = a.r1; r <= a.r2 && r < static_cast<int>(all.size()); ++r)
        for (int c = a.c1; c <= a.c2; ++c)
            out[static_cast<size_t>(r - a.r1)][static_cast<size_t>(c - a.c1)] = ShownText(all, r, c);
    return out;
}

namespace {
// Calls f(row, column) for the cells of `ranges` that lie in area a.
template <class F>
void ForCellsIn(const Area& a, const Sequence<css::table::CellRangeAddress>& ranges, F&& f)
{
    for (sal_Int32 k = 0; k < ranges.getLength(); ++k) {
        const auto& ra = ranges[k];
        const int r1 = std::max<int>(ra.StartRow, a.r1), r2 = std::min<int>(ra.EndRow, a.r2);
        const int c1 = std::max<int>(ra.StartColumn, a.c1), c2 = std::min<int>(ra.EndColumn, a.c2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                f(r, c);
    }
}

} // namespace

namespace {

// Up to this many error cells of a read are asked for their displayed texts
// one by one (about a millisecond each).
constexpr size_t kFewErrorCells = 64;

// Excel's error value for the displayed text of an office formula error.
int ExcelErrorOfText(const QString& shown)
{
    static const struct { const char* text; int code; } kErrors[] = {
        {"#NULL!", xlErrNull}, {"#DIV/0!", xlErrDiv0}, {"#VALUE!", xlErrValue}, {"#REF!", xlErrRef},
        {"#NAME?", xlErrName}, {"#NUM!", xlErrNum},
    };
    for (const auto& e : kErrors)
        if (shown == QLatin1String(e.text))
            return e.code;
    return xlErrNA;
}

} // namespace

// Reads an area in a number of office calls that does not grow with the
// area's size or formatting: the values in one call, then, only where they
// are needed, the empty cells, the error cells and the cells of each distinct
// number format that makes a number a boolean or a date. Error values are
// told by their displayed texts, from the sheet's one text export.
XLVariant ReadValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     bool value2)
{
    CheckBulkSize(a);
    Reference<css::table::XCellRange> cr;
    const Sequence<Sequence<Any>> rows = book->Call([&] {
        cr = sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2);
        Reference<css::sheet::XCellRangeData> data(cr, UNO_QUERY_THROW);
        return data->getDataArray();
    });
    const int nr = a.rows(), nc = a.cols();
    XLVariantArray arr(nr, nc);
    bool anyEmptyText = false, anyVoid = false, anyNumber = false;
    for (int i = 0; i < nr && i < rows.getLength(); ++i) {
        const Sequence<Any>& row = rows[i];
        for (int j = 0; j < nc && j < row.getLength(); ++j) {
            const Any& v = row[j];
            if (v.getValueTypeClass() == css::uno::TypeClass_DOUBLE) {
                double d = 0;
                v >>= d;
                arr(i + 1, j + 1) = XLVariant(d);
                anyNumber = true;
            } else if (v.getValueTypeClass() == css::uno::TypeClass_STRING) {
                OUString t;
                v >>= t;
                arr(i + 1, j + 1) = XLVariant(toQ(t));
                if (t.isEmpty())
                    anyEmptyText = true;
            } else {
                anyVoid = true;
            }
        }
    }
    // An empty text from the office is an empty cell unless the cell holds
    // an empty text of its own.
    if (anyEmptyText) {
        const auto empty = book->Call([&] {
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            return q->queryEmptyCells()->getRangeAddresses();
        });
        ForCellsIn(a, empty, [&](int r, int c) { arr(r - a.r1 + 1, c - a.c1 + 1) = XLVariant(); });
    }
    if (anyVoid) {
        const auto errors = book->Call([&] {
            Reference<css::sheet::XCellRangesQuery> q(cr, UNO_QUERY_THROW);
            return q->queryFormulaCells(css::sheet::FormulaResult::ERROR)->getRangeAddresses();
        });
        if (errors.getLength() > 0) {
            // A few error cells are asked for their texts one by one; more
            // come from the sheet's one text export, which a small read
            // would otherwise make for the whole sheet.
            std::vector<std::pair<int, int>> cells;
            ForCellsIn(a, errors, [&](int r, int c) {
                if (cells.size() <= kFewErrorCells)
                    cells.emplace_back(r, c);
            });
            const auto cached = book->shownSheets.find(book->SheetIndex(sheet));
            if (cached == book->shownSheets.end() && cells.size() <= kFewErrorCells) {
                const std::vector<QString> texts = book->Call([&] {
                    std::vector<QString> t;
                    for (const auto& [r, c] : cells) {
                        Reference<css::text::XText> x(sheet->getCellByPosition(c, r), UNO_QUERY_THROW);
                        t.push_back(toQ(x->getString()));
                    }
                    return t;
                });
                for (size_t k = 0; k < cells.size(); ++k)
                    arr(cells[k].first - a.r1 + 1, cells[k].second - a.c1 + 1) =
                        XLVariant::Error(ExcelErrorOfText(texts[k]));
            } else {
                const auto& shown = ShownSheet(book, sheet);
                ForCellsIn(a, errors, [&](int r, int c) {
                    arr(r - a.r1 + 1, c - a.c1 + 1) = XLVariant::Error(ExcelErrorOfText(ShownText(shown, r, c)));
                });
            }
        }
    }
    if (anyNumber) {
        // One entry per distinct format, however the cells are spread.
        const auto formats = book->Call([&] {
            std::vector<std::pair<sal_Int32, Sequence<css::table::CellRangeAddress>>> found;
            Reference<css::sheet::XUniqueCellFormatRangesSupplier> fs(cr, UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> parts = fs->getUniqueCellFormatRanges();
            const sal_Int32 n = parts->getCount();
            for (sal_Int32 k = 0; k < n; ++k) {
                Reference<css::sheet::XSheetCellRanges> ranges(parts->getByIndex(k), UNO_QUERY);
                Reference<css::beans::XPropertySet> ps(ranges, UNO_QUERY);
                if (!ranges.is() || !ps.is())
                    continue;
                sal_Int32 key = 0;
                ps->getPropertyValue(A("NumberFormat")) >>= key;
                const sal_Int16 type = book->FormatType(key);
                const bool logical = (type & css::util::NumberFormat::LOGICAL) != 0;
                const bool date = (type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)) != 0;
                if (logical || (date && !value2))
                    found.emplace_back(logical ? 1 : 0, ranges->getRangeAddresses());
            }
            return found;
        });
        for (const auto& f : formats) {
            const bool logical = f.first != 0;
            ForCellsIn(a, f.second, [&](int r, int c) {
                XLVariant& e = arr(r - a.r1 + 1, c - a.c1 + 1);
                if (!e.isNumber())
                    return;
                if (logical)
                    e = XLVariant(e.toNumber() != 0);
                else
                    e = XLVariant::Date(e.toNumber());
            });
        }
    }
    if (nr == 1 && nc == 1)
        return arr(1, 1);
    return XLVariant(std::move(arr));
}

void WriteValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 const XLVariant& value)
{
    CheckBulkSize(a);
    const int nr = a.rows(), nc = a.cols();
    book->office->AddWritten(static_cast<long long>(nr) * nc);
    const bool isArray = value.isArray();
    auto elem = [&](int i, int j) -> const XLVariant* {
        if (!isArray)
            return &value;
        const XLVariantArray& a = value.array();
        if (i <= a.RowCount() && j <= a.ColCount())
            return &a.at(i, j);
        return nullptr;
    };
    struct Post {
        int r, c;
        XLVarType type;
        int code;
    };
    std::vector<Post> post;
    Sequence<Sequence<Any>> rows(nr);
    Sequence<Any>* rowsArr = rows.getArray();
    for (int i = 1; i <= nr; ++i) {
        Sequence<Any> row(nc);
        Any* rowArr = row.getArray();
        for (int j = 1; j <= nc; ++j) {
            const XLVariant* e = elem(i, j);
            Any& v = rowArr[j - 1];
            v <<= OUString();
            if (e) {
                switch (e->type()) {
                case XLVarType::Empty: break;
                case XLVarType::Number: v <<= e->toNumber(); break;
                case XLVarType::Text: v <<= toO(e->text()); break;
                case XLVarType::Boolean:
                case XLVarType::Date:
                    v <<= e->toNumber();
                    post.push_back({a.r1 + i - 1, a.c1 + j - 1, e->type(), 0});
                    break;
                case XLVarType::Error:
                    if (e->isMissing())
                        break;
                    if (e->errorCode() != xlErrNA && e->errorCode() != xlErrDiv0)
                        Fail();
                    post.push_back({a.r1 + i - 1, a.c1 + j - 1, XLVarType::Error, e->errorCode()});
                    break;
                case XLVarType::Array: throw EOleException(DISP_E_TYPEMISMATCH, QString(), kSource);
                }
            }
        }
        rowsArr[i - 1] = std::move(row);
    }
    book->Changed();
    book->Call([&] {
        Reference<css::sheet::XCellRangeData> data(sheet->getCellRangeByPosition(a.c1, a.r1, a.c2, a.r2), UNO_QUERY_THROW);
        data->setDataArray(rows);
        // Error values one by one (they are rare); dates and booleans get
        // their format per run of cells down a column, in a few calls.
        std::vector<Post> formatted;
        for (const Post& p : post) {
            if (p.type == XLVarType::Error)
                sheet->getCellByPosition(p.c, p.r)->setFormula(p.code == xlErrNA ? A("=NA()") : A("=1/0"));
            else
                formatted.push_back(p);
        }
        std::sort(formatted.begin(), formatted.end(), [](const Post& x, const Post& y) {
            return x.c != y.c ? x.c < y.c : x.r < y.r;
        });
        for (size_t k = 0; k < formatted.size();) {
            size_t e = k + 1;
            while (e < formatted.size() && formatted[e].c == formatted[k].c &&
                   formatted[e].r == formatted[e - 1].r + 1 && formatted[e].type == formatted[k].type)
                ++e;
            const bool logical = formatted[k].type == XLVarType::Boolean;
            Reference<css::sheet::XCellFormatRangesSupplier> fs(
                sheet->getCellRangeByPosition(formatted[k].c, formatted[k].r, formatted[k].c, formatted[e - 1].r),
                UNO_QUERY_THROW);
            Reference<css::container::XIndexAccess> parts = fs->getCellFormatRanges();
            for (sal_Int32 i = 0; i < parts->getCount(); ++i) {
                Reference<css::beans::XPropertySet> ps(parts->getByIndex(i), UNO_QUERY_THROW);
                sal_Int32 key = 0;
                ps->getPropertyValue(A("NumberFormat")) >>= key;
                const sal_Int16 type = book->FormatType(key);
                if (logical && !(type & css::util::NumberFormat::LOGICAL))
                    ps->setPropertyValue(A("NumberFormat"),
                                         Any(book->StandardFormat(css::util::NumberFormat::LOGICAL)));
                else if (!logical && !(type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME)))
                    ps->setPropertyValue(A("NumberFormat"),
                                         Any(book->StandardFormat(css::util::NumberFormat::DATE)));
            }
            k = e;
        }
    });
}



#pragma GCC diagnostic pop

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
        m_office->AddToBudget(size.bytes, shown);
        rtl::Reference<AbortingHandler> handler(new AbortingHandler);
        try {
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
