/*
 * Serves the arena's live view over HTTP and passes people's moves, messages and starts to the
 * LiveMonitor. Starting registers the routes, binds the port in the caller's thread and then
 * listens on a thread of its own. Each open event stream occupies a worker for as long as it
 * lasts, so the worker pool grows with the streams. Stopping raises a flag, wakes the streams
 * waiting on the monitor and joins the listener, which has to happen before the shared Impl goes
 * away.
 */
#include "server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "game.h"
#include "record.h"
#include "rules.h"

namespace {

// The value of a string field of a flat JSON object, with its escapes undone; false when absent.
bool stringField(const std::string& body, const std::string& name, std::string& value) {
    // The quotes are part of the search, so a field name does not match inside a longer one.
    std::string key = "\"" + name + "\"";
    size_t at = body.find(key);
    if (at == std::string::npos) return false;
    at = body.find_first_not_of(" \t\r\n", at + key.size());
    if (at == std::string::npos || body[at] != ':') return false;
    at = body.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || body[at] != '"') return false;
    value.clear();
    for (size_t i = at + 1; i < body.size(); i++) {
        char c = body[i];
        if (c == '"') return true;
        if (c != '\\') {
            value += c;
            continue;
        }
        // Stepping past the backslash means an escaped quote is added to the value below instead
        // of ending it. A body that stops right after the backslash is refused.
        if (++i >= body.size()) return false;
        switch (body[i]) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case 'b': case 'f': break;
        case 'u':
            // Only what a message needs: the ASCII range; anything else becomes '?'.
            if (i + 4 >= body.size()) return false;
            {
                // Four hex digits: 0041 gives 'A', while 00e9 and the control character 000a both
                // give '?'.
                unsigned code = unsigned(std::strtoul(body.substr(i + 1, 4).c_str(), nullptr, 16));
                value += code >= 0x20 && code < 0x7f ? char(code) : '?';
            }
            // Skips the four digits; i then stands on the last one and the loop moves past it.
            i += 4;
            break;
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default: value += body[i];
        }
    }
    // The closing quote never came. The value may hold part of the text by now, so callers must go
    // by the result.
    return false;
}

// The state changes with every move, so no-store keeps browsers from answering out of their cache.
void replyJson(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json, "application/json");
}

// The server's workers: `spare` of them free for requests at all times, and one more started
// for each event stream that opens, so that watchers never hold the workers that answer moves
// and /state. Streams are capped; past the cap the page polls /state instead.
class Workers : public httplib::TaskQueue {
public:
    Workers(size_t spareWorkers, size_t streamCap) : spare(spareWorkers), cap(streamCap) {
        // New threads run work() at once and wait on this lock until the vector is filled.
        std::lock_guard<std::mutex> guard(lock);
        while (threads.size() < spare) threads.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            jobs.push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken worker can take it straight away.
        wake.notify_one();
    }

    // Jobs already queued are still run, since a worker leaves when closing is set and the queue
    // is empty. The joins happen without the lock, which the workers need in order to finish.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = true;
        }
        wake.notify_all();
        // No thread is added once closing is set.
        for (std::thread& t : threads) t.join();
    }

    // Called by the worker that is to serve a stream; false when there are too many.
    bool streamStarted() {
        std::lock_guard<std::mutex> guard(lock);
        // Refusing once closing is set is what lets shutdown walk the thread list without the
        // lock.
        if (closing || streams >= cap) return false;
        streams++;
        // The caller's own thread now counts as taken. With 16 spare, the first stream leaves 16 -
        // 1 = 15 free and a 17th thread is started; if that stream ends and another opens, 17 - 1
        // = 16 is enough.
        if (threads.size() - streams < spare) threads.emplace_back([this] { work(); });
        return true;
    }

    void streamEnded() {
        std::lock_guard<std::mutex> guard(lock);
        // The thread is not retired: it goes back to taking jobs and serves as the extra one for a
        // later stream.
        streams--;
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(lock);
                // The condition is tested again on each wake-up, as condition variables can wake
                // without a notification.
                wake.wait(guard, [&] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run outside the lock: a job may last as long as a stream, and the one that opens a
            // stream takes this same mutex in streamStarted, which would deadlock if it were held
            // here.
            job();
        }
    }

    const size_t spare, cap;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;  // grows to spare + the most streams open at once
    size_t streams = 0;
    bool closing = false;
};

}  // namespace

struct WebServer::Impl {
    LiveMonitor& monitor;
    std::string root;
    httplib::Server http;
    std::thread listener;
    // Set once by stop() and read by the streams on worker threads, hence atomic.
    std::atomic<bool> stopping{false};
    Workers* workers = nullptr;  // made and owned by the listener

    Impl(LiveMonitor& m, const std::string& r) : monitor(m), root(r) {}

