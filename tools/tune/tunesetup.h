// What the tools need of the engine before they read a board: its attack and square tables.
#pragma once

// Builds the tables once; later calls do nothing.
void initTuneTables();
