// The parts of the automation layer that do not depend on the office: failure
// messages, the value type and its arrays, the in-process clipboard and the
// application factory.
#include "spreadsheet/XLAuto.h"

#include "app/klDay.h"
#include "spreadsheet/XLAuto_LO.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <mutex>
#include <ostream>

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------

QString OleSystemText(uint32_t errorCode)
{
    switch (errorCode) {
    case DISP_E_PARAMNOTFOUND: return QStringLiteral("Parameter not found.");
    case DISP_E_TYPEMISMATCH: return QStringLiteral("Type mismatch.");
    case DISP_E_BADINDEX: return QStringLiteral("Invalid index.");
    case RPC_E_DISCONNECTED: return QStringLiteral("The object invoked has disconnected from its clients.");
    case RPC_S_SERVER_UNAVAILABLE: return QStringLiteral("The RPC server is unavailable.");
    case RPC_S_CALL_FAILED: return QStringLiteral("The remote procedure call failed.");
    case CO_E_SERVER_EXEC_FAILURE: return QStringLiteral("Server execution failed");
    default: return QString();
    }
}

QString OleErrorMessage(uint32_t errorCode, const QString& description)
{
    if (!description.isEmpty())
        return description;
    const QString sys = OleSystemText(errorCode);
    if (!sys.isEmpty())
        return sys;
    return QStringLiteral("OLE error ") + QStringLiteral("%1").arg(errorCode, 8, 16, QLatin1Char('0')).toUpper();
}

EOleException::EOleException(uint32_t errorCode, QString description, QString source)
    : Exception(OleErrorMessage(errorCode, description)),
      ErrorCode(errorCode),
      Source(std::move(source)),
      Description(std::move(description))
{
}

// ---------------------------------------------------------------------------
// XLVariant
// ---------------------------------------------------------------------------

XLVariant::XLVariant(const XLVariantArray& a)
    : m_type(XLVarType::Array), m_array(std::make_unique<XLVariantArray>(a))
{
}

XLVariant::XLVariant(XLVariantArray&& a)
    : m_type(XLVarType::Array), m_array(std::make_unique<XLVariantArray>(std::move(a)))
{
}

XLVariant::XLVariant(const XLVariant& o)
    : m_type(o.m_type), m_num(o.m_num), m_text(o.m_text),
      m_array(o.m_array ? std::make_unique<XLVariantArray>(*o.m_array) : nullptr)
{
}

XLVariant& XLVariant::operator=(const XLVariant& o)
{
    if (this != &o) {
        m_type = o.m_type;
        m_num = o.m_num;
        m_text = o.m_text;
        m_array = o.m_array ? std::make_unique<XLVariantArray>(*o.m_array) : nullptr;
    }
    return *this;
}

XLVariant::~XLVariant() = default;

XLVariant XLVariant::Date(double serial)
{
    XLVariant v;
    v.m_type = XLVarType::Date;
    v.m_num = serial;
    return v;
}

XLVariant XLVariant::Error(int code)
{
    XLVariant v;
    v.m_type = XLVarType::Error;
    v.m_num = code;
    return v;
}

XLVariant XLVariant::Missing()
{
    return Error(static_cast<int>(DISP_E_PARAMNOTFOUND));
}

bool XLVariant::isMissing() const
{
    return m_type == XLVarType::Error && errorCode() == static_cast<int>(DISP_E_PARAMNOTFOUND);
}

double XLVariant::toNumber() const
{
    switch (m_type) {
    case XLVarType::Empty: return 0;
    case XLVarType::Number:
    case XLVarType::Date:
    case XLVarType::Boolean: return m_num;
    case XLVarType::Text: {
        bool ok = false;
        const double d = m_text.trimmed().toDouble(&ok);
        if (ok)
            return d;
        break;
    }
    default: break;
    }
    throw EOleException(DISP_E_TYPEMISMATCH);
}

