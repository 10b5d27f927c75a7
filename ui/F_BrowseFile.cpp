#include "ui/F_BrowseFile.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "model/klDF.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

TUF_BrowseFile* UF_BrowseFile = nullptr;

namespace {

TklListDesign BrowseFileDesign()
{
    TklListDesign d;
    d.Name = QStringLiteral("BrowseFile");
    d.Slot = wmBrowseFile;
    d.DefaultWidth = 480;
    d.DefaultHeight = 360;
    d.GetAutoSize = &TklUP::AutoSizeBrowseFile;
    d.SetAutoSize = &TklUP::setAutoSizeBrowseFile;
    d.SplashText = 22;
    d.ColumnTexts = {241, 242};
    d.AutoSizeText = 243;
    d.CountText = 246;
    d.ListHint = {1876, 1877};
    d.AutoSizeHint = 1878;
    return d;
}

} // namespace

TUF_BrowseFile::TUF_BrowseFile(QWidget* Parent) : TklListWindow(BrowseFileDesign(), Parent)
{
    UF_BrowseFile = this;
    LB_BrowseFile = LB;
    BBtn_Select = NewButton(QStringLiteral("BBtn_Select"));
    BBtn_Select->setIcon(QIcon(klImages::IL_Main_16(glOk)));
    BBtn_Cancel = NewButton(QStringLiteral("BBtn_Cancel"));
    BBtn_Cancel->setIcon(QIcon(klImages::IL_Main_16(glCancel)));
    connect(BBtn_Select, &QPushButton::clicked, this, [this] { BBtn_SelectClick(); });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] { BBtn_CancelClick(); });
    // A click or a move by keyboard both change the current row.
    connect(LB_BrowseFile, &QListWidget::currentRowChanged, this, [this] { LB_BrowseFileClick(); });
    connect(LB_BrowseFile, &QListWidget::itemDoubleClicked, this, [this] { LB_BrowseFileDblClick(); });
    Construct();
}

TUF_BrowseFile::~TUF_BrowseFile()
{
    if (UF_BrowseFile == this)
        UF_BrowseFile = nullptr;
}

void TUF_BrowseFile::setDPFE(const QString& Value)
{
    AssignIfDifferent(FDPFE, Value);
}

void TUF_BrowseFile::Setup()
{
    setWindowTitle(Format(QStringLiteral(" %s "), {getUIT(240)}));
    LB_BrowseFile->clear();
    const int n = objDF ? objDF->FL_Count() : 0;
    const QString chosen = Trim(FDPFE).toUpper();
    int selected = -1;
    for (int k = 1; k <= n; ++k) {
        const QString path = objDF->getFL_DPFE(k);
        LB_BrowseFile->addItem(path);
        if (!chosen.isEmpty() && Trim(path).toUpper() == chosen)
            selected = k - 1;
    }
    if (selected < 0 && n > 0)
        selected = 0;
    LB_BrowseFile->setCurrentRow(selected);
    RefreshList();
}

bool TUF_BrowseFile::EntryGreyed(int K) const
{
    if (!objDF || K < 1 || K > objDF->FL_Count())
        return false;
    return !objDF->getFL_Valid(K);
}

bool TUF_BrowseFile::SelectedValid() const
{
    const int row = LB_BrowseFile->currentRow();
    return row >= 0 && !EntryGreyed(row + 1);
}

QString TUF_BrowseFile::ColumnValue(int K, int Col) const
{
    if (Col != 1 || !objDF || K < 1 || K > objDF->FL_Count())
        return QString();
    return objDF->getFL_DPFE(K);
}

void TUF_BrowseFile::SetCaptions()
{
    TklListWindow::SetCaptions();
    BBtn_Select->setText(Format(QStringLiteral(" %s "), {getUIT(244)}));
    BBtn_Cancel->setText(Format(QStringLiteral(" %s "), {getUIT(245)}));
}

void TUF_BrowseFile::SetHints()
{
    TklListWindow::SetHints();
    BBtn_Select->setToolTip(getUIT(1879) + QLatin1Char('\n') + getUIT(1880));
    BBtn_Cancel->setToolTip(getUIT(1881) + QLatin1Char('\n') + getUIT(1882));
}

void TUF_BrowseFile::FormActivate()
{
    kl::RestoreMainWindow();
    CancelWhenEmpty();
    if (LB_BrowseFile->count() > 0 && LB_BrowseFile->currentRow() < 0)
        LB_BrowseFile->setCurrentRow(0);
    LoadAutoSizeToggle();
    if (SBtn_AutoSize->isChecked())
        AutoSizeForm();
    CentreWhenPositionReset();
    SelectFirstAndScroll();
    BBtn_Select->setEnabled(SelectedValid());
    TakeForeground();
}

void TUF_BrowseFile::LB_BrowseFileClick()
{
    if (LB_BrowseFile->currentRow() >= 0)
        BBtn_Select->setEnabled(SelectedValid());
}

void TUF_BrowseFile::LB_BrowseFileDblClick()
{
    if (!SelectedValid())
        return;
    setDPFE(LB_BrowseFile->currentItem()->text());
    done(mrOk);
}

void TUF_BrowseFile::BBtn_SelectClick()
{
    if (!SelectedValid())
        return;
    setDPFE(LB_BrowseFile->currentItem()->text());
    done(mrOk);
}

void TUF_BrowseFile::BBtn_CancelClick()
{
    setDPFE(QString());
    done(mrCancel);
}

void TUF_BrowseFile::reject()
{
    BBtn_Cancel->click();
}
