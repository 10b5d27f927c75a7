#include "ui/F_BrowseFld.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "app/klWM.h"
#include "engine/klProcess.h"
#include "model/klSCF.h"
#include "model/klTD.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStyle>

TUF_BrowseFld* UF_BrowseFld = nullptr;

namespace {

TklBrowseDesign BrowseFldDesign()
{
    TklBrowseDesign d;
    d.List.Name = QStringLiteral("BrowseFld");
    d.List.Slot = wmBrowseFld;
    d.List.DefaultWidth = 480;
    d.List.DefaultHeight = 360;
    d.List.GetAutoSize = &TklUP::AutoSizeBrowseFld;
    d.List.SetAutoSize = &TklUP::setAutoSizeBrowseFld;
    d.List.SplashText = 24;
    d.List.ColumnTexts = {258, 259, 260};
    d.List.AutoSizeText = 263;
    d.List.CountText = 268;
    d.List.AutoSizeHint = 1897;
    d.GetAutoAlign = &TklUP::AutoAlignBrowseFld;
    d.SetAutoAlign = &TklUP::setAutoAlignBrowseFld;
    d.AutoAlignText = 264;
    d.RefreshText = 265;
    d.SelectText = 266;
    d.CancelText = 267;
    d.AutoAlignHint = 1898;
    d.RefreshHint = {1899, 1900};
    return d;
}

TklTD* ActiveTD()
{
    return objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr;
}

int SampleColumns()
{
    return objUP ? std::clamp(objUP->ImportTaskFldValueCount(), 0, 5) : 0;
}

} // namespace

TUF_BrowseFld::TUF_BrowseFld(QWidget* Parent) : TklBrowseWindow(BrowseFldDesign(), Parent)
{
    UF_BrowseFld = this;
    LB_BrowseFld = LB;
    Pnl_BrowseFldDesc = new QWidget(this);
    Pnl_BrowseFldDesc->setObjectName(QStringLiteral("Pnl_BrowseFldDesc"));
    CB_ImportTaskFldDesc = new QCheckBox(Pnl_BrowseFldDesc);
    CB_ImportTaskFldDesc->setObjectName(QStringLiteral("CB_ImportTaskFldDesc"));
    SetPanelAboveButtons(Pnl_BrowseFldDesc);
    Bvl_BrowseFld_BBtn = new QFrame(Pnl_BBtn);
    Bvl_BrowseFld_BBtn->setObjectName(QStringLiteral("Bvl_BrowseFld_BBtn"));
    Bvl_BrowseFld_BBtn->setFrameShape(QFrame::HLine);
    Bvl_BrowseFld_BBtn->setFrameShadow(QFrame::Sunken);
    connect(CB_ImportTaskFldDesc, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FLoading)
            return;
        if (objUP) {
            objUP->setImportTaskFldDesc(Checked);
            objUP->Save();
        }
        LB->setFocus(Qt::OtherFocusReason);
    });
    Construct();
}

TUF_BrowseFld::~TUF_BrowseFld()
{
    if (UF_BrowseFld == this)
        UF_BrowseFld = nullptr;
}

void TUF_BrowseFld::setTaskFld(const QString& Value)
{
    AssignIfDifferent(FTaskFld, Value.trimmed().toUpper());
}

void TUF_BrowseFld::SetCaptions()
{
    TklBrowseWindow::SetCaptions();
    CB_ImportTaskFldDesc->setText(getUIT(262));
}

void TUF_BrowseFld::SetHints()
{
    TklBrowseWindow::SetHints();
    CB_ImportTaskFldDesc->setToolTip(getUIT(1895) + QLatin1Char('\n') + getUIT(1896));
}

void TUF_BrowseFld::SetMetrics()
{
    TklBrowseWindow::SetMetrics();
    // The check box: the indicator, an edge and its caption with the "&".
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CB_ImportTaskFldDesc);
    const QFontMetrics fm(font());
    CB_ImportTaskFldDesc->setFixedSize(indicator + 2 + fm.horizontalAdvance(CB_ImportTaskFldDesc->text()) + 4,
                                       intTextHeight);
    Pnl_BrowseFldDesc->setFixedHeight(CB_ImportTaskFldDesc->height() + 12);
}

