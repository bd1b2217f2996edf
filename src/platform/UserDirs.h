// The user's own data and configuration directories, as the XDG base directory rules give them.
#pragma once
#include <string>

namespace tarvik {

// $XDG_DATA_HOME, or $HOME/.local/share when it is unset, empty or not absolute (the
// rules say to ignore a relative one). Empty when neither gives an absolute path.
std::string UserDataHome();

// $XDG_CONFIG_HOME, or $HOME/.config, on the same rules.
std::string UserConfigHome();

}  // namespace tarvik
