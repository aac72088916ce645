#include "engine/engine.h"

#include "search/host.h"
#include "search/search.h"

Engine::Engine(SearchHost& host) : search_(std::make_unique<Search>(host, control, tables)) {}

Engine::~Engine() = default;

static Engine* attached = nullptr;

Engine& engine() { return *attached; }

void attachEngine(Engine* engine) { attached = engine; }
