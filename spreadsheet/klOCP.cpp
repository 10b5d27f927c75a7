#include "spreadsheet/klOCP.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "spreadsheet/klXL.h"

namespace {

const QString kPackKey = QStringLiteral("Installer\\Products\\00002109020090400000000000F01FEC");
const QString kProductName = QStringLiteral("ProductName");

void ShowUOCP001(const QString& Message)
{
    QStringList Lines{getUIT(2501), QString()};
    if (!Message.isEmpty())
        Lines << Format(getUIT(2490), {Message});
    ShowClose(dkWarning, QStringLiteral("UOCP001"), Lines, 2498);
}

} // namespace

TklOCP::TklOCP()
{
    ReadOCPName();
}

QString TklOCP::ReadOCPName()
{
    QString result = getUIT(2489);
    m_installed = false;
    try {
        if (RegValueExists(HKEY_CLASSES_ROOT, kPackKey, kProductName)) {
            const QString name = RegReadString(HKEY_CLASSES_ROOT, kPackKey, kProductName, QString());
            if (!name.isEmpty()) {
                m_installed = true;
                result = name;
            }
        }
    } catch (const std::exception& e) {
        m_installed = false;
        const Exception* own = dynamic_cast<const Exception*>(&e);
        ShowUOCP001(own ? own->Message : QString::fromUtf8(e.what()));
        return getUIT(2489);
    }
    return result;
}

QString TklOCP::OCPName()
{
    return ReadOCPName();
}

bool TklOCP::OCPNeeded(const QString& Path)
{
    ReadOCPName();
    if (!objXL || !objXL->IsOldXL() || m_installed)
        return false;
    // Only the letters a..z are folded.
    const QString ext = UpperAZ(ExtractExtension(Path, false));
    return !ext.isEmpty() && ext == QLatin1String("XLSX");
}

bool TklOCP::OCPMissing(const QString& FileLabel, const QString& Path)
{
    if (!OCPNeeded(Path))
        return false;
    TUF_StdDlg* dlg = StdDlg();
    dlg->MsgLines.clear();
    dlg->MsgLines << Format(getUIT(2491), {objXL->XLVersionName(), FileLabel}) << QString()
                  << Path << QString()
                  << getUIT(2492) << QString()
                  << getUIT(2493) << QString()
                  << Format(getUIT(2494), {FileLabel}) << QString()
                  << getUIT(2495) << QString()
                  << getUIT(2496) << QString()
                  << Format(getUIT(2497), {FileLabel});
    dlg->SetupDlg2(dkQuestion, QStringLiteral("UOCP002"),
                   Format(getUIT(2499), {FileLabel}), getUIT(447), mrYes, glContinue,
                   Format(getUIT(2500), {FileLabel}), getUIT(445), mrCancel, glCancel);
    return dlg->ShowModal() == mrCancel;
}
