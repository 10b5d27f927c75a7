// Program body. The full start-up sequence grows here as the services land.
#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "model/klTDReadCaches.h"
#include "spreadsheet/klXL.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelo TOV Vyn"));
    LoadFormatSettingsFromSystem();
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    // The seams through which the lower layers reach the higher ones.
    InstallXLDefaultExtnSource();
    InstallTDReadCaches();

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kelo TOV Vyn"));
    w.resize(800, 600);
    w.show();
    const int rc = QApplication::exec();
    delete objUILs;
    objUILs = nullptr;
    return rc;
}
