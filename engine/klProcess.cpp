#include "engine/klProcess.h"

void TklProcess::SetLineFormats(int StepCount)
{
    if (StepCount < 10) {
        m_stepLineFormat = QStringLiteral(" [%.1d] %s ");
        m_infoLineFormat = QStringLiteral(" [-] %s ");
    } else if (StepCount < 100) {
        m_stepLineFormat = QStringLiteral(" [%.2d] %s ");
        m_infoLineFormat = QStringLiteral(" [--] %s ");
    } else if (StepCount < 1000) {
        m_stepLineFormat = QStringLiteral(" [%.3d] %s ");
        m_infoLineFormat = QStringLiteral(" [---] %s ");
    } else {
        // Operations of a thousand steps and more keep the two-digit width.
        m_stepLineFormat = QStringLiteral(" [%.2d] %s ");
        m_infoLineFormat = QStringLiteral(" [--] %s ");
    }
}