void TUF_BrowseFld::ResizeLayout(bool Full)
{
    TklBrowseWindow::ResizeLayout(Full);
    CB_ImportTaskFldDesc->move(8, 6);
    Bvl_BrowseFld_BBtn->setGeometry(0, 0, Pnl_BBtn->width(), 2);
}

void TUF_BrowseFld::Setup(const QString& Caption, int AnchorType, const QString& FieldLabel,
                          const TklBrowseAnchor& Anchor)
{
    setWindowTitle(Format(QStringLiteral(" %s "), {Caption}));
    FAnchorType = AnchorType;
    ComputeAnchor(Anchor);
    auto* header = qobject_cast<QStandardItemModel*>(HC->model());
    const int n = SampleColumns();
    if (header) {
        header->setColumnCount(3 + n);
        for (int j = 1; j <= n; ++j)
            header->setHeaderData(2 + j, Qt::Horizontal,
                                  Format(QStringLiteral(" %s "), {Format(getUIT(261), {j})}));
    }
    QStringList letters;
    if (TklTD* td = ActiveTD())
        for (int k = 1; k <= td->FL_Count(); ++k)
            letters << td->getFL_TaskFld(k);
    const QString wanted = FTaskFld.trimmed().toUpper();
    FillList(letters, [&wanted](const QString& L) { return L.trimmed().toUpper() == wanted; });
    SetLabelHints(1893, 1894, 1901, 1902, 1903, 1904, FieldLabel);
    AutoSizeColumns();
    AutoSizePanels();
}

QString TUF_BrowseFld::ColumnValue(int K, int Col) const
{
    TklTD* td = ActiveTD();
    if (!td)
        return QString();
    switch (Col) {
    case 1: return td->getFL_TaskFld(K);
    case 2: return td->getFL_TaskFldDesc(K);
    default: return Col >= 3 ? td->getFL_TaskFldValue(K, Col - 2) : QString();
    }
}

void TUF_BrowseFld::ChooseEntry(int K)
{
    TklTD* td = ActiveTD();
    setTaskFld(td ? td->getFL_TaskFld(K) : QString());
    FTaskFldDesc = td ? td->getFL_TaskFldDesc(K) : QString();
    FImportTaskFldDesc = CB_ImportTaskFldDesc->isChecked();
}

void TUF_BrowseFld::ClearChoice()
{
    setTaskFld(QString());
    FTaskFldDesc.clear();
    FImportTaskFldDesc = false;
}

void TUF_BrowseFld::MarkListNotLoaded()
{
    if (TklTD* td = ActiveTD())
        td->setFL_Loaded(false);
}

void TUF_BrowseFld::LoadOwnToggles()
{
    FLoading = true;
    CB_ImportTaskFldDesc->setChecked(objUP ? objUP->ImportTaskFldDesc() : true);
    FLoading = false;
}

bool BrowseTaskField(const TklBrowseFldCall& Call, TklBrowseFldChoice& Choice)
{
    Choice = TklBrowseFldChoice();
    if (!UF_BrowseFld)
        return false;
    const auto readFromDefinition = [] {
        TklTD* td = ActiveTD();
        if (!td || !objProcess)
            return false;
        const TklSCF* scf = td->SCF();
        return objProcess->ExtractTaskFlds(*td, getUIT(1504), scf->getDSF_DrivePathFilenameExtn(),
                                           scf->getDSF_OpenPassword(), getUIT(1507), scf->DSF_TaskWS(),
                                           getUIT(1508), scf->DSF_THR());
    };
    const int result = RunBrowseLoop(
        [] {
            TklTD* td = ActiveTD();
            return td && td->FL_Loaded();
        },
        Call.ReadList ? Call.ReadList : std::function<bool()>(readFromDefinition),
        [&Call] {
            UF_BrowseFld->setTaskFld(Call.Current);
            UF_BrowseFld->Setup(Call.Caption, Call.AnchorType, Call.FieldLabel, Call.Anchor);
            return UF_BrowseFld->ShowModal();
        });
    if (result != mrOk || UF_BrowseFld->TaskFld().isEmpty())
        return false;
    Choice.TaskFld = UF_BrowseFld->TaskFld();
    Choice.TaskFldDesc = UF_BrowseFld->TaskFldDesc();
    Choice.ImportTaskFldDesc = UF_BrowseFld->ImportTaskFldDesc();
    return true;
}
