#pragma once

// The console's "Status" page: the engine's state and counters, the alarm light and the
// start/stop button. The caption of Button6 is the monitor's one record of whether the
// engine runs; engineRuns reads it and showRunState writes it, nothing else should.
// The page owns its controls (Qt children); it sends nothing itself.

#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QLayout;
class QPixmap;
class QPushButton;

class StatusPage : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPage(QWidget *parent = nullptr);

    // True exactly while Button6 reads "Stop Engine".
    bool engineRuns() const;
    // Button6 and Label3 for a running or halted engine; since is the date shown after
    // "Running since " or "Halted since ".
    void showRunState(bool running, const std::string &since);
    // The alarm light's picture; its index is kept in Image2's "alarmIndex" property.
    void showAlarm(int index, const QPixmap &picture);

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label16 = nullptr;
    QFrame *countsFrame = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label26 = nullptr;
    QPushButton *Button6 = nullptr;
    QLabel *Image4 = nullptr;

private:
    void createStateLabels();
    void createTransactionCounts();
    QLayout *createAlarmLight();
    void arrange(QLayout *alarm);
};
