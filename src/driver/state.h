// Process-wide driver flags, set by commands and read by the main loop.
#pragma once

extern const char* const VERSION_LABEL;

extern int xboardMode;
extern int gameInProgress;
extern int forceMode;
extern int analyzeMode;
extern int ponderEnabled;
extern int partnerPresent;
extern int gameEndSent;
extern int learnEnabled;
extern int ratingDifference;
