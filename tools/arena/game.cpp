/*
 * Plays one bughouse game on two boards between four seats, each an engine speaking the xboard
 * protocol or a person on the live page. Seat / 2 is the board and seat % 2 the colour, with 0 for
 * White. After the handshake and the wait for people the clocks start, and one loop checks flags
 * and limits and then waits for input. Engine lines and page inputs end up in playMove, which asks
 * the rules oracle, hands a captured piece to the other board and passes the move on. The game
 * finishes through end(), after which over keeps send() and the loops quiet.
 */
#include "game.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>

#include "moves.h"
#include "process.h"
#include "record.h"
#include "records.h"
#include "rules.h"
#include "xboard.h"

namespace {

const char BOARD_LETTERS[2] = {'A', 'B'};
// Atomic because it may be set from outside the thread that plays a game. It is never set back, so
// a stop request also holds for games begun later.
std::atomic<bool> stopRequested{false};

// A player and the state of its connection. For a person the process is never started and the
// transcript stays null; the seat closes its transcript when it is destroyed.
struct Seat {
    SeatSpec spec;
    ChildProcess process;
    std::FILE* transcript = nullptr;  // what the arena told the engine and what it answered
    size_t transcriptBytes = 0;
    ~Seat() {
        if (transcript) std::fclose(transcript);
    }
    int protocol = 1;
    // featuresDone takes the seat out of the handshake. waitLonger follows from done=0 and raises
    // the seat's limit from 2 to 10 seconds.
    bool featuresDone = false, waitLonger = false;
    bool usermove = false, nameFeature = false, icsFeature = false;
    // The opponent's latest move as passed to this seat, used to tell whether an "Illegal"
    // complaint refuses that very move.
    std::string lastMoveSent;
    bool ready = false;  // a person's seat: pressed start on the page
    long long sittingSince = -1;  // told its partner it sits, while on move with a legal move
};

// One board with its clocks in milliseconds, White's first. A clock is settled only when a turn
// ends, so the mover's real time comes from left(). In waitingSince, -1 means not waiting.
struct Board {
    BoardPosition position;
    Judgement judgement;
    long clock[2];
    long long turnStart = 0;
    long long waitingSince = -1;  // the side to move has no legal move but a drop would save it
    std::string lastMove;
};

// Holds the settings by reference and the monitor by pointer, so both must outlive the game.
// Without a monitor the game runs the same but publishes nothing.
class ArenaGame {
public:
    ArenaGame(int gameNumber, int gameCount, const SeatSpec specs[4], const ArenaSettings& s, const std::string& folder,
              LiveMonitor* live)
        : settings(s), dir(folder), monitor(live), games(gameCount) {
        outcome.game = gameNumber;
        for (int i = 0; i < 4; i++) {
            seats[i].spec = specs[i];
            outcome.seats[i].name = specs[i].name;
        }
        for (Board& board : boards) board.clock[0] = board.clock[1] = settings.baseMs;
    }

