#include "spreadsheet/klXL_Adapter.h"

#include "app/F_Progress.h"
#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "spreadsheet/klXL.h"

#include <QCoreApplication>

namespace {

const QString kProductName = QStringLiteral("Kelo TOV Vyn");

// The spreadsheet program refused the call because it is busy.
bool IsBusyFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EOleException& e) {
        return e.ErrorCode == XL_E_BUSY
            || UpperAZ(e.Message) == QStringLiteral("OLE ERROR 800AC472");
    } catch (const Exception& e) {
        return UpperAZ(e.Message) == QStringLiteral("OLE ERROR 800AC472");
    } catch (...) {
        return false;
    }
}

void AddLines(QStringList& Target, const QStringList& Lines)
{
    for (const QString& line : Lines) {
        Target.append(line);
        Target.append(QString());
    }
}

} // namespace

TklXL_Adapter::TklXL_Adapter(TklXL& Owner) : XL(Owner) {}

TklXL_Adapter::~TklXL_Adapter()
{
    if (XLApp) {
        try {
            XLApp->Quit();
        } catch (...) {
            // The program is going away; the layer leaves no process behind.
        }
    }
    AsideWBs.clear();
    XLListWS.reset();
    XLWS.reset();
    XLWB.reset();
    XLApp.reset();
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

void TklXL_Adapter::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TklXL_Adapter::CancelRequested()
{
    return UF_Progress && UF_Progress->CancelRequested;
}

void TklXL_Adapter::ClearCancelRequested()
{
    if (UF_Progress)
        UF_Progress->SetCancelRequested(false);
}

void TklXL_Adapter::EntryCancelCheck()
{
    if (CancelRequested()) {
        ClearCancelRequested();
        Abort();
    }
}

void TklXL_Adapter::PollCancel()
{
    ProcessMessages();
    EntryCancelCheck();
}

void TklXL_Adapter::Guard(const TWork& Work, const TLines& Lines)
{
    try {
        Work();
    } catch (EAbort& e) {
        ClearCancelRequested();
        XL.ErrorLines.clear();
        e.Message.clear();
        throw;
    } catch (...) {
        ClearCancelRequested();
        XL.ErrorLines.clear();
        AddLines(XL.ErrorLines, Lines());
        throw;
    }
    ProcessMessages();
}

void TklXL_Adapter::Frame(const TWork& Work, const TLines& Lines)
{
    ProcessMessages();
    EntryCancelCheck();
    Guard(Work, Lines);
}

XLApplication& TklXL_Adapter::App() const
{
    if (!XLApp)
        throw EOleException(RPC_E_DISCONNECTED);
    return *XLApp;
}

XLWorkbook& TklXL_Adapter::WB() const
{
    if (!XLWB)
        throw EOleException(RPC_E_DISCONNECTED);
    return *XLWB;
}

XLWorksheet& TklXL_Adapter::WS() const
{
    if (!XLWS)
        throw EOleException(RPC_E_DISCONNECTED);
    return *XLWS;
}

QString TklXL_Adapter::LabelLine(const QString& Label, const QString& Value)
{
    return Format(QStringLiteral("%s: %s"), {Label, Value});
}

QString TklXL_Adapter::FileLine() const { return LabelLine(XL.FileLabel(), XL.FilePath()); }
QString TklXL_Adapter::WSLine() const { return LabelLine(XL.WSLabel(), XL.WSName()); }

// ---------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------

void TklXL_Adapter::OpenXL(bool Visible)
{
    Frame(
        [&] {
            // A program still held from earlier is let go, not quit: the
            // layer ends its process when the last reference goes.
            AsideWBs.clear();
            XLApp.reset();
            XLWB.reset();
            XLWS.reset();
            LCID = 1024;
            XLApp = CreateXLApplication();
            XLApp->setVisible(Visible);
            XLApp->setDisplayAlerts(false);
        },
        [&] { return QStringList{Format(getUIT(2531), {XL.XLVersionName()})}; });
}

void TklXL_Adapter::OpenWorkbook(const QString& Path, const QString& Password,
                                 const QString& WriteResPassword, bool ReadOnly)
{
    ProcessMessages();
    XL.setFilePath(Path);
    EntryCancelCheck();
    Guard(
        [&] {
            WorkbooksOpen(*App().Workbooks(), Path, Password, WriteResPassword, ReadOnly);
            XLWB.reset();
            XLWB = App().ActiveWorkbook();
            WBPath = Path;
            WBPassword = Password;
        },
        [&] { return QStringList{Format(getUIT(2532), {XL.FileLabel()}), FileLine()}; });
}

bool TklXL_Adapter::WSExists(const QString& Name)
{
    ProcessMessages();
    XL.setWSName(Name);
    EntryCancelCheck();
    bool found = false;
    Guard(
        [&] {
            XLWS.reset();
            const QString target = UpperAZ(Name);
            XLSheetsPtr sheets = WB().Worksheets();
            const int n = sheets->Count();
            for (int i = 1; i <= n; ++i) {
                PollCancel();
                XLWS = sheets->Item(XLVariant(i));
                if (UpperAZ(XLWS->Name()) == target) {
                    found = true;
                    break;
                }
            }
        },
        [&] { return QStringList{Format(getUIT(2533), {XL.WSLabel()})}; });
    return found;
}

void TklXL_Adapter::InitWS()
{
    Frame(
        [&] {
            XLWS = WB().Worksheets()->Item(XLVariant(XL.WSName()));
            WB().Activate();
            WS().Activate();
            WS().setAutoFilterMode(false);
            XLWindowPtr window = App().ActiveWindow();
            if (!window->FreezePanes() && window->Split())
                window->setSplit(false);
            // The last used column and row numbers (not the counts of the used
            // range): readers go from column 1 and from the row below the
            // header to these, so a used range that starts below row 1 or
            // right of column A is read to its end.
            XLRangePtr used = WS().UsedRange();
            const int firstCol = used->Column();
            const int firstRow = used->Row();
            const int cols = used->Columns()->Count();
            const int rows = used->Rows()->Count();
            XL.setUsedCols(firstCol + cols - 1);
            XL.setUsedRows(firstRow + rows - 1);
        },
        [&] {
            return QStringList{Format(getUIT(2535), {XL.WSLabel(), XL.FileLabel()}), WSLine(), FileLine()};
        });
}

void TklXL_Adapter::SelectCell(const QString& Address)
{
    Frame(
        [&] {
            WB().Activate();
            WS().Activate();
            App().Range(XLVariant(Address), XLVariant(Address))->Select();
        },
        [&] {
            return QStringList{Format(getUIT(2554), {XL.WSLabel(), XL.FileLabel()}),
                               Format(getUIT(2505), {Address}), WSLine(), FileLine()};
        });
}

void TklXL_Adapter::SaveWorkbookAs(const QString& NewFileLabel, const QString& NewPath)
{
    Frame(
        [&] {
            WorkbookSaveAs(WB(), NewPath);
            XL.setFileLabel(NewFileLabel);
            XL.setFilePath(NewPath);
        },
        [&] {
            return QStringList{Format(getUIT(2560), {XL.FileLabel(), NewFileLabel}), FileLine(),
                               LabelLine(NewFileLabel, NewPath)};
        });
}

void TklXL_Adapter::CloseWorkbook(bool SaveChanges)
{
    Frame(
        [&] {
            WB().Close(XLVariant(SaveChanges));
            XLListWS.reset();
            XLWS.reset();
            XLWB.reset();
        },
        [&] {
            return QStringList{Format(getUIT(SaveChanges ? 2561 : 2562), {XL.FileLabel()}), FileLine()};
        });
}

void TklXL_Adapter::SetAsideWorkbook()
{
    Frame(
        [&] {
            WB();
            AsideWBs.push_back({WBPath, WBPassword, XLWB});
            XLListWS.reset();
            XLWS.reset();
            XLWB.reset();
        },
        [&] { return QStringList{Format(getUIT(2562), {XL.FileLabel()}), FileLine()}; });
}

bool TklXL_Adapter::ResumeWorkbook(const QString& Path, const QString& Password)
{
    for (auto it = AsideWBs.begin(); it != AsideWBs.end(); ++it) {
        if (it->Path != Path || it->Password != Password)
            continue;
        XL.setFilePath(Path);
        XLListWS.reset();
        XLWS.reset();
        XLWB = it->WB;
        WBPath = Path;
        WBPassword = Password;
        AsideWBs.erase(it);
        return true;
    }
    return false;
}

void TklXL_Adapter::CloseXL()
{
    ProcessMessages();
    bool retry = true;
    while (retry) {
        try {
            if (XLApp)
                XLApp->Quit();
            AsideWBs.clear();
            XLListWS.reset();
            XLWS.reset();
            XLWB.reset();
            XLApp.reset();
            retry = false;
        } catch (...) {
            ClearCancelRequested();
            const QString name = XL.XLVersionName();
            if (!IsBusyFailure(std::current_exception())) {
                XL.ErrorLines.clear();
                AddLines(XL.ErrorLines, {Format(getUIT(2563), {name})});
                throw;
            }
            // XL003: busy; Retry quits again, Cancel gives up.
            TUF_StdDlg* dlg = StdDlg();
            dlg->MsgLines.clear();
            dlg->MsgLines << Format(getUIT(2518), {name, kProductName}) << QString()
                          << Format(getUIT(2519), {name}) << QString()
                          << Format(getUIT(2520), {name}) << QString()
                          << getUIT(2521) << QString()
                          << getUIT(2522) << QString()
                          << Format(getUIT(2523), {name});
            dlg->SetupDlg2(dkQuestion, QStringLiteral("XL003"),
                           getUIT(2512), getUIT(450), mrRetry, glRetry,
                           getUIT(2513) + QStringLiteral("\r\n") + getUIT(2514), getUIT(445), mrCancel, glCancel);
            if (dlg->ShowModal() != mrCancel)
                continue;
            // XL004: the user has to end the program himself.
            ShowClose(dkWarning, QStringLiteral("XL004"),
                      {Format(getUIT(2568), {name}), QString(), getUIT(2569), QString(), getUIT(2570), QString(),
                       getUIT(2571)},
                      2515);
            XL.ErrorLines.clear();
            AddLines(XL.ErrorLines, {Format(getUIT(2565), {name, kProductName}),
                                     Format(getUIT(2566), {name}),
                                     Format(getUIT(2567), {name})});
            throw;
        }
    }
    ProcessMessages();
}
