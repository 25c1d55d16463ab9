#ifndef BW_GAME_SETUP_H
#define BW_GAME_SETUP_H

#include <string>

namespace bw {

/// The window title of a game that sets none.
const std::string WINDOW_TITLE_DEFAULT = "Brimwick";
/// The font file, in the data folder, of a game that sets none.
const std::string FONT_FILE_DEFAULT = "bw-font.ttf";
/// The log file name of a game that sets none.
const std::string LOGFILE_NAME = "brimwick.log";
/// The folder, inside the user's state folder, that holds the log of a game that sets none.
const std::string STATE_FOLDER_NAME = "brimwick";

/// What a game tells the engine about itself before the game manager starts up: its window
/// title, log file name, state folder name, data folder and font. Each has a default, so a
/// game sets only what differs. Changes after start-up take effect at the next start-up.
class GameSetup {
 public:
  /// The one setup of the program.
  static GameSetup &getInstance();

  /// The text in the window's title bar.
  void setTitle(std::string title);
  /// The window title; WINDOW_TITLE_DEFAULT unless set.
  std::string getTitle() const;

  /// The name of the log file, in the working directory or in the state folder.
  void setLogFileName(std::string name);
  /// The log file name; LOGFILE_NAME unless set.
  std::string getLogFileName() const;

  /// The name of the folder, inside the user's state folder, that logToStateFolder() uses, and
  /// inside the user's config folder (configFolder()).
  void setStateFolderName(std::string name);
  /// The state folder name; STATE_FOLDER_NAME unless set.
  std::string getStateFolderName() const;

  /// The folder that relative sprite, sound, music and font paths are read from; empty
  /// (the default) is the working directory. The same as the resource manager's.
  void setDataFolder(std::string folder);
  /// The data folder; empty for the working directory.
  std::string getDataFolder() const;

  /// The font's file: relative to the data folder, or absolute.
  void setFont(std::string file);
  /// The font's file as set; FONT_FILE_DEFAULT unless set.
  std::string getFont() const;

  /// The font file the graphics manager loads: the game's in its data folder when it is
  /// there. A game that set no font and has none in its data folder gets the font installed
  /// with the engine, when that is found; otherwise the game's path, so that the failure
  /// names where the font was looked for first.
  std::string fontPath() const;

  /// Where the engine the game was built against keeps its installed data; the lines at the
  /// end of this header call it in a game built against an installed engine. Returns true.
  static bool noteEngineDataFolder(const char *folder);

 private:
  GameSetup();

  std::string title;
  std::string log_file_name;
  std::string state_folder_name;
  std::string font;
};

}  // namespace bw

// The CMake package and the pkg-config file define BW_INSTALLED_ENGINE_DATA for a game, so
// that the game finds the engine's font wherever the engine was installed or unpacked.
#ifdef BW_INSTALLED_ENGINE_DATA
#define BW_TEXT_OF(x) #x
#define BW_TEXT(x) BW_TEXT_OF(x)
namespace {
[[maybe_unused]] const bool bw_engine_data_noted =
    bw::GameSetup::noteEngineDataFolder(BW_TEXT(BW_INSTALLED_ENGINE_DATA));
}  // namespace
#endif

#endif
