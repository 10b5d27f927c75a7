#include "ui/F_AddRenameCopy.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klImages.h"
#include "app/klMainHooks.h"
#include "app/klUIL.h"
#include "model/klDV.h"
#include "model/klTD.h"
#include "ui/klBalloonHint.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

TUF_AddRenameCopy* UF_AddRenameCopy = nullptr;

namespace {

constexpr int MaxDescription = 255;
constexpr int TagError = 1;
constexpr int TagNeutral = 2;

} // namespace

TUF_AddRenameCopy::TUF_AddRenameCopy(QWidget* Parent)
    : TklForm(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UF_AddRenameCopy"));
    setModal(true);
    UF_AddRenameCopy = this;

    Lbl_Description = new QLabel(this);
    Lbl_Description->setObjectName(QStringLiteral("Lbl_Description"));
    TB_Description = new QLineEdit(this);
    TB_Description->setObjectName(QStringLiteral("TB_Description"));
    Img_Description = new QLabel(this);
    Img_Description->setObjectName(QStringLiteral("Img_Description"));
    Img_Description->resize(22, 21);
    Pnl_AddRenameCopy_BBtn = new QWidget(this);
    Pnl_AddRenameCopy_BBtn->setObjectName(QStringLiteral("Pnl_AddRenameCopy_BBtn"));
    Bvl_AddRenameCopy_BBtn = new QFrame(Pnl_AddRenameCopy_BBtn);
    Bvl_AddRenameCopy_BBtn->setObjectName(QStringLiteral("Bvl_AddRenameCopy_BBtn"));
    Bvl_AddRenameCopy_BBtn->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    BBtn_AddRenameCopy = new QPushButton(Pnl_AddRenameCopy_BBtn);
    BBtn_AddRenameCopy->setObjectName(QStringLiteral("BBtn_AddRenameCopy"));
    BBtn_AddRenameCopy->setAutoDefault(false);
    // The caller gives the glyph of the job; Add's until then.
    BBtn_AddRenameCopy->setIcon(QIcon(klImages::IL_Main_16(3)));
    BBtn_Cancel = new QPushButton(Pnl_AddRenameCopy_BBtn);
    BBtn_Cancel->setObjectName(QStringLiteral("BBtn_Cancel"));
    BBtn_Cancel->setAutoDefault(false);
    BBtn_Cancel->setIcon(QIcon(klImages::IL_Main_16(glCancel)));

    BH_AddRenameCopy = new TklBalloonHint(this);
    BH_AddRenameCopy->setObjectName(QStringLiteral("BH_AddRenameCopy"));
    BH_AddRenameCopy->HideAfter = 2500;

    TB_Description->installEventFilter(this);
    connect(TB_Description, &QLineEdit::textChanged, this, [this] {
        HideBalloon();
        ValidateDescription();
    });
    connect(BBtn_AddRenameCopy, &QPushButton::clicked, this, [this] {
        HideBalloon();
        if (AcceptDescription())
            done(mrOk);
    });
    connect(BBtn_Cancel, &QPushButton::clicked, this, [this] {
        HideBalloon();
        done(mrCancel);
    });

    Construct();
}

TUF_AddRenameCopy::~TUF_AddRenameCopy()
{
    if (UF_AddRenameCopy == this)
        UF_AddRenameCopy = nullptr;
}

void TUF_AddRenameCopy::SetCaptions()
{
    Lbl_Description->setText(Format(QStringLiteral(" %s "), {getUIT(1497)}));
    BBtn_Cancel->setText(Format(QStringLiteral(" %s "), {getUIT(239)}));
}

void TUF_AddRenameCopy::SetHints()
{
    TB_Description->setToolTip(getUIT(1862) + QStringLiteral("\r\n") + Format(getUIT(1863), {MaxDescription}));
}

void TUF_AddRenameCopy::SetFonts()
{
    TklForm::SetFonts();
    TB_Description->setMaxLength(MaxDescription);
}

