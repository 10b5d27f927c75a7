#include "app/REG_Utils.h"

bool RegValueExists(TRegRoot, const QString&, const QString&) { return false; }
QString RegReadString(TRegRoot, const QString&, const QString&, const QString& Default) { return Default; }
int RegReadInteger(TRegRoot, const QString&, const QString&, int Default) { return Default; }
bool RegReadBool(TRegRoot, const QString&, const QString&, bool Default) { return Default; }
bool RegWriteString(TRegRoot, const QString&, const QString&, const QString&) { return true; }
bool RegWriteInteger(TRegRoot, const QString&, const QString&, int) { return true; }
bool RegWriteBool(TRegRoot, const QString&, const QString&, bool) { return true; }
QString RegStoreFolder() { return QString(); }
QString RegStoreFile(TRegRoot) { return QString(); }
QString InstalledOfficeProgram() { return QString(); }
void SetOfficeProgramOverride(const QString&) {}
void ResetOfficeProgramOverride() {}
