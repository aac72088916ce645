// The input ring: bytes of standard input in, whole lines out, in a fixed buffer.
// It holds no lock; the reader thread and the polls share it under the input lock.
#pragma once

class InputRing {
public:
    // Room for a UCI position with a long game's moves.
    static constexpr int SIZE = 16384;
    // Longest line kept unless long lines are allowed; the rest of a longer one is dropped up
    // to its newline.
    static constexpr int MAX_LINE = 511;

    // From now on lines up to SIZE - 1 characters are kept whole.
    void allowLongLines() { maxLine_ = SIZE - 1; }

    // Takes one byte as read. A newline completes the line (a carriage return before it is
    // not part of it), a zero byte is dropped, bytes past the longest line are dropped. Returns
    // false, storing nothing, when the byte needs room and the ring is full: then at least
    // one complete line is waiting, and the byte is to be given again once it is taken.
    bool put(char c);
    // The end of input: completes a last line that has no newline. False as put when full.
    bool finish();
    // Copies the oldest complete line, zero-terminated, into line; false when there is none.
    bool take(char (&line)[SIZE]);
    int lines() const { return lines_; }
    // Bytes held, complete lines and the line being read.
    int stored() const { return stored_; }

private:
    bool endLine();
    void store(char c);
    char ring_[SIZE] = {};
    int writePos_ = 0;
    int readPos_ = 0;
    int stored_ = 0;
    int lines_ = 0;
    int lineLength_ = 0;
    int maxLine_ = MAX_LINE;
    bool lastWasReturn_ = false;
};
