/*
 * Drives the program under test from outside, sending mouse and keys through xdotool processes and
 * reading screen colours from a grab of the primary screen. A Scenario is a queue of steps built
 * by Step, WaitFor, Check, Pause and Exit; after Start, a 30 ms timer plays them in order, one
 * step at a time. Each step runs its action once, then is polled until its condition holds, its
 * pause has passed, or the step timeout runs out. Fail lists the visible windows, saves a
 * screenshot, runs cleanup and ends the process with status 1.
 */
#include "smoke/driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace smoke {
namespace {

// Any nonzero xdotool exit ends the whole process at once with status 2, skipping destructors and
// exit handlers.
void Xdotool(const QStringList& args) {
  const int rc = QProcess::execute("xdotool", args);
  if (rc != 0) {
    std::fprintf(stderr, "smoke: xdotool %s failed (%d)\n", qPrintable(args.join(' ')), rc);
    std::fflush(stderr);
    std::_Exit(2);
  }
}

// Every pointer command first moves to the global point, so the click or press lands there.
QStringList At(QPoint p) { return {"mousemove", QString::number(p.x()), QString::number(p.y())}; }

// What a window shows, for the report of a failed step.
std::string Describe(const QWidget* w) {
  std::string text = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
  const QRect g = w->frameGeometry();
  text += " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
          std::to_string(g.height());
  if (const auto* box = qobject_cast<const QMessageBox*>(w)) text += ": " + box->text().toStdString();
  if (w == QApplication::activeWindow()) text += " (active)";
  return text;
}

}  // namespace

void Click(QPoint global, int button) { Xdotool(At(global) + QStringList{"click", QString::number(button)}); }

void MoveTo(QPoint global) { Xdotool(At(global)); }

void Press(QPoint global, int button) { Xdotool(At(global) + QStringList{"mousedown", QString::number(button)}); }

void Release(int button) { Xdotool({"mouseup", QString::number(button)}); }

std::uint32_t ScreenColour(QPoint global) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  // The whole screen, as a screenshot shows it: a grab of a small area of the root window
  // does not always see the windows over it.
  const QImage shot = screen->grabWindow(0).toImage();
  // With no screen or a point outside the grab the result is 0, the same as black.
  if (!shot.rect().contains(global)) return 0;
  const QRgb c = shot.pixel(global);
  // Red goes in the low byte, green in the next and blue in the third; for example (0,0,255) gives
  // 0xFF0000.
  return static_cast<std::uint32_t>(qRed(c)) | static_cast<std::uint32_t>(qGreen(c)) << 8 |
         static_cast<std::uint32_t>(qBlue(c)) << 16;
}

// Samples the pixel three in from the label's right edge and two down from its top.
std::uint32_t BackOnScreen(const QWidget* label) { return ScreenColour(label->mapToGlobal(QPoint(label->width() - 3, 2))); }

void DoubleClick(QPoint global) {
  Xdotool(At(global) + QStringList{"click", "--repeat", "2", "--delay", "60", "1"});
}

// Keys are space-separated xdotool key names such as "alt+F4", sent 40 ms apart.
void Keys(const std::string& keys) {
  QStringList args{"key", "--delay", "40"};
  args += QString::fromStdString(keys).split(' ', Qt::SkipEmptyParts);
  Xdotool(args);
}

void Type(const std::string& text) { Xdotool({"type", "--delay", "8", "--", QString::fromStdString(text)}); }

QPoint CentreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

int StepTimeoutMs() {
  // Text that atoi cannot read gives 0, so a step still waiting on its second tick times out.
  if (const char* ms = std::getenv("TOLVAN_SMOKE_STEP_MS")) return std::atoi(ms);
  return 20000;
}

Scenario::Scenario(std::string name) : name_(std::move(name)) {
  timer_.setInterval(30);
  connect(&timer_, &QTimer::timeout, this, &Scenario::Tick);
}

// Only queues the step; nothing runs until Start.
Scenario& Scenario::Step(std::string what, Action act, Condition until) {
  steps_.push_back({std::move(what), std::move(act), std::move(until)});
  return *this;
}

Scenario& Scenario::WaitFor(std::string what, Condition until) { return Step(std::move(what), {}, std::move(until)); }

