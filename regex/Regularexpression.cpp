/*
 * Passes construction, copying, assignment and comparison straight to the base class, which holds
 * all the state that the published properties read and write.
 */
#include "regex/Regularexpression.h"

namespace RegexComponent
{

RegularExpression::RegularExpression(QObject *Owner)
    : RegularExpressionCustom(Owner)
{
}

RegularExpression::RegularExpression(const RegularExpression &other)
    : RegularExpressionCustom(other)
{
}

RegularExpression &RegularExpression::operator=(const RegularExpression &other)
{
    RegularExpressionCustom::operator=(other);
    return *this;
}

bool RegularExpression::operator==(const RegularExpression &other) const
{
    return RegularExpressionCustom::operator==(other);
}

RegularExpression::~RegularExpression() = default;

} // namespace RegexComponent
