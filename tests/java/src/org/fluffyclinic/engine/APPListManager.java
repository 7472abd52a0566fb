package org.fluffyclinic.engine;

/** The host's report of the installed apps, package names separated by commas. */
public final class APPListManager {
    private APPListManager() {}

    public static native void setAppList(String apps);
}
