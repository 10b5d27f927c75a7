#pragma once
// Single-value reads and writes of the settings store, which keeps the key
// paths, value names and value types (string, DWORD) of the registry.
//
// The store is a folder: KL_SETTINGS_DIR when that environment variable is
// set, otherwise "Ulvetta/Kelo TOV Vyn" in the user's configuration folder.
// Each root key is one file in it (HKEY_CURRENT_USER.reg, ...), created
// readable and writable by the user only. HKEY_CURRENT_USER is read and
// written; HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE are read-only. When the
// file of a read-only root does not exist, the look-ups of the installed
// spreadsheet program answer from the installed LibreOffice (see
// InstalledOfficeProgram); an existing file answers alone, so a test can
// simulate any installed generation or none.
#include "app/Utils.h"

#include <QString>
#include <memory>

enum TRegRoot : int { HKEY_CLASSES_ROOT = 0, HKEY_CURRENT_USER = 1, HKEY_LOCAL_MACHINE = 2 };

// Raised for a value of another type than the one asked for and for a write
// that cannot be done.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Name "" is the key's default value. Keys and names compare ignoring case.
// A store file that exists and cannot be read whole (also: one that is not a
// regular file, or is larger than kMaxReadFileBytes) raises ERegistryException
// on a read, and on a write, which then leaves it as it is.
bool RegValueExists(TRegRoot Root, const QString& Key, const QString& Name);
QString RegReadString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Default);
int RegReadInteger(TRegRoot Root, const QString& Key, const QString& Name, int Default);
bool RegReadBool(TRegRoot Root, const QString& Key, const QString& Name, bool Default);
// Write Name under Key, creating the key; true when the key could be opened
// or created. A write that fails raises ERegistryException.
bool RegWriteString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Value);
bool RegWriteInteger(TRegRoot Root, const QString& Key, const QString& Name, int Value);
bool RegWriteBool(TRegRoot Root, const QString& Key, const QString& Name, bool Value);

// Gathers the writes of the current user's values made while it exists and
// stores them in one write of the store file when Commit is called (writes
// not committed are dropped). A batch made while another is active joins it:
// the outer one writes everything.
class TRegWriteBatch {
public:
    TRegWriteBatch();
    ~TRegWriteBatch();
    TRegWriteBatch(const TRegWriteBatch&) = delete;
    TRegWriteBatch& operator=(const TRegWriteBatch&) = delete;
    // Raises ERegistryException when the store cannot be written.
    void Commit();

private:
    bool m_owner = false;
};

// Reads each store file once: while it exists, the look-ups of a root key
// answer from one reading of its file, made at the first of them, so that a
// load of many values costs one reading and sees the file as it was at one
// moment, whatever another program writes meanwhile. A store file that
// cannot be read raises at the first look-up only; the others then answer
// as if there were no file. What this program writes in the meantime is
// seen. A batch made while another is active joins it.
class TRegReadBatch {
public:
    TRegReadBatch();
    ~TRegReadBatch();
    TRegReadBatch(const TRegReadBatch&) = delete;
    TRegReadBatch& operator=(const TRegReadBatch&) = delete;

private:
    struct Snapshot;
    std::unique_ptr<Snapshot> m_snapshot;
};
// How many times this program has read a store file (for the tests).
long RegStoreReads();

// The store folder, without a trailing "/".
QString RegStoreFolder();
// The file that holds Root in the store.
QString RegStoreFile(TRegRoot Root);

// Stores a string value in the file of any root key, the read-only ones
// included; an installer's (and a test's) way to record what is installed.
void RegStoreSetString(TRegRoot Root, const QString& Key, const QString& Name, const QString& Value);

// The LibreOffice program (soffice) with its full path, "" when none is installed.
QString InstalledOfficeProgram();
// Replaces the search for the LibreOffice program: a path (or "" for "none
// installed"); ResetOfficeProgramOverride restores the search. For tests.
void SetOfficeProgramOverride(const QString& Path);
void ResetOfficeProgramOverride();
