/*
 * Feeds recorded input to the game loop and compares the world with the recording. Before a frame,
 * frameInput hands over the input kept in next_input; after it, frameDone reads the records that
 * follow, so hashes are compared while the world still stands as that frame left it. Each way to
 * end the replay goes through stop, which sets the outcome, drops waiting input and declares the
 * game over.
 */
#include "ReplayPlayer.h"

#include "GameManager.h"
#include "GameStateHash.h"
#include "LogManager.h"
#include "StateHash.h"

namespace bw {

ReplayPlayer::ReplayPlayer()
    : has_next_input(false), outcome(PLAYING), frames(0), last_match(0), last_hash(0) {}

int ReplayPlayer::open(const std::string &new_path) {
  path = new_path;
  if (reader.open(path) != 0) {
    message = reader.getError();
    return -1;
  }
  return 0;
}

int ReplayPlayer::checkGame(const std::string &game_version, uint64_t data_hash) {
  const ReplayHeader &header = reader.getHeader();
  if (header.game_version != game_version) {
    message = path + ": recorded with version " + header.game_version +
              " of the game; this is version " + game_version;
    return -1;
  }
  if (header.data_hash != data_hash) {
    message = path + ": recorded with other game data (data hash " + hashToText(header.data_hash) +
              "; the data here hashes to " + hashToText(data_hash) + ")";
    return -1;
  }
  return 0;
}

bool ReplayPlayer::frameInput(int frame, InputFrame &input) {
  // The player's own keys are looked at before input is overwritten with the recorded frame below.
  const bool stop_asked = input.hasKeyPress(Input::ESCAPE);
  if (outcome == PLAYING && input.hasCloseRequest()) {
    stop(STOPPED, "Replay: the window was closed at frame " + std::to_string(frame));
  } else if (outcome == PLAYING && stop_asked) {
    stop(STOPPED, "Replay: stopped by Escape at frame " + std::to_string(frame));
  }
  // The first frame gets here without input; for later ones frameDone has already read ahead.
  if (outcome == PLAYING && !has_next_input) readAhead(frame);
  input = InputFrame();
  // stop clears has_next_input, so a replay that is over gives an empty input and false.
  if (!has_next_input) return false;
  input = next_input;
  has_next_input = false;
  frames = frame + 1;
  return true;
}

void ReplayPlayer::frameDone(int frame) {
  if (outcome == PLAYING) readAhead(frame + 1);
}

// The loop may have ended by itself while the recording still had more to give; an outcome already
// reached is kept.
void ReplayPlayer::finish() {
  if (outcome != PLAYING) return;
  stop(DIFFERS, path + ": the game ended after frame " + std::to_string(frames) +
                    ", but the recording goes on (its state last matched at frame " +
                    std::to_string(last_match) + ")");
}

ReplayPlayer::Outcome ReplayPlayer::getOutcome() const { return outcome; }

const std::string &ReplayPlayer::getMessage() const { return message; }

int64_t ReplayPlayer::getFrames() const { return frames; }

uint64_t ReplayPlayer::getLastHash() const { return last_hash; }

void ReplayPlayer::readAhead(int64_t played) {
  // Hash records give no input, so reading goes on past them: after 30 frames the hash is compared
  // first, then the input of the 31st frame is kept.
  while (outcome == PLAYING && !has_next_input) {
    switch (reader.next()) {
      case ReplayReader::FRAME:
        next_input = reader.getFrame();
        has_next_input = true;
        break;
      case ReplayReader::HASH:
        matches(played);
        break;
      case ReplayReader::END:
        // On a mismatch matches has already stopped the replay with DIFFERS, which ENDED must not
        // replace.
        if (matches(played)) {
          stop(ENDED, "Replay: ended after " + std::to_string(played) +
                          " frames; every state hash matched");
        }
        break;
      case ReplayReader::CUT_SHORT:
      case ReplayReader::CORRUPT:
        stop(BAD_FILE, reader.getError());
        break;
    }
  }
}

bool ReplayPlayer::matches(int64_t played) {
  const uint64_t hash = hashGameState();
  if (hash != reader.getHash()) {
    stop(DIFFERS, path + ": the game's state differs from the recording at frame " +
                      std::to_string(played) + " (it last matched at frame " +
                      std::to_string(last_match) + ")");
    return false;
  }
  last_match = played;
  last_hash = hash;
  return true;
}

void ReplayPlayer::stop(Outcome new_outcome, const std::string &new_message) {
  outcome = new_outcome;
  message = new_message;
  has_next_input = false;
  LogManager::getInstance().writeLog("%s", message.c_str());
  GameManager::getInstance().setGameOver(true);
}

}  // namespace bw
