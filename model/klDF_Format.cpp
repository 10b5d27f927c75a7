/*
 * Recognises the three data file formats, reads their INI sections into definition objects and
 * writes definitions back in the newest format. Reading and writing work on the shared INI object,
 * which the caller must have opened beforehand. DetectFormat goes first: it leaves the format, the
 * number of definitions to read and the number the file really holds in members that
 * LoadDefinitions then relies on. LoadDefinitions fills a separate list through LoadDefinition and
 * exchanges it with the open one only when all of it has been read, so a failed read costs the
 * user nothing. The two newer formats share one reader driven by the field table, while the first
 * edition has a reader of its own for each part.
 */
#include "model/klDF_Format.h"

#include "app/F_StdDlg.h"
#include "app/INI_Utils.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klDay.h"
#include "app/klUIL.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klPD.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "model/klTDField.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DFFormat {

// These texts are also the root section names inside the files, and DetectFormat tells the formats
// apart by them. Changing one makes existing files of that format unrecognisable.
const char* const ProductTOVX = "Kelo TOV Vyn";
const char* const ProductTOVK = "Kelo TOV Osterly";
const char* const ProductTOV = "Kelo TOV";
// Compared, ignoring case, with the Application value in the file's head section; a different
// value leads to a question, not to a refusal.
const char* const ApplicationTOVX = "Kelo TOV Vyn: Tovmaker";
const char* const ApplicationTOVK = "Kelo TOV Osterly: Tovmaker";
const char* const LegalYears = "2024-2026";

