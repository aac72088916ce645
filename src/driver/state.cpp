#include "driver/state.h"

int protocolVersion = 1;
int uciMode = 0;
int ponderEnabled = 1;
int partnerPresent = 0;
int gameEndSent = 0;
int commandFileDepth = 0;

char personalityFiles[MAX_PERSONALITIES][512];
int personalityCount = 0;
char partnerName[512];
