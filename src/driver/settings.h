// The settings a user may change through an interface's option dialogue, shared by the faces.
#pragma once

#include <string>

struct UserSetting {
    enum Kind { CHECK, SPIN, FILE_NAME, COMBO };
    const char* name;     // as the interfaces show it
    const char* command;  // the engine command that sets it, also accepted as its name
    Kind kind;
    int min, max;
    int* value;  // the current value of a CHECK or SPIN setting; a COMBO's is a search style
    const char* const* choices = nullptr;  // a COMBO's choices by name, ended by a null
};

// All settings, ended by one whose name is null.
const UserSetting* userSettings();
// The setting called name (or its command word), ignoring case; null when there is none.
const UserSetting* findUserSetting(const char* name);
// The refusal of a value outside min to max (max INT_MAX: no upper end) for a setting called
// name: 'name cannot be "value" (it takes min to max)'.
std::string rangeError(const char* name, const char* value, int min, int max);
// Sets it from a text ("true"/"false" or 1/0 for a check); returns an error text, or "" when
// the value was taken. A refused value changes nothing.
std::string applyUserSetting(const UserSetting& setting, const char* value);
