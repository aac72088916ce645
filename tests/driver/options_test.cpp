/*
 * Walks the table of engine options and checks that entries can be told apart, that their defaults
 * fit the offered ranges, and that changing one steers a running search as intended. The table
 * ends at an entry without a name. An option may be reachable by a command word, by one or more
 * interface faces, or both, and lookups by either route must lead back to the same entry.
 */
#include <cctype>
#include <set>
#include <string>

#include "driver/options.h"
#include "driver_support.h"
#include "engine/engine.h"
#include "search/parameters.h"

using OptionsTest = DriverTest;

static std::string lower(std::string text) {
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

// A name or command word taken twice would make one of the two settings unreachable.
TEST_F(OptionsTest, NamesAndCommandWordsAreEachOnce) {
    std::set<std::string> names, commands;
    for (const EngineOption* o = engineOptions(); o->name; o++) {
        if (o->command) {
            EXPECT_TRUE(commands.insert(o->command).second) << o->command;
            EXPECT_EQ(commandOption(o->command), o) << o->command;
        }
        // Names are compared in lower case, so two that differ only in case count as a clash. An
        // option with no face is not offered by name and is left out.
        if (o->faces) {
            EXPECT_TRUE(names.insert(lower(o->name)).second) << o->name;
        }
        for (EngineOption::Face face : {EngineOption::FEATURE, EngineOption::UCI}) {
            if (o->faces & face) {
                EXPECT_EQ(findOption(o->name, face), o) << o->name;
            }
        }
    }
}

// Every default, drawn or pinned, is a value the interfaces' range allows.
TEST_F(OptionsTest, DefaultsLieWithinTheOfferedRange) {
    // The first round asks for the pinned defaults and checks them exactly; the other 39 draw
    // values, which need only lie in range.
    for (int draw = 0; draw < 40; draw++) {
        setParameterDefaults(engine(), draw == 0);
        for (const EngineOption* o = engineOptions(); o->name; o++) {
            if (!o->parameter || !o->field) continue;
            EXPECT_GE(*o->valueIn(engine()), o->min) << o->name;
            EXPECT_LE(*o->valueIn(engine()), o->max) << o->name;
            if (draw == 0) {
                EXPECT_EQ(*o->valueIn(engine()), o->pinned) << o->name;
            }
        }
    }
    // Goes back to the pinned values, so the last random draw does not stay in force.
    setParameterDefaults(engine(), true);
    EXPECT_EQ(engine().settings.params.nullReduct, 2);
    EXPECT_TRUE(isParameterCommand("zh_value_q"));
}

// A setting changed during a search steers it as its option says, by command or by option.
TEST_F(OptionsTest, SettingsSteerARunningSearchAsTheirOptionSays) {
    const int savedThreads = engine().settings.searchThreads, savedProtocol = engine().driver.protocolVersion;
    engine().driver.protocolVersion = 2;
    // Stop and again both at 1 mean that the search is broken off and started anew with the
    // changed setting; both at 0 let it run on.
    const struct {
        const char* line;
        int stop, again;
    } cases[] = {
        {"nullreduct 3", 1, 1},          {"zh_value_q 400", 1, 1},
        {"memory 32", 1, 1},             {"option Learning=false", 1, 1},
        {"option NullMoveReduction=2", 1, 1},
        // The next search reads these; the running one goes on.
        {"cores 2", 0, 0},               {"style modern", 0, 0},
        {"option Style=classic", 0, 0},  {"option Personality=x", 0, 0},
        {"option Unknown=1", 0, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each row, or a restart asked for by one line would show up in the next.
        engine().control.stopSearch = 0;
        engine().control.searchAgain = 0;
        steerSearch(c.line);
        EXPECT_EQ(engine().control.stopSearch, c.stop) << c.line;
        EXPECT_EQ(engine().control.searchAgain, c.again) << c.line;
    }
    engine().control.stopSearch = engine().control.searchAgain = 0;
    engine().settings.searchThreads = savedThreads;
    engine().driver.protocolVersion = savedProtocol;
}
