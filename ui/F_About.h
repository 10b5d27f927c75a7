#pragma once
// The about window (UF_About): the application's name and version and the
// spreadsheet program and compatibility pack found on this machine, read
// again at every showing, above the maker's logo and a Close button.
#include "ui/klForm.h"

class QLabel;
class QPushButton;
class QWidget;
class TklGrid;

class TUF_About : public TklForm {
    Q_OBJECT
public:
    explicit TUF_About(QWidget* Parent = nullptr);
    ~TUF_About() override;

    TklGrid* SG_About = nullptr;
    QWidget* Pnl_About_BBtn = nullptr;
    QLabel* Img_UV = nullptr;
    QPushButton* BBtn_Close = nullptr;

    // The four values of the grid, read again.
    void SetValues();

protected:
    int SplashTextId() const override { return 20; }
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void SetMetrics() override;
    void ArrangeControls() override;
    void SetMinSize() override;
    bool FixedBorder() const override { return true; }
    void ResizeLayout(bool Full) override;
    void showEvent(QShowEvent* Event) override;

public slots:
    void reject() override;

private:
    void FormActivate();
    void SetRows();
};

extern TUF_About* UF_About;
