#pragma once

// The about window: a borderless, always-on-top picture with a short legal notice. It is
// the modal about box (close button shown, the button ends it with OK) and the start-up's
// splash (close button hidden, "Loading remote objects...." shown, not modal, out of the
// way of every box).
// Whoever shows it destroys it.

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *owner);

    // Shows the window without waiting, as the splash, and returns once it is painted on
    // screen (or after two seconds). While a modal window is open the splash is hidden.
    void showAsSplash();
    // Shows the window modally (through the dialog runner) and returns its result.
    int showAsAboutBox();

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label7 = nullptr;
    QToolButton *btnClose = nullptr;
    QLabel *lblLoad = nullptr;

private:
    void showPainted();
    void centreOnScreen();
    void createPanel();
    void createPicture();
    void createLegalNotice();
    void createCloseButton();
    void createLoadingLabel();
    void btnCloseClick();
};