namespace {

const QLatin1String BS("\\");

QString Num(int N) { return QString::number(N); }

// Map rows filled by the nine map sections of the two older formats.
constexpr int OlderMapRows[9] = {DSMRow::BLStart, DSMRow::BLFinish, DSMRow::BLManHours, DSMRow::BLCost,
                                 DSMRow::Start,   DSMRow::Finish,   DSMRow::ManHours,   DSMRow::Cost,
                                 DSMRow::PctComplete};

// Consecutive row sections are counted up to this bound; more than enough to
// tell that rows were cut, and it keeps a damaged file from making a reader
// walk without end.
constexpr int CountBound = 10000;

// The cut-off date as written: the integer part of its day number.
int DayNumber(double Date) { return static_cast<int>(std::trunc(Date)); }

// Day number of a date.
double DateToDayNumber(const QDate& D) { return TklDay::OfDate(D).Serial(); }

// Writes a text as one line of the file: every line break (CR LF, CR or LF)
// becomes a blank. A text may hold line breaks (a worksheet cell chosen as a
// filter value, for one); written as they stand they would start lines of
// their own, cut the value short on reading and could even plant sections
// that are read into another definition.
void WriteText(const QString& Section, const QString& Key, const QString& Value)
{
    QString V = Value;
    if (V.contains(QLatin1Char('\r')) || V.contains(QLatin1Char('\n'))) {
        // The pair is replaced before the single characters, so that CR LF gives one blank; in the
        // other order it would give two.
        V.replace(QLatin1String("\r\n"), QLatin1String(" "));
        V.replace(QLatin1Char('\r'), QLatin1Char(' '));
        V.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    IniWriteString(Section, Key, V);
}

// The field's key as text, made once for each field of the table.
const QString& KeyOf(const TTDField& F)
{
    // Built on the first call, in the order of TDFields(), so that a key has the same position
    // here as its field has there.
    static const std::vector<QString> Keys = [] {
        std::vector<QString> K;
        for (const TTDField& G : TDFields())
            K.push_back(QString::fromUtf8(G.Key));
        return K;
    }();
    // The position is the distance of F from the start of the table. F must therefore refer to an
    // element of TDFields() itself; a copy of a field would give a meaningless index.
    return Keys[size_t(&F - TDFields().data())];
}

// A value of the field's form read from Section; Default when the key is
// missing or its value does not convert.
TFieldValue ReadField(const QString& Section, const TTDField& F, const TFieldValue& Default)
{
    const QString& Key = KeyOf(F);
    // Default must hold the type that belongs to the form (int for Integer, Qty and Operator,
    // double for Day and Float); otherwise std::get throws. A form added here needs its
    // counterpart in WriteField.
    switch (F.Form) {
    case TFieldForm::Text: return IniReadString(Section, Key, std::get<QString>(Default));
    case TFieldForm::Integer: return IniReadInteger(Section, Key, std::get<int>(Default));
    case TFieldForm::Bool: return IniReadBool(Section, Key, std::get<bool>(Default));
    case TFieldForm::Day:
        // Days are stored as whole numbers and kept as double in the model, so a default of
        // 45292.75 comes back as 45292 when the key is missing.
        return static_cast<double>(IniReadInteger(Section, Key, DayNumber(std::get<double>(Default))));
    case TFieldForm::Float: return IniReadFloat(Section, Key, std::get<double>(Default));
    case TFieldForm::Qty:
        // The default goes in as text and through the same conversion as a value from the file, so
        // both paths end in TextToQty. Operators are handled the same way below.
        return int(TklSCO::TextToQty(IniReadString(Section, Key, TklSCO::QtyToText(std::get<int>(Default)))));
    case TFieldForm::Operator:
        return int(TklDSFx::TextToFilterOperator(
            IniReadString(Section, Key, TklDSFx::FilterOperatorToText(std::get<int>(Default)))));
    }
    return Default;
}

// Writes a value in the field's form into Section.
void WriteField(const QString& Section, const TTDField& F, const TFieldValue& V)
{
    const QString& Key = KeyOf(F);
    // Mirrors ReadField form by form; if the two drift apart, a saved value no longer reads back
    // as it was.
    switch (F.Form) {
    case TFieldForm::Text: WriteText(Section, Key, std::get<QString>(V)); break;
    case TFieldForm::Integer: IniWriteInteger(Section, Key, std::get<int>(V)); break;
    case TFieldForm::Bool: IniWriteBool(Section, Key, std::get<bool>(V)); break;
    case TFieldForm::Day: IniWriteInteger(Section, Key, DayNumber(std::get<double>(V))); break;
    case TFieldForm::Float: IniWriteFloat(Section, Key, std::get<double>(V)); break;
    case TFieldForm::Qty: IniWriteString(Section, Key, TklSCO::QtyToText(std::get<int>(V))); break;
    case TFieldForm::Operator:
        IniWriteString(Section, Key, TklDSFx::FilterOperatorToText(std::get<int>(V)));
        break;
    }
}

// Every field of Part to its default (row Row for the row parts).
void SetPartDefaults(TklTD& TD, TTDPart Part, int Row = 0)
{
    // Each default is asked for immediately before it is set, so a default that looks at the
    // definition sees the fields set earlier in this loop.
    for (const TTDField* F : TDPartFields(Part))
        F->Set(TD, Row, F->Default(TD));
}

// Reads Part of the definition whose section is Root: row FileRow of the
// file into row Row of the model for the row parts. Older: a file of the
// older edition, where a field it lacks takes its default.
void LoadPart(TklTD& TD, const QString& Root, TTDPart Part, int Row, int FileRow, bool Older)
{
    // The section follows the row number in the file, while Set below uses the row of the model.
    // The two differ for the map rows of the older edition.
    const QString S = TDPartSection(Root, Part, FileRow);
    for (const TTDField* F : TDPartFields(Part)) {
        const TFieldValue D = F->Default(TD);
        // For an older file, a field not marked InOlder is not looked up at all, so a key of that
        // name in the file has no effect.
        F->Set(TD, Row, Older && !F->InOlder ? D : ReadField(S, *F, D));
    }
}

void SavePart(const TklTD& TD, const QString& Root, TTDPart Part, int Row)
{
    // Here the file row equals the model row, since only this edition's layout is written.
    const QString S = TDPartSection(Root, Part, Row);
    for (const TTDField* F : TDPartFields(Part))
        WriteField(S, *F, F->Get(TD, Row));
}

// A definition of this edition's or the older edition's file, which share
// their keys: the older one fills nine map rows only and lacks some fields.
// Answers the filter row count the file gives (negative counts as 0), which
// may exceed the rows read.
int LoadShared(TklTD& TD, const QString& Root, bool Older, const TStep& Step)
{
    // One step is reported for each of these four parts, then one for each map row and each filter
    // row. An older file thus takes 4 + 9 = 13 steps plus its filter rows, the figure DetectFormat
    // calculates with.
    for (const TTDPart Part : {TTDPart::TD, TTDPart::PD, TTDPart::SCF, TTDPart::SCO}) {
        LoadPart(TD, Root, Part, 0, 0, Older);
        Step();
    }

    // Needed for the older edition above all: its nine sections leave the other map rows
    // untouched, and those must not keep earlier content.
    TD.DSM()->Reset();
    const int MapSections = Older ? 9 : TklDSM::RowCount;
    for (int k = 1; k <= MapSections; ++k) {
        // In this edition section k fills row k. In the older one k = 1 fills BLStart and k = 9
        // fills PctComplete, by way of OlderMapRows.
        LoadPart(TD, Root, TTDPart::MapRow, Older ? OlderMapRows[k - 1] : k, k, Older);
        Step();
    }

    TklDSF& F = *TD.DSF();
    // Deleting from the end avoids renumbering the rows that are still to go.
    while (F.Count() > 0)
        F.Delete(F.Count());
    const int Stated = std::max(0, IniReadInteger(TDPartSection(Root, TTDPart::DSF, 0), "DSFxCount", 0));
    LoadPart(TD, Root, TTDPart::DSF, 0, 0, Older);
    const int Rows = std::min(Stated, MaxFilterRows);
    for (int n = 1; n <= Rows; ++n) {
        // F.Add() supplies the model row to fill and n names the section in the file.
        LoadPart(TD, Root, TTDPart::FilterRow, F.Add(), n, Older);
        Step();
    }
    // The stated count is returned, not the number of rows read, because LoadDefinitions compares
    // it with MaxFilterRows to find out that rows were left behind.
    return Stated;
}

} // namespace

// Index counts from 1. For index 3 the two newer formats use a section ending in TD_3 directly
// below the root, while the first edition nests it as TDs\TD3.
QString TDSectionTOVX(int Index) { return QLatin1String(ProductTOVX) + "\\TD_" + Num(Index); }
QString TDSectionTOVK(int Index) { return QLatin1String(ProductTOVK) + "\\TD_" + Num(Index); }
QString TDSectionTOV(int Index) { return QLatin1String(ProductTOV) + "\\TDs\\TD" + Num(Index); }

// ===========================================================================
// "tov"
// ===========================================================================
std::uint8_t TOVActionToFilterOperator(const QString& Text)
{
    // The position in this list is the operator number returned, so "LESS THAN" gives 2. The order
    // must agree with the numbering of FilterOp.
    static const char* const Names[] = {"EQUAL TO",  "NOT EQUAL TO",          "LESS THAN", "LESS THAN OR EQUAL",
                                        "GREATER THAN", "GREATER THAN OR EQUAL", "IS BLANK",  "IS NOT BLANK"};
    const QString T = UpperAZ(Trim(Text));
    for (int i = 0; i < 8; ++i)
        if (T == QLatin1String(Names[i]))
            return static_cast<std::uint8_t>(i);
    // Reached for a word that is not in the list, an empty one included.
    return FilterOp::Equals;
}

// Anything other than the word TRUE counts as false, so "1" and "yes" do too. Case and surrounding
// blanks do not matter.
bool TOVWordToBool(const QString& Text) { return UpperAZ(Trim(Text)) == QLatin1String("TRUE"); }

// Sets the description alone; the other fields of the definition stay as they were when it was
// added to the list.
void LoadTD_TOV(TklTD& TD, int Index) { TD.setDescription(IniReadString(TDSectionTOV(Index), "Desc", QString())); }

void LoadSCF_TOV(TklTD& TD, int Index)
{
    const QString P = QLatin1String(ProductTOV) + "\\SCFs\\SCF" + Num(Index);
    TklSCF& F = *TD.SCF();
    // What the first edition does not hold keeps its default.
    SetPartDefaults(TD, TTDPart::SCF);
    F.setDSF_DrivePathFilenameExtn(IniReadString(P, "XLsFilePath", QString()));
    F.setDSF_OpenPassword(IniReadString(P, "XLsOpenPwd", QString()));
    // The sheet name used when the file has no such key.
    F.setDSF_TaskWS(IniReadString(P, "XLsWS", QStringLiteral("Task_Table1")));
    F.setOF_DrivePathFilenameExtn(IniReadString(P, "XLdFilePath", F.DefaultOF()));
}

void LoadSCO_TOV(TklTD& TD, int Index)
{
    const QString P = QLatin1String(ProductTOV) + "\\SCOs\\SCO" + Num(Index);
    TklSCO& O = *TD.SCO();
    // What the first edition does not hold keeps its default.
    SetPartDefaults(TD, TTDPart::SCO);
    O.setGenerateBL(TOVWordToBool(IniReadString(P, "DataBL", "FALSE")));
    // One flag of the first edition sets two here: actual and target are switched on or off
    // together.
    const bool Actual = TOVWordToBool(IniReadString(P, "DataACT", "FALSE"));
    O.setGenerateACT(Actual);
    O.setGenerateTGT(Actual);

    // The date as text in the user's locale; text that is no date gives today.
    double Date = TklSCO::Today();
    // Without the key the cut-off date stays today.
    if (IniValueExists(P, "CutOffDate")) {
        const QString Text = IniReadString(P, "CutOffDate", QString());
        QDateTime DT;
        // The text is tested first and converted only when it looks like a date. The user's
        // settings decide the order of day and month, so 03/04 may mean either of two days. A time
        // of day is dropped, since only DT.date() is used.
        if (IsDateText(Text) && TryTextToDateTime(Text, UserFormatSettings(), DT))
            Date = DateToDayNumber(DT.date());
    }
    O.setCutOffDate(Date);

    O.setGraphMH(TOVWordToBool(IniReadString(P, "DataMH", "FALSE")));
    // Only the word EXPENDED selects the quantity to date; every other text, a missing key
    // included, gives the task total.
    const auto Qty = [](const QString& Text) {
        return UpperAZ(Trim(Text)) == QLatin1String("EXPENDED") ? QtyExpendedToDate : QtyTaskTotal;
    };
    O.setMHQty(Qty(IniReadString(P, "ActMH", "TOTAL")));
    O.setGraphCost(TOVWordToBool(IniReadString(P, "DataCOST", "FALSE")));
    O.setCostQty(Qty(IniReadString(P, "ActCOST", "TOTAL")));
}

void LoadDSM_TOV(TklTD& TD, int Index, const TStep& Step)
{
    TklDSM& M = *TD.DSM();
    M.Reset();
    // The prefix ends in SMX and the row number is appended in the loop, giving SMX1 to SMX9.
    const QString P = QLatin1String(ProductTOV) + "\\SMs\\SM" + Num(Index) + "\\SMX";
    for (int k = 1; k <= 9; ++k) {
        const QString R = P + Num(k);
        TklDSMx& X = *M.getItems(OlderMapRows[k - 1]);
        X.setTaskFld(IniReadString(R, "XLSourceFld", QString()));
        X.setTaskFldDesc(IniReadString(R, "Desc", QString()));
        // Read as an INI boolean, unlike the other flags of this format, which are stored as the
        // words TRUE and FALSE and go through TOVWordToBool.
        X.setTaskFldRequired(IniReadBool(R, "Enabled", false));
        Step();
    }
}

int LoadDSF_TOV(TklTD& TD, int Index, const TStep& Step)
{
    TklDSF& F = *TD.DSF();
    while (F.Count() > 0)
        F.Delete(F.Count());
    const QString P = QLatin1String(ProductTOV) + "\\SFs\\SF" + Num(Index);
    F.setEnabled(TOVWordToBool(IniReadString(P, "Enabled", "FALSE")));
    // This format is read without a stored row count, so the rows are found by probing for
    // consecutive sections. The first gap ends the count: with SFX1, SFX2 and SFX4 present the
    // result is 2.
    int Present = 0;
    while (Present < CountBound && IniSectionExists(P + "\\SFX" + Num(Present + 1)))
        ++Present;
    // Present may exceed what is read here. It is still returned in full, so that the caller can
    // report the rows left out.
    const int Rows = std::min(Present, MaxFilterRows);
    for (int k = 1; k <= Rows; ++k) {
        const QString R = P + "\\SFX" + Num(k);
        TklDSFx& X = *F.getItems(F.Add());
        X.setAndFlag(TOVWordToBool(IniReadString(R, "AndFlg", "TRUE")));
        X.setTaskFld(IniReadString(R, "XLSourceFld", QString()));
        X.setTaskFldDesc(IniReadString(R, "Desc", QString()));
        X.setFilterOperator(TOVActionToFilterOperator(IniReadString(R, "Action", "EQUAL TO")));
        X.setTaskFldValue(IniReadString(R, "Value", QString()));
        Step();
    }
    return Present;
}

// ===========================================================================
// Whole definitions
// ===========================================================================
int LoadDefinition(TDFFormat Format, TklTD& TD, int Index, const TStep& Step)
{
    // Fills TD from definition Index of the open INI object and returns how many filter rows the
    // file gives, which can be more than were read. The caller must pass the format that
    // DetectFormat found.
    switch (Format) {
    case TDFFormat::TOVX: return LoadShared(TD, TDSectionTOVX(Index), false, Step);
    case TDFFormat::TOVK: return LoadShared(TD, TDSectionTOVK(Index), true, Step);
    case TDFFormat::TOV:
        LoadTD_TOV(TD, Index);
        Step();
        // The first edition's readers supply nothing for this part, so it is emptied. The step is
        // still reported, to keep the total at 13 plus the filter rows.
        TD.PD()->Clear();
        Step();
        LoadSCF_TOV(TD, Index);
        Step();
        LoadSCO_TOV(TD, Index);
        Step();
        LoadDSM_TOV(TD, Index, Step);
        return LoadDSF_TOV(TD, Index, Step);
    case TDFFormat::None: break;
    }
    // No format means nothing was read and no rows were found.
    return 0;
}

void SaveDefinition(const TklTD& TD, int Index, const TStep& Step)
{
    // Saving uses this edition's section names whatever format the definitions came from, which is
    // how an older file is converted.
    const QString Root = TDSectionTOVX(Index);
    for (const TTDPart Part : {TTDPart::TD, TTDPart::PD, TTDPart::SCF, TTDPart::SCO}) {
        SavePart(TD, Root, Part, 0);
        Step();
    }
    IniWriteInteger(Root + BS + "DSM", "DSMxCount", TklDSM::RowCount);
    for (int n = 1; n <= TklDSM::RowCount; ++n) {
        SavePart(TD, Root, TTDPart::MapRow, n);
        Step();
    }
    // LoadShared reads exactly as many filter rows as this number says, up to its maximum; without
    // it none would be read back.
    IniWriteInteger(TDPartSection(Root, TTDPart::DSF, 0), "DSFxCount", TD.DSF()->Count());
    SavePart(TD, Root, TTDPart::DSF, 0);
    for (int n = 1; n <= TD.DSF()->Count(); ++n) {
        SavePart(TD, Root, TTDPart::FilterRow, n);
        Step();
    }
}

// ===========================================================================
// Messages
// ===========================================================================
int AskYesNo(const QString& MsgID, const QStringList& Lines, int HintYes, int HintNo)
{
    TUF_StdDlg* Dlg = StdDlg();
    Dlg->MsgLines = Lines;
    Dlg->SetupDlg2(dkQuestion, MsgID, getUIT(HintYes), getUIT(451), mrYes, glYes, getUIT(HintNo), getUIT(448),
                   mrNo, glNo);
    // Any other result, such as the dialog being closed without a choice, counts as No, so callers
    // go ahead only on an explicit Yes.
    return Dlg->ShowModal() == mrYes ? mrYes : mrNo;
}

int AskYesNoCancel(const QString& MsgID, const QStringList& Lines, int HintYes, int HintNo, int HintCancel)
{
    TUF_StdDlg* Dlg = StdDlg();
    Dlg->MsgLines = Lines;
    Dlg->SetupDlg3(dkQuestion, MsgID, getUIT(HintYes), getUIT(451), mrYes, glYes, getUIT(HintNo), getUIT(448),
                   mrNo, glNo, getUIT(HintCancel), getUIT(445), mrCancel, glCancel);
    const int R = Dlg->ShowModal();
    // Any result other than Yes or No becomes Cancel, so that dismissing the question never
    // discards changes.
    return R == mrYes || R == mrNo ? R : int(mrCancel);
}

// Works on the raw bytes of a file, so the INI object is not disturbed. CreateBackup uses the
// answer to restrict a backup copy to its owner. A new password field must have its key added to
// this list, or copies holding it would keep a wider mode.
bool HoldsOpenPassword(const QByteArray& Bytes)
{
    // The keys of the two workbook passwords in this edition's and the older
    // edition's files, and of the first edition's one.
    static constexpr QLatin1StringView Keys[] = {QLatin1StringView("DSF_OpenPasswordXL"),
                                                 QLatin1StringView("TF_OpenPasswordXL"),
                                                 QLatin1StringView("XLsOpenPwd")};
    return IniBytesHoldValue(Bytes, Keys);
}

QStringList FailureLines(int Headline, const QString& Path, const QString& Details)
{
    // Blank lines separate the paragraphs and the list ends with one. With empty Details their
    // paragraph is left out altogether.
    QStringList L{getUIT(Headline), QString(), Path, QString()};
    if (!Details.isEmpty())
        L << Format(getUIT(2366), {Details}) << QString();
    return L;
}

} // namespace DFFormat

