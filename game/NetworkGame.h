#ifndef NETWORK_GAME_H
#define NETWORK_GAME_H

class CommandLine;

/// Plays the game with a second player on another machine, once the engine has started and
/// the resources are loaded: waits for the other side, checks that both play the same game,
/// plays it in lockstep and records it in the state folder. Returns the exit status: 0 after
/// a normal end (or when the other pirate left), 2 when the other side plays another game or
/// the network cannot be used, 3 when the two games went apart, 4 when the other side was lost.
int playOverNetwork(const CommandLine &command_line);

#endif
