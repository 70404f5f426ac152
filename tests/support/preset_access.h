#pragma once

// Tests work the preset bank's buttons as its friend; production code asks the bank through its
// methods.
#include "mainwindow/presetbank.h"

class PresetBankTestAccess {
 public:
  static PresetBankControls& Controls(PresetBank& b) { return b; }
};

inline PresetBankControls& BankUi(PresetBank& b) { return PresetBankTestAccess::Controls(b); }
