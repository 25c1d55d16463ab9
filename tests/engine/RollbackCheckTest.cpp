#include <gtest/gtest.h>

#include <string>

#include "EventStep.h"
#include "GameManager.h"
#include "RollbackCheck.h"
#include "SnapshotRegistry.h"
#include "StateArchive.h"
#include "TestObjects.h"

namespace {

/// As many frames of no input as asked for, then the end of the game.
class BlankFrames : public bw::FrameSession {
 public:
  explicit BlankFrames(int new_count) : count(new_count) {}
  bool frameInput(int frame, bw::InputFrame &input) override {
    input = bw::InputFrame();
    return frame < count;
  }
  void frameDone(int) override {}

 private:
  int count;
};

/// Counts its steps and moves a column on every third: how much of the count its
/// description holds is what the kinds below vary.
class Stepper : public bw::Object {
 public:
  int eventHandler(const bw::Event *event) override {
    if (event->getType() != bw::STEP_EVENT) return 0;
    if (++steps % 3 == 0) setPosition(bw::Position(getPosition().getX() + 1, 0));
    return 1;
  }

 protected:
  int steps = 0;
};

/// Describes its count fully.
class Faithful : public Stepper {
 public:
  void describeState(bw::StateArchive &archive) override {
    Object::describeState(archive);
    archive.value(steps);
  }
};

/// Hashes its count but leaves it out of snapshots.
class Unsaved : public Stepper {
 public:
  void describeState(bw::StateArchive &archive) override {
    Object::describeState(archive);
    if (!archive.isSnapshot()) archive.value(steps);
  }
};

/// Describes nothing of its count, which still decides when it moves.
class Hidden : public Stepper {};

}  // namespace

TEST(RollbackCheck, PassesAFaithfulDescriptionAndNamesTheFrameAndClassOfAFaultyOne) {
  const struct {
    const char *name;
    bw::Object *(*make)();
    std::string message;  ///< empty: the check passes
  } cases[] = {
      {"Faithful", [] { return static_cast<bw::Object *>(new Faithful); }, ""},
      {"Unsaved", [] { return static_cast<bw::Object *>(new Unsaved); },
       "Rollback check: the state restored at frame 0 differs from the state saved there: "
       "Unsaved (object ID)"},
      {"Hidden", [] { return static_cast<bw::Object *>(new Hidden); },
       "Rollback check: frame 1 played again after going back to frame 0 differs: Hidden "
       "(object ID)"},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(each.name);
    bwtest::ScopedLog log;
    bwtest::WorldScope scope;
    bw::SnapshotRegistry &registry = bw::SnapshotRegistry::getInstance();
    registry.clear();
    registry.addClass<Faithful>("Faithful");
    registry.addClass<Unsaved>("Unsaved");
    registry.addClass<Hidden>("Hidden");
    const bw::Object *stepper = each.make();
    std::string message = each.message;
    const size_t id_at = message.find("ID");
    if (id_at != std::string::npos) message.replace(id_at, 2, std::to_string(stepper->getId()));

    BlankFrames frames(30);
    bw::RollbackCheck check(frames, 2);
    EXPECT_EQ(check.run(), message.empty());
    EXPECT_EQ(check.getMessage(), message);
    bw::GameManager::getInstance().setGameOver(false);
  }
}