int XLVariant::toInt() const
{
    const double d = toNumber();
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        throw EOleException(DISP_E_TYPEMISMATCH);
    return static_cast<int>(std::llround(d));
}

bool XLVariant::toBoolean() const
{
    if (m_type == XLVarType::Text) {
        const QString t = m_text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toNumber() != 0;
}

namespace {

// The text of v as fifteen significant digits show it, when that is the
// fixed notation of its shortest round-trip digits: v's shortest digits are
// at most fifteen (so rounding v to fifteen digits gives exactly them) and
// their decimal exponent lies from -4 to 14 (so the notation is fixed). Empty
// when v needs the general conversion.
QString ShortFixedText(double v)
{
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15))
        return QString();
    if (a == std::floor(a))
        return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        return QString();
    const qsizetype begin = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype first = begin; // the first significant digit
    while (first < s.size() && (s.at(first) == QLatin1Char('0') || s.at(first) == QLatin1Char('.')))
        ++first;
    const qsizetype exponent = first < point ? point - first - 1 : point - first;
    const qsizetype digits = s.size() - first - (first < point ? 1 : 0);
    if (exponent < -4 || exponent > 14 || digits > 15)
        return QString();
    return s;
}

QString NumberText(double v, const TFormatSettings& fs)
{
    QString s = ShortFixedText(v);
    if (!s.isEmpty()) {
        if (fs.DecimalSeparator != QLatin1Char('.'))
            s.replace(QLatin1Char('.'), fs.DecimalSeparator);
        return s;
    }
    s = QString::number(v, 'g', 15);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1e+20" -> "1E20", "1.5e-07" -> "1.5E-7"
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        bool neg = exp.startsWith(QLatin1Char('-'));
        if (exp.startsWith(QLatin1Char('+')) || neg)
            exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    s.replace(QLatin1Char('.'), fs.DecimalSeparator);
    return s;
}

QString DateText(double serial, const TFormatSettings& fs)
{
    const double day = std::floor(serial);
    const QDate d = TklDay::OfSerial(serial).Date();
    const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString yy = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    const QString sep(fs.DateSeparator);
    QString s;
    if (fs.DateOrder == QLatin1String("MDY"))
        s = mm + sep + dd + sep + yy;
    else if (fs.DateOrder == QLatin1String("YMD"))
        s = yy + sep + mm + sep + dd;
    else
        s = dd + sep + mm + sep + yy;
    const long long secs = std::llround((serial - day) * 86400.0);
    if (secs > 0 && secs < 86400)
        s += QLatin1Char(' ') + QTime(0, 0).addSecs(static_cast<int>(secs)).toString(QStringLiteral("hh:mm:ss"));
    return s;
}

} // namespace

QString XLVariant::toText() const
{
    return toText(SystemFormatSettings(), UserFormatSettings());
}

QString XLVariant::toText(const TFormatSettings& numbers, const TFormatSettings& dates) const
{
    switch (m_type) {
    case XLVarType::Empty: return QString();
    case XLVarType::Number: return NumberText(m_num, numbers);
    case XLVarType::Text: return m_text;
    case XLVarType::Boolean: return m_num != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case XLVarType::Date: return DateText(m_num, dates);
    default: break;
    }
    throw EOleException(DISP_E_TYPEMISMATCH);
}

const XLVariantArray& XLVariant::array() const
{
    if (!m_array)
        throw EOleException(DISP_E_TYPEMISMATCH);
    return *m_array;
}

XLVariantArray& XLVariant::array()
{
    if (!m_array)
        throw EOleException(DISP_E_TYPEMISMATCH);
    return *m_array;
}

bool XLVariant::operator==(const XLVariant& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case XLVarType::Empty: return true;
    case XLVarType::Text: return m_text == o.m_text;
    case XLVarType::Array: return *m_array == *o.m_array;
    default: return m_num == o.m_num;
    }
}

