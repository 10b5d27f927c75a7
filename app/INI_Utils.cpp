#include "app/INI_Utils.h"

#include "app/Utils.h"

TMemIniFile* objIniFile = nullptr;

TMemIniFile::TMemIniFile(const QString& FileName) : m_fileName(FileName) {}
bool TMemIniFile::SectionExists(const QString&) const { return false; }
bool TMemIniFile::ValueExists(const QString&, const QString&) const { return false; }
QString TMemIniFile::ReadString(const QString&, const QString&, const QString& Default) const { return Default; }
int TMemIniFile::ReadInteger(const QString&, const QString&, int Default) const { return Default; }
double TMemIniFile::ReadFloat(const QString&, const QString&, double Default) const { return Default; }
bool TMemIniFile::ReadBool(const QString&, const QString&, bool Default) const { return Default; }
void TMemIniFile::WriteString(const QString&, const QString&, const QString&) {}
void TMemIniFile::WriteInteger(const QString&, const QString&, int) {}
void TMemIniFile::WriteFloat(const QString&, const QString&, double) {}
void TMemIniFile::WriteBool(const QString&, const QString&, bool) {}
QString TMemIniFile::Text() const { return QString(); }
void TMemIniFile::UpdateFile() {}
bool TMemIniFile::TryStrToInt(const QString&, int&) { return false; }
QString TMemIniFile::FloatToStr(double) { return QString(); }
bool TMemIniFile::TryStrToFloat(const QString&, double&) { return false; }

bool IniOpenForLoad(const QString& Path) { objIniFile = new TMemIniFile(Path); return true; }
bool IniOpenForSave(const QString& Path) { return IniOpenForLoad(Path); }
void IniClose(bool) { delete objIniFile; objIniFile = nullptr; }
bool IniSectionExists(const QString&) { return false; }
bool IniValueExists(const QString&, const QString&) { return false; }
QString IniReadString(const QString&, const QString&, const QString& Default) { return Default; }
int IniReadInteger(const QString&, const QString&, int Default) { return Default; }
double IniReadFloat(const QString&, const QString&, double Default) { return Default; }
bool IniReadBool(const QString&, const QString&, bool Default) { return Default; }
void IniWriteString(const QString&, const QString&, const QString&) {}
void IniWriteInteger(const QString&, const QString&, int) {}
void IniWriteFloat(const QString&, const QString&, double) {}
void IniWriteBool(const QString&, const QString&, bool) {}
QString AnsiToString(const QByteArray& Bytes) { return QString::fromLatin1(Bytes); }
bool StringToAnsi(const QString& Text, QByteArray& Bytes) { Bytes = Text.toLatin1(); return true; }