    // Runs the game to its end and moves the outcome out, so an object can play only once. The
    // closing publish comes before gameEnded, so the page gets the final position first.
    GameOutcome play() {
        outcome.startDate = pgnDate();
        outcome.startTime = pgnTime();
        if (monitor) {
            monitor->gameStarted(outcome.game);
            publish();
        }
        // The oracle sees one board at a time with the hand written in the FEN, so a one-board
        // drop variant is enough. What passes between the boards is handled in playMove.
        if (!oracle.start(settings.oracle, "crazyhouse")) {
            outcome.termination = "no result";
            outcome.detail = "the rules oracle did not start";
        } else {
            run();
        }
        oracle.finish();
        if (monitor) {
            publish();
            monitor->gameEnded(outcome.game, historyJson(outcome, bpgnOf(outcome, settings)));
        }
        return std::move(outcome);
    }

private:
    void run() {
        mkdir(dir.c_str(), 0755);
        // All engines are started before any answer is awaited, so they load side by side and
        // share one handshake period.
        for (int s = 0; s < 4; s++) {
            if (seats[s].spec.human) continue;
            std::string own = dir + "/" + SEAT_NAMES[s];
            mkdir(own.c_str(), 0755);
            // If the file cannot be opened the pointer stays null, and note() then writes nothing;
            // the game goes on.
            seats[s].transcript = std::fopen((own + "/arena-dialogue.txt").c_str(), "w");
            if (!seats[s].process.start(seats[s].spec.command, own)) {
                end(s, "crash", seats[s].spec.name + " did not start: " + seats[s].process.error());
                return;
            }
            send(s, "xboard");
            send(s, "protover 2");
        }
        handshake();
        if (over) return;
        awaitPeople();
        if (over) return;
        // From here on moves count; those that came earlier are only recorded. Both boards take
        // the same starting moment.
        start = nowMs();
        for (int b = 0; b < 2; b++) {
            boards[b].clock[0] = boards[b].clock[1] = settings.baseMs;
            boards[b].turnStart = start;
            // Fills in the legal moves of the opening position, without which playMove would
            // reject the first move as illegal.
            if (!oracle.examineFen(boards[b].position.fen(false), {}, boards[b].judgement.exam)) {
                end(-1, "no result", "the rules oracle failed");
                return;
            }
        }
        snapshot(-1, "");
        for (int s = 0; s < 4; s++) {
            if (seats[s].spec.human) continue;
            send(s, "new");
            send(s, "variant bughouse");
            send(s, levelCommand(settings.baseMs, settings.incrementMs));
            send(s, settings.ponder ? "hard" : "easy");
            // Protocol 1 engines are always told the name, protocol 2 engines only when they asked
            // for it with name=1.
            if (seats[s].protocol == 1 || seats[s].nameFeature) send(s, "name " + seats[opponentSeat(s)].spec.name);
            if (seats[s].icsFeature) send(s, "ics qbarena");
            send(s, "partner " + seats[partnerSeat(s)].spec.name);
            send(s, "holding " + boards[s / 2].position.holding());
        }
        // Only the two Whites get "go". After "new" an xboard engine plays Black and answers when
        // the first move reaches it.
        for (int b = 0; b < 2; b++) {
            int white = b * 2;
            if (seats[white].spec.human) continue;
            sendClocks(white);
            send(white, "go");
        }
        // Without a set limit, the most one board's two clocks can use, plus 30 seconds. With
        // 60000 ms each, an increment of 1000 ms and 200 plies that is 120000 + 200000 + 30000 =
        // 350000 ms.
        long long wallLimit = settings.maxSeconds > 0
                                  ? settings.maxSeconds * 1000LL
                                  : 2LL * settings.baseMs + settings.maxPlies * settings.incrementMs + 30000;
        while (!over) {
            long long now = nowMs();
            // Flags come before the stop request and the wall limit, so a player out of time loses
            // even if one of those is due in the same pass. Board A is looked at first, and its
            // flag alone counts if both have fallen.
            for (int b = 0; b < 2 && !over; b++) {
                int side = boards[b].position.side;
                if (left(b, side, now) <= 0) flag(b * 2 + side, now);
            }
            if (over) break;
            if (arenaStopping()) {
                end(-1, "no result", "the arena was stopped");
                break;
            }
            if (now - start >= wallLimit) {
                end(-1, "wall-time limit", "the game took longer than " + std::to_string(wallLimit / 1000) + " s");
                break;
            }
            if (monitor && now - lastPublish >= 1000) publish();
            long timeout = 1000;
            // Wakes just after the nearest flag would fall: with 340 ms left the wait is at most
            // 341 ms. The cap of one second keeps the stop request and the page up to date, and
            // the floor of 1 prevents a negative wait.
            for (int b = 0; b < 2; b++)
                timeout = std::min(timeout, std::max(1L, left(b, boards[b].position.side, now) + 1));
            waitForInput(timeout);
        }
    }