QString XLVariant::debugString() const
{
    switch (m_type) {
    case XLVarType::Empty: return QStringLiteral("Empty");
    case XLVarType::Number: return QStringLiteral("Number(%1)").arg(m_num, 0, 'g', 15);
    case XLVarType::Text: return QStringLiteral("Text(\"%1\")").arg(m_text);
    case XLVarType::Boolean: return m_num != 0 ? QStringLiteral("Boolean(true)") : QStringLiteral("Boolean(false)");
    case XLVarType::Date: return QStringLiteral("Date(%1)").arg(m_num, 0, 'g', 15);
    case XLVarType::Error: return QStringLiteral("Error(%1)").arg(static_cast<long long>(m_num));
    case XLVarType::Array: {
        QString s = QStringLiteral("Array[%1x%2]{").arg(m_array->RowCount()).arg(m_array->ColCount());
        for (int r = 1; r <= m_array->RowCount(); ++r)
            for (int c = 1; c <= m_array->ColCount(); ++c)
                s += (r == 1 && c == 1 ? QString() : QStringLiteral(", ")) + m_array->at(r, c).debugString();
        return s + QLatin1Char('}');
    }
    }
    return QString();
}

void PrintTo(const XLVariant& v, std::ostream* os)
{
    *os << v.debugString().toStdString();
}

// ---------------------------------------------------------------------------
// XLVariantArray
// ---------------------------------------------------------------------------

XLVariantArray::XLVariantArray(int rowCount, int colCount, const XLVariant& fill)
    : m_rows(std::max(0, rowCount)), m_cols(std::max(0, colCount))
{
    m_items.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols), fill);
}

const XLVariant& XLVariantArray::at(int row, int col) const
{
    if (row < 1 || row > m_rows || col < 1 || col > m_cols)
        throw EOleException(DISP_E_BADINDEX);
    return m_items[static_cast<size_t>(row - 1) * static_cast<size_t>(m_cols) + static_cast<size_t>(col - 1)];
}

XLVariant& XLVariantArray::at(int row, int col)
{
    if (row < 1 || row > m_rows || col < 1 || col > m_cols)
        throw EOleException(DISP_E_BADINDEX);
    return m_items[static_cast<size_t>(row - 1) * static_cast<size_t>(m_cols) + static_cast<size_t>(col - 1)];
}

bool XLVariantArray::operator==(const XLVariantArray& o) const
{
    return m_rows == o.m_rows && m_cols == o.m_cols && m_items == o.m_items;
}

// ---------------------------------------------------------------------------
// In-process clipboard
// ---------------------------------------------------------------------------

namespace {
std::mutex& ClipMutex()
{
    static std::mutex m;
    return m;
}
// The text held, in the pieces it came in, which are given back apart, so
// that a large copy is never held twice to be joined.
QStringList& ClipPieces()
{
    static QStringList r;
    return r;
}
bool& ClipHas()
{
    static bool h = false;
    return h;
}
} // namespace

namespace XLClipboard {
void SetText(const QString& text)
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    ClipPieces() = QStringList{text};
    ClipHas() = true;
}

void SetPieces(QStringList pieces)
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    ClipPieces() = std::move(pieces);
    ClipHas() = true;
}

QString Text()
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    return ClipPieces().size() == 1 ? ClipPieces().front() : ClipPieces().join(QString());
}

QStringList TakePieces()
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    QStringList pieces = std::move(ClipPieces());
    ClipPieces() = QStringList();
    ClipHas() = false;
    return pieces;
}

bool HasText()
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    return ClipHas();
}

void Clear()
{
    std::lock_guard<std::mutex> lock(ClipMutex());
    ClipPieces() = QStringList();
    ClipHas() = false;
}
} // namespace XLClipboard

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

namespace {
XLApplicationFactory& Factory()
{
    static XLApplicationFactory f;
    return f;
}
} // namespace

XLApplicationPtr CreateXLApplication()
{
    if (Factory())
        return Factory()();
    return CreateXLApplication_LO();
}

void SetXLApplicationFactory(XLApplicationFactory factory)
{
    Factory() = std::move(factory);
}
