#pragma once
// A TOV Definition (everything set up for one run, plus run-time caches read
// from workbooks and never stored) and the list of the open data file's
// definitions.
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TklPD;
class TklSCF;
class TklSCO;
class TklDSM;
class TklDSF;

class TklTD {
public:
    // Worksheet lists: 1 data source workbook, 2 template workbook, 3 output
    // workbook of the template creation; list 0 is valid but never filled.
    static constexpr int WSL_ListCount = 4;

    // Creates the five parts in their default state, an empty description and
    // empty caches.
    TklTD();
    ~TklTD();
    TklTD(const TklTD&) = delete;
    TklTD& operator=(const TklTD&) = delete;

    TklPD* PD() const { return FPD.get(); }
    TklSCF* SCF() const { return FSCF.get(); }
    TklSCO* SCO() const { return FSCO.get(); }
    TklDSM* DSM() const { return FDSM.get(); }
    TklDSF* DSF() const { return FDSF.get(); }

    // The description, trimmed; the setter stores Text trimmed when it
    // differs from the stored text (compared untrimmed).
    QString getDescription() const;
    void setDescription(const QString& Text);

    // --- Run-time caches -------------------------------------------------
    // Empties the four worksheet lists, the column list and the value lists.
    void ResetCaches();
    void ResetWSL(int List);
    void ResetFL();
    void ResetVL();

    // Worksheet lists 0..3 (names 1..count; element 0 stays empty).
    int getWSL_Count(int List) const;
    void setWSL_Count(int List, int Count);
    QString getWSL_WS(int List, int Index) const;
    void setWSL_WS(int List, int Index, const QString& Name);
    bool getWSL_Loaded(int List) const;
    void setWSL_Loaded(int List, bool Loaded);

    // Column list of the task worksheet's header row, each column with
    // ImportTaskFldValueCount + 1 sample values.
    int FL_Count() const { return FFL_Count; }
    bool FL_Loaded() const { return FFL_Loaded; }
    void setFL_Count(int Count);
    QString getFL_TaskFld(int Index) const;
    void setFL_TaskFld(int Index, const QString& Letters);
    QString getFL_TaskFldDesc(int Index) const;
    void setFL_TaskFldDesc(int Index, const QString& Text);
    QString getFL_TaskFldValue(int Index, int ValueIndex) const;
    void setFL_TaskFldValue(int Index, int ValueIndex, const QString& Value);
    void setFL_Loaded(bool Loaded);

    // Value lists, one per task column, each with its distinct values and
    // their task counts.
    int VL_Count() const { return FVL_Count; }
    int VL_TaskCount() const { return FVL_TaskCount; }
    void setVL_Count(int Count);
    QString getVL_TaskFld(int Index) const;
    void setVL_TaskFld(int Index, const QString& Letters);
    int getVL_TaskFldValCount(int Index) const;
    void setVL_TaskFldValCount(int Index, int Count);
    QString getVL_TaskFldValue(int Index, int ValueIndex) const;
    void setVL_TaskFldValue(int Index, int ValueIndex, const QString& Value);
    int getVL_TaskFldValTaskCount(int Index, int ValueIndex) const;
    void setVL_TaskFldValTaskCount(int Index, int ValueIndex, int Count);
    void setVL_TaskCount(int Count);
    bool getVL_Loaded(int Index) const;
    void setVL_Loaded(int Index, bool Loaded);

private:
    struct TValueList {
        QString TaskFld;
        std::vector<QString> Values{QString()};
        std::vector<int> TaskCounts{0};
        bool Loaded = false;
    };
    struct TColumn {
        QString TaskFld;
        QString TaskFldDesc;
        std::vector<QString> Values;
    };

    // Whether the caches are as ResetCaches leaves them.
    bool CachesEmpty() const;
    // Number of sample values per column: the preference + 1.
    static int SampleCount();
    TColumn NewColumn() const;

    QString FDescription;
    std::unique_ptr<TklPD> FPD;
    std::unique_ptr<TklSCF> FSCF;
    std::unique_ptr<TklSCO> FSCO;
    std::unique_ptr<TklDSM> FDSM;
    std::unique_ptr<TklDSF> FDSF;
    std::array<std::vector<QString>, WSL_ListCount> FWSL_WS;
    std::array<bool, WSL_ListCount> FWSL_Loaded{};
    int FFL_Count = 0;
    std::vector<TColumn> FFL;
    bool FFL_Loaded = false;
    int FVL_Count = 0;
    std::vector<TValueList> FVL;
    int FVL_TaskCount = 0;
};

// The definitions of the open data file, 1..Count, with a placeholder
// definition at index 0 that is returned for a bad index.
class TklTDs {
public:
    // Receives the number of data file validation errors after ValidateAll,
    // so that the errors window can list the entries "1".."n" and select the
    // first. The main window installs it; the model knows no windows.
    std::function<void(int ErrorCount)> OnDFVErrListFilled;

    TklTDs();
    ~TklTDs();
    TklTDs(const TklTDs&) = delete;
    TklTDs& operator=(const TklTDs&) = delete;

    int Count() const { return FCount; }
    int ActiveTD() const { return FActiveTD; }
    bool PreviewDateLoaded() const { return FPreviewDateLoaded; }
    bool PreviewDSFLoaded() const { return FPreviewDSFLoaded; }

    // Frees every definition, Count 0, a new placeholder, ActiveTD 0; the
    // preview flags stay.
    void Clear();
    // Definition Index (0..Count); a bad index shows the index box and gives the placeholder.
    TklTD* getItems(int Index) const;
    // A bad index shows the index box and makes 0 (none) active.
    void setActiveTD(int Index);
    void setPreviewDateLoaded(bool Loaded);
    void setPreviewDSFLoaded(bool Loaded);
    void ResetPreviewDate();
    void ResetPreviewDSF();

    // Appends a default definition, empties every cache, clears both preview
    // flags; answers the new Count.
    int Add();
    // Removes definition Index (1..Count).
    void Delete(int Index);
    // Exchanges every setting of two definitions; false on a bad index.
    bool Swap(int Index1, int Index2);
    // Copies every setting of Source into Target; Target ends with exactly
    // the source's filter rows.
    void Copy(int Source, int Target);
    // Exchanges the definitions and the active one with Other: the data file
    // object reads a file into a new list and puts it in place this way, so
    // that a failed read keeps the open file's definitions.
    void Exchange(TklTDs& Other)
    {
        std::swap(FCount, Other.FCount);
        FItems.swap(Other.FItems);
        std::swap(FActiveTD, Other.FActiveTD);
    }

    // Load validation after a data file was read: repairs what cannot be
    // kept and lists each repair as a data file validation error.
    // Tells OnDFVErrListFilled at its end unless Announce is false (a load
    // that adds entries of its own announces the list once when it is done).
    void ValidateAll(bool Rebase, bool Announce = true);
    // Hands OnDFVErrListFilled the number of data file validation errors.
    void AnnounceDFVErrList();

    // Every setting of Src into Dst through the getters and setters; Dst's
    // filter rows are replaced by as many as Src has (a run takes its own
    // copy of its definition so).
    static void CopyTD(const TklTD& Src, TklTD& Dst);

private:
    void ResetAllCaches();

    int FCount = 0;
    std::vector<std::unique_ptr<TklTD>> FItems;
    int FActiveTD = 0;
    bool FPreviewDateLoaded = false;
    bool FPreviewDSFLoaded = false;
};
