// The version label that names the engine and its files.
#pragma once

extern const char* const VERSION_LABEL;
