#pragma once
// The data file formats: this edition's ".tovx" (read and written), the
// older edition's "tovk" and the first edition's "tov" (read only).
//
// Every reader and writer works through the one INI object (app/INI_Utils.h)
// and stores what it reads through the model's setters, so their trimming,
// upper-casing and range rules apply to every value read. Missing sections
// and keys are never errors: each value falls back to its default. Errors of
// the INI object pass to the caller.
//
// Definitions are numbered from 1 in the section names; Step is called once
// per progress step (after the description, the project details, the S curve
// files and the options, and once per map or filter row read or written).
#include "model/klDF.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TklTD;

namespace DFFormat {

using TStep = std::function<void()>;

// Product names of the three editions, and the header texts of the formats.
extern const char* const ProductTOVX;   // "Kelo TOV Vyn"
extern const char* const ProductTOVK;   // "Kelo TOV Osterly"
extern const char* const ProductTOV;    // "Kelo TOV"
extern const char* const ApplicationTOVX; // "Kelo TOV Vyn: Tovmaker"
extern const char* const ApplicationTOVK; // "Kelo TOV Osterly: Tovmaker"
// The span of years of the legal notice written into every file.
extern const char* const LegalYears;

// Most filter rows a definition keeps.
constexpr int MaxFilterRows = 5;
// Most definitions a data file holds.
constexpr int MaxDefinitions = 255;

// Section of definition Index: "Kelo TOV Vyn\TD_3", "Kelo TOV Osterly\TD_3"
// or (first edition) "Kelo TOV\TDs\TD3".
QString TDSectionTOVX(int Index);
QString TDSectionTOVK(int Index);
QString TDSectionTOV(int Index);

// This edition's and the older edition's files share their keys: both are
// read, and this edition's is written, from the one table of a definition's
// fields (model/klTDField.h).

// --- "tov" readers ------------------------------------------------------------
void LoadTD_TOV(TklTD& TD, int Index);
void LoadSCF_TOV(TklTD& TD, int Index);
void LoadSCO_TOV(TklTD& TD, int Index);
void LoadDSM_TOV(TklTD& TD, int Index, const TStep& Step);
// Answers the number of consecutive row sections present (counted up to a
// bound well above the rows kept).
int LoadDSF_TOV(TklTD& TD, int Index, const TStep& Step);

// A whole definition in reading order with its progress steps; the answer is
// the filter row count the file gives.
int LoadDefinition(TDFFormat Format, TklTD& TD, int Index, const TStep& Step);
// A whole definition in writing order with its progress steps.
void SaveDefinition(const TklTD& TD, int Index, const TStep& Step);

// First edition operator names: "EQUAL TO" 0 ... "IS NOT BLANK" 7, compared
// trimmed and ignoring case; any other text 0 (Equals).
std::uint8_t TOVActionToFilterOperator(const QString& Text);
// First edition booleans: true only for the word "TRUE", ignoring case.
bool TOVWordToBool(const QString& Text);

// Whether the bytes of a data file, in any of the three formats, hold a
// workbook open password: a password key with a value in any section, as a
// load finds it; found by a plain scan of the bytes, without loading them.
bool HoldsOpenPassword(const QByteArray& Bytes);

// --- Standard dialog messages of the data file ---------------------------
// A question with Yes (hint text HintYes) and No (HintNo); answers mrYes or mrNo.
int AskYesNo(const QString& MsgID, const QStringList& Lines, int HintYes, int HintNo);
// A question with Yes, No and Cancel; answers mrYes, mrNo or mrCancel.
int AskYesNoCancel(const QString& MsgID, const QStringList& Lines, int HintYes, int HintNo,
                   int HintCancel);
// The failure lines of UDF003, UDF017..UDF019 and UDF020: the headline, Path,
// and "Details: %s" when Details is not empty, each followed by a blank.
QStringList FailureLines(int Headline, const QString& Path, const QString& Details);

} // namespace DFFormat
