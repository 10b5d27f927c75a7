// A program of the desktop tests: a save of the settings (the recent files
// list) while the process has no descriptor left, and the program's box that
// tells of its failure. It starts as the program does (its descriptor limit
// fitted first), shows a window, takes every descriptor left and saves; the
// box closes itself once it has been painted. Its output gives "painted",
// the box's text and "closed"; it ends with 0 once the box was painted.
#include "app/OBJ_Utils.h"
#include "app/REG_Utils.h"
#include "app/UIL_EN.h"
#include "app/Utils_Text.h"
#include "app/klDescriptorLimit.h"
#include "app/klUIL.h"
#include "app/klUP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// Notes that a box has begun to paint: its image on the display exists.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && qobject_cast<QMessageBox*>(Watched))
            painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    FitToDescriptorLimit();
    QApplication app(argc, argv);
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    // A window with text, as the program's: its fonts are loaded.
    QLabel window(QStringLiteral("Kelo TOV Vyn"));
    window.resize(480, 320);
    window.show();
    QElapsedTimer shown;
    shown.start();
    while (!window.windowHandle()->isExposed() && shown.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!window.windowHandle()->isExposed())
        return 2;

    std::vector<int> held;
    for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;)
        held.push_back(fd);

    PaintWatch watch;
    app.installEventFilter(&watch);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !watch.painted)
            return;
        std::printf("painted\n%s\n", qPrintable(box->text()));
        std::fflush(stdout);
        box->done(QMessageBox::Ok);
        look.stop();
    });
    look.start(50);
    // As the recent files list is saved.
    try {
        TRegWriteBatch batch;
        RegWriteString(HKEY_CURRENT_USER, QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\MRUs\\MRU_1"),
                       QStringLiteral("MRU_DF_DrivePathFilenameExtn"), QStringLiteral("/x/a.tovx"));
        batch.Commit();
        std::printf("saved\n");
    } catch (const Exception& e) {
        ShowRegWriteError({e.Message});
    }
    for (int fd : held)
        ::close(fd);
    std::printf("closed\n");
    return watch.painted ? 0 : 1;
}
