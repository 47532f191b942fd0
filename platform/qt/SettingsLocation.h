#pragma once

// Where a program keeps its settings file: one INI file named after the executable with the
// extension ".INI". The path is worked out again at each call, so a test that sets the
// override variable (and restores it afterwards) redirects every later read and write.

#include <string>

struct SettingsLocation {
    std::string programName; // "kestrow": the file is "kestrow.INI"
    std::string overrideVariable; // "KESTROW_INI": names another path when set and not empty

    // $overrideVariable, else $XDG_CONFIG_HOME/<programName>.INI when that is an absolute
    // path, else $HOME/.config/<programName>.INI.
    std::string path() const;
};
