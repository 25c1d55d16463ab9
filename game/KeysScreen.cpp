/*
 * Puts a key and sound settings screen between the input and an inner session that may be null.
 * Each frame, frameInput opens the screen or lets it act on the key presses, then hands the inner
 * session a frame stripped of them; frameDone lets the inner session finish first and then draws
 * over the picture. Key presses go to browse or, while a new key is awaited, to choose. Both edit
 * a copy of the keeper's settings and hand it back only when something is to change.
 */
#include "KeysScreen.h"

#include <algorithm>

#include "GraphicsManager.h"
#include "InputManager.h"
#include "Instruction.h"
#include "KeyMap.h"
#include "ObjectList.h"
#include "ObjectListIterator.h"
#include "SettingsKeeper.h"
#include "WorldManager.h"

namespace {

using bw::Input::Key;

// The action rows come first, so with five actions rows 0 to 4 are keys, 5 is music, 6 effects and
// 7 mute.
const int MUSIC_ROW = PirateKeys::COUNT;
const int MUTE_ROW = PirateKeys::COUNT + 2;
const int VOLUME_STEP = 10;

const char *const ROW_NAMES[KeysScreen::ROWS] = {
    "jump",         "walk left",      "walk right", "stab with the sword", "shoot the pistol",
    "music volume", "effects volume", "mute (M)"};

// Where the screen's parts stand, in cells.
const int TITLE_Y = 6;
const int HEADER_Y = 10;
const int FIRST_ROW_Y = 13;
const int NAME_X = 30;
// Indexed by pirate, 0 or 1, like the column field.
const int COLUMN_X[2] = {76, 112};
const int MESSAGE_Y = 31;
const int HELD_Y = 34;
const int HELP_Y = 40;

}  // namespace

KeysScreen::KeysScreen(SettingsKeeper &new_keeper, bw::FrameSession *new_inner)
    : keeper(new_keeper), inner(new_inner), shown(false), row(0), column(0), choosing(false) {}

bool KeysScreen::frameInput(int frame, bw::InputFrame &input) {
  // Runs only while the screen is closed and some release is still owed; the game never saw those
  // keys go down here.
  if (!shown && held_at_close.any()) dropReleases(input);
  // The world is searched only on a frame with a K press. That same press then goes through
  // handle, where browse ignores it.
  if (!shown && input.hasKeyPress(Key::K) && instructionShows()) open();
  if (shown) {
    handle(input);
    // Taken after handle, so a close during this frame has copied the set of the frame before. The
    // emptied input below also applies on that closing frame, which keeps the Escape press from
    // the inner session.
    held = input.getHeld();
    // The game goes on without keys meanwhile; only a close request reaches it.
    bw::InputFrame passed;
    if (input.hasCloseRequest()) passed.addCloseRequest();
    input = passed;
  }
  return inner == nullptr || inner->frameInput(frame, input);
}

void KeysScreen::frameDone(int frame) {
  if (inner != nullptr) inner->frameDone(frame);
  // Drawn after the inner session's turn, since draw clears the frame.
  if (shown) draw();
}

bool KeysScreen::isOpen() const { return shown; }

const std::string &KeysScreen::getMessage() const { return message; }

void KeysScreen::open() {
  shown = true;
  choosing = false;
  message.clear();
  // The screen reads the keys as they are, not as the game's.
  bw::InputManager::getInstance().setKeyMap(bw::KeyMap());
}

void KeysScreen::close() {
  shown = false;
  choosing = false;
  held_at_close = held;
  // Added by hand because held still dates from the frame before, when Escape may not have been
  // down yet.
  held_at_close.set(Key::ESCAPE);
  keeper.applyKeys();
  // Escape, still held, must not reach the instruction pictures.
  bw::InputManager::getInstance().ignoreHeldKeys();
}

// Drops one release for each remembered key and then forgets that key, so its next press and
// release reach the game as usual. The range check comes before the lookup because event codes are
// plain integers.
void KeysScreen::dropReleases(bw::InputFrame &input) {
  bw::InputFrame kept;
  for (const bw::InputEvent &event : input.getEvents()) {
    const bool screens = event.kind == bw::InputEvent::KEY_RELEASE && event.code >= 0 &&
                         event.code < bw::Input::KEY_COUNT && held_at_close.test(event.code);
    if (screens) {
      held_at_close.reset(event.code);
      continue;
    }
    kept.addEvent(event);
  }
  kept.setHeld(input.getHeld());
  input = kept;
}

