/*
 * Runs a list of changes to one object, the world and the random source, and checks that each
 * gives a bw::hashGameState() value not seen before. The changes pile up and each new hash is
 * compared with all the earlier ones, so a part of the state left out of the hash shows up as a
 * repeated value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Frame.h"
#include "GameStateHash.h"
#include "RandomSource.h"
#include "Sprite.h"
#include "TestObjects.h"

TEST(GameStateHash, EveryPartOfAnObjectsStateChangesTheHash) {
  bwtest::ScopedLog log;
  bw::Sprite sprite(2);
  sprite.setLabel("walker");
  sprite.addFrame(bw::Frame(1, 1, "a"));
  sprite.addFrame(bw::Frame(1, 1, "b"));
  bwtest::WorldScope scope;
  bw::RandomSource::getInstance().seed(1);
  bw::Object *object = new bw::Object;

  // The entries run from top to bottom, each on the state the earlier ones left. The sprite comes
  // before the frame index because index 1 means the second of the two frames added above.
  const std::vector<std::pair<const char *, std::function<void()>>> changes = {
      {"type", [&] { object->setType("Walker"); }},
      {"position", [&] { object->setPosition(bw::Position(3, 4)); }},
      {"altitude", [&] { object->setAltitude(3); }},
      {"x velocity", [&] { object->setXVelocity(0.5f); }},
      {"y velocity", [&] { object->setYVelocity(-0.25f); }},
      {"x velocity step", [&] { object->getXVelocityStep(); }},
      {"solidness", [&] { object->setSolidness(bw::INTANGIBLE); }},
      {"sprite", [&] { object->setSprite(&sprite); }},
      {"frame index", [&] { object->setSpriteIndex(1); }},
      {"animation count", [&] { object->setSpriteSlowdownCount(2); }},
      {"centring", [&] { object->setCentered(true); }},
      {"another object", [&] { new bw::Object; }},
      {"the random source", [&] { bw::RandomSource::getInstance().next(); }},
  };
  std::vector<uint64_t> seen = {bw::hashGameState()};
  EXPECT_EQ(bw::hashGameState(), seen.front()) << "the same state hashes the same";
  for (const auto &[what, change] : changes) {
    change();
    const uint64_t hash = bw::hashGameState();
    for (uint64_t before : seen) EXPECT_NE(hash, before) << what;
    seen.push_back(hash);
  }
}
