#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Frame.h"
#include "RandomSource.h"
#include "Sprite.h"
#include "StateHash.h"
#include "TestObjects.h"

namespace {

uint64_t hashOf(const std::function<void(bw::StateHash &)> &add) {
  bw::StateHash hash;
  add(hash);
  return hash.digest();
}

}  // namespace

TEST(StateHash, HashesValuesByWhatTheyAreNotByHowTheyWereSplit) {
  EXPECT_EQ(hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }),
            hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }));
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(int64_t{5}); }),
            hashOf([](bw::StateHash &h) { h.add(int64_t{6}); }));
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(std::string("ab")), h.add(std::string("c")); }),
            hashOf([](bw::StateHash &h) { h.add(std::string("a")), h.add(std::string("bc")); }));
  EXPECT_NE(hashOf([](bw::StateHash &h) { h.add(0.0f); }),
            hashOf([](bw::StateHash &h) { h.add(-0.0f); }));
  EXPECT_EQ(bw::hashToText(0x2a), "000000000000002a");
}

TEST(StateHash, EveryPartOfAnObjectsStateChangesTheGameHash) {
  bwtest::ScopedLog log;
  bw::Sprite sprite(2);
  sprite.setLabel("walker");
  sprite.addFrame(bw::Frame(1, 1, "a"));
  sprite.addFrame(bw::Frame(1, 1, "b"));
  bwtest::WorldScope scope;
  bw::RandomSource::getInstance().seed(1);
  bw::Object *object = new bw::Object;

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
