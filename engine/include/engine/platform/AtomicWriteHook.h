#pragma once

namespace engine::detail {

/// Test-only hook for FileUtils::writeFileAtomically, called after the temporary file is written,
/// synced and closed and right before it is renamed over the target. Returning false makes the
/// write fail there, as if the rename had failed. Tests use it to crash (`_exit`) or fail at the
/// worst moment; production code never sets it.
using BeforeRenameHook = bool (*)(const char* tempPath, const char* finalPath);

/// Installs a hook (nullptr removes it); returns the previous one.
BeforeRenameHook setBeforeRenameHook(BeforeRenameHook hook);

} // namespace engine::detail
