#pragma once

namespace engine {

/// Key codes delivered to keyboard listeners. The device back key and escape share one code;
/// other keys arrive as their platform code cast to KeyCode.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ESCAPE = 6,
};

} // namespace engine