void KeysScreen::handle(const bw::InputFrame &input) {
  for (const bw::InputEvent &event : input.getEvents()) {
    // Checked before each event, as an Escape earlier in the same frame may have closed the
    // screen; the presses after it are dropped. The choosing flag is likewise read anew, so Enter
    // and the new key can arrive in one frame.
    if (!shown) return;
    if (event.kind != bw::InputEvent::KEY_PRESS || event.code == Key::UNDEFINED_KEY) continue;
    const Key key = static_cast<Key>(event.code);
    if (choosing) {
      choose(key);
    } else {
      browse(key);
    }
  }
}

void KeysScreen::browse(Key key) {
  Settings settings = keeper.get();
  switch (key) {
    case Key::ESCAPE:
      close();
      return;
    case Key::UP_ARROW:
      // Adding ROWS first keeps the remainder from going negative: from row 0, (0 + 8 - 1) % 8
      // gives 7, the last row.
      row = (row + ROWS - 1) % ROWS;
      return;
    case Key::DOWN_ARROW:
      row = (row + 1) % ROWS;
      return;
    case Key::LEFT_ARROW:
    case Key::RIGHT_ARROW: {
      const int step = key == Key::LEFT_ARROW ? -1 : 1;
      if (row < PirateKeys::COUNT) {
        // Left and right pick a pirate directly and do not wrap: left is the first, right the
        // second.
        column = step < 0 ? 0 : 1;
      } else if (row == MUTE_ROW) {
        settings.mute = !settings.mute;
        keeper.change(settings);
      } else {
        changeVolume(step * VOLUME_STEP);
      }
      return;
    }
    case Key::RETURN:
      // On a volume row Enter does nothing.
      if (row < PirateKeys::COUNT) {
        choosing = true;
        message = "Press the new key for the " + actionText(column, row) + " (Escape keeps " +
                  bw::Input::keyName(settings.keys[column].at(row)) + ")";
      } else if (row == MUTE_ROW) {
        settings.mute = !settings.mute;
        keeper.change(settings);
      }
      return;
    case Key::M:
      settings.mute = !settings.mute;
      keeper.change(settings);
      message = settings.mute ? "Muted" : "Sound on";
      return;
    default:
      return;
  }
}

void KeysScreen::choose(Key key) {
  // Cleared before the key is judged, so a refused key also ends the wait and the player must
  // press Enter again to retry.
  choosing = false;
  Settings settings = keeper.get();
  // Here Escape only cancels the choice; the screen stays open.
  if (key == Key::ESCAPE) {
    message = "The " + actionText(column, row) + " stays " +
              bw::Input::keyName(settings.keys[column].at(row));
    return;
  }
  std::string why;
  // A refusal returns before keeper.change, so whatever happened to this local copy is discarded.
  if (settings.setKey(column, row, key, why) != 0) {
    message = "Not " + bw::Input::keyName(key) + ": " + why;
    return;
  }
  keeper.change(settings);
  // The keys stay as they are while the screen is open.
  bw::InputManager::getInstance().setKeyMap(bw::KeyMap());
  message = "The " + actionText(column, row) + " is now " + bw::Input::keyName(key);
}

void KeysScreen::changeVolume(int step) {
  Settings settings = keeper.get();
  // A reference into the local copy, so one clamp serves both volumes. It relies on browse calling
  // only for the music and effects rows. At 95, a step of 10 gives 100, not 105.
  int &volume = row == MUSIC_ROW ? settings.music : settings.effects;
  volume = std::clamp(volume + step, 0, 100);
  keeper.change(settings);
}

