#pragma once
// Fixture support of the validation tests: the installed spreadsheet
// generation, simulated through a private settings store, and the façade
// that the workbook limit checks ask.
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/klUP.h"
#include "spreadsheet/klXL.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <memory>
#include <optional>

namespace kldvtest {

// Points the settings store at a private folder while it lives and creates
// objXL on it; Install says which generation the façade detects. The default
// workbook extension follows that generation, as without preferences.
class XLGeneration {
public:
    XLGeneration()
    {
        Install(QString());
        m_xl.emplace(objXL, std::make_unique<TklXL>());
        SetDefaultXLExtnSource([] { return objXL->DefaultXLExtn(); });
    }
    ~XLGeneration() { SetDefaultXLExtnSource(nullptr); }
    XLGeneration(const XLGeneration&) = delete;
    XLGeneration& operator=(const XLGeneration&) = delete;

    // CurVer such as "Excel.Application.14" (Excel 2010); "" for none at all.
    void Install(const QString& CurVer)
    {
        QFile f(RegStoreFile(HKEY_CLASSES_ROOT));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(CurVer.isEmpty() ? QByteArray("[Unrelated]\n@=\"x\"\n")
                                 : QStringLiteral("[Excel.Application\\CurVer]\n@=\"%1\"\n").arg(CurVer).toUtf8());
    }

private:
    kltest::TempDir m_dir;
    kltest::ScopedEnv m_store{"KL_SETTINGS_DIR", m_dir.path()};
    std::optional<kltest::ScopedGlobal<TklXL*>> m_xl;
};

} // namespace kldvtest
