#pragma once
// Data source map of one TOV Definition: binds each of the 19 task fields the
// engine knows to a column of the task worksheet. Rows are addressed by
// number (1 Task ID ... 19 % Complete); row 0 is a placeholder.
#include "model/klTaskFld.h"

#include <QString>
#include <memory>
#include <vector>

class TklDV;

// Row numbers of the map.
namespace DSMRow {
constexpr int TaskID = 1;
constexpr int TaskName = 2;
constexpr int BLStart = 3;
constexpr int BLFinish = 4;
constexpr int BLEarlyStart = 5;
constexpr int BLEarlyFinish = 6;
constexpr int BLLateStart = 7;
constexpr int BLLateFinish = 8;
constexpr int BLManHours = 9;
constexpr int BLCost = 10;
constexpr int Start = 11;
constexpr int Finish = 12;
constexpr int EarlyStart = 13;
constexpr int EarlyFinish = 14;
constexpr int LateStart = 15;
constexpr int LateFinish = 16;
constexpr int ManHours = 17;
constexpr int Cost = 18;
constexpr int PctComplete = 19;
} // namespace DSMRow

// One row of the map.
class TklDSMx : public TklTaskFld {
public:
    TklDSMx() = default;
    TklDSMx(const TklDSMx&) = delete;
    TklDSMx& operator=(const TklDSMx&) = delete;

    // All texts empty (name and caption included), not required.
    void Clear();

    // The task field's name and its grid caption (lines joined by CR LF).
    const QString& Name() const { return FName; }
    const QString& Caption() const { return FCaption; }
    void setName(const QString& Text);
    void setCaption(const QString& Text);

    bool TaskFldRequired() const { return FTaskFldRequired; }
    void setTaskFldRequired(bool Flag);

    // True when the row's letters pass the required column check of the
    // validation object DV for the workbook FilePath.
    bool IsTaskFldValid(TklDV& DV, const QString& FileLabel, const QString& FilePath) const;

    // Load check of the row for definition TDIndex after a data file was read.
    void ValidateDSMx(int TDIndex);

private:
    QString FName;
    QString FCaption;
    bool FTaskFldRequired = false;
};

class TklDSM {
public:
    static constexpr int RowCount = 19;

    // Creates rows 0..19 and gives rows 1..19 their names and captions.
    TklDSM();
    ~TklDSM();
    TklDSM(const TklDSM&) = delete;
    TklDSM& operator=(const TklDSM&) = delete;

    int Count() const { return FCount; }

    // Names and captions of rows 1..19 from the text catalogue.
    void InitRows();
    // Clears rows 1..Count and gives them their names and captions again.
    void Reset();

    // Row Index (0..Count); a bad index shows the index box and gives row 0.
    TklDSMx* getItems(int Index) const;

    // Sets the required flags from the options.
    void SetRequired(bool GenerateBL, bool GenerateEarlyBL, bool GenerateLateBL, bool GenerateACT,
                     bool GenerateTGT, bool GenerateEarlyTGT, bool GenerateLateTGT, bool GraphMH,
                     bool GraphCost);
    // The same with the two quantity kinds, which play no part.
    void SetRequired(bool GenerateBL, bool GenerateEarlyBL, bool GenerateLateBL, bool GenerateACT,
                     bool GenerateTGT, bool GenerateEarlyTGT, bool GenerateLateTGT, bool GraphMH,
                     bool MHQtyExpended, bool GraphCost, bool CostQtyExpended);

    // True for rows 1 and 2 and every required row; a bad index shows the
    // index box and gives false.
    bool Visible(int Index) const;

    // Load check of rows 1..Count for definition TDIndex.
    void ValidateDSM(int TDIndex);

private:
    int FCount = 0;
    std::vector<std::unique_ptr<TklDSMx>> FItems;
};
