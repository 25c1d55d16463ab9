#ifndef BW_KEY_MAP_H
#define BW_KEY_MAP_H

#include <array>

#include "EventKeyboard.h"
#include "InputFrame.h"

namespace bw {

/// The keys a player chose, as the game's own keys: each bound game key is played by the
/// physical key chosen for it. A physical key bound to a game key gives that key, and also
/// itself when it is not a bound game key (so a key chosen for a move keeps its own meaning
/// elsewhere); a bound game key whose physical key is another gives nothing of its own. Every
/// other key is itself. An empty map changes nothing, so that recordings and the other machine
/// always see the game's keys whatever the keyboard.
class KeyMap {
 public:
  /// An empty map: every key is itself.
  KeyMap();

  /// Plays the game key `game_key` with the physical key `physical`; -1 (logged) when either is
  /// not an engine key or `physical` already plays another game key.
  int bind(Input::Key game_key, Input::Key physical);
  /// Forgets every binding.
  void clear();
  /// The physical key that plays the game key: its binding, or the key itself when unbound.
  Input::Key physicalOf(Input::Key game_key) const;
  /// The game key that the physical key is bound to; UNDEFINED_KEY for none.
  Input::Key boundTo(Input::Key physical) const;
  /// The frame in game keys: each key event and held key as the keys it gives, in order (the
  /// bound game key first); other events and the held buttons as they are.
  InputFrame translate(const InputFrame &frame) const;

 private:
  /// Up to two game keys a physical key gives; UNDEFINED_KEY for none.
  std::array<Input::Key, 2> keysOf(Input::Key physical) const;

  /// The physical key of each bound game key, UNDEFINED_KEY where unbound.
  std::array<Input::Key, Input::KEY_COUNT> physical_of;
};

}  // namespace bw

#endif
