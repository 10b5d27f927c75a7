#pragma once
// The stored fields of a TOV Definition, each listed once: the part of the
// definition (and so the data file section) that holds it, its key, the form
// its value takes in the file, its default, its label in the error lists and
// how it is read from and stored into the model. The data file readers and
// writer and the copy of a definition all work from this one table.
#include <QString>
#include <functional>
#include <variant>
#include <vector>

class TklSCO;
class TklTD;

// The parts of a definition as the data file divides them. A part's section
// is the definition's own section followed by "\PD", "\SCF", "\SCO", "\DSF",
// "\DSM\DSMx_{n}" (map row n) or "\DSF\DSFx_{n}" (filter row n); the
// description lives in the definition's own section.
enum class TTDPart { TD, PD, SCF, SCO, DSF, MapRow, FilterRow };

// The form of a value in the data file.
enum class TFieldForm {
    Text,     // as it stands; a line break is written as a blank
    Integer,  // decimal
    Bool,     // "1" or "0"
    Day,      // whole day number counted from 30 December 1899
    Float,    // general format with the user's decimal separator
    Qty,      // quantity kind by its stored name ("TaskTotal", "ExpendedToDate")
    Operator, // filter operator by its stored name ("Equals", ...)
};

// A field's value: QString (Text), int (Integer, Qty, Operator), bool (Bool)
// or double (Day, Float).
using TFieldValue = std::variant<QString, int, bool, double>;

// A field's default: computed for a definition, or for a part made on its own
// (TD null; the template and output paths, the only defaults that read their
// definition, are never asked so).
struct TFieldDefault {
    TFieldValue (*Compute)(const TklTD* TD);
    TFieldValue operator()(const TklTD& TD) const { return Compute(&TD); }
    TFieldValue operator()() const { return Compute(nullptr); }
};

struct TTDField {
    TTDPart Part;
    const char* Key;
    TFieldForm Form;
    // Read from the older edition's files too; a field those files lack
    // takes its default there.
    bool InOlder;
    // Catalogue text naming the field in the error lists: formatted with the
    // row's name for a map row and with the row's number for a filter row;
    // 0 for the fields that are not text.
    int Label;
    TFieldDefault Default;
    // Row is the map or filter row (1-based) for the row parts, else unused.
    TFieldValue (*Get)(const TklTD& TD, int Row);
    void (*Set)(TklTD& TD, int Row, const TFieldValue& Value);
    // The S curve options' fields are also stored into options of their own.
    void (*SetOption)(TklSCO& SCO, const TFieldValue& Value) = nullptr;
};

// Every S curve option of SCO to its default in the table.
void SetSCODefaults(TklSCO& SCO);

// Every stored field, part by part in the order of the data file.
const std::vector<TTDField>& TDFields();

// The fields of Part, in the order of the table.
const std::vector<const TTDField*>& TDPartFields(TTDPart Part);

// Section of Part (row Row for the row parts) below the definition's Root.
QString TDPartSection(const QString& Root, TTDPart Part, int Row);

// The field's label for row Row, as the error lists show it.
QString TDFieldLabel(const TklTD& TD, const TTDField& Field, int Row);

// Calls Visit for every field of Part (for the row parts, once per row of
// TD) with its row.
void ForEachTDField(const TklTD& TD, TTDPart Part, const std::function<void(const TTDField&, int Row)>& Visit);
// The same for every part of the definition in the order of the data file.
void ForEachTDField(const TklTD& TD, const std::function<void(const TTDField&, int Row)>& Visit);
