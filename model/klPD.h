#pragma once
// Project details of one TOV Definition: three free texts that head the
// reports and the run summary.
#include <QString>

class TklPD {
public:
    TklPD() = default;
    TklPD(const TklPD&) = delete;
    TklPD& operator=(const TklPD&) = delete;

    // Empties the three texts.
    void Clear();

    // The texts, trimmed.
    QString getProjectTitle() const;
    QString getProjectNumber() const;
    QString getProjectClient() const;
    // Store Text trimmed when it differs from the stored text (compared untrimmed).
    void setProjectTitle(const QString& Text);
    void setProjectNumber(const QString& Text);
    void setProjectClient(const QString& Text);

    // Load check of definition TDIndex after a data file was read: each text
    // longer than 255 characters is cut back and listed as a data file
    // validation error; the data file is then marked modified.
    void ValidatePD(int TDIndex);

private:
    QString FProjectTitle;
    QString FProjectNumber;
    QString FProjectClient;
};
