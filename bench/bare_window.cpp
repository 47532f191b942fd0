// The reference of the canvas memory benchmark: a bare program showing one empty QMainWindow
// of the editor's size, measured from outside once it has painted and settled
// (SettledProcess.h).

#include "bench/SettledProcess.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1600, 1000);
    window.show();
    return settleThenRunUntilReleased();
}
