/*
 * Small helpers over the engine's log and resource singletons.
 */
#include "Program.h"

#include <cstdio>

#include "LogManager.h"
#include "Music.h"
#include "ResourceManager.h"

void report(const std::string &message) {
  // The text goes through "%s", so a percent sign in a path is printed and not read as a format.
  fprintf(stderr, "pirates: %s\n", message.c_str());
  bw::LogManager::getInstance().writeLog("%s", message.c_str());
}

bw::ReplayHeader thisGame() {
  bw::ReplayHeader header;
  header.game_version = BW_GAME_VERSION;
  header.data_hash = bw::ResourceManager::getInstance().getDataHash();
  return header;
}

void startThemeMusic() {
  bw::Music *theme = bw::ResourceManager::getInstance().getMusic("theme");
  if (theme) theme->play(true);
}
