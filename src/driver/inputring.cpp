#include "driver/inputring.h"

void InputRing::store(char c) {
    ring_[writePos_] = c;
    writePos_ = (writePos_ + 1) % SIZE;
    stored_++;
}

bool InputRing::endLine() {
    if (lastWasReturn_) {
        // The carriage return's place takes the terminator.
        ring_[(writePos_ + SIZE - 1) % SIZE] = '\0';
    } else {
        if (stored_ == SIZE) return false;
        store('\0');
    }
    lineLength_ = 0;
    lastWasReturn_ = false;
    lines_++;
    return true;
}

bool InputRing::put(char c) {
    if (c == '\n') return endLine();
    // A zero byte would end the line early and leave its tail as text of no line.
    if (c == '\0') return true;
    if (lineLength_ >= maxLine_) {
        lastWasReturn_ = false;
        return true;
    }
    if (stored_ == SIZE) return false;
    store(c);
    lineLength_++;
    lastWasReturn_ = c == '\r';
    return true;
}

bool InputRing::finish() { return lineLength_ == 0 || endLine(); }

bool InputRing::take(char (&line)[SIZE]) {
    if (lines_ == 0) return false;
    int n = 0;
    while (n < SIZE) {
        char c = ring_[readPos_];
        readPos_ = (readPos_ + 1) % SIZE;
        line[n++] = c;
        if (c == '\0') break;
    }
    line[SIZE - 1] = '\0';
    stored_ -= n;
    if (stored_ == 0) readPos_ = writePos_ = 0;
    lines_--;
    return true;
}