    // Answers 400 with a reason for any refusal, whether a field is missing, the seat is unknown
    // or the monitor declines.
    void submit(const httplib::Request& req, httplib::Response& res, HumanInput::Kind kind) {
        std::string seatName, text;
        if (!stringField(req.body, "seat", seatName)) return replyJson(res, 400, "{\"error\":\"no seat given\"}");
        bool isMove = kind == HumanInput::MOVE;
        // A start carries nothing but its seat; a move needs "move" and a message needs "text".
        if (kind != HumanInput::START && !stringField(req.body, isMove ? "move" : "text", text))
            return replyJson(res, 400, isMove ? "{\"error\":\"no move given\"}" : "{\"error\":\"no text given\"}");
        int seat = seatIndex(seatName);
        // An empty string means accepted. The reason may contain the client's own seat name, so it
        // is escaped before going into the reply.
        std::string why = seat < 0 ? "no such seat: " + seatName : monitor.submit(seat, kind, text);
        if (!why.empty()) return replyJson(res, 400, "{\"error\":" + jsonString(why) + "}");
        replyJson(res, 200, "{\"ok\":true}");
    }
};

WebServer::WebServer(LiveMonitor& monitor, const std::string& webroot)
    : impl(std::make_unique<Impl>(monitor, webroot)) {}

// The listener and its handlers hold references into impl, so they must be finished before it is
// destroyed.
WebServer::~WebServer() { stop(); }

std::string WebServer::start(int port) {
    Impl& s = *impl;
    s.http.set_payload_max_length(16 * 1024);
    s.http.set_read_timeout(5, 0);
    s.http.set_write_timeout(5, 0);
    // The folder is mounted only if its index.html can be read; otherwise "/" explains how to
    // build the page and the other routes work as usual.
    if (access((s.root + "/index.html").c_str(), R_OK) != 0 || !s.http.set_mount_point("/", s.root)) {
        std::string root = s.root;
        s.http.Get("/", [root](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!doctype html><title>qbarena</title><p>The arena's page is not built in " + root +
                                ": install node and npm, then run <code>make arena-web</code> (or give -webroot "
                                "DIR). <a href=\"/state\">/state</a> works.",
                            "text/html");
        });
    }
    s.http.Get("/state", [&s](const httplib::Request&, httplib::Response& res) {
        replyJson(res, 200, s.monitor.state());
    });
    s.http.Get("/history", [&s](const httplib::Request&, httplib::Response& res) {
        replyJson(res, 200, s.monitor.history());
    });
    // httplib calls this when it begins to listen and deletes the queue when listening ends, so
    // the plain pointer is good for handlers but not after the listener is done. It keeps 16
    // workers spare and allows 200 streams.
    s.http.new_task_queue = [&s] { return s.workers = new Workers(16, 200); };
    s.http.Get("/events", [&s](const httplib::Request&, httplib::Response& res) {
        // Claims a place before the stream is set up; the last callback below gives it back when
        // the response is released, so the two calls must stay paired.
        if (!s.workers->streamStarted())
            return replyJson(res, 503, "{\"error\":\"too many watchers: the page reads /state instead\"}");
        res.set_header("Cache-Control", "no-store");
        // Holds the last version sent, -1 for none yet. It is shared because the provider is
        // called again and again and outlives this handler.
        auto seen = std::make_shared<long>(-1);
        res.set_chunked_content_provider(
            "text/event-stream",
            [&s, seen](size_t, httplib::DataSink& sink) {
                if (s.stopping) return false;
                // The first event at once, then one on every change and at least every 2 s.
                if (*seen >= 0) *seen = s.monitor.waitForChange(*seen, 2000);
                else *seen = s.monitor.waitForChange(-2, 0);
                // Looked at again because the wait may have lasted 2 s, or been cut short by
                // stop(). Returning false ends the stream.
                if (s.stopping || !sink.is_writable()) return false;
                // A blank line ends a server-sent event and a line break ends its data field, so
                // the state's JSON must stay on a single line.
                std::string event = "event: state\ndata: " + s.monitor.state() + "\n\n";
                return sink.write(event.data(), event.size());
            },
            [&s](bool) { s.workers->streamEnded(); });
    });
    s.http.Post("/move", [&s](const httplib::Request& req, httplib::Response& res) {
        s.submit(req, res, HumanInput::MOVE);
    });
    s.http.Post("/ptell", [&s](const httplib::Request& req, httplib::Response& res) {
        s.submit(req, res, HumanInput::TELL);
    });
    s.http.Post("/start", [&s](const httplib::Request& req, httplib::Response& res) {
        s.submit(req, res, HumanInput::START);
    });
    // Binding here and not on the listener's thread lets a port already in use be reported to the
    // caller.
    if (!s.http.bind_to_port("127.0.0.1", port)) return "cannot listen on 127.0.0.1:" + std::to_string(port);
    s.listener = std::thread([&s] { s.http.listen_after_bind(); });
    return "";
}

// Polls ten times a second and merely returns; shutting the server down is left to stop().
void WebServer::waitForStop() {
    while (!arenaStopping()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void WebServer::stop() {
    // The exchange lets one caller through, so the destructor may follow an explicit stop()
    // without doing the work twice.
    if (!impl || impl->stopping.exchange(true)) return;
    // Comes after the flag is set, so that a woken stream sees it and ends; otherwise the join
    // below could wait out a stream's 2 s.
    impl->monitor.wakeWaiters();
    impl->http.stop();
    if (impl->listener.joinable()) impl->listener.join();
}
