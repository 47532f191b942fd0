#pragma once

// The console's busy display over one action of the operator: every exchange that one
// handler makes before the console is back in its event loop (a refresh, a connect, a
// recovery run) counts towards it. Once the action has taken Delay, however short each of
// its exchanges, the animation turns, the status bar reads "  Loading data from Engine..."
// and the working controls are greyed, and so they stay until the action ends; a shorter
// action shows nothing. Input made while the display is up is handled once the action is
// over and before the controls come back: a click or key aimed at a greyed control does
// nothing, and none reaches a window hidden or closed meanwhile. The keyboard stays where the
// operator put it: on the control that had it when the action began (greying it moves Qt's
// focus away, but not the operator's keys), or on the one a click made meanwhile gave it to.
// Owned by the dialog it shows on; the request layer reports each exchange to it. Callers
// must not start an exchange from inside one.

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QEvent;
class QWindow;
class TPagesDlg;

class BusyDisplay
{
public:
    static constexpr std::chrono::milliseconds Delay { 32 };

    explicit BusyDisplay(TPagesDlg &dialog);
    ~BusyDisplay();
    BusyDisplay(const BusyDisplay &) = delete;
    BusyDisplay &operator=(const BusyDisplay &) = delete;

    // An exchange begins: the first of an action opens it. Puts the display up once the
    // action has taken Delay and returns how much longer the exchange may take before the
    // display goes up (0 once it is up).
    std::chrono::milliseconds exchangeStarting();
    // The display goes up now (the exchange has to be waited for).
    void show();
    // The exchange completed: the idle display follows, at once when the display is not up
    // for this action, otherwise when the action ends. Or it failed: the display goes up
    // and stays after the action; the next exchange that completes takes it down.
    void exchangeEnded(bool completed);
    // Ends the action now, as the event loop would: before a box appears over the console.
    void settle();
    // A handler switched the working controls itself: that state is what the action leaves.
    void controlsSwitched();
    bool isShown() const { return m_shown; }

private:
    class InputGate;

    void putUp();
    void takeDown();
    void openAction();
    void postEndCheck();
    void endCheck();
    void deliverHeldInput();
    bool letThrough(QObject *receiver, QEvent *event);
    bool keyboardTargetTakesKeys(const QWindow &window);
    void giveKeyboardBack();
    void showIdle();
    void setWorkingControls(bool enabled);
    void keepDrawing();

    TPagesDlg &m_dialog;
    std::unique_ptr<InputGate> m_gate;
    bool m_actionOpen = false;
    bool m_inExchange = false;
    bool m_endPosted = false;
    bool m_shown = false; // the display is up (it may outlast an action that failed)
    bool m_shownInAction = false;
    bool m_idleDue = false; // the last exchange of the action completed
    bool m_switching = false; // this display is switching the working controls
    bool m_greyed = false; // this display greyed the working controls, and nobody changed them
    std::chrono::steady_clock::time_point m_actionStart;
    std::chrono::steady_clock::time_point m_lastDrawn;
    // Where the operator's keys go: the control the operator (or a handler) last gave the
    // keyboard to. Greying it moves Qt's focus elsewhere; the keyboard comes back to it once
    // the display is down.
    QPointer<QWidget> m_keyboardTarget;
};
