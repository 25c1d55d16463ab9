#ifndef GAME_H
#define GAME_H

/// Loads every sprite, sound and the music under the labels the game objects use;
/// prints a notice on standard output when something failed.
void loadResources();
/// Tells world snapshots every class of object of the game and the game's shared state.
void registerSnapshotClasses();
/// Puts the opening instruction screen into the world.
void populateWorld();
/// Makes Pause and F1 pause the game and go on, with Escape still quitting while paused.
void setUpPause();
/// Draws the notice of a paused game over the still world.
void drawPauseNotice();

#endif