// ===========================================================================
// TklDF: detection, loading and writing
// ===========================================================================
using namespace DFFormat;

namespace {
// Falls back to the version built into the program when the application object does not exist.
QString ProgramVersion() { return objAD ? objAD->getVersion() : QStringLiteral(KL_VERSION); }

// The three format-specific parts of the detection messages.
struct TFormatTexts {
    TDFFormat Format;
    const char* Product;
    const char* Expected;    // expected Application (or Product) value
    // One character is all that VersionSupported compares; the pattern below is only shown to the
    // user.
    const char* VersionChar; // first character of a supported version
    const char* VersionPattern;
    const char* IdApp;
    const char* IdVersion;
    const char* IdOther; // UDF006 (other version) / UDF010, UDF014 (older edition)
    const char* IdCount;
};

const TFormatTexts kTOVX{TDFFormat::TOVX, ProductTOVX, ApplicationTOVX, "7", "7.x.x.x",
                         "UDF004",        "UDF005",    "UDF006",        "UDF007"};
const TFormatTexts kTOVK{TDFFormat::TOVK, ProductTOVK, ApplicationTOVK, "5", "5.x.x.x",
                         "UDF008",        "UDF009",    "UDF010",        "UDF011"};
const TFormatTexts kTOV{TDFFormat::TOV, ProductTOV, ProductTOV, "2", "2.x.x.x",
                        "UDF012",       "UDF013",   "UDF014",   "UDF015"};

bool AskAppMismatch(const TFormatTexts& F, const QString& Path, const QString& Found)
{
    // True means that the user wants to go on despite the foreign application name.
    return AskYesNo(F.IdApp,
                    {Format(getUIT(2239), {F.Product}), QString(), Path, QString(),
                     Format(getUIT(2240), {F.Expected}), QString(), Format(getUIT(2241), {Found}), QString(),
                     getUIT(2242)},
                    2135, 2136) == mrYes;
}

void ShowBadVersion(const TFormatTexts& F, const QString& Path, const QString& Version)
{
    ShowClose(dkWarning, F.IdVersion,
              {Format(getUIT(2341), {F.Product}), QString(), Path, QString(),
               Format(getUIT(2342), {F.Product, F.VersionPattern}), QString(), Format(getUIT(2343), {Version}),
               QString(), getUIT(2344)},
              2137);
}

bool AskOlderEdition(const TFormatTexts& F, const QString& Path, const QString& Version)
{
    return AskYesNo(F.IdOther,
                    {Format(getUIT(2247), {F.Product}), QString(), Path, QString(), Format(getUIT(2248), {Version}),
                     QString(), getUIT(2249), QString(), getUIT(2250)},
                    2140, 2141) == mrYes;
}

bool AskTooMany(const TFormatTexts& F, const QString& Path, int Found)
{
    // True means that reading goes on with the first MaxDefinitions definitions only.
    return AskYesNo(F.IdCount,
                    {getUIT(2251), QString(), Path, QString(), Format(getUIT(2252), {Found}), QString(),
                     Format(getUIT(2253), {MaxDefinitions}), QString(), getUIT(2254), QString(), getUIT(2255)},
                    2142, 2143) == mrYes;
}

// Whether the first character of Version, upper-cased, is that of the
// format's supported versions.
bool VersionSupported(const TFormatTexts& F, const QString& Version)
{
    // For the format that expects "7", "7.4" passes while "5.0" fails. A missing version gives an
    // empty text and fails as well.
    return UpperAZ(Version.left(1)) == QLatin1String(F.VersionChar);
}

int CountSections(const std::function<QString(int)>& Name, int From)
{
    // Counts consecutive sections starting at number From and stops at the first gap. The bound
    // keeps a damaged file from holding the program here.
    int N = 0;
    while (N < 100000 && IniSectionExists(Name(From + N)))
        ++N;
    return N;
}
} // namespace

