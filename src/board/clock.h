// The process clock and the current move's time allocation.
#pragma once

// Elapsed milliseconds of a monotonic clock since the process started.
double clockMs();

// The current move's time allocation in milliseconds, set by the search's budget.
extern double moveBudget;
