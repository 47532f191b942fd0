#pragma once

// Where Orvanel keeps its settings: orvanel.INI in the configuration folder, or the path in
// the ORVANEL_INI environment variable.

#include "platform/qt/SettingsLocation.h"

inline SettingsLocation designerSettingsLocation()
{
    return { "orvanel", "ORVANEL_INI" };
}
