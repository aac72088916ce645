// The web view's server on 127.0.0.1: the page's files, the game in focus as JSON and as
// server-sent events, the finished games, and the moves and messages of human seats.
#pragma once

#include <memory>
#include <string>

#include "live.h"

class WebServer {
public:
    WebServer(LiveMonitor& monitor, const std::string& webroot);
    ~WebServer();
    // Empty when it listens on the port, else why not.
    std::string start(int port);
    // Returns when the arena is told to stop (SIGINT or SIGTERM).
    void waitForStop();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
