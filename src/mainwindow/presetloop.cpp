#include "mainwindow/presetloop.h"

#include "platform/core/codepage.h"

// Only this program writes the flag, as True or False; a hand-edited one loops when it reads
// true in any case.
bool PresetLoops(const std::string& loopFlag) { return platform::LowerCase(loopFlag) == "true"; }
