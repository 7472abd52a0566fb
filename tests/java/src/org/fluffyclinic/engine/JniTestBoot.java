package org.fluffyclinic.engine;

/** Loads the engine linked into the test program, as a host loads the game's library. */
public final class JniTestBoot {
    private JniTestBoot() {}

    public static void boot() {
        System.loadLibrary("fchostjni");
    }
}
