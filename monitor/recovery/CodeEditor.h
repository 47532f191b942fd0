#pragma once

// The code editor window: an installed model's code, fetched from the engine, edited and
// registered again. Created with the console as its parent (a separate window, so it takes
// input while the console runs modally) and kept to the end; closing it only hides it.
// It keeps the file name of its own last fetch, so Save registers the text under the name of
// the model it came from, whatever other window fetched code since.

#include <QWidget>

#include <string>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    // Fetches the model's code into the memo and shows the window for editing. The memo and
    // the file name are emptied first, so a failed fetch never shows another model's code.
    void editCode(const std::string &transName);
    // The file name Save registers under: "sysFileName" of the last fetch, empty before one.
    const std::string &fileName() const { return m_fileName; }

    // Handlers.
    void Button1Click();
    void Button2Click();

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    std::string m_fileName;
};