TklDFUI& TklDF::UI() const { return FUI ? *FUI : DefaultDFUI(); }

bool TklDF::DetectFormat(const QString& Path)
{
    // Cleared first, so that a refusal further down leaves no format and no counts from the
    // previous file. Open puts the earlier counts back when it refuses.
    FFormat = TDFFormat::None;
    FTD_Count = 0;
    FPB_Count = 0;
    FTDsInFile = 0;

    const TFormatTexts* F = nullptr;
    // The first match decides. The first edition is recognised by its DAT section, not by its bare
    // root name.
    if (IniSectionExists(ProductTOVX))
        F = &kTOVX;
    else if (IniSectionExists(ProductTOVK))
        F = &kTOVK;
    else if (IniSectionExists(QLatin1String(ProductTOV) + "\\DAT"))
        F = &kTOV;
    if (!F) {
        ShowClose(dkWarning, "UDF016", {getUIT(2345), QString(), Path}, 2144);
        return false;
    }

    // The first edition keeps its head data in DAT and names itself under the key Product; the
    // other two use the root section and the key Application.
    const bool First = F->Format == TDFFormat::TOV;
    const QString Root = First ? QLatin1String(ProductTOV) + "\\DAT" : QString::fromLatin1(F->Product);

    const QString App = Trim(IniReadString(Root, First ? "Product" : "Application", QString()));
    if (UpperAZ(App) != UpperAZ(QString::fromLatin1(F->Expected)) && !AskAppMismatch(*F, Path, App))
        return false;

    FFileVersion = Trim(IniReadString(Root, "Version", QString()));
    if (!VersionSupported(*F, FFileVersion)) {
        ShowBadVersion(*F, Path, FFileVersion);
        return false;
    }
    if (F->Format == TDFFormat::TOVX) {
        // A file written by this very version opens without a question. Another version of the
        // same format needs a Yes, and the two older formats always do, in the branch below.
        if (UpperAZ(FFileVersion) != UpperAZ(ProgramVersion())
            && AskYesNo("UDF006",
                        {::Format(getUIT(2243), {ProductTOVX}), QString(), Path, QString(),
                         ::Format(getUIT(2244), {FFileVersion}), QString(), getUIT(2245), QString(), getUIT(2246)},
                        2138, 2139) != mrYes)
            return false;
    } else if (!AskOlderEdition(*F, Path, FFileVersion)) {
        return false;
    }

    // These two name builders let the counting below serve all three formats. RowName is used only
    // to estimate the progress bar's length, not to read rows.
    std::function<QString(int)> TDName;
    std::function<QString(int, int)> RowName;
    if (F->Format == TDFFormat::TOVX) {
        TDName = [](int i) { return TDSectionTOVX(i); };
        RowName = [](int i, int n) { return TDSectionTOVX(i) + "\\DSF\\DSFx_" + QString::number(n); };
    } else if (F->Format == TDFFormat::TOVK) {
        TDName = [](int i) { return TDSectionTOVK(i); };
        RowName = [](int i, int n) { return TDSectionTOVK(i) + "\\DSF\\DSFx_" + QString::number(n); };
    } else {
        TDName = [](int i) { return TDSectionTOV(i); };
        RowName = [](int i, int n) {
            return QLatin1String(ProductTOV) + "\\SFs\\SF" + QString::number(i) + "\\SFX" + QString::number(n);
        };
    }

    int Count = 0;
    int PB = 0;
    if (First) {
        // No count is taken from the head section for this format, so the definitions are counted
        // by their sections.
        Count = CountSections(TDName, 1);
    } else {
        if (IniValueExists(Root, "TD_Count"))
            Count = std::max(0, IniReadInteger(Root, "TD_Count", 0));
        if (IniValueExists(Root, "PB_Count"))
            PB = std::max(0, IniReadInteger(Root, "PB_Count", 0));
    }
    // Recorded before Count is cut down, because LoadDefinitions recognises an incomplete read by
    // this number being larger than FTD_Count.
    FTDsInFile = Count;
    if (Count > MaxDefinitions) {
        if (!AskTooMany(*F, Path, Count))
            return false;
        Count = MaxDefinitions;
    } else if (!First) {
        // Definition sections beyond the count (a count that is missing, not
        // a number or too small) would be lost by a save in place.
        const int Beyond = CountSections(TDName, Count + 1);
        // With a stated count of 3 and sections up to TD_5, Beyond is 2 and FTDsInFile becomes 5,
        // while only 3 definitions are read. That difference later forces the save to go to a new
        // name.
        if (Beyond > 0)
            FTDsInFile = Count + Beyond;
    }
    FTD_Count = Count;

    if (PB == 0 || First) {
        // Each definition takes 4 steps for its parts and 9 for the map rows of the older formats;
        // the loop adds one step for each filter row that will be read.
        PB = 13 * Count;
        for (int i = 1; i <= Count; ++i) {
            int n = 0;
            while (n < MaxFilterRows && IniSectionExists(RowName(i, n + 1)))
                ++n;
            PB += n;
        }
    }
    // Keeps a wrong PB_Count from the file within bounds. With 2 definitions the result lies
    // between 26 and 36: a stated 10 becomes 26 and a stated 500 becomes 36.
    if (!First)
        PB = std::min(std::max(PB, 13 * Count), 18 * Count);
    FPB_Count = PB;
    UI().ProgressSetMax(PB);
    // Set last, so the format is known only when every check and question has been passed; Open
    // chooses the loader by it.
    FFormat = F->Format;
    return true;
}

