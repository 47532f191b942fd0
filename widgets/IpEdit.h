#pragma once

// A line edit for an IPv4 address in dotted-quad form ("10.0.0.5"). Its validator lets
// through only what can still become an address: at most four dot-separated groups of up
// to three digits, each no more than 255. Like any QLineEdit it reports textChanged for
// text set by the program as well as for typing.

#include <QLineEdit>

#include <string>

class IpEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit IpEdit(QWidget *parent = nullptr);

    // True when the text is four groups, each 0 to 255.
    bool isComplete() const;
};

// The text as the edit would accept it: Acceptable, Intermediate (typing not finished) or
// Invalid. Kept apart from the widget so the rules are checked on their own.
enum class IpTextState { Invalid, Intermediate, Acceptable };
IpTextState classifyIpText(const std::string &text);
