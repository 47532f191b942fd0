/*
 * Keeps the program-wide editor settings and signals listeners only when a new set differs.
 */
#include "widgets/CodeEditorOptions.h"

CodeEditorSettings CodeEditorSettings::defaults()
{
    CodeEditorSettings settings;
    settings.font = QFont(QStringLiteral("Courier New"), 10);
    settings.font.setStyleHint(QFont::TypeWriter);
    settings.font.setFixedPitch(true);
    settings.keywordColor = QColor(0, 0, 255);
    settings.commentColor = QColor(128, 128, 128);
    settings.stringColor = QColor(128, 0, 0);
    return settings;
}

void CodeEditorOptions::setSettings(const CodeEditorSettings &settings)
{
    // Equal settings return early, so editors do not apply the same font and colours again.
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT changed();
}

CodeEditorOptions &codeEditorOptions()
{
    // Made on the first call and shared by every caller afterwards.
    static CodeEditorOptions options;
    return options;
}
