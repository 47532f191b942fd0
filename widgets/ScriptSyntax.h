#pragma once

// The command script's syntax as the code editors colour it: the keywords create_bo, finish,
// if and run_method (whole words, exact case), comments from "//" to the end of the line, and
// strings between double quotes (an unclosed string runs to the end of the line). Every
// line stands alone: nothing carries over from one line to the next.

#include <QStringView>

#include <vector>

enum class ScriptTokenKind { Keyword, Comment, String };

struct ScriptToken {
    int start = 0;
    int length = 0;
    ScriptTokenKind kind = ScriptTokenKind::Keyword;

    bool operator==(const ScriptToken &) const = default;
};

// The coloured stretches of one line, in order; text between them is plain.
std::vector<ScriptToken> scriptTokens(QStringView line);