bool TklDF::LoadTOVX(const QString& Path, bool Rebase) { return LoadDefinitions(Path, Rebase); }

// Rebasing is offered for this edition's files only; the older formats are always read without it.
bool TklDF::LoadTOVK(const QString& Path) { return LoadDefinitions(Path, false); }

bool TklDF::LoadTOV(const QString& Path) { return LoadDefinitions(Path, false); }

bool TklDF::LoadDefinitions(const QString& Path, bool Rebase)
{
    const TDFFormat Fmt = FFormat;
    const char* FailID = Fmt == TDFFormat::TOVX ? "UDF017" : Fmt == TDFFormat::TOVK ? "UDF018" : "UDF019";
    // Holds the new definitions while they are read. After the exchange it holds the previous ones
    // instead, which are released when this function returns.
    TklTDs Reading;
    bool Exchanged = false;
    QString Failure;
    try {
        // The definitions are made, read and checked with the preferences as
        // they are now.
        const TklSCFDefaultsScope Defaults;
        UI().ProgressShow();
        const TStep Step = [this] { UI().ProgressStep(); };
        std::vector<std::pair<int, int>> CutRows; // definition, rows the file gives
        for (int i = 1; i <= FTD_Count; ++i) {
            Reading.Add();
            // The result is the number of rows the file gives, so a value above the maximum means
            // that rows were dropped from this definition.
            const int Rows = LoadDefinition(Fmt, *Reading.getItems(i), i, Step);
            if (Rows > MaxFilterRows)
                CutRows.emplace_back(i, Rows);
        }
        // Everything has been read by now, and the steps from here on work on the definitions in
        // memory.
        IniClose(false);
        UI().ProgressHide();

        objTDs->Exchange(Reading);
        // Must directly follow the exchange: if a later step throws, this flag tells the cleanup
        // below to swap the previous definitions back.
        Exchanged = true;
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
        UI().RepaintTDList();
        objTDs->ValidateAll(Rebase, false);

        // What was not read is listed, and the file may then only be saved
        // under a new name.
        FLoadCut = FTDsInFile > FTD_Count || !CutRows.empty();
        if (FLoadCut) {
            const QString NoSave = getUIT(2237);
            // Definition number 0 is passed because the entry concerns the file as a whole, not
            // one definition.
            if (FTDsInFile > FTD_Count)
                objDV->AddDFVErr(0, getUIT(73),
                                 ::Format(getUIT(2252), {FTDsInFile}) + ". " + ::Format(getUIT(2253), {FTD_Count})
                                     + ". " + getUIT(2254) + " " + NoSave);
            // One entry is made for each lost row, from the first one beyond the maximum up to
            // twice the maximum. The limit keeps a damaged count from flooding the list.
            for (const auto& [TD, Rows] : CutRows)
                for (int n = MaxFilterRows + 1; n <= std::min(Rows, 2 * MaxFilterRows); ++n)
                    objDV->AddDFVErr(TD, ::Format(getUIT(1611), {n}), getUIT(1702) + " " + NoSave);
            // Marked as changed so that closing or opening another file asks about saving;
            // MustSaveAs then turns that save into Save As because FLoadCut is set.
            setModified(true);
        }
        // Called last, when the findings of ValidateAll and the entries for lost content are both
        // in the list.
        objTDs->AnnounceDFVErrList();
        return true;
    } catch (const Exception& E) {
        Failure = E.Message;
    } catch (const std::exception& E) {
        Failure = QString::fromLocal8Bit(E.what());
    }
    // Both handlers continue here. The INI object may already be closed at this point, if the
    // failure came after reading.
    UI().ProgressHide();
    IniClose(false);
    if (Exchanged)
        objTDs->Exchange(Reading);
    // Open sets the flag back to the value it had for the file that stays open.
    FLoadCut = false;
    // The user is told here, so Open simply refuses on a false answer and shows no second message.
    ShowClose(dkWarning, FailID, FailureLines(2346, Path, Failure), 2134);
    return false;
}

