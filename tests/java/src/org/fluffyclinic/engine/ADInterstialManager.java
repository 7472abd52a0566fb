package org.fluffyclinic.engine;

/** The host's full-screen advertisement callback into the game. */
public final class ADInterstialManager {
    private ADInterstialManager() {}

    public static native void onInterstitialCloseComplete();
}
