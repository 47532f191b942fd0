/*
 * Saves and restores a window's placement and chosen properties in one section of a settings file,
 * keyed by name. The object is the window's child and filters its events. Showing the window runs
 * restore, and the program's own hide runs save, each only when its flag is set and each inside
 * guardSlot. Properties are getter and setter pairs kept in the order they were registered;
 * restore applies the placement first, then each property found in the file. For an unreadable
 * file, save still tries writing the first time for that path, then skips writing.
 */
#include "platform/qt/FormStorage.h"

#include "platform/qt/IniFile.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include <charconv>
#include <set>

namespace
{

std::optional<int> parseNumber(const std::optional<std::string> &text)
{
    // Only text that is a whole decimal int counts: "3" gives 3, while "3x", "" or too many digits
    // give nothing.
    if (!text)
        return {};
    int number = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size())
        return {};
    return number;
}

// A settings file that cannot be read is left unchanged; the person is told so at the first
// save, not again by every window that closes after it.
bool alreadyToldUnreadable(const std::string &path)
{
    static std::set<std::string> told;
    // insert reports false for a path already in the set, so the first call for each path returns
    // false and later calls return true.
    return !told.insert(path).second;
}

PlacementRect rectFrom(const QRect &geometry)
{
    // Right and bottom lie one past the last pixel: a 100x50 window at 10,20 gives 10,20,110,70.
    return { geometry.left(), geometry.top(), geometry.left() + geometry.width(),
        geometry.top() + geometry.height() };
}

} // namespace

FormStorage::FormStorage(QWidget *window, std::string section, SettingsLocation location)
    : QObject(window)
    , m_window(window)
    , m_section(std::move(section))
    , m_location(std::move(location))
{
    // With the window as QObject parent, this object is deleted along with the window.
    m_window->installEventFilter(this);
}

void FormStorage::storeProperty(std::string key, Getter getter, Setter setter)
{
    m_properties.push_back({ std::move(key), std::move(getter), std::move(setter) });
}

void FormStorage::storeText(QLineEdit *edit)
{
    // The key is the edit's object name plus "_Text", so two stored edits with the same name in
    // one section would share a key.
    storeProperty(
        toStdString(edit->objectName()) + "_Text", [edit] { return toStdString(edit->text()); },
        [edit](const std::string &text) { edit->setText(toQString(text)); });
}

void FormStorage::restore()
{
    IniFile file(m_location.path());
    if (m_storePlacement)
        applyPlacement(file);
    // A key missing from the file leaves its property unchanged.
    for (const StoredProperty &property : m_properties)
        if (std::optional<std::string> value = file.value(m_section, property.key))
            property.setter(*value);
}

void FormStorage::save()
{
    IniFile file(m_location.path());
    if (m_storePlacement)
        writePlacement(file);
    for (const StoredProperty &property : m_properties)
        file.setValue(m_section, property.key, property.getter());
    // The values are already set in memory; only writing the file is skipped.
    if (!file.readable() && alreadyToldUnreadable(file.path()))
        return;
    file.save();
}

WindowPlacement FormStorage::currentPlacement() const
{
    WindowPlacement placement;
    if (m_window->isMaximized())
        placement.showCmd = PlacementShow::Maximized;
    else if (m_window->isMinimized())
        placement.showCmd = PlacementShow::Minimized;
    placement.pixelsPerInch = m_window->logicalDpiY();
    // For a maximized or minimized window the normal geometry is stored, so restoring gives the
    // size the window returns to.
    placement.normalPosition
        = rectFrom(m_window->isMaximized() || m_window->isMinimized() ? m_window->normalGeometry()
                                                                      : m_window->geometry());
    return placement;
}

void FormStorage::writePlacement(IniFile &file) const
{
    WindowPlacement placement = currentPlacement();
    file.setValue(m_section, "Flags", std::to_string(placement.flags));
    file.setValue(m_section, "ShowCmd", std::to_string(static_cast<int>(placement.showCmd)));
    file.setValue(m_section, "PixelsPerInch", std::to_string(placement.pixelsPerInch));
    // MinMaxPos is always written as -1s; applyPlacement never reads it back.
    file.setValue(m_section, "MinMaxPos", "-1,-1,-1,-1");
    file.setValue(m_section, "NormPos", formatPlacementRect(placement.normalPosition));
}

// A missing or malformed NormPos leaves the window where the program put it.
void FormStorage::applyPlacement(const IniFile &file)
{
    std::optional<std::string> normal = file.value(m_section, "NormPos");
    // Width and height are taken back as right minus left and bottom minus top, undoing rectFrom.
    if (std::optional<PlacementRect> rect = normal ? parsePlacementRect(*normal) : std::nullopt)
        m_window->setGeometry(
            rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // Only Maximized is restored; a stored Minimized or a missing ShowCmd leaves the state alone.
    // The maximized flag is added to the current state bits after the normal geometry has been
    // set.
    if (parseNumber(file.value(m_section, "ShowCmd")) == static_cast<int>(PlacementShow::Maximized))
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

bool FormStorage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && m_restoreOnShow)
        guardSlot([this] { restore(); });
    // A spontaneous hide is the window system's (minimising); the program's own hide is the
    // window closing.
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()
        && m_saveOnHide)
        guardSlot([this] { save(); });
    // The base filter returns false, so events always go on to the window.
    return QObject::eventFilter(watched, event);
}
