#include "spreadsheet/klXL.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "spreadsheet/klXL_2000.h"
#include "spreadsheet/klXL_2002.h"
#include "spreadsheet/klXL_2003.h"
#include "spreadsheet/klXL_2007.h"
#include "spreadsheet/klXL_2010.h"
#include "spreadsheet/klXL_2013.h"
#include "spreadsheet/klXL_97.h"
#include "spreadsheet/XLRef.h"

#include <QFileInfo>
#include <memory>
#include <type_traits>

TklXL_97* objXL_97 = nullptr;
TklXL_2000* objXL_2000 = nullptr;
TklXL_2002* objXL_2002 = nullptr;
TklXL_2003* objXL_2003 = nullptr;
TklXL_2007* objXL_2007 = nullptr;
TklXL_2010* objXL_2010 = nullptr;
TklXL_2013* objXL_2013 = nullptr;

namespace {

const QString kCurVerKey = QStringLiteral("Excel.Application\\CurVer");
const QString kAppPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe");

// CurVer values of the supported generations, newest first, with their codes.
struct TCurVer {
    const char* Value;
    uint8_t Code;
};
const TCurVer kCurVers[] = {
    {"EXCEL.APPLICATION.15", 7}, {"EXCEL.APPLICATION.14", 6}, {"EXCEL.APPLICATION.12", 5},
    {"EXCEL.APPLICATION.11", 4}, {"EXCEL.APPLICATION.10", 3}, {"EXCEL.APPLICATION.9", 2},
    {"EXCEL.APPLICATION.8", 1},
};

// The workbook in use is a 97-2003 workbook.
bool IsXlsPath(const QString& Path)
{
    return UpperAZ(ExtractExtension(Path, false)) == QLatin1String("XLS");
}

void ShowXL001()
{
    ShowClose(dkWarning, QStringLiteral("XL001"),
              {getUIT(2528), QString(), getUIT(2529), QString(), getUIT(2530)}, 2516);
}

void ShowXL002(const QString& Message)
{
    QStringList Lines{getUIT(2527), QString()};
    if (!Message.isEmpty())
        Lines << Format(getUIT(2564), {Message});
    ShowClose(dkWarning, QStringLiteral("XL002"), Lines, 2517);
}

} // namespace

