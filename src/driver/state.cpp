#include "driver/state.h"

const char* const VERSION_LABEL = "2b.Tarn20091107d.LatestXY";

int xboardMode = 0;
int gameInProgress = 0;
int forceMode = 0;
int analyzeMode = 0;
int ponderEnabled = 1;
int partnerPresent = 0;
int gameEndSent = 0;
int learnEnabled = 0;
int ratingDifference = 0;
int commandFileDepth = 0;

char personalityFiles[MAX_PERSONALITIES][512];
int personalityCount = 0;
char partnerName[512];
