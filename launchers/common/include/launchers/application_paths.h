#pragma once
// Where the launchers find the applications they start (system paths, below
// the root), and the model's own status monitor.

#include <optional>
#include <string>

#include "modeltables/tabrix.h"

namespace launchers {

inline constexpr const char* kUtilitiesFolder = "/Library/Printers/VORNA/ZavadEduzero/Utilities/";
inline constexpr const char* kStatusMonitorPath = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";
inline constexpr const char* kRemotePanelPath = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app";
inline constexpr const char* kLitePanelPath = "/Library/Printers/VORNA/ZavadEduzero/Utilities/PanelixLite.app";

// The utilities folder joined with the model's monitor name (mSTMName). The
// name comes from model data: one that is empty, holds "/", "..", or a NUL,
// or does not end in ".app" names no application of that folder and gives
// nullopt.
std::optional<std::string> modelMonitorPath(const _TabrixEnvironment& env);

}  // namespace launchers