void KeysScreen::draw() const {
  bw::GraphicsManager &graphics = bw::GraphicsManager::getInstance();
  const int width = graphics.getHorizontal();
  graphics.clearFrame();

  // Read afresh on each draw, so a change shows without any copy kept here.
  const Settings &settings = keeper.get();
  graphics.drawString(bw::Position(width / 2, TITLE_Y), "~ ~ ~   Y O U R   K E Y S   ~ ~ ~",
                      bw::CENTER, bw::WHITE);
  graphics.drawString(bw::Position(COLUMN_X[0], HEADER_Y), "FIRST PIRATE (cyan)", bw::CENTER,
                      bw::CYAN);
  graphics.drawString(bw::Position(COLUMN_X[1], HEADER_Y), "SECOND PIRATE (yellow)", bw::CENTER,
                      bw::YELLOW);
  const bw::Color pirate_colors[2] = {bw::CYAN, bw::YELLOW};
  for (int r = 0; r < ROWS; r++) {
    const int y = FIRST_ROW_Y + r * 2;
    const bw::Color name_color = r == row ? bw::YELLOW : bw::WHITE;
    graphics.drawString(bw::Position(NAME_X - 4, y), r == row ? "->" : "  ", bw::LEFT, name_color);
    graphics.drawString(bw::Position(NAME_X, y), ROW_NAMES[r], bw::LEFT, name_color);
    if (r < PirateKeys::COUNT) {
      for (int p = 0; p < 2; p++) {
        const Key key = settings.keys[p].at(r);
        const bool held_now = held.test(key);
        std::string text = bw::Input::keyName(key) + (held_now ? "  held" : "");
        // The selected cell alone gets brackets, and while a new key is awaited they replace its
        // name and held mark.
        if (r == row && p == column) text = (choosing ? "[ ? ]" : "[ " + text + " ]");
        graphics.drawString(bw::Position(COLUMN_X[p], y), text, bw::CENTER,
                            held_now ? bw::GREEN : pirate_colors[p]);
      }
    } else if (r == MUTE_ROW) {
      graphics.drawString(bw::Position(COLUMN_X[0], y), settings.mute ? "on" : "off", bw::CENTER,
                          bw::WHITE);
    } else {
      const int volume = r == MUSIC_ROW ? settings.music : settings.effects;
      // One sign per full ten: a volume of 75 draws seven.
      const std::string bar(static_cast<size_t>(volume / VOLUME_STEP), '=');
      graphics.drawString(bw::Position(COLUMN_X[0] - 8, y),
                          "<  " + std::to_string(volume) + "  >   " + bar, bw::LEFT, bw::WHITE);
    }
  }
  graphics.drawString(bw::Position(width / 2, MESSAGE_Y), message, bw::CENTER, bw::YELLOW);

  std::string held_names;
  // Goes through every key code, not just the pirates' keys, so a key not yet assigned can be
  // tested too.
  for (int i = 0; i < bw::Input::KEY_COUNT; i++) {
    if (held.test(i)) held_names += " " + bw::Input::keyName(static_cast<Key>(i));
  }
  graphics.drawString(bw::Position(width / 2, HELD_Y),
                      "Held now:" + (held_names.empty() ? std::string(" none") : held_names),
                      bw::CENTER, bw::WHITE);
  graphics.drawString(bw::Position(width / 2, HELD_Y + 2),
                      "Hold all your keys together: a key that does not show here is one your "
                      "keyboard drops.",
                      bw::CENTER, bw::WHITE);
  graphics.drawString(bw::Position(width / 2, HELP_Y),
                      "[Up] [Down]  choose a line     [Left] [Right]  choose a pirate, or change "
                      "the sound     [Enter]  change the key",
                      bw::CENTER, bw::WHITE);
  graphics.drawString(bw::Position(width / 2, HELP_Y + 2),
                      "[M]  mute     [Pause] [F1]  pause the game     [F11]  full screen     "
                      "[ESC]  back to the instructions",
                      bw::CENTER, bw::WHITE);
}

// Looks for a live Instruction object in the world, so K has no effect here once that object is
// gone.
bool KeysScreen::instructionShows() {
  const bw::ObjectList objects = bw::WorldManager::getInstance().getAllObjects();
  for (bw::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    if (dynamic_cast<Instruction *>(it.currentObject()) != nullptr) return true;
  }
  return false;
}
