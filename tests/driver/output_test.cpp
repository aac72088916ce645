/*
 * Compares what output() writes with what the log records, where "> " marks output that begins a
 * new line.
 */
#include <gtest/gtest.h>

#include "capture.h"
#include "driver/output.h"

TEST(Output, LogPrefixesOnlyTextThatStartsALine) {
    OutputCapture capture;
    output("abc");
    output("def\n");
    output("ghi\n");
    output("tellics ptell sitting (I am mated)\ntellics ptell go\n");
    output("It is not your move");
    // The logged input ends the log's line but not the output's, so "next" still continues a line
    // and gets no prefix.
    logInput("e2e4");
    output("next\n");
    EXPECT_EQ(capture.text(),
              "abcdef\nghi\ntellics ptell sitting (I am mated)\ntellics ptell go\n"
              "It is not your movenext\n");
    EXPECT_EQ(capture.logText(),
              "> abcdef\n> ghi\n> tellics ptell sitting (I am mated)\ntellics ptell go\n"
              "> It is not your move< e2e4\nnext\n");
}
