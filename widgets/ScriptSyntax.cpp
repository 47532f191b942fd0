/*
 * Splits one line into keyword, comment and string tokens in a single left-to-right scan, and
 * plain text yields no token.
 */
#include "widgets/ScriptSyntax.h"

#include <array>

namespace
{

bool isWordCharacter(QChar c)
{
    // With the underscore counted, "run_method" is read as one word and "if_x" never matches "if".
    return c.isLetterOrNumber() || c == u'_';
}

bool isKeyword(QStringView word)
{
    static constexpr std::array<std::u16string_view, 4> keywords
        = { u"create_bo", u"finish", u"if", u"run_method" };
    for (std::u16string_view keyword : keywords) {
        if (word == QStringView(keyword.data(), static_cast<qsizetype>(keyword.size())))
            return true;
    }
    return false;
}

} // namespace

std::vector<ScriptToken> scriptTokens(QStringView line)
{
    std::vector<ScriptToken> tokens;
    const int length = static_cast<int>(line.size());
    int i = 0;
    while (i < length) {
        QChar c = line[i];
        // Strings are consumed whole before this test is reached again, so in "a//b" the slashes
        // stay part of the string.
        if (c == u'/' && i + 1 < length && line[i + 1] == u'/') {
            tokens.push_back({ i, length - i, ScriptTokenKind::Comment });
            break;
        }
        if (c == u'"') {
            // For "ab" c the closing quote is at 3, so the token is {0, 4}.
            int end = static_cast<int>(line.indexOf(u'"', i + 1));
            end = end < 0 ? length : end + 1;
            tokens.push_back({ i, end - i, ScriptTokenKind::String });
            i = end;
            continue;
        }
        if (isWordCharacter(c)) {
            int start = i;
            while (i < length && isWordCharacter(line[i]))
                ++i;
            // The whole word is read first, so "iffy" or "2if" yields no keyword.
            if (isKeyword(line.mid(start, i - start)))
                tokens.push_back({ start, i - start, ScriptTokenKind::Keyword });
            continue;
        }
        // Any other character is skipped.
        ++i;
    }
    return tokens;
}
