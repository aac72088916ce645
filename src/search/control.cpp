#include "search/control.h"

std::atomic<int> stopSearch{0};
int searchAgain = 0;
int sitting = 0;
int pondering = 0;
int partnerSitting = 0;
int partnerSaidGo = 0;

GameModes modes;
