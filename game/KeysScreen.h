#ifndef KEYS_SCREEN_H
#define KEYS_SCREEN_H

#include <string>

#include "FrameSession.h"
#include "InputFrame.h"

class SettingsKeeper;

/// The keys screen, opened with K from the instruction pictures of a game on one machine: both
/// pirates' keys, the volumes and mute. A player chooses an action and presses its new key (a
/// key taken or kept for the game is refused, Escape keeps the old one); every change is
/// saved at once. It shows live which keys the keyboard reports held, so that both players
/// can hold all their keys together and see whether the keyboard drops any. While it is open
/// the keyboard is read as it is, and the game is given frames without keys.
class KeysScreen : public bw::FrameSession {
 public:
  /// The screen over the session that records the game (or null), changing keeper's settings.
  KeysScreen(SettingsKeeper &keeper, bw::FrameSession *inner);

  bool frameInput(int frame, bw::InputFrame &input) override;
  void frameDone(int frame) override;

  /// Whether the screen is open.
  bool isOpen() const;
  /// The line under the table: what the last key did.
  const std::string &getMessage() const;

  /// Lines of the screen, top to bottom: the five actions, then music, effects and mute.
  static const int ROWS = 8;

 private:
  void open();
  void close();
  /// Acts on the frame's key presses.
  void handle(const bw::InputFrame &input);
  void browse(bw::Input::Key key);
  void choose(bw::Input::Key key);
  void changeVolume(int step);
  void draw() const;
  /// Takes out of the input the releases of keys held when the screen closed.
  void dropReleases(bw::InputFrame &input);
  static bool instructionShows();

  SettingsKeeper &keeper;
  bw::FrameSession *inner;
  bool shown;
  int row;
  /// The pirate (0 or 1) whose key the action rows choose.
  int column;
  /// Waiting for the new key of the chosen action.
  bool choosing;
  std::string message;
  bw::InputFrame::HeldSet held;
  /// Keys held when the screen closed: their releases are the screen's, not the game's.
  bw::InputFrame::HeldSet held_at_close;
};

#endif
