#ifndef BW_PATHS_H
#define BW_PATHS_H

#include <string>

#include "GameSetup.h"

namespace bw {

/// The folder holding the running program's file (read from /proc/self/exe); empty when
/// it cannot be read.
std::string programFolder();

/// The folder a program reads its data from: `cwd` itself when it holds the file `marker`;
/// otherwise `program_folder`/`data_from_program` (made lexically normal) when that holds
/// it; otherwise `cwd`, so that missing data is reported where it was looked for first.
std::string chooseDataFolder(const std::string &cwd, const std::string &program_folder,
                             const std::string &data_from_program, const std::string &marker);

/// The state folder of a game that plays from installed data: the setup's state folder name
/// inside `xdg_state_home` when that is an absolute path, else inside `home`/.local/state.
/// Empty when neither is usable. Either argument may be null.
std::string stateFolder(const char *xdg_state_home, const char *home);

/// The config folder of a game, where it keeps what its player chose: the setup's state folder
/// name inside `xdg_config_home` when that is an absolute path, else inside `home`/.config.
/// Empty when neither is usable. Either argument may be null.
std::string configFolder(const char *xdg_config_home, const char *home);

/// The config folder of the environment (XDG_CONFIG_HOME, HOME), not created; empty when
/// there is none.
std::string environmentConfigFolder();

/// The setup's log file name inside stateFolder(); empty when there is no state folder.
std::string stateLogFile(const char *xdg_state_home, const char *home);

/// Creates `folder` and its missing parents, each new one with mode 0700 (private, as the
/// state folder should be). 0, or -1 with errno set.
int makeFolders(const std::string &folder);

/// The state folder of the environment (XDG_STATE_HOME, HOME), created with makeFolders(), for
/// the log and anything else a game keeps there. Empty when there is none, with `why` saying so.
std::string createStateFolder(std::string &why);

/// Points the log manager at stateLogFile() of the environment and creates its folder.
/// On failure says why on standard error (there is no log yet) and returns -1.
int logToStateFolder();

}  // namespace bw

#endif