void InstallXLDefaultExtnSource()
{
    SetDefaultXLExtnSource([] { return objXL ? objXL->DefaultXLExtn() : QString(); });
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

TklXL::TklXL()
{
    freeAdapters();
    m_versionCode = DetectXLVersion();
    createAdapter(m_versionCode);
    // While the spreadsheet program works on a call, pending messages run
    // and a cancel on the progress window stops it.
    m_previousWaitHook = SetXLWaitHook([] { TklXL_Adapter::PollCancel(); });
}

TklXL::~TklXL()
{
    ErrorLines.clear();
    ValuesToInsert = XLVariant();
    ExtractedValues = XLVariant();
    freeAdapters();
    SetXLWaitHook(std::move(m_previousWaitHook));
}

void TklXL::createAdapter(uint8_t Code)
{
    // The global of the generation names this façade's adapter.
    auto make = [this](auto*& Global) {
        using TAdapter = std::remove_reference_t<decltype(*Global)>;
        auto adapter = std::make_unique<TAdapter>(*this);
        Global = adapter.get();
        m_adapter = std::move(adapter);
    };
    switch (Code) {
    case 1: make(objXL_97); break;
    case 2: make(objXL_2000); break;
    case 3: make(objXL_2002); break;
    case 4: make(objXL_2003); break;
    case 5: make(objXL_2007); break;
    case 6: make(objXL_2010); break;
    case 7: make(objXL_2013); break;
    default: break;
    }
}

void TklXL::freeAdapters()
{
    // Only the globals that name this façade's adapter are cleared; another
    // façade's adapter stays where it is.
    auto forget = [this](auto*& Global) {
        if (Global && static_cast<TklXL_Adapter*>(Global) == m_adapter.get())
            Global = nullptr;
    };
    forget(objXL_2013);
    forget(objXL_2010);
    forget(objXL_2007);
    forget(objXL_2003);
    forget(objXL_2002);
    forget(objXL_2000);
    forget(objXL_97);
    m_adapter.reset();
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

void TklXL::setUsedCols(int Value) { if (m_usedCols != Value) m_usedCols = Value; }
void TklXL::setUsedRows(int Value) { if (m_usedRows != Value) m_usedRows = Value; }
void TklXL::setFileLabel(const QString& Value) { if (m_fileLabel != Value) m_fileLabel = Value; }
void TklXL::setFilePath(const QString& Value) { if (m_filePath != Value) m_filePath = Value; }
void TklXL::setWSLabel(const QString& Value) { if (m_wsLabel != Value) m_wsLabel = Value; }
void TklXL::setWSName(const QString& Value) { if (m_wsName != Value) m_wsName = Value; }

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

uint8_t TklXL::DetectXLVersion()
{
    try {
        if (!RegValueExists(HKEY_CLASSES_ROOT, kCurVerKey, QString()))
            return 0;
        const QString curVer = UpperAZ(RegReadString(HKEY_CLASSES_ROOT, kCurVerKey, QString(), QString()));
        for (const TCurVer& v : kCurVers)
            if (curVer == QLatin1String(v.Value))
                return v.Code;
        return 0;
    } catch (const std::exception& e) {
        TklXL_Adapter::ClearCancelRequested();
        const Exception* own = dynamic_cast<const Exception*>(&e);
        ShowXL002(own ? own->Message : QString::fromUtf8(e.what()));
        return 0;
    }
}

uint8_t TklXL::XLVersion()
{
    m_versionCode = DetectXLVersion();
    return m_versionCode;
}

bool TklXL::IsXLInstalled()
{
    const uint8_t code = XLVersion();
    return code >= 1 && code <= 7;
}

bool TklXL::IsOldXL()
{
    const uint8_t code = XLVersion();
    return code >= 1 && code <= 4;
}

bool TklXL::XLMissing()
{
    if (IsXLInstalled())
        return false;
    ShowXL001();
    return true;
}

QString TklXL::XLVersionName()
{
    switch (XLVersion()) {
    case 1: return QStringLiteral("97");
    case 2: return QStringLiteral("2000");
    case 3: return QStringLiteral("2002 (XP)");
    case 4: return QStringLiteral("2003");
    case 5: return QStringLiteral("2007");
    case 6: return IsXL64Bit() ? QStringLiteral("2010 (64 Bit)") : QStringLiteral("2010 (32 Bit)");
    case 7: return IsXL64Bit() ? QStringLiteral("2013 (64 Bit)") : QStringLiteral("2013 (32 Bit)");
    default: return getUIT(2502);
    }
}

bool TklXL::IsXL64Bit()
{
    // A 64-bit program can only be told apart from a 32-bit process on a
    // 64-bit system, which this platform never is (IsWow64).
    try {
        const QString path = RegReadString(HKEY_LOCAL_MACHINE, kAppPathKey, QString(), QString());
        return IsWow64() && !path.isEmpty() && QFileInfo(path).isExecutable();
    } catch (...) {
        return false;
    }
}

QString TklXL::DefaultXLExtn()
{
    return XLVersion() >= 5 ? QStringLiteral("xlsx") : QStringLiteral("xls");
}

int TklXL::MaxCols()
{
    const uint8_t code = XLVersion();
    if (code >= 1 && code <= 4)
        return 256;
    if (code >= 5 && code <= 7 && IsXlsPath(m_filePath))
        return 256;
    return 16384;
}

int TklXL::MaxRows()
{
    return MaxRowsOf(m_filePath);
}

int TklXL::MaxRowsOf(const QString& Path)
{
    const uint8_t code = XLVersion();
    if (code >= 1 && code <= 4)
        return 65536;
    if (code >= 5 && code <= 7 && IsXlsPath(Path))
        return 65536;
    return 1048576;
}

QString TklXL::ColLetters(int Col)
{
    if (Col < 1 || Col > MaxCols())
        return QString();
    return XLRef::ColLetters(Col);
}

int TklXL::ColNumber(const QString& Letters, int Max)
{
    return XLRef::ColNumber(Letters, Max);
}

// ---------------------------------------------------------------------------
// Range checks
// ---------------------------------------------------------------------------

void TklXL::RangeCheck(int Value, int Low, int High, const QString& Label)
{
    if (!OutOfRange(Value, Low, High))
        return;
    throw Exception(Format(getUIT(2572), {Label}) + QStringLiteral("\r\n")
                    + Format(getUIT(2573), {Low, High}) + QStringLiteral("\r\n")
                    + Format(getUIT(2574), {Value}));
}

int TklXL::ColRangeCheck(const QString& Letters, const QString& Label)
{
    const int max = MaxCols();
    const int col = ColNumber(Letters, max);
    RangeCheck(col, 1, max, Label);
    return col;
}

void TklXL::RowRangeCheck(const QString& Operation, int FirstRow, int LastRow)
{
    const QString prefix = QStringLiteral("TklXL.") + Operation + QStringLiteral(": ");
    RangeCheck(FirstRow, 1, MaxRows(), prefix + QStringLiteral("intFirstRow"));
    RangeCheck(LastRow, FirstRow, MaxRows(), prefix + QStringLiteral("intLastRow"));
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

TklXL_Adapter* TklXL::CurrentAdapter() const
{
    return m_adapter && m_adapter->Code() == m_versionCode ? m_adapter.get() : nullptr;
}

TklXL_Adapter* TklXL::HeldAdapter() const { return m_adapter.get(); }

TklXL_Adapter& TklXL::Adapter()
{
    if (TklXL_Adapter* a = CurrentAdapter())
        return *a;
    if (m_versionCode >= 1 && m_versionCode <= 7) {
        // The registered generation changed while the program runs: its
        // adapter takes the place of the one chosen at start-up.
        freeAdapters();
        createAdapter(m_versionCode);
        return *CurrentAdapter();
    }
    // No supported generation: nothing can be done; the user is told why and
    // the operation leaves as a silent abort.
    ShowXL001();
    ErrorLines.clear();
    throw EAbort(QString());
}

// ---------------------------------------------------------------------------
// Workbook life cycle
// ---------------------------------------------------------------------------

void TklXL::OpenXL(bool Visible) { Adapter().OpenXL(Visible); }

void TklXL::OpenWorkbook(const QString& Path, const QString& Password,
                         const QString& WriteResPassword, bool ReadOnly)
{
    Adapter().OpenWorkbook(Path, Password, WriteResPassword, ReadOnly);
}

bool TklXL::WSExists(const QString& Name) { return Adapter().WSExists(Name); }

void TklXL::InitWS() { Adapter().InitWS(); }

void TklXL::SelectCell(const QString& Address) { Adapter().SelectCell(Address); }

void TklXL::SaveWorkbookAs(const QString& NewFileLabel, const QString& NewPath)
{
    Adapter().SaveWorkbookAs(NewFileLabel, NewPath);
}

void TklXL::CloseWorkbook(bool SaveChanges) { Adapter().CloseWorkbook(SaveChanges); }

void TklXL::SetAsideWorkbook() { Adapter().SetAsideWorkbook(); }

bool TklXL::ResumeWorkbook(const QString& Path, const QString& Password)
{
    return Adapter().ResumeWorkbook(Path, Password);
}

bool TklXL::XLHeld() const
{
    const TklXL_Adapter* a = HeldAdapter();
    return a && a->XLApp;
}

void TklXL::StopXL()
{
    if (TklXL_Adapter* a = HeldAdapter(); a && a->XLApp)
        StopXLApplication(a->XLApp.get());
}

void TklXL::CloseXL()
{
    // Quitting is also the clean-up after a failure: it goes to the adapter
    // that exists (also when the registered generation has changed since),
    // and with none there is nothing to quit and nothing to report.
    if (TklXL_Adapter* a = HeldAdapter())
        a->CloseXL();
}
