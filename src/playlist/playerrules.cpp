/*
 * Turns player commands to and from codes of a four-letter action and a four-letter target, and
 * decides which command a transport button or a grid click sends and which row a target names.
 * Tracks are 1-based numbers and rows are 0-based indices. The caller's RowValid says which rows
 * may play, and MoveTarget scans from a row for the nearest valid one.
 */
#include "playlist/playerrules.h"

#include <algorithm>

namespace playerrules {

namespace {

struct ActionCode {
  std::string_view code;
  Action action;
};
constexpr ActionCode kActions[] = {{"Load", Action::Load},   {"Lodp", Action::LoadPaused}, {"Play", Action::Play},
                                   {"Paus", Action::Pause},  {"Resu", Action::Resume},     {"Stop", Action::Stop}};
struct TargetCode {
  std::string_view code;
  Target target;
};
constexpr TargetCode kTargets[] = {
    {"Head", Target::Head}, {"Prev", Target::Prev}, {"Next", Target::Next}, {"Clik", Target::Clik}, {"Curr", Target::Curr}};

// With no rows the range collapses to 0, so the result is 0, not -1.
int Clamp(int row, int rows) { return std::clamp(row, 0, std::max(rows - 1, 0)); }

// The first valid row at or below `from`, else -1.
int ValidDownFrom(int from, int rows, const RowValid& valid) {
  for (int r = std::max(from, 0); r < rows; ++r) {
    if (valid(r)) return r;
  }
  return -1;
}

// The first valid row at or above `from`, else -1.
int ValidUpFrom(int from, int rows, const RowValid& valid) {
  for (int r = std::min(from, rows - 1); r >= 0; --r) {
    if (valid(r)) return r;
  }
  return -1;
}

}  // namespace

// Example: "PlayNext" gives Play and Next, and "Play" gives Play and Curr. An unknown action
// leaves None, and an unknown or missing target leaves Curr.
Command ParseCommand(std::string_view code) {
  const std::string_view action = code.substr(0, 4);
  const std::string_view target = code.size() > 4 ? code.substr(4, 4) : std::string_view();
  Command command{Action::None, Target::Curr};
  for (const ActionCode& a : kActions) {
    if (a.code == action) command.action = a.action;
  }
  for (const TargetCode& t : kTargets) {
    if (t.code == target) command.target = t.target;
  }
  return command;
}

// Action None contributes no letters, so {None, Next} gives just "Next".
std::string CommandCode(Command command) {
  std::string code;
  for (const ActionCode& a : kActions) {
    if (a.action == command.action) code = a.code;
  }
  for (const TargetCode& t : kTargets) {
    if (t.target == command.target) code += t.code;
  }
  return code;
}

int MoveTarget(Target target, int currentTrack, int rows, const RowValid& valid, int targetRow) {
  // start is the row of the 1-based currentTrack, clamped into the grid, so track 0 or one past
  // the end still names a row.
  const int start = Clamp(currentTrack - 1, rows);
  if (rows <= 0) return 1;
  int r = start;
  switch (target) {
    case Target::Head: {
      const int found = ValidDownFrom(0, rows, valid);
      r = found >= 0 ? found : start;
      break;
    }
    case Target::Prev: {
      // With no valid row above, Prev falls back to the first valid row from the top. Example: 5
      // valid rows, track 1: start 0, the upward scan finds nothing, the downward one gives row 0,
      // so the result is 1.
      int found = ValidUpFrom(start - 1, rows, valid);
      if (found < 0) found = ValidDownFrom(0, rows, valid);
      r = found >= 0 ? found : start;
      break;
    }
    case Target::Next: {
      int found = ValidDownFrom(start + 1, rows, valid);
      // Past the last valid row, Next stays on the last valid row instead of wrapping to the top.
      if (found < 0) found = ValidUpFrom(rows - 1, rows, valid);
      r = found >= 0 ? found : start;
      break;
    }
    case Target::Clik:
      // A clicked row is only clamped, not checked for validity.
      r = Clamp(targetRow, rows);
      break;
    case Target::Curr:
      break;
  }
  return r + 1;
}

int FirstValidTrack(int rows, const RowValid& valid) {
  const int found = ValidDownFrom(0, rows, valid);
  return found >= 0 ? found + 1 : 1;
}

// With no valid row this returns 0, where FirstValidTrack returns 1.
int LastValidTrack(int rows, const RowValid& valid) { return ValidUpFrom(rows - 1, rows, valid) + 1; }

int ScrollTopRow(int topRow, int r) {
  // Keeps r within topRow..topRow+11. Example: top 0 with r 15 jumps to 15; top 5 with r 15 stays
  // 5.
  if (topRow < r - 11) topRow = r;
  if (topRow > r) topRow = r;
  return topRow;
}

Command ContinuationCommand(int currentTrack, int rows, const RowValid& valid) {
  // The 1-based currentTrack is also the index of the row after the current one, so this asks
  // whether a valid row follows.
  if (ValidDownFrom(currentTrack, rows, valid) >= 0) return {Action::Play, Target::Next};
  return {Action::Load, Target::Head};
}

std::optional<Command> TransportCommand(Button button, int playState, bool canPlay, bool hasNext, bool hasPrev) {
  const bool stopped = playState == Stopped, paused = playState == Paused, playing = playState == Playing;
  // The action a button takes in the states where it has one: stopped, paused, playing.
  auto by = [&](std::optional<Action> whenStopped, std::optional<Action> whenPaused, std::optional<Action> whenPlaying,
                Target target) -> std::optional<Command> {
    const std::optional<Action> action = stopped   ? whenStopped
                                         : paused  ? whenPaused
                                         : playing ? whenPlaying
                                                   : std::nullopt;
    if (!action) return std::nullopt;
    return Command{*action, target};
  };
  switch (button) {
    case Button::Play:
      if (!canPlay) return std::nullopt;
      return by(Action::Play, Action::Resume, std::nullopt, Target::Curr);
    case Button::Pause:
      // Pause while paused resumes, so the button toggles.
      return by(std::nullopt, Action::Resume, Action::Pause, Target::Curr);
    case Button::Stop:
      if (stopped) return std::nullopt;
      return Command{Action::Stop, Target::Curr};
    case Button::Fwd:
      if (!hasNext) return std::nullopt;
      return by(Action::Load, Action::LoadPaused, Action::Play, Target::Next);
    case Button::Rev:
      if (!hasPrev) return std::nullopt;
      return by(Action::Load, Action::LoadPaused, Action::Play, Target::Prev);
  }
  return std::nullopt;
}

std::optional<Command> ClickCommand(int playState, int mouseButton) {
  // Paused or playing, only the left button sends.
  if (playState == Paused || playState == Playing) {
    if (mouseButton != 1) return std::nullopt;
    return Command{playState == Paused ? Action::LoadPaused : Action::Play, Target::Clik};
  }
  // When neither paused nor playing, any mouse button loads the clicked row.
  return Command{Action::Load, Target::Clik};
}

}  // namespace playerrules