    // A person's clock starts only once that person is there: the game waits until each human
    // seat has pressed start on the page, with the engines ready.
    void awaitPeople() {
        auto waiting = [&] {
            for (const Seat& seat : seats)
                if (seat.spec.human && !seat.ready) return true;
            return false;
        };
        while (!over && waiting()) {
            if (arenaStopping()) {
                end(-1, "no result", "the arena was stopped");
                return;
            }
            if (monitor && nowMs() - lastPublish >= 1000) publish();
            // Engines are still read while people are awaited, so one that ends in the meantime
            // ends the game here.
            waitForInput(1000);
        }
    }

    // Protocol 2 where the engine answers "protover 2" with features, else protocol 1.
    void handshake() {
        // All limits count from this one moment, also the longer one, so done=0 gives 10 seconds
        // in total and not 10 more.
        long long begin = nowMs();
        for (;;) {
            long long now = nowMs();
            std::vector<pollfd> fds;
            std::vector<int> which;
            for (int s = 0; s < 4; s++) {
                Seat& seat = seats[s];
                if (seat.spec.human || seat.featuresDone) continue;
                long limit = seat.waitLonger ? 10000 : 2000;
                // An engine that sends no features is not at fault: it leaves the handshake after
                // 2 seconds and stays at protocol 1.
                if (now - begin >= limit) {
                    seat.featuresDone = true;
                    continue;
                }
                fds.push_back({seat.process.outputFd(), POLLIN, 0});
                which.push_back(s);
            }
            if (fds.empty()) return;
            // The short wait brings the loop back to the limits even when no engine says anything.
            poll(fds.data(), fds.size(), 50);
            for (size_t i = 0; i < fds.size(); i++) {
                // A closed pipe may report only a hang-up, so that is let through as well;
                // readAvailable then tells that the engine has ended.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                int s = which[i];
                if (!seats[s].process.readAvailable()) {
                    end(s, "crash", seats[s].spec.name + " ended during start-up");
                    return;
                }
                std::string line;
                while (seats[s].process.takeLine(line)) {
                    note(s, "<", line);
                    if (line.rfind("feature ", 0) == 0) takeFeatures(s, line.substr(8));
                    else if (line.rfind("tellics ", 0) == 0) keep(outcome.tellics, {s, -1, line.substr(8), 0});
                }
            }
        }
    }

    void takeFeatures(int s, const std::string& text) {
        Seat& seat = seats[s];
        seat.protocol = 2;
        for (const auto& kv : featurePairs(text)) {
            const std::string &key = kv.first, &value = kv.second;
            bool on = value == "1";
            if (key == "usermove") seat.usermove = on;
            else if (key == "name") seat.nameFeature = on;
            else if (key == "ics") seat.icsFeature = on;
            else if (key == "done") {
                seat.waitLonger = !on;
                seat.featuresDone = on;
            }
            // Each feature gets an answer. Only san=1 is refused, because moves go out in the
            // notation of the oracle's legal list; SAN is made for the record alone.
            send(s, (key == "san" && on ? "rejected " : "accepted ") + key);
        }
    }

    // Takes the running turn off the mover's clock only. With 60000 ms, a turn begun at 1000 and
    // now 3500, it gives 57500. Zero or less means the flag has fallen. It has no meaning before
    // the start, when turnStart is still 0.
    long left(int b, int side, long long now) const {
        const Board& board = boards[b];
        return side == board.position.side ? long(board.clock[side] - (now - board.turnStart)) : board.clock[side];
    }

    // The protocol counts in hundredths of a second, so 57500 ms is sent as 5750. "time" is the
    // receiver's own clock and "otim" the opponent's; neither is sent below zero.
    void sendClocks(int s) {
        long long now = nowMs();
        int b = s / 2, c = s % 2;
        send(s, "time " + std::to_string(std::max(0L, left(b, c, now)) / 10));
        send(s, "otim " + std::to_string(std::max(0L, left(b, 1 - c, now)) / 10));
    }

