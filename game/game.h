#ifndef GAME_H
#define GAME_H

/// Loads every sprite, sound and the music under the labels the game objects use;
/// prints a notice on standard output when something failed.
void loadResources();
/// Puts the opening instruction screen into the world.
void populateWorld();

#endif
