#!/usr/bin/env bash
# The program's rollback check over the kept replays: every depth from 1 to 8 on the winning
# game and on the busy two-player game, run in a scratch folder that links the game's data.
# Usage: tests/rollback_check.sh PROGRAM SOURCE_FOLDER
set -euo pipefail
program=$1
root=$2
source "$root/tests/scratch.sh"
bw_scratch_folder rollback-check
for data in sprites sounds bw-font.ttf; do
  ln -s "$root/$data" "$scratch/$data"
done
cd "$scratch"
for replay in win busy; do
  for depth in 1 2 3 4 5 6 7 8; do
    bounded 300 "$program" --replay "$root/tests/replays/$replay.bwr" --verify \
      --check-rollback "$depth" >/dev/null
  done
done
echo "the rollback check holds at every depth from 1 to 8 on win.bwr and busy.bwr"