void TUF_AddRenameCopy::SetMetrics()
{
    TB_Description->resize(S(500), std::max(TB_Description->sizeHint().height(), intTextHeight + 8));
    BBtn_AddRenameCopy->resize(S(80), BBtnHeight());
    BBtn_Cancel->resize(S(80), BBtnHeight());
    Pnl_AddRenameCopy_BBtn->resize(Pnl_AddRenameCopy_BBtn->width(), BBtn_Cancel->height() + 12);
    Lbl_Description->adjustSize();
}

void TUF_AddRenameCopy::ArrangeControls()
{
    TB_Description->move(8 + Lbl_Description->width() + 8, 6);
    Lbl_Description->move(8, TB_Description->y() + (TB_Description->height() - Lbl_Description->height()) / 2);
    Img_Description->move(Img_Description->x(), TB_Description->y() + (TB_Description->height() - 21) / 2);
    const int ph = Pnl_AddRenameCopy_BBtn->height();
    BBtn_Cancel->move(BBtn_Cancel->x(), (ph - BBtn_Cancel->height()) / 2 + 1);
    BBtn_AddRenameCopy->move(BBtn_AddRenameCopy->x(), BBtn_Cancel->y());
    ResizeLayout(true);
}

void TUF_AddRenameCopy::ResizeLayout(bool Full)
{
    const int w = width();
    Pnl_AddRenameCopy_BBtn->setGeometry(0, height() - Pnl_AddRenameCopy_BBtn->height(), w,
                                        Pnl_AddRenameCopy_BBtn->height());
    Bvl_AddRenameCopy_BBtn->setGeometry(0, 0, w, 2);
    Img_Description->move(w - 22 - 8, Img_Description->y());
    BBtn_Cancel->move(w - 8 - BBtn_Cancel->width(), BBtn_Cancel->y());
    BBtn_AddRenameCopy->move(BBtn_Cancel->x() - 8 - BBtn_AddRenameCopy->width(), BBtn_Cancel->y());
    if (Full)
        TB_Description->resize(std::max(w - 22 - TB_Description->x() - 12, 0), TB_Description->height());
}

void TUF_AddRenameCopy::SetMinSize()
{
    const int h = TB_Description->height() + Pnl_AddRenameCopy_BBtn->height() + 12;
    const int w = std::max({Lbl_Description->width() + S(500) + 22 + 28,
                            BBtn_AddRenameCopy->width() + BBtn_Cancel->width() + 24});
    SetMinOuterSize(std::max(OuterWidth(w), CaptionWidth(windowTitle(), false, true)), OuterHeight(h));
}

void TUF_AddRenameCopy::showEvent(QShowEvent* Event)
{
    TklForm::showEvent(Event);
    FormActivate();
}

void TUF_AddRenameCopy::FormActivate()
{
    kl::RestoreMainWindow();
    HideBalloon();
    ValidateDescription();
    if (TB_Description->isEnabled()) {
        TB_Description->selectAll();
        TB_Description->setFocus(Qt::OtherFocusReason);
    }
}

void TUF_AddRenameCopy::ValidateDescription()
{
    const QString d = Trim(TB_Description->text());
    BBtn_AddRenameCopy->setEnabled(!d.isEmpty());
    if (!objDV || !objTDs)
        return;
    bool failed = objDV->CheckTDDesc(d);
    if (!failed) {
        const bool rename = objAD && objAD->RenameMode;
        const QString label = getUIT(1497);
        for (int i = 1; i <= objTDs->Count(); ++i) {
            const QString other = objTDs->getItems(i)->getDescription();
            if (other.isEmpty() || (rename && i == objTDs->ActiveTD()))
                continue;
            if (objDV->CheckTDDescUnique(i, label, other, Format(getUIT(1496), {i}), d)) {
                failed = true;
                break;
            }
        }
    }
    SetStatusImage(failed ? objDV->ShortMsg : QString(), failed);
}

