// The bughouse partner's chat: sit, go, flag, abort, help, moves to play, the other board's
// clocks and requests to play fast.
#pragma once

#include "engine/engine.h"
#include "search/control.h"

// Acts on the first two words of a partner's message. Returns 1 or 0 when the message was
// understood, -1 when it was not (nothing is changed then).
int handlePartnerCommand(Engine& e, const char* word1, const char* word2);
// What the partner's message does to a running search before it is acted on; a restart
// takes up what it changes (sitting, the hands the search assumes).
Steer partnerSteering(Engine& e, const char* word1, const char* word2);
// Answers a request for help on topic; "intro" greets a new partner.
void partnerHelp(Engine& e, const char* topic);