void TklDF::SaveTOVX()
{
    const int Count = objTDs->Count();
    // Adds up the steps SaveDefinition will report: 4 parts, the map rows and the filter rows. A
    // definition with 2 filter rows counts RowCount + 6.
    int PB = 0;
    for (int i = 1; i <= Count; ++i)
        PB += TklDSM::RowCount + objTDs->getItems(i)->DSF()->Count() + 4;
    FPB_Count = PB;
    UI().ProgressSetMax(PB);

    const QString H = QString::fromLatin1(ProductTOVX);
    // Application and Version are what DetectFormat checks on the next open, so they must stay in
    // step with the texts expected there.
    IniWriteString(H, "Application", ApplicationTOVX);
    IniWriteString(H, "Version", ProgramVersion());
    IniWriteString(H, "Author", "Ulvetta");
    IniWriteString(H, "Legal_1", ::Format(getUIT(1487), {LegalYears}));
    IniWriteString(H, "Legal_2", getUIT(1488));
    IniWriteInteger(H, "PB_Count", PB);
    // Only as many definitions as this number says are read back.
    IniWriteInteger(H, "TD_Count", Count);
    const TStep Step = [this] { UI().ProgressStep(); };
    for (int i = 1; i <= Count; ++i)
        SaveDefinition(*objTDs->getItems(i), i, Step);
}
