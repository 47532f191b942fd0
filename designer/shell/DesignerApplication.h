#pragma once

// The designer's application-wide set-up, made once before its first window: the title its
// boxes show, the prompter that asks the person, and the look of its hint window (rounded,
// pale yellow, in Tahoma). The hints get their look from the tool tip palette and font and an
// application style that draws their panel; never from a style sheet on the application,
// which would make Qt draw every widget of the program through its slower style-sheet style.
// main() calls it, and so does every benchmark of the designer, so that none of them measures
// less than the program a user runs.

class QApplication;

void setUpDesignerApplication(QApplication &application);
