#include "model/klDF_UI.h"

#include "app/OBJ_Utils.h"
#include "app/klMRU.h"
#include "app/klModal.h"
#include "app/klUP.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QStringList>

namespace {
// The platform's file dialog, Owner's, set up from Dlg and run through the
// modal service.
bool ExecFileDlg(TDFFileDlg& Dlg, bool Save, QWidget* Owner)
{
    QFileDialog Fd(Owner, Dlg.Title, Dlg.Folder);
    Fd.setOption(QFileDialog::DontUseNativeDialog, true);
    Fd.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Fd.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Save)
        Fd.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The list of file types shows each display name as it stands; the masks
    // are added below only for the dialog to filter with.
    Fd.setOption(QFileDialog::HideNameFilterDetails, true);
    QStringList Filters;
    for (const TDFFileType& T : Dlg.FileTypes) {
        QString Mask = T.Mask;
        Mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        Filters << T.Name + QStringLiteral(" (") + Mask + QLatin1Char(')');
    }
    if (!Filters.isEmpty())
        Fd.setNameFilters(Filters);
    Fd.setDefaultSuffix(Dlg.DefaultExtn);
    if (!Dlg.FileName.isEmpty())
        Fd.selectFile(Dlg.FileName);
    if (!Dlg.OKCaption.isEmpty())
        Fd.setLabelText(QFileDialog::Accept, Dlg.OKCaption);
    if (kl::ExecModal(&Fd) != QDialog::Accepted)
        return false;
    const QStringList Files = Fd.selectedFiles();
    if (Files.isEmpty())
        return false;
    Dlg.FileName = Files.first();
    return true;
}
} // namespace

bool TklDFUI::ExecOpenDlg(TDFFileDlg& Dlg) { return ExecFileDlg(Dlg, false, DialogOwner()); }

bool TklDFUI::ExecSaveDlg(TDFFileDlg& Dlg) { return ExecFileDlg(Dlg, true, DialogOwner()); }

QWidget* TklDFUI::DialogOwner() { return QApplication::activeWindow(); }

// The user preferences; their defaults while they do not exist.
bool TklDFUI::BackupDF() { return objUP ? objUP->BackupDF() : true; }

bool TklDFUI::IncBackup() { return objUP ? objUP->IncBackup() : false; }

QString TklDFUI::DefaultOFFolder() { return objUP ? objUP->getDefaultOFFolder() : QString(); }

void TklDFUI::MRUMoveToTop(const QString& Path)
{
    if (!objMRUs)
        return;
    objMRUs->MoveToTop(Path);
    objMRUs->Save();
    objMRUs->UpdateMenus();
}

TklDFUI& DefaultDFUI()
{
    static TklDFUI UI;
    return UI;
}
