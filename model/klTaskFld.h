#pragma once
// The task column a filter criterion or a map row refers to: its column
// letters and their description, as both keep and normalise them.
#include <QString>
#include <functional>

class TklTaskFld {
public:
    // Column letters, trimmed and upper-cased (a..z only).
    QString getTaskFld() const;
    // When Letters differs from the stored text, stores it trimmed and upper-cased.
    void setTaskFld(const QString& Letters);
    // Column description, trimmed.
    QString getTaskFldDesc() const;
    // When Text differs from the stored text, stores it trimmed.
    void setTaskFldDesc(const QString& Text);

protected:
    TklTaskFld() = default;
    ~TklTaskFld() = default;
    // Empties the letters and the description.
    void ClearTaskFld();
    // Load check of the letters (at most 3 characters, listed under
    // LettersLabel) and the description (at most 255, under DescLabel) for
    // definition TDIndex: a text too long is listed and cut back.
    // The labels are made only for a text that is too long.
    void ValidateTaskFld(int TDIndex, const std::function<QString()>& LettersLabel,
                         const std::function<QString()>& DescLabel);

private:
    QString FTaskFld;
    QString FTaskFldDesc;
};
