#include "ui/klDialogParts.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/klImages.h"

#include <QLabel>
#include <QPushButton>

Qt::WindowFlags FixedDialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

QLabel* NewSectionBar(QWidget* Parent, const QString& Name)
{
    auto* l = new QLabel(Parent);
    l->setObjectName(Name);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(135, 206, 235)); // sky blue
    l->setPalette(pal);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QPushButton* NewGlyphButton(QWidget* Parent, const QString& Name, int Glyph)
{
    auto* b = new QPushButton(Parent);
    b->setObjectName(Name);
    b->setAutoDefault(false);
    if (Glyph >= 0)
        b->setIcon(QIcon(klImages::IL_Main_16(Glyph)));
    return b;
}

void SetStatusImage(QLabel* Image, bool Failed, const QString& Hint)
{
    Image->setPixmap(klImages::IL_Main_2221(Failed ? klImages::StatusError : klImages::StatusNeutral));
    Image->setToolTip(Failed ? Hint : QString());
}

TUF_StdDlg* StandardDialog(std::unique_ptr<TUF_StdDlg>& Own)
{
    if (UF_StdDlg)
        return UF_StdDlg;
    if (!Own)
        Own = std::make_unique<TUF_StdDlg>();
    return Own.get();
}
