package org.fluffyclinic.engine;

/** Loads the engine linked into the test program, as a host loads the game's library. */
public final class JniTestBoot {
    private JniTestBoot() {}

    public static void boot() {
        System.loadLibrary("fchostjni");
    }

    /** Loads a built library file, as the host loads the game's. */
    public static void loadFile(String path) {
        System.load(path);
    }

    /**
     * Calls every native entry point once, starting in the given data folder and asset pack;
     * throws UnsatisfiedLinkError if one is not bound.
     */
    public static void callEveryNative(String writable, String assets) {
        EngineNative.nativeStart(720, 1280, writable, assets);
        EngineNative.nativeStep(0.0f);
        EngineNative.nativeTouchDown(0, 1.0f, 2.0f);
        EngineNative.nativeTouchMove(0, 1.0f, 2.0f);
        EngineNative.nativeTouchUp(0, 1.0f, 2.0f);
        EngineNative.nativeTouchCancel(0, 1.0f, 2.0f);
        EngineNative.nativeKeyDown(4);
        EngineNative.nativeKeyUp(4);
        EngineNative.nativePause();
        EngineNative.nativeResume();
    }

    /** Calls every native entry point of the game once; throws UnsatisfiedLinkError if one is not bound. */
    public static void callEveryGameNative() {
        ADBannerManager.onBannerSuccess();
        ADBannerManager.onBannerClose();
        ADInterstialManager.onInterstitialCloseComplete();
        APPListManager.setAppList("a,b");
        APPListManager.setAppList(null);
    }
}
