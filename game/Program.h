#ifndef PROGRAM_H
#define PROGRAM_H

#include <string>

#include "ReplayFormat.h"

/// The program's exit statuses, the same for a game on one machine and on two.
enum ExitStatus : int {
  /// The game ended as the players asked.
  EXIT_OK = 0,
  /// The engine did not start, or could not go on (a network game's world not saved).
  EXIT_NO_ENGINE = 1,
  /// A bad command line or file, or a game the other side refused.
  EXIT_REFUSED = 2,
  /// A replay or the other side's game went apart from this one.
  EXIT_DIFFERS = 3,
  /// The other side was lost.
  EXIT_LOST = 4,
};

/// A failure the player must see: on standard error, after the program's name, and in the log.
void report(const std::string &message);

/// This game as a replay file or the other side names it: its version and data hash. Read
/// after the resources are loaded.
bw::ReplayHeader thisGame();

/// Plays the theme music over and over, when it was loaded.
void startThemeMusic();

#endif
