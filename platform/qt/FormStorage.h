#pragma once

// Keeps one window's placement and stored properties in the program's settings file, in the
// section named after the window's class ("TPagesDlg"). A stored property is written under
// component "_" property ("MaskEdit2_Text") through the getter and setter it was given.
// Once made, it restores everything each time the window is shown and saves it each time the
// window is hidden by the program (close, accept, reject); both can also be called directly.
// It is a child of the window and ends with it. A failed save goes to the exception display.

#include "platform/qt/SettingsLocation.h"
#include "platform/qt/WindowPlacement.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class IniFile;
class QLineEdit;
class QWidget;

class FormStorage : public QObject
{
    Q_OBJECT

public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string &)>;

    FormStorage(QWidget *window, std::string section, SettingsLocation location);

    // The getter is read on save; the setter runs on restore only when the file holds the key.
    void storeProperty(std::string key, Getter getter, Setter setter);
    // The edit's text under its objectName + "_Text".
    void storeText(QLineEdit *edit);
    // Placement is kept unless switched off (for windows whose place the program decides).
    void setStorePlacement(bool store) { m_storePlacement = store; }
    // For a window that restores (or saves) at a moment of its own choosing instead.
    void setRestoreOnShow(bool restore) { m_restoreOnShow = restore; }
    void setSaveOnHide(bool save) { m_saveOnHide = save; }

    void restore();
    // Raises FileError when the file cannot be written, and once per program run when it
    // cannot be read (it is then left unchanged and later saves pass over it in silence).
    void save();

    const std::string &section() const { return m_section; }
    std::string path() const { return m_location.path(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct StoredProperty {
        std::string key;
        Getter getter;
        Setter setter;
    };

    WindowPlacement currentPlacement() const;
    void writePlacement(IniFile &file) const;
    void applyPlacement(const IniFile &file);

    QWidget *m_window; // the parent; owns this object
    std::string m_section;
    SettingsLocation m_location;
    std::vector<StoredProperty> m_properties;
    bool m_storePlacement = true;
    bool m_restoreOnShow = true;
    bool m_saveOnHide = true;
};