Scenario& Scenario::Check(std::string what, Condition holds) {
  StepDef step{std::move(what), {}, std::move(holds)};
  // A check's condition is tested once, on its first tick, and the step ends on that same tick.
  step.check = true;
  steps_.push_back(std::move(step));
  return *this;
}

Scenario& Scenario::Pause(int ms) {
  StepDef step{"pause " + std::to_string(ms) + " ms", {}, {}};
  // Only a positive pause makes Tick wait on time; Pause(0) ends at once.
  step.pauseMs = ms;
  steps_.push_back(std::move(step));
  return *this;
}

Scenario& Scenario::Exit(std::string what, Action act) {
  // The condition never holds, so the step ends only if its action ends the program; otherwise it
  // times out and fails.
  StepDef step{std::move(what), std::move(act), [] { return false; }};
  step.exit = true;
  steps_.push_back(std::move(step));
  return *this;
}

Scenario& Scenario::Finally(std::string what, Condition holds) {
  // These run only when FinalChecksHold is called, in order, stopping at the first that fails.
  finally_.emplace_back(std::move(what), std::move(holds));
  return *this;
}

bool Scenario::FinalChecksHold() const {
  for (const auto& [what, holds] : finally_) {
    std::fprintf(stderr, "[%s] after the end: %s\n", name_.c_str(), what.c_str());
    if (!holds()) {
      std::fprintf(stderr, "[%s] FAILED after the end: %s\n", name_.c_str(), what.c_str());
      return false;
    }
  }
  return true;
}

void Scenario::Start() { timer_.start(); }

void Scenario::Tick() {
  // The program may run a nested loop inside a step's action: the step goes on from there.
  if (ticking_ || next_ >= steps_.size()) return;
  ticking_ = true;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  StepDef& step = steps_[next_];
  // The action runs only on a step's first tick; later ticks only poll.
  if (!acted_) {
    std::fprintf(stderr, "[%s] %zu: %s\n", name_.c_str(), next_ + 1, step.what.c_str());
    std::fflush(stderr);
    acted_ = true;
    stepStarted_ = now;
    // A failed check ends the process inside Fail, so its action never runs.
    if (step.check && !step.until()) Fail("check failed: " + step.what);
    if (step.act) step.act();
    exitActed_ = step.exit;
  }
  // For example, Pause(300) ends on the first tick at least 300 ms after the step began, and a
  // WaitFor ends when its condition returns true.
  const bool done = step.pauseMs > 0 ? now - stepStarted_ >= step.pauseMs : step.check || !step.until || step.until();
  if (done) {
    // The shot is taken before next_ moves on, so file N shows the screen after step N.
    SaveShot();
    ++next_;
    acted_ = false;
    if (next_ >= steps_.size()) timer_.stop();
  } else if (now - stepStarted_ > StepTimeoutMs()) {
    Fail("timed out: " + step.what);
  }
  ticking_ = false;
}

void Scenario::SaveShot() const {
  // TOLVAN_SMOKE_SHOTS names a folder that gets the screen after every step, to look at.
  static const QString folder = qEnvironmentVariable("TOLVAN_SMOKE_SHOTS");
  if (folder.isEmpty()) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Files are named like folder/name-007.png, the step number padded to three digits.
    screen->grabWindow(0).save(QString("%1/%2-%3.png").arg(folder, QString::fromStdString(name_)).arg(next_ + 1, 3, 10, QChar('0')));
  }
}

void Scenario::Fail(const std::string& why) const {
  std::fprintf(stderr, "[%s] FAILED at step %zu: %s\n", name_.c_str(), next_ + 1, why.c_str());
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) std::fprintf(stderr, "  window: %s\n", Describe(w).c_str());
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QString shot = QString("smoke-%1-failed.png").arg(QString::fromStdString(name_));
    if (screen->grabWindow(0).save(shot)) std::fprintf(stderr, "  screenshot: %s\n", qPrintable(shot));
  }
  std::fflush(stderr);
  // cleanup runs last, after the report and screenshot, just before the process ends.
  if (cleanup) cleanup();
  std::_Exit(1);
}

}  // namespace smoke
