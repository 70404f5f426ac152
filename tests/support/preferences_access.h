#pragma once

// Tests look at and work the preferences window's controls as its friend; production code asks
// the window through its methods.
#include "mainwindow/frmPreferences.h"

class PreferencesTestAccess {
 public:
  static PreferencesControls& Controls(frmPreferences& f) { return f; }
};

inline PreferencesControls& PrefsUi(frmPreferences& f) { return PreferencesTestAccess::Controls(f); }
