#pragma once
// Support of the tests of an edit still held in the field being edited when
// the data file is saved, closed or replaced: the kinds of field, the page
// each is on, the value its control shows and the value its definition
// holds, in one form, so that the two can be compared.
#include "controls/klGrid.h"
#include "model/klDSM.h"
#include "model/klPD.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_Main.h"
#include "ui/F_Main_DSM.h"
#include "ui/F_Main_Home.h"
#include "ui/F_Main_SCO.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

#include <string>

namespace kluitest {

// A line box (the Project Title, the Man Hours per Person per Day), a date
// typed over its picker's text (Home, S Curve Options), a check box
// (Baseline Early) and a cell of the Data Source Map.
enum class THeldField { ProjectTitle, MHPPPD, HomeDate, SCODate, CheckBox, MapCell };

inline const char* Name(THeldField F)
{
    switch (F) {
    case THeldField::ProjectTitle: return "ProjectTitle";
    case THeldField::MHPPPD: return "MHPPPD";
    case THeldField::HomeDate: return "HomeDate";
    case THeldField::SCODate: return "SCODate";
    case THeldField::CheckBox: return "CheckBox";
    case THeldField::MapCell: return "MapCell";
    }
    return "";
}

inline std::string S(const QString& Text) { return Text.toStdString(); }

inline QByteArray FileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The date a picker's text shows, typed or taken, as yyyy-MM-dd.
inline QString ShownDate(const QDateEdit* Dtp)
{
    const QString text = Dtp->findChild<QLineEdit*>()->text();
    return Dtp->locale().toDate(text, Dtp->displayFormat()).toString(Qt::ISODate);
}

inline int PageOf(THeldField F)
{
    switch (F) {
    case THeldField::ProjectTitle:
    case THeldField::HomeDate: return TUF_Main::pgPD;
    case THeldField::MHPPPD:
    case THeldField::SCODate:
    case THeldField::CheckBox: return TUF_Main::pgSCO;
    case THeldField::MapCell: return TUF_Main::pgDSM;
    }
    return TUF_Main::pgPD;
}

// The control of F, which the edit types into.
inline QWidget* ControlOf(const TUF_Main* M, THeldField F)
{
    switch (F) {
    case THeldField::ProjectTitle: return M->TS_PD->TB_PD_ProjectTitle;
    case THeldField::MHPPPD: return M->TS_SCO->TB_SCO_MHPPPD;
    case THeldField::HomeDate: return M->TS_PD->DTP_PD_CutOffDate;
    case THeldField::SCODate: return M->TS_SCO->DTP_SCO_CutOffDate;
    case THeldField::CheckBox: return M->TS_SCO->CB_SCO_GenerateEarlyBL;
    case THeldField::MapCell: return M->TS_DSM->SG_DSM;
    }
    return nullptr;
}

// The text the edit types into F (over its whole text; into the map's first
// cell), and the value F then shows. The check box is toggled instead.
inline QString TypedInto(THeldField F)
{
    switch (F) {
    case THeldField::ProjectTitle: return QStringLiteral("held title");
    case THeldField::MHPPPD: return QStringLiteral("7.5");
    case THeldField::HomeDate: return QStringLiteral("30-jun-2024");
    case THeldField::SCODate: return QStringLiteral("31-jan-2021");
    case THeldField::CheckBox: return QString();
    case THeldField::MapCell: return QStringLiteral("qz");
    }
    return QString();
}

inline QString EditedValue(THeldField F, bool WasChecked)
{
    switch (F) {
    case THeldField::ProjectTitle: return QStringLiteral("held title");
    case THeldField::MHPPPD: return QStringLiteral("7.5");
    case THeldField::HomeDate: return QStringLiteral("2024-06-30");
    case THeldField::SCODate: return QStringLiteral("2021-01-31");
    case THeldField::CheckBox: return WasChecked ? QStringLiteral("unchecked") : QStringLiteral("checked");
    case THeldField::MapCell: return QStringLiteral("QZ");
    }
    return QString();
}

// The value F's control shows, in the form EditedValue gives it.
inline QString ShownValue(const TUF_Main* M, THeldField F)
{
    switch (F) {
    case THeldField::ProjectTitle: return M->TS_PD->TB_PD_ProjectTitle->text();
    case THeldField::MHPPPD: return QString::number(M->TS_SCO->TB_SCO_MHPPPD->text().toDouble());
    case THeldField::HomeDate: return ShownDate(M->TS_PD->DTP_PD_CutOffDate);
    case THeldField::SCODate: return ShownDate(M->TS_SCO->DTP_SCO_CutOffDate);
    case THeldField::CheckBox:
        return M->TS_SCO->CB_SCO_GenerateEarlyBL->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    case THeldField::MapCell: return M->TS_DSM->SG_DSM->getCells(1, 1);
    }
    return QString();
}

// The definition and the map row that F is edited in: the active one, and
// the row the map's first grid row shows.
struct THeldPlace {
    int Definition = 0;
    int MapRow = 0;
};

// Where the open file's edits go, with the map shown once to learn its first row.
inline THeldPlace PlaceOfEdits(TUF_Main* M)
{
    const int page = M->intCurrentPage;
    M->GoToPage(TUF_Main::pgDSM);
    THeldPlace p{objTDs->ActiveTD(), M->TS_DSM->DSMMapRow(1)};
    M->GoToPage(page);
    return p;
}

// The value of F that the definition at Place holds, in the form EditedValue gives it.
inline QString StoredValue(const THeldPlace& Place, THeldField F)
{
    if (Place.Definition < 1 || Place.Definition > objTDs->Count())
        return QStringLiteral("<no definition %1>").arg(Place.Definition);
    TklTD* td = objTDs->getItems(Place.Definition);
    switch (F) {
    case THeldField::ProjectTitle: return td->PD()->getProjectTitle();
    case THeldField::MHPPPD: return QString::number(td->SCO()->MHPPPD());
    case THeldField::HomeDate:
    case THeldField::SCODate: return TUF_Main::DateOfDay(td->SCO()->CutOffDate()).toString(Qt::ISODate);
    case THeldField::CheckBox: return td->SCO()->GenerateEarlyBL() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    case THeldField::MapCell: return td->DSM()->getItems(Place.MapRow)->getTaskFld();
    }
    return QString();
}

} // namespace kluitest
