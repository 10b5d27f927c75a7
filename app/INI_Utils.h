#pragma once
// The in-memory INI file through which a data file is read and written, and
// the one global instance the data file object opens for a load or a save.
//
// File rules (existing data files are read through them):
// - Loading: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE, otherwise
//   the bytes are Windows-1252. Each line is trimmed; empty lines and lines
//   starting with ";" are skipped; "[name]" starts a section (name trimmed);
//   other lines belong to the current section (lines before the first section
//   are dropped): key and value are split at the first "=" and trimmed, a line
//   without "=" is kept as it is.
// - Section names and keys compare ignoring case; the first match wins.
// - Writing back: each section as "[name]", its lines, one empty line; CR LF
//   line ends; the encoding found at loading (Windows-1252 for a new file, or
//   UTF-8 with a byte-order mark when a text cannot be written in Windows-1252).
//   The file is written to a temporary file and renamed over the old one.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

class TMemIniFile {
public:
    enum TEncoding { encAnsi, encUtf8, encUtf16LE, encUtf16BE };

    // Loads FileName when it exists; starts empty otherwise. A file that
    // exists but cannot be read raises Exception.
    explicit TMemIniFile(const QString& FileName);

    QString FileName() const { return m_fileName; }
    TEncoding Encoding() const { return m_encoding; }

    // True only when the section exists and holds at least one line.
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;

    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; Default when not an integer.
    int ReadInteger(const QString& Section, const QString& Key, int Default) const;
    // A point or a comma as the decimal mark, whatever the locale (files
    // written under a comma locale hold a comma); Default when empty or not a
    // number.
    double ReadFloat(const QString& Section, const QString& Key, double Default) const;
    // Read as an integer: true when not 0; Default when not an integer.
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;

    // Replaces the value of an existing key in place, or appends the key to the
    // section, creating the section at the end when it is missing.
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int Value);
    // General format, up to 15 significant digits, a point as the decimal mark
    // under every locale, so that a file means the same on every machine.
    void WriteFloat(const QString& Section, const QString& Key, double Value);
    // "1" or "0".
    void WriteBool(const QString& Section, const QString& Key, bool Value);

    // The whole content as it is written to the file (CR LF line ends).
    QString Text() const;
    // The content as bytes in the file's encoding, as UpdateFile writes them.
    QByteArray FileBytes() const;
    // Replaces the file with the whole content. A failure raises Exception and
    // leaves the old file as it was.
    void UpdateFile();

    // The encoding of a file's bytes: the one their byte-order mark gives,
    // or Windows-1252.
    static TEncoding EncodingOf(QByteArrayView Bytes);
    // The text of a file's bytes in Encoding, the byte-order mark left out.
    static QString Decode(const QByteArray& Bytes, TEncoding Encoding);

    // Conversions of the typed values, also used by the tests.
    static bool TryStrToInt(QStringView S, int& Value);
    static QString FloatToStr(double Value);
    static bool TryStrToFloat(QStringView S, double& Value);

private:
    // A key that compares and hashes ignoring case, as the keys of a section
    // do, without a case-folded copy of it; its hash is worked out once.
    struct CaseFreeKey {
        QString Text;
        size_t Hash;
        explicit CaseFreeKey(const QString& T) : Text(T), Hash(HashOf(T)) {}
        bool operator==(const CaseFreeKey& Other) const { return Hash == Other.Hash && SameKey(Text, Other.Text); }
    };
    friend size_t qHash(const CaseFreeKey& Key, size_t Seed) { return Key.Hash ^ Seed; }
    // Whether A and B are equal ignoring case; equal texts hash alike.
    static bool SameKey(QStringView A, QStringView B);
    static size_t HashOf(QStringView Text);
    // One line of a section: the key and value of a line with "=" (both
    // trimmed), or the whole line in Key for one without. The texts of a line
    // read from the file point into m_text and are copied only when a value
    // is read out (FromFile).
    struct Line {
        QString Key;
        QString Value;
        bool HasValue = false;
        bool FromFile = false;
    };
    struct Section {
        QString Name;
        std::vector<Line> Lines;
        // The first section of its name (compared ignoring case), the one
        // look-ups find.
        bool First = false;
        // Key (compared ignoring case) -> index of its first line, made once
        // the section outgrows a short scan.
        QHash<CaseFreeKey, int> Keys;
        int find(const QString& Key) const;
        void append(Line L);
    };
    const Section* findSection(const QString& Name) const;
    // The line of Key in Section; null when there is none.
    const Line* findLine(const QString& Section, const QString& Key) const;
    Section& sectionForWrite(const QString& Name);
    void load();
    // The content in Windows-1252, as Text() would give it; false when a
    // character has no code there.
    bool ansiBytes(QByteArray& Bytes) const;

    QString m_fileName;
    TEncoding m_encoding = encAnsi;
    // The text of the file as loaded; the lines read from it point into it,
    // so it is never changed.
    QString m_text;
    std::vector<Section> m_sections;
    // Section name (compared ignoring case) -> 1 + index of its first section,
    // so that a file of thousands of sections is read and written in linear time.
    QHash<CaseFreeKey, int> m_index;
    void indexSection(int Index);
    // The last section found, by its name as asked: a data file reads and
    // writes a section's keys one after the other.
    mutable QString m_lastName;
    mutable int m_lastSection = -1;
};

// The one in-memory INI file; null while no data file is loaded or saved.
extern std::unique_ptr<TMemIniFile> objIniFile;

// objIniFile := a new INI file for Path, loaded when the file exists; true.
// A failure frees objIniFile and raises again.
bool IniOpenForLoad(const QString& Path);
// The same; the caller has deleted the file, so the object starts empty.
bool IniOpenForSave(const QString& Path);
// Nothing when no INI file is open; otherwise writes it back when Save and
// then frees it in every case. A failure of the writing passes to the caller.
void IniClose(bool Save);
// The content of objIniFile as its file would hold it, for a writer that
// replaces the file itself.
QByteArray IniFileBytes();

// Accessors of objIniFile. Any failure (also: no INI file open) frees
// objIniFile and raises again.
bool IniSectionExists(const QString& Section);
bool IniValueExists(const QString& Section, const QString& Key);
QString IniReadString(const QString& Section, const QString& Key, const QString& Default);
int IniReadInteger(const QString& Section, const QString& Key, int Default);
double IniReadFloat(const QString& Section, const QString& Key, double Default);
bool IniReadBool(const QString& Section, const QString& Key, bool Default);
void IniWriteString(const QString& Section, const QString& Key, const QString& Value);
void IniWriteInteger(const QString& Section, const QString& Key, int Value);
void IniWriteFloat(const QString& Section, const QString& Key, double Value);
void IniWriteBool(const QString& Section, const QString& Key, bool Value);

// Whether the bytes of an INI file hold a line of one of Keys (plain ASCII,
// compared ignoring case) with a value that is not empty, in any section,
// exactly as a load of them finds it; answered by a plain scan of the bytes,
// without the sections and lines a load builds.
bool IniBytesHoldValue(const QByteArray& Bytes, std::span<const QLatin1StringView> Keys);

// Windows-1252 conversions of the data files. ToAnsi answers false when a
// character has no Windows-1252 code.
QString AnsiToString(const QByteArray& Bytes);
bool StringToAnsi(const QString& Text, QByteArray& Bytes);
