#pragma once
// The path and name checks: lengths, the location of a path, illegal
// characters in paths and file names, and the data file extensions, with the
// message set each leaves behind. The preferences and the recently used list
// check their paths here; the validation object (model/klDV) builds its field
// checks on them.
//
// A check never changes a value. It answers true when the value fails and
// leaves the message set (ShortFixedMsg, ShortMsg, LongMsg, Details,
// FieldValue, MsgCode) describing the failure.
//
// Paths are POSIX paths: "/" separates the folders, there is no drive part,
// and an absolute path (one that begins with "/") has a defined location.
#include <QString>

class TklPathChecks {
public:
    // --- Message set of the last check ----------------------------------------
    QString ShortFixedMsg; // the failure with the change the caller makes
    QString ShortMsg;      // hint of a field's status icon
    QString LongMsg;       // message lines of the standard dialog
    QString Details;       // details of a configuration error
    QString FieldValue;    // the offending value as the user sees it
    QString MsgCode;       // "UDV001".."UDV041" for the coded checks

    // Characters collected by the last check that looks for illegal
    // characters: each once, upper-cased, in order of first occurrence,
    // joined by ", ". A line break (CR or LF) is listed as "↵".
    QString getIllegalChars() const;
    void ClearIllegalChars();
    void AddIllegalChar(QChar C);

    // --- Checks: true when the value fails --------------------------------------
    bool CheckDataFileExtn(const QString& Label, const QString& Path); // UDV002, UDV003
    bool CheckDPFE(const QString& Label, const QString& Path);         // UDV005, UDV006, drive, name
    bool CheckDrive(const QString& Label, const QString& Path);        // UDV007
    bool CheckFilename(const QString& Label, const QString& Path);     // UDV011, UDV012
    bool CheckDrivePath(const QString& Label, const QString& Folder);
    bool CheckMaxLength(const QString& Label, const QString& Value, int MaxLength);
    bool CheckPathChars(const QString& Path);

protected:
    void ClearMsgs();
    // Walks Value and collects the characters that belong to Set (and every
    // line break); true when at least one was found.
    bool CollectIllegalChars(const QString& Value, const QString& Set);
    // The collected characters trimmed, every vertical bar written as "ǀ".
    QString IllegalCharsShort() const;
    // The coded failure of a field that is not defined or has no usable
    // value: ShortMsg and Details are text TextId naming Label, LongMsg adds
    // the advice to correct Label, FieldValue is "undefined". Answers true.
    bool FailUndefined(int TextId, const QString& Label, int CodeNo);
    // The coded failure of a value holding the collected illegal characters:
    // text TextId naming Label and the characters (short form in ShortMsg),
    // the advice to correct Label, Value on one line. Answers true.
    bool FailIllegalChars(int TextId, const QString& Label, const QString& Value, int CodeNo);

    static bool IsLineBreak(QChar C) { return C == QLatin1Char('\r') || C == QLatin1Char('\n'); }
    static bool HasLineBreak(const QString& S);
    // The value with every line break (CR LF, CR or LF) shown as one mark, so
    // that it stays on one line in the error lists.
    static QString OneLine(const QString& S);
    // "UDV" and the number in three digits.
    static QString Code(int N);
    // The text "undefined" of the catalogue.
    static QString Undefined();

private:
    QString FIllegalChars;
};
