#pragma once
// Data source filter of one TOV Definition: a switch and up to five criteria
// on task columns. Operators are addressed by number 0..13.
#include "model/klTaskFld.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The filter operators.
namespace FilterOp {
constexpr std::uint8_t Equals = 0;
constexpr std::uint8_t DoesNotEqual = 1;
constexpr std::uint8_t IsLessThan = 2;
constexpr std::uint8_t IsLessThanOrEqualTo = 3;
constexpr std::uint8_t IsGreaterThan = 4;
constexpr std::uint8_t IsGreaterThanOrEqualTo = 5;
constexpr std::uint8_t IsBlank = 6;
constexpr std::uint8_t IsNotBlank = 7;
constexpr std::uint8_t StartsWith = 8;
constexpr std::uint8_t DoesNotStartWith = 9;
constexpr std::uint8_t EndsWith = 10;
constexpr std::uint8_t DoesNotEndWith = 11;
constexpr std::uint8_t Contains = 12;
constexpr std::uint8_t DoesNotContain = 13;
constexpr std::uint8_t Max = 13;
} // namespace FilterOp

// One criterion of the filter.
class TklDSFx : public TklTaskFld {
public:
    TklDSFx() = default;
    TklDSFx(const TklDSFx&) = delete;
    TklDSFx& operator=(const TklDSFx&) = delete;

    // True: the row joins the previous row with And; false: with Or.
    bool AndFlag() const { return FAndFlag; }
    void setAndFlag(bool Flag);

    std::uint8_t FilterOperator() const { return FFilterOperator; }
    // A stored operator above 13 is first reset to 0; an Op outside 0..13 is
    // refused (answer true), otherwise stored when it differs (answer false).
    bool setFilterOperator(int Op);
    void ResetFilterOperator();
    static bool FilterOperatorInvalid(int Op);

    // The comparison value, exactly as entered: never trimmed. A value that
    // begins or ends with a blank cannot be kept by the data file and is
    // refused (nothing stored, answer true); otherwise it is stored when it
    // differs (answer false).
    const QString& TaskFldValue() const { return FTaskFldValue; }
    bool setTaskFldValue(const QString& Value);

    // Stored name of Op ("Equals" for every value outside 1..13).
    static QString FilterOperatorToText(int Op);
    // The operator whose stored name equals Text (trimmed, a..z without case); else 0.
    static std::uint8_t TextToFilterOperator(const QString& Text);

    // Load check of row RowIndex of definition TDIndex after a data file was read.
    void ValidateDSFx(int TDIndex, int RowIndex);

private:
    bool FAndFlag = true;
    std::uint8_t FFilterOperator = 0;
    QString FTaskFldValue;
};

class TklDSF {
public:
    static constexpr int MaxRows = 5;

    TklDSF();
    ~TklDSF();
    TklDSF(const TklDSF&) = delete;
    TklDSF& operator=(const TklDSF&) = delete;

    int Count() const { return FCount; }
    bool Enabled() const { return FEnabled; }
    void setEnabled(bool Flag);

    // Row Index (0..Count); a bad index shows the index box and gives row 0.
    TklDSFx* getItems(int Index) const;
    // Appends a default row; answers the new Count (the new row's index).
    int Add();
    // Removes row Index (1..Count); later rows move up one place.
    void Delete(int Index);
    // Removes every row; Enabled stays.
    void Clear();

    // One-line summary: "Enabled"/"Disabled", then the rows.
    QString getFilterDetails() const;

    static bool FilterOperatorInvalid(int Op);
    // Caption of Op (catalogue texts 1615..1628); "Equals" outside 1..13.
    static QString FilterOperatorToUIT(int Op);
    // The operator whose caption equals Text (trimmed, a..z without case); else 0.
    static std::uint8_t UITToFilterOperator(const QString& Text);

    // Load check of rows 1..Count of definition TDIndex.
    void ValidateDSF(int TDIndex);

private:
    int FCount = 0;
    std::vector<std::unique_ptr<TklDSFx>> FItems;
    bool FEnabled = false;
};
