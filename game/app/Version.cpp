// The library's identity, readable by a host before it starts the game.
extern "C" __attribute__((visibility("default"))) const char* fluffyclinic_version() { return "0.1"; }
