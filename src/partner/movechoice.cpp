#include "partner/movechoice.h"

#include "driver/output.h"

int stopSearch = 0;
int searchAgain = 0;
int moveNow = 0;
Move partnerMove = NO_MOVE;
int sitting = 0;
int sittingAnnounced = 0;
int partnerSitting = 0;
int partnerSaidGo = 0;
int askedPartnerToSit = 0;
int pondering = 0;

void chooseMove(Move& out) { out = NO_MOVE; }

void interruptSearch() {
    if (sitting && !pondering) return;
    stopSearch = 1;
}

void restartThinking() {
    stopSearch = 1;
    searchAgain = 1;
}

void startSitting() {
    sitting = 1;
    output("tellics ptell sitting\n");
}

void stopSitting() {
    sitting = 0;
    sittingAnnounced = 0;
}

void takePartnerMove(Move move) {
    partnerMove = move;
    moveNow = 1;
    sitting = 0;
    sittingAnnounced = 0;
    stopSearch = 1;
}

void setMoveNow() { moveNow = 1; }

void resetPartnerState() {
    sitting = 0;
    sittingAnnounced = 0;
    stopSearch = 1;
    moveNow = 1;
    searchAgain = 0;
}

void clearPartnerFlags() {
    partnerSaidGo = 0;
    askedPartnerToSit = 0;
    sittingAnnounced = 0;
    partnerSitting = 0;
    sitting = 0;
}
