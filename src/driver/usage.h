// What the program says about itself on the command line.
#pragma once

// The text of "quillbrae --help": modes, common settings, files.
const char* usageText();
// "Quillbrae <version label>".
const char* versionText();