    void note(int s, const char* direction, const std::string& line) {
        Seat& seat = seats[s];
        // The transcript stops at a bound, so that an engine that floods its output cannot fill the disk.
        const size_t bound = size_t(32) << 20;
        if (!seat.transcript || seat.transcriptBytes > bound) return;
        // The 12 stands roughly for the time, the direction and the spaces. The line that crosses
        // the bound is replaced by the notice, and later ones return above.
        seat.transcriptBytes += line.size() + 12;
        if (seat.transcriptBytes > bound)
            std::fprintf(seat.transcript, "(the transcript stops here: it passed 32 MiB)\n");
        else
            std::fprintf(seat.transcript, "%7.3f %s %s\n", start > 0 ? (nowMs() - start) / 1000.0 : 0.0, direction,
                         line.c_str());
    }

    // Callers need not check for a person's seat or a finished game, as both are skipped. A send
    // can itself end the game when the engine no longer reads, so code after it must be ready for
    // over to be set. Other failures are left to waitForInput, which sees the engine end.
    void send(int s, const std::string& line) {
        Seat& seat = seats[s];
        if (seat.spec.human || over) return;
        note(s, ">", line);
        if (!seat.process.sendLine(line) && seat.process.inputStuck())
            end(s, "hang", seat.spec.name + " stopped reading its input");
    }

    void waitForInput(long timeout) {
        std::vector<pollfd> fds;
        std::vector<int> which;
        for (int s = 0; s < 4; s++) {
            if (seats[s].spec.human || seats[s].process.outputFd() < 0) continue;
            fds.push_back({seats[s].process.outputFd(), POLLIN, 0});
            which.push_back(s);
        }
        if (monitor && monitor->wakeFd() >= 0) {
            fds.push_back({monitor->wakeFd(), POLLIN, 0});
            // Seat -1 marks the monitor's wake descriptor, which has no engine lines behind it.
            which.push_back(-1);
        }
        poll(fds.data(), fds.size(), int(timeout));
        for (size_t i = 0; i < fds.size() && !over; i++) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            int s = which[i];
            if (s < 0) {
                monitor->drainWake();
                continue;
            }
            // The lines already received are handled before the end of the process is judged, so
            // an engine that resigns and exits at once loses by resignation and not by a crash.
            bool alive = seats[s].process.readAvailable();
            std::string line;
            while (!over && seats[s].process.takeLine(line)) {
                note(s, "<", line);
                engineLine(s, line);
            }
            if (!alive && !over) end(s, "crash", seats[s].spec.name + " ended (crash)");
        }
        if (!monitor || over) return;
        // The page's inputs are published once all are handled: a state published between a
        // message and a move taken with it would open the mover's turn again for a moment.
        holdPublish = true;
        for (const HumanInput& in : monitor->takeInputs(outcome.game)) {
            if (over) break;
            // The page may only act for people: an input that names an engine's seat is dropped.
            if (!seats[in.seat].spec.human) continue;
            if (in.kind == HumanInput::MOVE) playMove(in.seat, in.text);
            else if (in.kind == HumanInput::TELL) partnerTell(in.seat, in.text);
            else {
                seats[in.seat].ready = true;
                changed();
            }
        }
        holdPublish = false;
        // A finished game is not published here, as play() does that once run() returns.
        if (publishHeld && !over) publish();
        publishHeld = false;
    }