void TUF_AddRenameCopy::SetStatusImage(const QString& Message, bool Failed)
{
    const int tag = Img_Description->property("Tag").toInt();
    if (Failed && tag == TagError) {
        Img_Description->setToolTip(Message);
        return;
    }
    if (!Failed && tag == TagNeutral)
        return;
    Img_Description->clear();
    Img_Description->setPixmap(klImages::IL_Main_2221(Failed ? klImages::StatusError : klImages::StatusNeutral));
    Img_Description->setToolTip(Failed ? Message : QString());
    Img_Description->setProperty("Tag", Failed ? TagError : TagNeutral);
}

bool TUF_AddRenameCopy::AcceptDescription()
{
    const QString d = Trim(TB_Description->text());
    if (TB_Description->text() != d)
        TB_Description->setText(d);
    int found = 0;
    if (objTDs)
        for (int i = 1; i <= objTDs->Count() && !found; ++i)
            if (SameText(objTDs->getItems(i)->getDescription(), d))
                found = i;
    // A definition may keep its own description, also in other letter case.
    if (found && objAD && objAD->RenameMode && objTDs->ActiveTD() > 0
        && SameText(Trim(objTDs->getItems(objTDs->ActiveTD())->getDescription()), d))
        found = 0;
    if (!found) {
        TB_Description->setFocus(Qt::OtherFocusReason);
        return true;
    }
    int first = 2476;
    QString id = QStringLiteral("ARF001");
    if (objAD && objAD->RenameMode) {
        first = 2477;
        id = QStringLiteral("ARF002");
    } else if (objAD && objAD->CopyMode) {
        first = 2478;
        id = QStringLiteral("ARF003");
    }
    ShowClose(dkWarning, id,
              {getUIT(first), QString(), getUIT(2479), QString(), objTDs->getItems(found)->getDescription()}, 2071);
    TB_Description->selectAll();
    TB_Description->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TUF_AddRenameCopy::FilterMaxLength(int Key, const QString& Text)
{
    if (TB_Description->isReadOnly() || TB_Description->text().size() != MaxDescription)
        return false;
    if (Key == Qt::Key_Backspace || Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter
        || Key == Qt::Key_Escape || Text.isEmpty() || !Text.at(0).isPrint())
        return false;
    ShowBalloon(Format(getUIT(1673), {MaxDescription}));
    return true;
}

void TUF_AddRenameCopy::ShowBalloon(const QString& Text)
{
    BH_AddRenameCopy->Description = Text;
    BH_AddRenameCopy->ShowHint(TB_Description,
                               QRect(TB_Description->mapToGlobal(QPoint(0, 0)), TB_Description->size()));
}

void TUF_AddRenameCopy::HideBalloon()
{
    BH_AddRenameCopy->HideHint();
}

QString TUF_AddRenameCopy::BalloonText() const
{
    return BH_AddRenameCopy->ShownText();
}

bool TUF_AddRenameCopy::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == TB_Description) {
        if (Event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(Event);
            HideBalloon();
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (BBtn_AddRenameCopy->isEnabled() && AcceptDescription())
                    done(mrOk);
                return true;
            }
            if (FilterMaxLength(k->key(), k->text()))
                return true;
        } else if (Event->type() == QEvent::FocusOut) {
            HideBalloon();
            // Leaving the box ends its undo history.
            const QSignalBlocker block(TB_Description);
            const int caret = TB_Description->cursorPosition();
            TB_Description->setText(TB_Description->text());
            TB_Description->setCursorPosition(caret);
        }
    }
    return TklForm::eventFilter(Watched, Event);
}

void TUF_AddRenameCopy::moveEvent(QMoveEvent* Event)
{
    HideBalloon();
    TklForm::moveEvent(Event);
}

void TUF_AddRenameCopy::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ActivationChange)
        HideBalloon();
    TklForm::changeEvent(Event);
}

void TUF_AddRenameCopy::closeEvent(QCloseEvent* Event)
{
    HideBalloon();
    TklForm::closeEvent(Event);
}

void TUF_AddRenameCopy::reject()
{
    HideBalloon();
    done(mrCancel);
}
