package org.fluffyclinic.engine;

import java.util.ArrayList;
import java.util.List;

/** Test stand-in for the host's helper class: records the calls the game makes and offers probes. */
public final class EngineHelper {
    private static final List<String> calls = new ArrayList<>();

    private EngineHelper() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    /** The calls so far joined with ';', then forgotten. */
    public static synchronized String takeCalls() {
        String joined = String.join(";", calls);
        calls.clear();
        return joined;
    }

    // Methods the game calls.
    public static void showBanner() { record("showBanner"); }
    public static void hideBanner() { record("hideBanner"); }
    private static String bannerHeight = "50";
    public static String getBannerHeight() { record("getBannerHeight"); return bannerHeight; }
    /** What getBannerHeight answers from now on (null too). */
    public static void setBannerHeight(String height) { bannerHeight = height; }
    public static void onApp(String link) { record("onApp:" + link); }

    // Probes for the text and value conversions.
    public static String echo(String text) { return text; }

    /** The UTF-16 code units of a text in hex, space separated; "null" for a null text. */
    public static String codeUnits(String text) {
        if (text == null) {
            return "null";
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); ++i) {
            if (i > 0) {
                out.append(' ');
            }
            out.append(String.format("%04x", (int) text.charAt(i)));
        }
        return out.toString();
    }

    /** Texts made on the Java side, to check the way back on its own. */
    public static String javaText(int which) {
        switch (which) {
            case 0: return "\u4e2d\u6587";
            case 1: return "\uD83D\uDE00";
            case 2: return "a\u0000b";
            case 3: return null;
            case 4: return "\uD800x";
            default: return "";
        }
    }

    public static int twice(int value) { return value * 2; }
    public static boolean isEven(int value) { return value % 2 == 0; }
    public static int lengthOf(String text) { return text.length(); }

    public static void throwVoid() { throw new IllegalStateException("void boom"); }
    public static int throwInt() { throw new IllegalStateException("int boom"); }
    public static boolean throwBool() { throw new IllegalStateException("bool boom"); }
    public static String throwString() { throw new IllegalStateException("string boom"); }

    /** Not static: the bridge must not find it. */
    public void instanceOnly() {}

    public static String currentThreadName() { return Thread.currentThread().getName(); }

    public static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) {
                return true;
            }
        }
        return false;
    }

    /** Drives the engine's native entry points from a Java thread of its own, then waits for it. */
    public static void driveFromJavaThread(int touches) throws InterruptedException {
        Thread driver = new Thread(() -> {
            for (int i = 0; i < touches; ++i) {
                EngineNative.nativeTouchDown(i, 10.0f * i, 20.5f);
                EngineNative.nativeTouchMove(i, 10.0f * i + 1, 21.5f);
                EngineNative.nativeTouchUp(i, 10.0f * i + 2, 22.5f);
            }
            EngineNative.nativeTouchCancel(9, 1.0f, 2.0f);
            EngineNative.nativeKeyDown(4);
            EngineNative.nativeKeyUp(4);
            EngineNative.nativePause();
            EngineNative.nativeResume();
        }, "java-host-thread");
        driver.start();
        driver.join();
    }

    /** Starts and steps the engine the way the host's render thread does. */
    public static void startAndStep(String writable, String assets, int frames) {
        EngineNative.nativeStart(720, 1280, writable, assets);
        for (int i = 0; i < frames; ++i) {
            EngineNative.nativeStep(1.0f / 60.0f);
        }
        EngineNative.nativeStep(Float.NaN);
    }
}
