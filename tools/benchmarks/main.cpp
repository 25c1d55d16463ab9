// The benchmark program: starts the engine as the game does, in a scratch folder holding the
// font, the game's sprites and sounds (and the log), runs the benchmarks and prints the
// ratios between them.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GameManager.h"
#include "GraphicsManager.h"
#include "LogManager.h"
#include "RatioReporter.h"

// Order matters here: the arguments are checked before anything is created, the engine starts
// inside the scratch folder because it uses relative paths, and the folder is removed only after
// the engine has shut down.
int main(int argc, char **argv) {
  // Takes the library's own flags out of argv, so whatever remains is unrecognised and ends the
  // program.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // A writable array, since mkdtemp replaces the X characters in place with the name it chose.
  char scratch[] = "/tmp/bw-bench-XXXXXX";
  if (mkdtemp(scratch) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  // Kept so that the program can step back out of the scratch folder before deleting it.
  const std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  std::filesystem::copy_file(std::filesystem::path(BW_SOURCE_DIR) / bw::FONT_FILE_DEFAULT,
                             bw::FONT_FILE_DEFAULT);
  for (const char *folder : {"sprites", "sounds"}) {
    // Links rather than copies: the sprites and sounds are read from the source tree, and removing
    // the scratch folder deletes only the links.
    std::filesystem::create_directory_symlink(std::filesystem::path(BW_SOURCE_DIR) / folder,
                                              folder);
  }

  bw::GameManager &game_manager = bw::GameManager::getInstance();
  bw::LogManager::getInstance().startUp();
  int status = 0;
  if (game_manager.startUp() != 0) {
    std::fprintf(stderr, "The engine did not start; see %s/%s\n", scratch,
                 bw::LOGFILE_NAME.c_str());
    status = 1;
  } else {
    // Each entry gives label, numerator, denominator, target and, optionally, the CPU time switch.
    // Names must match the reporter's keys exactly, or the ratio is silently left out. Five times
    // the objects would give a ratio of 5 for work that grows linearly and 25 for quadratic work,
    // so a target of 6 allows little more than linear growth. A target of 0.1 asks for a tenth of
    // the time. A missed target is only printed and does not change the exit status.
    RatioReporter reporter({
        {"turn about: full frame / floor (one full-window quad)", "DrawTurnAbout:full_ms",
         "DrawTurnAbout:floor_ms", 2},
        {"turn about: first-stage frame / floor", "DrawTurnAbout:stage_ms",
         "DrawTurnAbout:floor_ms", 0},
        {"drawing: full frame / floor (one full-window quad)", "DrawBatched", "DrawFloor", 2},
        {"drawing: first-stage frame / floor", "DrawStageFrame", "DrawFloor", 0},
        {"drawing: per-cell draw calls / floor", "DrawPerCell", "DrawFloor", 0},
        {"drawing: showing an empty window / floor", "DrawNothing", "DrawFloor", 0},
        {"drawing: batched / per-cell draw calls", "DrawBatched", "DrawPerCell", 0.1},
        {"drawing: batched / per-cell, CPU time of this process", "DrawBatched", "DrawPerCell", 0.1,
         true},
        {"drawing: queueing the cells of the batch / per-cell", "DrawBatchedQueueOnly",
         "DrawPerCell", 0},
        {"drawing: showing an empty window / per-cell", "DrawNothing", "DrawPerCell", 0},
        {"drawing: showing an empty window / batched", "DrawNothing", "DrawBatched", 0},
        {"world update: 5000 / 1000 objects", "WorldUpdate/5000", "WorldUpdate/1000", 6},
        {"world update, same density: 5000 / 1000 objects", "WorldUpdateSameDensity/5000",
         "WorldUpdateSameDensity/1000", 6},
        {"world update: 1000 / 100 objects", "WorldUpdate/1000", "WorldUpdate/100", 0},
        {"list-walk reference: 5000 / 1000 objects", "WorldUpdateListWalk/5000",
         "WorldUpdateListWalk/1000", 0},
        {"world update / list-walk reference, 100 objects", "WorldUpdate/100",
         "WorldUpdateListWalk/100", 0},
        {"world update / list-walk reference, 1000 objects", "WorldUpdate/1000",
         "WorldUpdateListWalk/1000", 0},
        {"world update / list-walk reference, 5000 objects", "WorldUpdate/5000",
         "WorldUpdateListWalk/5000", 0},
        {"deleting every object: 5000 / 1000 objects", "WorldDeleteAll/5000", "WorldDeleteAll/1000",
         0},
    });
    // Runs while the engine is up, as the benchmarks draw and update through its managers.
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  // Reached after a failed start too, so both paths share the same clean-up.
  game_manager.shutDown();
  benchmark::Shutdown();

  std::filesystem::current_path(old_dir);
  std::error_code ignored;
  // The error code overload reports a failed removal without throwing, so clean-up leaves the
  // status as it was.
  std::filesystem::remove_all(scratch, ignored);
  return status;
}
