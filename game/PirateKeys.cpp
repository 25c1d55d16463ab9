/*
 * Keeps the two key sets as file constants and hands them out by reference, so callers share them.
 */
#include "PirateKeys.h"

namespace {

using bw::Input::Key;

const PirateKeys FIRST = {Key::W, Key::A, Key::D, Key::E, Key::R};
const PirateKeys SECOND = {Key::I, Key::J, Key::L, Key::O, Key::P};

}  // namespace

const PirateKeys &PirateKeys::of(int player) { return player == 1 ? FIRST : SECOND; }

bw::Input::Key PirateKeys::at(int index) const {
  const Key keys[COUNT] = {jump, left, right, stab, shoot};
  // The index runs from 0 (jump) to COUNT - 1 (shoot).
  return keys[index];
}

bool PirateKeys::has(bw::Input::Key key) const {
  return key == jump || key == left || key == right || key == stab || key == shoot;
}
