#pragma once

// The children a node panel carries and the text they show: a business object's or
// conditional's label, a note's pin button and memo with the pinned look, and the bold
// caption. Plain functions over a panel the canvas owns; they never free the panel.

#include <QString>

#include <string>

class NodePanel;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TConditionalObject;
class TPersistentEx;

QString boldCaption(const std::string &text);
QString conditionText(const TConditionalObject &object);

// A note's memo and pin button; null on a panel of another kind.
QPlainTextEdit *noteMemo(NodePanel &panel);
QToolButton *pinButton(NodePanel &panel);

// The label, or the pin and memo, a panel of this kind carries. A panel made for a new node
// and one made when a tab is shown differ in the label's place and its double click. While
// a note is pinned its memo hands the focus on to focusTarget.
void addNodeChildren(NodePanel &panel, bool newNode, QWidget *focusTarget);
// Pins an unpinned note (keeping its client area where it was) or unpins a pinned one.
void togglePin(NodePanel &panel, QWidget *focusTarget);
// The note takes the memo's lines (none for an empty memo).
void copyMemoToNote(NodePanel &panel);
// The memo or label follows the panel's new size; a note takes its memo's lines again.
void fitChildren(NodePanel &panel);
// The caption and, for a conditional, the label show object's current name and condition.
void showNodeText(NodePanel &panel, const TPersistentEx &object);
// The label lists one more name after the ones it shows.
void appendToLabel(NodePanel &panel, const std::string &name);
