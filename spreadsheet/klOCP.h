#pragma once
// The Office Compatibility Pack check: Excel 97 to 2003 open ".xlsx"
// workbooks only with the pack installed. Before a command opens an ".xlsx"
// workbook with such a generation and no pack, the user is warned (UOCP002)
// and chooses to go on or not. One instance, objOCP (app/OBJ_Utils.h).
//
// The pack is installed when the settings store holds a non-empty
// ProductName under HKEY_CLASSES_ROOT\Installer\Products\<packed code>; the
// store is read again on every question, so a pack installed while the
// program runs is seen.
#include <QString>

class TklOCP {
public:
    // Reads the pack's name once (a store failure shows UOCP001).
    TklOCP();

    // True when the last read found a non-empty product name.
    bool Installed() const { return m_installed; }

    // The pack's product name, or "Not Installed"; sets Installed. A store
    // failure shows UOCP001 and counts as not installed.
    QString ReadOCPName();
    // ReadOCPName again (the about window).
    QString OCPName();
    // True when Path has the extension xlsx (any letter case) and an old
    // generation (Excel 97 to 2003) without the pack is installed.
    bool OCPNeeded(const QString& Path);
    // False when nothing is to be said or the user chose Continue in UOCP002;
    // true when the user chose Cancel (the command stops).
    bool OCPMissing(const QString& FileLabel, const QString& Path);

private:
    bool m_installed = false;
};