    void engineLine(int s, const std::string& raw) {
        std::string line = validUtf8(raw);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if ((first == "move" || first == "usermove") && !second.empty()) {
            // Engines write moves in several forms. They are brought to one here, since playMove
            // looks the text up in the oracle's legal list.
            playMove(s, canonicalMove(second));
        } else if (line.rfind("My move is:", 0) == 0) {
            std::istringstream rest(line.substr(11));
            std::string move;
            if (rest >> move) playMove(s, canonicalMove(move));
        } else if (first == "resign" || (first == "tellics" && second == "resign")) {
            end(s, "resignation", seats[s].spec.name + " resigns");
        } else if (first == "tellics" && second == "ptell") {
            size_t at = line.find("ptell") + 5;
            // In "tellics ptell hello" the word starts at 8, so at is 13 and the text begins at
            // 14. A bare "tellics ptell" is only 13 long, and the min keeps substr from throwing.
            std::string text = line.substr(std::min(line.size(), at + 1));
            partnerTell(s, text);
        } else if (first == "tellics") {
            keep(outcome.tellics, {s, -1, line.substr(std::min(line.size(), size_t(8))), nowMs() - start});
        } else if (first.rfind("Illegal", 0) == 0 && !seats[s].lastMoveSent.empty() &&
                   line.find(seats[s].lastMoveSent) != std::string::npos) {
            // The move was found legal before it was sent, so the engine that refuses it loses.
            // Complaints that do not name it are ignored.
            end(s, "illegal move", seats[s].spec.name + " refused the legal move " + seats[s].lastMoveSent);
        }
    }

