package org.fluffyclinic.engine;

/** The host's banner callbacks into the game, as the host declares them. */
public final class ADBannerManager {
    private ADBannerManager() {}

    public static native void onBannerSuccess();
    public static native void onBannerClose();
}
