/*
 * Sorts dotted IPv4 text into Acceptable, Intermediate or Invalid by splitting it at dots and
 * checking each group. IpValidator maps that result onto QValidator's states, and isComplete
 * accepts only Acceptable text.
 */
#include "widgets/IpEdit.h"

#include "platform/qt/Latin1Text.h"

#include <QValidator>

#include <string>
#include <vector>

namespace
{

// There is always at least one group; "1..2" gives "1", "" and "2", and a trailing dot adds an
// empty last group.
std::vector<std::string> splitGroups(const std::string &text)
{
    std::vector<std::string> groups(1);
    for (char c : text) {
        if (c == '.')
            groups.emplace_back();
        else
            groups.back() += c;
    }
    return groups;
}

bool validGroup(const std::string &group)
{
    if (group.size() > 3)
        return false;
    for (char c : group) {
        if (c < '0' || c > '9')
            return false;
    }
    // stoi only sees one to three digits, so it cannot overflow; "256" is Invalid.
    return group.empty() || std::stoi(group) <= 255;
}

class IpValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        switch (classifyIpText(toStdString(input))) {
        case IpTextState::Acceptable:
            return Acceptable;
        case IpTextState::Intermediate:
            return Intermediate;
        case IpTextState::Invalid:
            break;
        }
        return Invalid;
    }
};

} // namespace

IpTextState classifyIpText(const std::string &text)
{
    std::vector<std::string> groups = splitGroups(text);
    if (groups.size() > 4)
        return IpTextState::Invalid;
    bool complete = groups.size() == 4;
    for (const std::string &group : groups) {
        if (!validGroup(group))
            return IpTextState::Invalid;
        complete = complete && !group.empty();
    }
    return complete ? IpTextState::Acceptable : IpTextState::Intermediate;
}

IpEdit::IpEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new IpValidator(this));
}

bool IpEdit::isComplete() const
{
    return classifyIpText(toStdString(text())) == IpTextState::Acceptable;
}
