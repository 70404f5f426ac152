/*
 * Sets up the Qt side of the program and runs it. TolvanApplication turns any exception escaping
 * an event handler into a message box and keeps running. ProgramServices installs Qt
 * implementations of the message box, program-start, file-dialog and printer services for as long
 * as it lives, and owns the media player handed to Main. RunProgram builds the drive map, calls
 * Main and enters the event loop only when Main leaves the program running.
 */
#include "main/program.h"

#include <exception>
#include <string>

#include "analysis/probefile.h"
#include "main/startup.h"
#include "platform/core/drives.h"
#include "platform/core/msgbox.h"
#include "platform/qt/filedialogs_qt.h"
#include "platform/qt/mediaplayer_qt.h"
#include "platform/qt/msgbox_qt.h"
#include "platform/qt/printer_qt.h"
#include "platform/qt/programstart_qt.h"

TolvanApplication::TolvanApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Tolvan Audio Manager");
  setQuitOnLastWindowClosed(false);  // only Exit ends the program
}

bool TolvanApplication::notify(QObject* receiver, QEvent* event) {
  std::string failure;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "Unknown error";
  }
  // The box is raised after the catch has ended. Returning false marks the event as not handled,
  // and the program carries on.
  const std::string lf(platform::vbLf), cr(platform::vbCr);
  platform::MsgBox("Tolvan could not complete the last action:" + lf + cr + lf + cr + failure, platform::vbExclamation,
                   "Action Not Completed");
  return false;
}

struct ProgramServices::Services {
  platform::QtMessageBoxes boxes;
  platform::QtProgramStarter starter;
  platform::QtFileDialogs dialogs;
  platform::QtPrinter printer;
  platform::QtMediaPlayer player{analysis::ProbeFile};  // the main window's mpPlayer
};

ProgramServices::ProgramServices() : services_(std::make_unique<Services>()) {
  platform::SetMessageBoxes(&services_->boxes);
  platform::SetProgramStarter(&services_->starter);
  platform::SetFileDialogs(&services_->dialogs);
  platform::SetPrinter(&services_->printer);
}

// The globals are cleared in reverse order, before services_ frees the Services they point at.
ProgramServices::~ProgramServices() {
  platform::SetPrinter(nullptr);
  platform::SetFileDialogs(nullptr);
  platform::SetProgramStarter(nullptr);
  platform::SetMessageBoxes(nullptr);
}

platform::MediaPlayer* ProgramServices::MainPlayer() { return &services_->player; }

int RunProgram(const QString& hostProgramFolder) {
  ProgramServices services;
  platform::DriveMapText drives = platform::DriveMapFromEnvironment();
  // The drive map is set before Main, which resolves the program folder against it.
  platform::SetDriveMap(drives.map);
  switch (Main(hostProgramFolder, services.MainPlayer(), drives.refused)) {
    case StartOutcome::Running: return QApplication::exec();
    case StartOutcome::HandedOver: return 0;
    case StartOutcome::NoDrive: return 1;
  }
  // Reached only for a value outside the enum.
  return 1;
}
