// The process clock.
#pragma once

// Elapsed milliseconds of a monotonic clock since the process started.
double clockMs();
