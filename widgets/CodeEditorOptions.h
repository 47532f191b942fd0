#pragma once

// The options every code editor of the program follows: the font, the tab width in
// characters and the colours of the highlighted keywords, comments and strings. There is
// one set for the whole program; changing it reaches every open code editor at once
// through changed(). Keywords are always bold and comments always italic.

#include <QColor>
#include <QFont>
#include <QObject>

struct CodeEditorSettings {
    QFont font;
    int tabWidth = 8;
    QColor keywordColor;
    QColor commentColor;
    QColor stringColor;

    bool operator==(const CodeEditorSettings &) const = default;

    // Courier New (or the system's fixed-pitch face) at 10 points, tab stops every eight
    // characters, bold blue keywords, grey comments and maroon strings.
    static CodeEditorSettings defaults();
};

class CodeEditorOptions : public QObject
{
    Q_OBJECT

public:
    const CodeEditorSettings &settings() const { return m_settings; }
    // Emits changed() when settings differ from the present ones.
    void setSettings(const CodeEditorSettings &settings);

Q_SIGNALS:
    void changed();

private:
    CodeEditorSettings m_settings = CodeEditorSettings::defaults();
};

// The program's one set of code editor options.
CodeEditorOptions &codeEditorOptions();
