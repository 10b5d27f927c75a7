#pragma once
// The processing engine. For now it holds the progress line formats that the
// progress window numbers its lines with; the engine's entry points join it.
#include <QString>

class TklProcess {
public:
    TklProcess() = default;
    TklProcess(const TklProcess&) = delete;
    TklProcess& operator=(const TklProcess&) = delete;

    // Chooses the two line formats for an operation of StepCount steps, so
    // that numbered and unnumbered lines line up.
    void SetLineFormats(int StepCount);
    // Format of a numbered line; its arguments are the step number and text.
    QString StepLineFormat() const { return m_stepLineFormat; }
    // Format of an unnumbered line; its one argument is the text.
    QString InfoLineFormat() const { return m_infoLineFormat; }

private:
    QString m_stepLineFormat = QStringLiteral(" [%.1d] %s ");
    QString m_infoLineFormat = QStringLiteral(" [-] %s ");
};
