#pragma once
// S curve options of one TOV Definition: the series and reports a run makes,
// the cut-off date and the quantities graphed.
#include <QString>
#include <cstdint>

// Quantity kinds of man hours and cost.
constexpr std::uint8_t QtyTaskTotal = 0;
constexpr std::uint8_t QtyExpendedToDate = 1;

class TklSCO {
public:
    TklSCO();
    TklSCO(const TklSCO&) = delete;
    TklSCO& operator=(const TklSCO&) = delete;

    // Every option to its default in the definition's field table; the
    // cut-off date to today (whole day).
    void SetDefaults();

    bool GenerateBL() const { return FGenerateBL; }
    bool GenerateEarlyBL() const { return FGenerateEarlyBL; }
    bool GenerateLateBL() const { return FGenerateLateBL; }
    bool GenerateACT() const { return FGenerateACT; }
    bool GenerateTGT() const { return FGenerateTGT; }
    bool GenerateEarlyTGT() const { return FGenerateEarlyTGT; }
    bool GenerateLateTGT() const { return FGenerateLateTGT; }
    bool GeneratePSC() const { return FGeneratePSC; }
    bool GeneratePHG() const { return FGeneratePHG; }
    bool GenerateTPD() const { return FGenerateTPD; }
    // Day number counted from 30 December 1899 (day 0); the fraction is the time.
    double CutOffDate() const { return FCutOffDate; }
    bool GraphMH() const { return FGraphMH; }
    std::uint8_t MHQty() const { return FMHQty; }
    double MHPPPD() const { return FMHPPPD; }
    bool GraphCost() const { return FGraphCost; }
    std::uint8_t CostQty() const { return FCostQty; }

    // Assign when different.
    void setGenerateBL(bool Flag);
    void setGenerateEarlyBL(bool Flag);
    void setGenerateLateBL(bool Flag);
    void setGenerateACT(bool Flag);
    void setGenerateTGT(bool Flag);
    void setGenerateEarlyTGT(bool Flag);
    void setGenerateLateTGT(bool Flag);
    void setGeneratePSC(bool Flag);
    void setGeneratePHG(bool Flag);
    void setGenerateTPD(bool Flag);
    void setGraphMH(bool Flag);
    void setGraphCost(bool Flag);
    // Stores Date when it differs; no range check, the time part is kept.
    void setCutOffDate(double Date);
    // A stored kind above 1 is first reset to TaskTotal; a Qty above 1 is
    // refused (answer true), otherwise stored when it differs (answer false).
    bool setMHQty(int Qty);
    bool setCostQty(int Qty);
    // A stored value outside 0..24 (or not a number) is first reset to 8;
    // Value is stored when it lies within 0..24 and differs.
    void setMHPPPD(double Value);
    void ResetMHQty();
    void ResetCostQty();

    static bool QtyInvalid(int Qty);
    // "ExpendedToDate" for 1, "TaskTotal" otherwise.
    static QString QtyToText(int Qty);
    // 1 when Text, trimmed, is "ExpendedToDate" ignoring case; else 0.
    static std::uint8_t TextToQty(const QString& Text);

    // One-line summaries of the data options and of the quantity options.
    QString getDataOptionsDesc() const;
    QString getQtyOptionsDesc() const;

    // Load check of definition TDIndex after a data file was read.
    void ValidateSCO(int TDIndex);

    // Today's date as a whole day number.
    static double Today();

private:
    // Set from the field table's defaults on creation.
    bool FGenerateBL{};
    bool FGenerateEarlyBL{};
    bool FGenerateLateBL{};
    bool FGenerateACT{};
    bool FGenerateTGT{};
    bool FGenerateEarlyTGT{};
    bool FGenerateLateTGT{};
    bool FGeneratePSC{};
    bool FGeneratePHG{};
    bool FGenerateTPD{};
    double FCutOffDate{};
    bool FGraphMH{};
    std::uint8_t FMHQty{};
    double FMHPPPD{};
    bool FGraphCost{};
    std::uint8_t FCostQty{};
};
