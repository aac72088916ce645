// The engine as one object: the game it plays, what its next search is to be, the flags that
// steer a running search, the move chooser's and the face's state, and the search itself. The
// partner's policy and the faces act on it; several can live in one process.
#pragma once

#include <memory>

#include "board/board.h"
#include "board/game.h"
#include "engine/chooser.h"
#include "engine/face.h"
#include "search/control.h"
#include "search/limits.h"
#include "search/parameters.h"
#include "search/transtable.h"

class Search;
class SearchHost;

class Engine {
public:
    // A new engine with the default settings whose search writes and polls through host; its
    // game is empty until a new game sets it up (the tables must be built first).
    explicit Engine(SearchHost& host);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The search that chooses this engine's moves and ponders.
    Search& search() { return *search_; }
    const Search& search() const { return *search_; }
    // The limits of the next search with the settings, modes and partner flags in force.
    SearchLimits searchLimits() const { return limitsFor(settings, modes, control); }

    // The game: its position with its history, and its clocks and colours.
    Board board{};
    GameState game;
    SearchControl control;
    GameModes modes;
    SearchSettings settings;
    MoveChooser chooser;
    DriverState driver;
    // The transposition and learn tables, empty until start-up or a test makes them.
    SearchTables tables;

private:
    std::unique_ptr<Search> search_;
};

// The engine the program runs, which main (or a test's set-up) makes and attaches once; the
// driver reaches it here.
Engine& engine();
void attachEngine(Engine* engine);
