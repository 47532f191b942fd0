#pragma once

// A property grid: rows of name and value in a tree, each row addressed by its path, the
// names of its ancestors and its own joined by "^" with a leading "^" ("^Fields^Id"). Rows are
// complex (a text with a "..." button), string, combo (a pick list) or integer rows. The grid
// opens one editor, on the current row, when a row becomes current, and reports what happens
// in it; text typed or pasted into a string editor passes the character rule. Editors never
// write to their row by themselves: commitEditor() does. The grid owns its rows; a row pointer
// dies with clearRows(). The split between the name and value columns can be dragged, and a
// name or value shown cut short shows its whole text as a tooltip.

#include "platform/qt/PressedKeys.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QProxyStyle;

enum class PropertyKind { Complex, String, Combo, Integer };

class PropertyItem : public QTreeWidgetItem
{
public:
    PropertyItem(PropertyKind kind, std::string fullPath);

    PropertyKind kind() const { return m_kind; }
    // The full path, with its leading "^".
    const std::string &path() const { return m_path; }
    // The last part of the path.
    std::string name() const;

    const std::string &value() const { return m_value; }
    void setValue(const std::string &value);
    // Index into the grid's image list, -1 for none.
    int picture() const { return m_picture; }
    void setPicture(int picture);

    // String rows: at most this many characters (0: no limit); shown and typed as this
    // character when not 0; an allowed-input expression kept for the owner; a flag of the owner.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    char passwordChar() const { return m_passwordChar; }
    void setPasswordChar(char passwordChar);
    const std::string &regExpression() const { return m_regExpression; }
    void setRegExpression(const std::string &expression) { m_regExpression = expression; }
    bool userBool() const { return m_userBool; }
    void setUserBool(bool userBool) { m_userBool = userBool; }

    // Combo rows: the choices.
    const std::vector<std::string> &choices() const { return m_choices; }
    void setChoices(std::vector<std::string> choices) { m_choices = std::move(choices); }

private:
    void showValue();

    PropertyKind m_kind;
    std::string m_path;
    std::string m_value;
    int m_picture = -1;
    int m_maxLength = 0;
    char m_passwordChar = 0;
    std::string m_regExpression;
    bool m_userBool = false;
    std::vector<std::string> m_choices;
};

class PropertyGrid : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int NameColumnWidth = 120; // where the split starts
    static constexpr int SplitGrip = 3; // pixels either side of the split that take it
    static constexpr int MinColumnWidth = 30; // what a dragged split leaves either column
    static constexpr char Separator = '^';

    // Whether a character may stand in the text of a string row's editor; it decides typing
    // and pasting alike.
    using CharacterRule = std::function<bool(const PropertyItem &row, char character)>;

    explicit PropertyGrid(QWidget *parent = nullptr);
    ~PropertyGrid() override;

    // Adds a row under the row its path names as parent ("Fields^Id" goes under "^Fields"),
    // after its siblings. Returns null, adding nothing, when the path exists already or its
    // parent does not. The leading "^" may be left out.
    PropertyItem *addRow(const std::string &path, PropertyKind kind, const std::string &value);
    PropertyItem *row(const std::string &path) const;
    // A value from outside the grid: the row shows it, and an editor open on the row takes it
    // too, so leaving the editor cannot put an older text back.
    void setRowValue(PropertyItem &row, const std::string &value);
    void clearRows();
    // Every row in display order (parents before their children).
    std::vector<PropertyItem *> rows() const;

    PropertyItem *currentRow() const;
    // Null clears the selection and closes the editor.
    void setCurrentRow(PropertyItem *row);

    // The editor of the current row (QLineEdit, QComboBox, QSpinBox, or the complex row's
    // frame), or null.
    QWidget *editor() const { return m_editor; }
    // The editor's text as it stands.
    std::string editorText() const;
    // Takes the editor's text into the current row.
    void commitEditor();
    // True once the editor has reported its exit (editorExit), until it takes the focus again:
    // one visit of the editor is left once.
    bool editorLeft() const { return m_editorLeft; }
    // Closes the editor without taking its text into its row and without reporting its exit;
    // the selection goes too. For a rebuild of the rows from their source.
    void discardEditor();

    // The width of the name column, in pixels.
    int splitPosition() const;
    // Whether a point of the viewport takes the split rather than a row.
    bool onSplit(const QPoint &viewportPos) const;

    // The colour behind the rows, the empty area below them and the row editors.
    void setBackgroundColor(const QColor &color);

    void setImageList(const QList<QPixmap> &pictures);
    const QList<QPixmap> &imageList() const { return m_imageList; }
    void setCharacterRule(CharacterRule rule) { m_characterRule = std::move(rule); }
    bool acceptsCharacter(const PropertyItem &row, char character) const;

Q_SIGNALS:
    void editorCreated(PropertyItem *row, QWidget *editor);
    // A character typed into a text editor, before it reaches the text ('\b' for backspace).
    // A handler may set key to 0 to drop it, or to another character to type that instead.
    void editorKeyPress(PropertyItem *row, char &key);
    // A key released in an editor that its press reached too: the release of a key pressed
    // in a box or another row (the Enter that closed a box) is not reported.
    void editorKeyRelease(PropertyItem *row, QKeyEvent *event);
    // The editor lost the focus to another control of the window (once per visit).
    void editorExit(PropertyItem *row);
    // The current row is about to change; the old row's editor still holds its text.
    void itemIndexChanging(PropertyItem *from, PropertyItem *to);
    void complexEdit(PropertyItem *row);
    // The user chose an entry in a combo row's editor.
    void comboChanged(PropertyItem *row, const std::string &choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void currentRowChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void openEditor(PropertyItem *row);
    void dropEditor();
    QWidget *makeEditor(PropertyItem &row);
    QWidget *makeTextEditor(PropertyItem &row);
    QWidget *makeComplexEditor(PropertyItem &row);
    bool filterKeyPress(QKeyEvent *event);
    void paintBackground(QWidget &widget) const;
    void moveSplit(int x);
    void showCellTip(const QHelpEvent &event);
    bool showEditorTip(QObject *watched, const QHelpEvent &event);

    QList<QPixmap> m_imageList;
    QColor m_backgroundColor; // invalid: the style's own
    CharacterRule m_characterRule;
    QPointer<QWidget> m_editor;
    PropertyItem *m_editorRow = nullptr; // the row m_editor edits; owned by the tree
    PressedKeys m_editorKeys; // of m_editor
    QProxyStyle *m_passwordStyle = nullptr; // owned by this widget
    unsigned m_generation = 0; // counts clearRows, so a handler that rebuilt rows is noticed
    bool m_exiting = false;
    bool m_editorLeft = false;
    bool m_draggingSplit = false;
};
