package org.fluffyclinic.engine;

/** The engine's native entry points, as a Java host declares them. */
public final class EngineNative {
    private EngineNative() {}

    public static native void nativeStart(int width, int height, String writableDir, String assetRoot);
    public static native void nativeStep(float dt);
    public static native void nativeTouchDown(int id, float x, float y);
    public static native void nativeTouchMove(int id, float x, float y);
    public static native void nativeTouchUp(int id, float x, float y);
    public static native void nativeTouchCancel(int id, float x, float y);
    public static native void nativeKeyDown(int code);
    public static native void nativeKeyUp(int code);
    public static native void nativePause();
    public static native void nativeResume();
}
