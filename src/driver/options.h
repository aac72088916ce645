// Every setting of the engine once: its command word, its name in the interfaces' option
// dialogues, its range, default and help line, and what a change does to a running search.
// The protocol 2 features, the UCI options, --help, the parameter commands (and so the settings
// and personality files) and the bench's pinned values are all made from this one table.
#pragma once

#include <string>

#include "engine/engine.h"
#include "search/control.h"

// What setting a value did: the text is empty when the value asked was made, else it says what
// was made instead, as an error when the value was refused or taken at the nearer end of its range.
struct SettingReply {
    bool error;
    std::string text;
};

struct EngineOption {
    enum Kind {
        CHECK,      // on or off: "true"/"false" or 1/0
        SPIN,       // a whole number, min to max for the interfaces
        COMBO,      // one of choices
        FILE_NAME,  // the name of a file
        BUTTON,     // an action without a value
    };
    // The faces that offer it in their option dialogue.
    enum Face { NO_FACE = 0, FEATURE = 1, UCI = 2 };
    const char* name;     // as the interfaces show it
    const char* command;  // the command word that sets it (also taken as its name), or nullptr
    Kind kind;
    int faces;
    int min, max;
    // The default; when drawn is above 0 each new set of defaults draws it from initial to
    // initial + drawn - 1, and the bench pins it to pinned.
    int initial, drawn, pinned;
    // Where an engine keeps the value in force, or nullptr when the setting is an action (its
    // default is then shown).
    int* (*field)(Engine&);
    // An engine parameter: a number its command word stores as it is (within +-100000), put back
    // to its default with the others at every personality drawn.
    bool parameter;
    Steer steer;
    // The --help line: the option as typed on the command line and what it does; nullptr: none.
    const char* usage;
    const char* help;
    const char* const* choices;      // a COMBO's, ended by a null
    const char* (*currentChoice)(Engine&);  // a COMBO's choice in force
    // A family of parameters named by a function (the modern evaluation's weights): the value a
    // word names, or nullptr, and the reset to their defaults.
    int* (*named)(const char* word);
    void (*reset)();
    // Runs its command word (word: the family member named) with the word after it.
    void (*run)(Engine&, const EngineOption&, const char* word, const char* argument);
    // Sets it from an interface's option dialogue.
    SettingReply (*set)(Engine&, const EngineOption&, const char* value);

    // The value in force in engine e, or nullptr for an action.
    int* valueIn(Engine& e) const { return field ? field(e) : nullptr; }
};

// All options, ended by one whose name is null.
const EngineOption* engineOptions();
// The option a face offers under name (or its command word), ignoring case; null when none.
const EngineOption* findOption(const char* name, EngineOption::Face face);
// The option whose command word is word (a modern evaluation weight's name included); null when
// none.
const EngineOption* commandOption(const char* word);
// Runs word as the command of its option with argument on engine e; false when word names none.
bool runOptionCommand(Engine& e, const char* word, const char* argument);
// The value an engine parameter's command word names (an evaluation weight's too), or nullptr.
int* namedParameter(Engine& e, const char* word);
// Stores value (a decimal text, as atoi reads it, taken within +-100000) in the parameter word
// names; returns 0 when it names none.
int parameterCommand(Engine& e, const char* word, const char* value);
bool isParameterCommand(const char* word);
// Puts every engine parameter to its default, drawing the random ones (pinned: each at its
// pinned value instead, as the bench has them).
void setParameterDefaults(Engine& e, bool pinned = false);
// The refusal of a value outside min to max (max INT_MAX: no upper end) for a setting called
// name: 'name cannot be "value" (it takes min to max)'.
std::string rangeError(const char* name, const char* value, int min, int max);
// The "Common settings" lines of --help, one an option that has a usage.
std::string optionsHelp();