    // Keeps a seat's message in the record, which holds only the latest of each seat's messages:
    // past twice the bound, its oldest go until the bound is left, and are counted.
    void keep(std::vector<Message>& list, Message message) {
        // Bytes: one message keeps at most 2000, and a seat's messages are cut back to 1 MiB once
        // they pass 2 MiB. The gap between the two means the list is not gone through again for
        // each new message.
        const size_t longest = 2000, bound = 1 << 20;
        // A cut at a fixed byte can split a character, so the shortened text is made valid UTF-8
        // again.
        message.text = message.text.size() > longest ? validUtf8(message.text.substr(0, longest)) + "..."
                                                     : validUtf8(message.text);
        int s = message.from;
        // The list is recognised by its address, so it must be outcome.ptells or outcome.tellics
        // itself and not a copy.
        size_t& bytes = keptBytes[&list == &outcome.ptells ? 0 : 1][s];
        bytes += messageCost(message);
        list.push_back(std::move(message));
        if (bytes <= 2 * bound) return;
        size_t kept = 0;
        // Closes the gaps in place and in order. Only this seat's oldest messages go, so an engine
        // that floods the record cannot push out what others said.
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i].from == s && bytes > bound) {
                bytes -= messageCost(list[i]);
                outcome.seats[s].messagesCut++;
                continue;
            }
            if (kept != i) list[kept] = std::move(list[i]);
            kept++;
        }
        list.resize(kept);
    }

    // What a message takes up: its text and about as much again for the rest.
    static size_t messageCost(const Message& m) { return m.text.size() + 64; }

    void partnerTell(int s, const std::string& text) {
        int partner = partnerSeat(s);
        long long ms = start > 0 ? nowMs() - start : 0;
        keep(outcome.ptells, {s, partner, text, ms});
        outcome.seats[s].ptellsSent++;
        outcome.seats[partner].ptellsReceived++;
        Seat& seat = seats[s];
        int b = s / 2;
        bool onMove = boards[b].position.side == s % 2;
        // Sitting is counted only for a seat that is on move and could play; without a legal move
        // the time counts as waiting. A repeated message does not restart it. The next move or the
        // end of the game adds it up.
        if (text.rfind("sitting", 0) == 0 && onMove && boards[b].waitingSince < 0 && seat.sittingSince < 0)
            seat.sittingSince = nowMs();
        send(partner, "ptell " + text);
        changed();
    }

    // Moves before the start or out of turn are recorded and ignored, while an illegal move loses
    // at once. Legality is tested before the clock, so an illegal move that is also late ends the
    // game as illegal.
    void playMove(int s, const std::string& move) {
        long long now = nowMs();
        int b = s / 2, c = s % 2;
        Board& board = boards[b];
        if (start == 0) {
            keep(outcome.tellics, {s, -1, "(a move before the start, ignored: " + move + ")", 0});
            return;
        }
        if (board.position.side != c) {
            keep(outcome.tellics, {s, -1, "(a move out of turn, ignored: " + move + ")", now - start});
            return;
        }
        if (!board.judgement.exam.legal.count(move)) {
            end(s, "illegal move", seats[s].spec.name + " played the illegal move " + move + " on board " +
                                       BOARD_LETTERS[b]);
            return;
        }
        long long used = now - board.turnStart;
        // The move may arrive after the flag fell but before the main loop noticed, so the time is
        // checked again here.
        if (board.clock[c] - used <= 0) {
            flag(s, now);
            return;
        }
        SeatStats& stats = outcome.seats[s];
        stats.moves++;
        stats.usedMs += used;
        stats.longestTurnMs = std::max(stats.longestTurnMs, used);
        if (seats[s].sittingSince >= 0) stats.sittingMs += now - seats[s].sittingSince;
        seats[s].sittingSince = -1;
        // The increment comes after the time used: 60000 - 2500 + 1000 = 58500.
        board.clock[c] = long(board.clock[c] - used + settings.incrementMs);

        // Both must be taken now: the position and its examination are replaced below, while the
        // capture and the SAN depend on how they were before the move.
        char captured = capturedPiece(board.position, move);
        Examination before = board.judgement.exam;
        Examination after;
        if (!oracle.examineFen(board.position.fen(false), {move}, after)) {
            end(-1, "no result", "the rules oracle failed");
            return;
        }
        board.position = positionAfter(board.position, move, after.fen);
        board.judgement.exam = after;
        if (!judgeExamined(oracle, board.position, board.judgement)) {
            end(-1, "no result", "the rules oracle failed");
            return;
        }
        // The opponent is now on move, so the turn has to begin anew before sendClocks. Otherwise
        // left() would take the mover's thinking time off the opponent's clock.
        board.turnStart = now;
        board.lastMove = move;
        bool mates = board.judgement.status == BoardStatus::MATED;
        std::string san = sanFromFen(move, before, after.inCheck, mates);
        outcome.moves.push_back({b, c, move, san, now - start, board.clock[c]});
        outcome.plies[b]++;

        int opponent = opponentSeat(s);
        // Clocks first, then the move, so that the engine knows its time when it starts to think.
        sendClocks(opponent);
        seats[opponent].lastMoveSent = move;
        send(opponent, (seats[opponent].usermove ? "usermove " : "") + move);
        // As a server does: the board's holdings after each of its moves (some engines count
        // on it), after the move itself so that a drop is played from the hand it came from.
        send(s, "holding " + board.position.holding());
        send(opponent, "holding " + board.position.holding());
        // The opponent's clock starts once the move is on its way, so that the arena's own
        // judging is charged to no one.
        board.turnStart = nowMs();
        if (captured) {
            int o = 1 - b;
            Board& other = boards[o];
            // The partner plays the other colour: what White takes on board A goes to Black on
            // board B, seat 3.
            other.position.addToHand(1 - c, captured);
            // A new piece in hand can add legal drops, so the other board is judged again even
            // though nobody moved there. This is how a waiting side gets to play on.
            if (!judgeBoard(oracle, other.position, other.judgement)) {
                end(-1, "no result", "the rules oracle failed");
                return;
            }
            send(o * 2, "holding " + other.position.holding());
            send(o * 2 + 1, "holding " + other.position.holding());
            if (other.waitingSince >= 0 && other.judgement.status == BoardStatus::PLAYING) {
                outcome.seats[o * 2 + other.position.side].waitingMs += now - other.waitingSince;
                other.waitingSince = -1;
            }
        }
        snapshot(b, move);
        // One of the sends above may have ended the game, and its result must stand.
        if (over) return;
        switch (board.judgement.status) {
        case BoardStatus::MATED:
            end(opponent, "checkmate", "checkmate on board " + std::string(1, BOARD_LETTERS[b]));
            return;
        case BoardStatus::STALEMATED:
            end(-1, "stalemate", "stalemate on board " + std::string(1, BOARD_LETTERS[b]));
            return;
        // No legal move, but not mate: the clock runs on until the partner supplies a piece or the
        // flag falls.
        case BoardStatus::WAITING:
            board.waitingSince = now;
            break;
        case BoardStatus::PLAYING:
            break;
        }
        // Comes after the status, so a mate on the last allowed ply still wins.
        if (outcome.plies[b] >= settings.maxPlies) {
            end(-1, "ply limit", "board " + std::string(1, BOARD_LETTERS[b]) + " reached " +
                                     std::to_string(settings.maxPlies) + " plies");
            return;
        }
        changed();
    }

    // The seat must be the one on move. Its time is booked here, and end() leaves it out for that
    // reason.
    void flag(int s, long long now) {
        Board& board = boards[s / 2];
        board.clock[s % 2] = 0;
        outcome.seats[s].usedMs += now - board.turnStart;
        outcome.seats[s].flags++;
        end(s, "flag", seats[s].spec.name + " lost on time on board " + std::string(1, BOARD_LETTERS[s / 2]));
    }

    // Ends the game: the culprit's team loses (a draw without one, except after a mate, where
    // the culprit is the mated seat).
    void end(int culprit, const std::string& termination, const std::string& detail) {
        // The first reason stands. A later call, such as a crash seen while a result is being
        // handled, changes nothing.
        if (over) return;
        over = true;
        long long now = nowMs();
        outcome.termination = termination;
        outcome.culprit = culprit;
        bool decided = culprit >= 0;
        // teamOfSeat counts from 0, winner from 1 with 0 for nobody: a culprit in team 0 makes
        // team 2 the winner.
        if (decided) outcome.winner = teamOfSeat(culprit) == 0 ? 2 : 1;
        if (termination == "no result") {
            outcome.winner = 0;
            outcome.culprit = -1;
            decided = false;
        }
        // Turns still running are closed, so that used, waiting and sitting times reach up to the
        // end. Before the start there is nothing to book.
        if (start > 0) {
            for (int b = 0; b < 2; b++) {
                Board& board = boards[b];
                int mover = b * 2 + board.position.side;
                if (board.waitingSince >= 0) outcome.seats[mover].waitingMs += now - board.waitingSince;
                if (seats[mover].sittingSince >= 0) outcome.seats[mover].sittingMs += now - seats[mover].sittingSince;
                if (termination != "flag" || culprit != mover) {
                    long used = long(now - board.turnStart);
                    outcome.seats[mover].usedMs += used;
                    board.clock[board.position.side] = std::max(0L, board.clock[board.position.side] - used);
                }
                board.turnStart = now;
            }
        }
        // Team 1 holds White on board A and Black on board B.
        if (decided) {
            outcome.resultA = outcome.winner == 1 ? "1-0" : "0-1";
            outcome.resultB = outcome.winner == 1 ? "0-1" : "1-0";
            // Named by its players: seats rotate between games, so a team's number says little.
            int first = outcome.winner == 1 ? 0 : 1;
            outcome.detail = seats[first].spec.name + " & " + seats[partnerSeat(first)].spec.name + " win: " + detail;
        } else if (termination == "no result") {
            outcome.detail = detail;
        } else {
            outcome.resultA = outcome.resultB = "1/2-1/2";
            outcome.detail = "Draw: " + detail;
        }
        outcome.wallMs = start > 0 ? now - start : 0;
        // Written straight to the process, since send() does nothing once over is set. Each engine
        // gets the result of its own board.
        for (int s = 0; s < 4; s++) {
            Seat& seat = seats[s];
            if (seat.spec.human || !seat.process.running()) continue;
            const std::string& result = s < 2 ? outcome.resultA : outcome.resultB;
            for (const std::string& line : {"result " + result + " {" + outcome.detail + "}", std::string("quit")}) {
                note(s, ">", line);
                seat.process.sendLine(line);
            }
        }
        // A second loop, so that all engines have been told to quit before the first one is waited
        // for.
        for (int s = 0; s < 4; s++)
            if (!seats[s].spec.human) seats[s].process.stop(1000);
    }

    // Stores the clocks as last settled, without the time used so far in turns that are still
    // running. Board -1 with no move marks the starting position.
    void snapshot(int b, const std::string& move) {
        Snapshot shot;
        shot.board = b;
        shot.move = move;
        shot.fenA = boards[0].position.fen();
        shot.fenB = boards[1].position.fen();
        for (int c = 0; c < 2; c++) {
            shot.clockA[c] = boards[0].clock[c];
            shot.clockB[c] = boards[1].clock[c];
        }
        shot.ms = nowMs() - start;
        outcome.snapshots.push_back(shot);
    }

    // While page inputs are being handled, this only notes that something changed; waitForInput
    // then publishes once for all of them.
    void changed() {
        if (!monitor) return;
        if (holdPublish) publishHeld = true;
        else publish();
    }

    void publish() {
        long long now = nowMs();
        lastPublish = now;
        LiveView view;
        view.game = outcome.game;
        view.games = games;
        view.running = !over;
        view.started = start > 0;
        for (int s = 0; s < 4; s++) {
            view.names[s] = seats[s].spec.name;
            view.human[s] = seats[s].spec.human;
            view.awaiting[s] = !over && start == 0 && seats[s].spec.human && !seats[s].ready;
            int b = s / 2;
            // Legal moves go out only for a person on move on a board in play, so the page has
            // none to offer in the other cases.
            if (!over && seats[s].spec.human && boards[b].position.side == s % 2 &&
                boards[b].judgement.status == BoardStatus::PLAYING)
                view.legal[s].assign(boards[b].judgement.exam.legal.begin(), boards[b].judgement.exam.legal.end());
        }
        for (int b = 0; b < 2; b++) {
            view.fen[b] = boards[b].position.fen();
            view.side[b] = boards[b].position.side;
            view.check[b] = start > 0 && boards[b].judgement.exam.inCheck;
            // Before the start no turn is running, and after the end the clocks are settled, so
            // the stored values are used as they are. left() would take off time that does not
            // count.
            for (int c = 0; c < 2; c++) view.clock[b][c] = over || start == 0 ? boards[b].clock[c] : std::max(0L, left(b, c, now));
            view.lastMove[b] = boards[b].lastMove;
        }
        view.outcome = &outcome;
        monitor->publish(outcome.game, stateJson(view), historyJson(outcome, bpgnOf(outcome, settings)), view.human,
                         view.awaiting, view.legal);
    }

    const ArenaSettings& settings;
    std::string dir;
    LiveMonitor* monitor;
    int games;
    RulesOracle oracle;
    Seat seats[4];
    Board boards[2];
    GameOutcome outcome;
    // A start of 0 means that the clocks have not begun; several methods test for it.
    long long start = 0, lastPublish = 0;
    bool over = false;
    bool holdPublish = false, publishHeld = false;  // while the page's inputs are handled
    size_t keptBytes[2][4] = {};  // of the partner messages and the other server lines, by seat
};

}  // namespace

void requestArenaStop() { stopRequested = true; }
bool arenaStopping() { return stopRequested; }

// Plays the whole game on the calling thread and returns when it is over. The monitor may be null.
GameOutcome playArenaGame(int game, int games, const SeatSpec seats[4], const ArenaSettings& settings,
                          const std::string& dir, LiveMonitor* monitor) {
    auto arena = std::make_unique<ArenaGame>(game, games, seats, settings, dir, monitor);
    return arena->play();
}
