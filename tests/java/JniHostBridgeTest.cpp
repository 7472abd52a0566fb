/*
 * Tests the host bridge against a real JVM inside the test process. Calls from C++ go through the
 * HostBridge singleton to static Java methods, and Java natives come back through the bridge to a
 * HostDriver. JVM, bridge and the Java-side list of calls are shared by the tests here, so the
 * engine is booted before them and each SetUp puts the shared state back to a known start. Tests
 * with a driver also separate two paths: input is queued until dispatchPending, while start and
 * step run at once in the caller.
 */
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniEntryPoints.h"
#include "engine/host/JniHostBackend.h"

#include <gtest/gtest.h>
#include <jni.h>

#include "HostFolders.h"
#include "TestJvm.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

// The JVM uses SIGSEGV on purpose; a sanitizer build must leave those signals to it.
extern "C" const char* __asan_default_options() {
    // Leak detection is off as well, because the JVM is never destroyed and still holds its memory
    // at exit.
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

// Makes the engine linked into this program a built-in JNI library named "fchostjni".
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_fchostjni(JavaVM* vm, void* reserved) {
    // For a library linked into the program the JVM looks for JNI_OnLoad with the library's name
    // appended, so this forwards to the engine's ordinary entry point.
    JNI_OnLoad(vm, reserved);
    // JNI wants at least version 1.8 from a statically linked library, so this is returned
    // whatever JNI_OnLoad answers.
    return JNI_VERSION_1_8;
}

namespace {

class JniHostTest : public ::testing::Test {
protected:
    // Runs once for each suite, so also for JniDriverTest; the second boot returns true at once
    // because bootEngineInJvm remembers the first.
    static void SetUpTestSuite() {
        ASSERT_NE(jvm().vm, nullptr) << "JNI_CreateJavaVM failed";
        ASSERT_TRUE(bootEngineInJvm());
    }

    void SetUp() override {
        ASSERT_NE(jvm().vm, nullptr);
        // Shows that the engine was loaded by the same VM the tests use, not merely that some VM
        // exists.
        ASSERT_EQ(loadedJavaVm(), jvm().vm);
        // The answer is dropped on purpose: taking the list also empties it, so calls recorded by
        // an earlier test cannot show up in this one.
        bridge().callString("takeCalls");
    }

    static HostBridge& bridge() { return HostBridge::getInstance(); }

    // Gives the text as Java holds it, as four-digit hex units separated by spaces. A call without
    // an answer becomes "?", which matches no expected list and so fails the comparison.
    static std::string codeUnits(const std::string& text) {
        return bridge().callString("codeUnits", "(Ljava/lang/String;)Ljava/lang/String;", {text}).value_or("?");
    }

};

// An echo alone could pass with two conversion errors that cancel out, so the units and the length
// seen by Java are checked as well.
TEST_F(JniHostTest, TextsReachJavaAsTheRightCodeUnitsAndComeBackUnchanged) {
    struct Case {
        const char* name;
        // A std::string with an explicit length, because a plain C string would end at the
        // embedded nul.
        std::string utf8;
        const char* units; // as Java sees them
        int length;        // String.length(): UTF-16 units
    };
    // Lengths count UTF-16 units, not characters: the emoji is four UTF-8 bytes but the surrogate
    // pair d83d de00, so its length is 2, and "mixed" has 1 + 1 + 2 = 4.
    const Case cases[] = {
        {"empty", "", "", 0},
        {"ascii", "a://b?c=d", "0061 003a 002f 002f 0062 003f 0063 003d 0064", 9},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", "4e2d 6587", 2},
        {"emoji", "\xF0\x9F\x98\x80", "d83d de00", 2},
        {"embedded nul", std::string("a\0b", 3), "0061 0000 0062", 3},
        {"mixed", "x\xE4\xB8\xAD\xF0\x9F\x98\x80", "0078 4e2d d83d de00", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bridge().callString("echo", "(Ljava/lang/String;)Ljava/lang/String;", {c.utf8}),
                  c.utf8);
        EXPECT_EQ(codeUnits(c.utf8), c.units);
        EXPECT_EQ(bridge().callInt("lengthOf", "(Ljava/lang/String;)I", {c.utf8}), c.length);
    }
}

TEST_F(JniHostTest, TextsMadeInJavaArriveAsUtf8) {
    struct Case {
        int which;
        std::string utf8;
    };
    // A null string from Java arrives as empty text. A lone surrogate has no UTF-8 form, so the
    // replacement character's three bytes stand in for it and the "x" after it survives.
    const Case cases[] = {
        {0, "\xE4\xB8\xAD\xE6\x96\x87"},
        {1, "\xF0\x9F\x98\x80"},
        {2, std::string("a\0b", 3)},
        {3, ""},                  // null
        {4, "\xEF\xBF\xBDx"},     // unpaired surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // Uses call() and not callString() so that the status is visible too: a null result still
        // counts as Ok, not as Missing or Threw.
        auto result = bridge().call("javaText", "(I)Ljava/lang/String;", {std::int32_t(c.which)});
        EXPECT_EQ(result.status, HostCallStatus::Ok);
        EXPECT_EQ(result.value, HostValue(c.utf8));
    }
}

TEST_F(JniHostTest, MalformedUtf8IsRepairedBeforeItReachesJava) {
    LogCapture log;
    // Each bad byte is replaced on its own: C0 and 80 give two fffd, "b" stays, and E4 without its
    // following bytes gives the last one. The literal is split because "\x80b" would be read as
    // one hex escape.
    EXPECT_EQ(codeUnits("a\xC0\x80" "b\xE4"), "0061 fffd fffd 0062 fffd");
    EXPECT_TRUE(log.contains("not valid UTF-8", LogLevel::Warning));
}

TEST_F(JniHostTest, IntAndBoolResults) {
    EXPECT_EQ(bridge().callInt("twice", "(I)I", {std::int32_t(21)}), 42);
    // Doubling -1073741824 gives -2147483648, the lowest 32-bit value, so the sign bit has to
    // survive the trip.
    EXPECT_EQ(bridge().callInt("twice", "(I)I", {std::int32_t(-1073741824)}), std::int32_t(0x80000000u));
    EXPECT_EQ(bridge().callBool("isEven", "(I)Z", {std::int32_t(10)}), true);
    EXPECT_EQ(bridge().callBool("isEven", "(I)Z", {std::int32_t(7)}), false);
}

TEST_F(JniHostTest, VoidCallsReachJavaInOrder) {
    EXPECT_TRUE(bridge().callVoid("showBanner"));
    EXPECT_TRUE(bridge().callVoid("onApp", "(Ljava/lang/String;)V", {std::string("https://x.y/\xE4\xB8\xAD")}));
    EXPECT_EQ(bridge().callString("getBannerHeight"), "50");
    EXPECT_TRUE(bridge().callVoid("hideBanner"));
    // Calls are joined by ';' with an argument after ':'. The getter is listed too, so calls that
    // return a value keep their place among the void ones.
    EXPECT_EQ(bridge().callString("takeCalls"),
              "showBanner;onApp:https://x.y/\xE4\xB8\xAD;getBannerHeight;hideBanner");
}

// A throw in Java must not spread to the caller: the bridge logs it, clears it and answers with
// the zero value of the descriptor's return type.
TEST_F(JniHostTest, ThrowingMethodsGiveTheDefaultAnswerAndLeaveNoPendingException) {
    struct Case {
        const char* method;
        const char* descriptor;
        HostValue expected;
        const char* message;
    };
    const Case cases[] = {
        {"throwVoid", "()V", HostValue(), "void boom"},
        {"throwInt", "()I", HostValue(std::int32_t(0)), "int boom"},
        {"throwBool", "()Z", HostValue(false), "bool boom"},
        {"throwString", "()Ljava/lang/String;", HostValue(std::string()), "string boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Made anew for each case, so a message logged for one method cannot satisfy the check for
        // the next.
        LogCapture log;
        auto result = bridge().call(c.method, c.descriptor);
        EXPECT_EQ(result.status, HostCallStatus::Threw);
        // A method that throws still exists, so found() tells Threw apart from Missing.
        EXPECT_TRUE(result.found());
        EXPECT_EQ(result.value, c.expected);
        EXPECT_TRUE(log.contains(c.message, LogLevel::Error));
        EXPECT_FALSE(jvm().env->ExceptionCheck());
        // An ordinary call straight afterwards shows that the environment is usable again; few JNI
        // functions may be called while an exception is pending.
        EXPECT_EQ(bridge().callInt("twice", "(I)I", {std::int32_t(2)}), 4);
    }
}

TEST_F(JniHostTest, MethodsTheHostLacksAreSkippedQuietly) {
    struct Case {
        const char* method;
        const char* descriptor;
    };
    // JNI looks up a static method by name and full descriptor, return type included. Since
    // "twice" is (I)I, both a String parameter and a void result miss it.
    const Case cases[] = {
        {"noSuchMethod", "()V"},
        {"twice", "(Ljava/lang/String;)I"}, // exists with another descriptor
        {"twice", "(I)V"},
        {"instanceOnly", "()V"},           // not static
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + c.descriptor);
        LogCapture log;
        // The character after '(' picks arguments that fit the descriptor: 'L' passes a string,
        // 'I' an int, and ')' nothing. Missing then speaks of the method, not of a wrong argument
        // list.
        HostCallResult result = c.descriptor[1] == 'L'
            ? bridge().call(c.method, c.descriptor, {std::string("x")})
            : c.descriptor[1] == 'I' ? bridge().call(c.method, c.descriptor, {std::int32_t(1)})
                                     : bridge().call(c.method, c.descriptor);
        EXPECT_EQ(result.status, HostCallStatus::Missing);
        EXPECT_FALSE(log.contains("", LogLevel::Warning));
        EXPECT_FALSE(jvm().env->ExceptionCheck());
    }
    // For a missing method callString gives nullopt, which a caller can tell from an empty text.
    EXPECT_EQ(bridge().callString("getSDPictures"), std::nullopt);
}

TEST_F(JniHostTest, AHelperClassThatDoesNotExistLacksEveryMethod) {
    LogCapture log;
    // Built and called directly instead of through the bridge, whose working backend the other
    // tests need.
    JniHostBackend backend(jvm().vm, "org/fluffyclinic/engine/NoSuchHelper");
    EXPECT_FALSE(backend.hasClass());
    EXPECT_TRUE(log.contains("NoSuchHelper", LogLevel::Error));
    HostCallRequest request{"showBanner", "()V", *HostSignature::parse("()V"), {}};
    // The real helper class does have showBanner, so Missing here comes from the class that was
    // not found.
    EXPECT_EQ(backend.call(request).status, HostCallStatus::Missing);
    EXPECT_FALSE(jvm().env->ExceptionCheck());
}

TEST_F(JniHostTest, ThreadsUnknownToTheJvmAreAttachedForTheCallOnly) {
    std::optional<std::string> name;
    std::optional<std::string> echoed;
    std::thread worker([&] {
        name = bridge().callString("currentThreadName");
        echoed = bridge().callString("echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                     {std::string("\xF0\x9F\x98\x80")});
    });
    // The join puts the worker's writes to name and echoed before the reads below.
    worker.join();
    // The name is the one given on attaching, which shows that the worker was unknown to the JVM
    // before its call.
    EXPECT_EQ(name, "engine-host");
    EXPECT_EQ(echoed, "\xF0\x9F\x98\x80");
    // A thread that ended while still attached would stay alive in Java's view, so false means it
    // was detached.
    EXPECT_EQ(bridge().callBool("threadAlive", "(Ljava/lang/String;)Z", {std::string("engine-host")}),
              false);
}

// Records what the host drove, and on which thread.
class RecordingDriver : public HostDriver {
public:
    void start(const HostStartInfo& info) override {
        events.push_back("start " + std::to_string(info.width) + "x" + std::to_string(info.height) + " " +
                         info.writableDir + " " + info.assetRoot);
        threads.push_back(std::this_thread::get_id());
    }
    void step(float dt) override {
        // std::to_string prints six decimals, so a step of 1/60 is recorded as "step 0.016667";
        // expected lists must be built the same way.
        events.push_back("step " + std::to_string(dt));
        threads.push_back(std::this_thread::get_id());
        // Called after the step is recorded, so a test can make host calls from within a frame.
        if (onStep) {
            onStep();
        }
    }
    void touch(HostTouchPhase phase, int id, float x, float y) override {
        // Indexed by the phase's numeric value, so the order must match HostTouchPhase.
        static const char* names[] = {"down", "move", "up", "cancel"};
        events.push_back(std::string(names[int(phase)]) + " " + std::to_string(id) + " " +
                         std::to_string(x) + "," + std::to_string(y));
        threads.push_back(std::this_thread::get_id());
    }
    void key(int code, bool down) override {
        events.push_back(std::string(down ? "key down " : "key up ") + std::to_string(code));
        threads.push_back(std::this_thread::get_id());
    }
    void enterBackground() override {
        events.push_back("background");
        threads.push_back(std::this_thread::get_id());
    }
    void enterForeground() override {
        events.push_back("foreground");
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<std::string> events;
    // Holds one entry for each event, in the same order as events.
    std::vector<std::thread::id> threads;
    std::function<void()> onStep;
};

// Adds a recording driver to the JVM setup. The bridge outlives each test but the driver is a
// member of the fixture, so TearDown must take the pointer out again.
class JniDriverTest : public JniHostTest {
protected:
    void SetUp() override {
        JniHostTest::SetUp();
        // Anything still queued from an earlier test is delivered before the new driver goes in,
        // so it cannot be recorded here.
        bridge().dispatchPending();
        bridge().setDriver(&driver);
    }
    void TearDown() override { bridge().setDriver(nullptr); }

    RecordingDriver driver;
    const HostFolders folders;
};

TEST_F(JniDriverTest, InputFromAJavaThreadWaitsForDispatchOnTheMainThread) {
    JNIEnv* env = jvm().env;
    jclass helper = env->FindClass("org/fluffyclinic/engine/EngineHelper");
    ASSERT_NE(helper, nullptr);
    jmethodID drive = env->GetStaticMethodID(helper, "driveFromJavaThread", "(I)V");
    ASSERT_NE(drive, nullptr);
    env->CallStaticVoidMethod(helper, drive, jint(2));
    ASSERT_FALSE(env->ExceptionCheck());
    // This code is not inside a native method called from Java, so no return frees its local
    // references and they are deleted by hand.
    env->DeleteLocalRef(helper);

    EXPECT_TRUE(driver.events.empty());
    // Two touches with three phases each, one cancel, two key events and two life-cycle events: 2
    // * 3 + 1 + 2 + 2 = 11.
    EXPECT_EQ(bridge().dispatchPending(), 11u);
    const std::vector<std::string> expected = {
        "down 0 0.000000,20.500000",  "move 0 1.000000,21.500000",  "up 0 2.000000,22.500000",
        "down 1 10.000000,20.500000", "move 1 11.000000,21.500000", "up 1 12.000000,22.500000",
        "cancel 9 1.000000,2.000000", "key down 4", "key up 4", "background", "foreground",
    };
    EXPECT_EQ(driver.events, expected);
    // The driver must see the thread that dispatches, not the Java thread that queued the events.
    for (auto id : driver.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(JniDriverTest, StartAndStepRunAtOnceOnTheCallingThread) {
    LogCapture log;
    JNIEnv* env = jvm().env;
    jclass helper = env->FindClass("org/fluffyclinic/engine/EngineHelper");
    ASSERT_NE(helper, nullptr);
    jmethodID startAndStep =
        env->GetStaticMethodID(helper, "startAndStep", "(Ljava/lang/String;Ljava/lang/String;I)V");
    ASSERT_NE(startAndStep, nullptr);
    // The non-ASCII ending makes the start event prove that the path keeps its text on the way
    // through Java.
    const std::string writablePath = folders.data().string() + "/\xE4\xB8\xAD";
    jstring writable = JniHostBackend::newJavaString(env, writablePath);
    jstring assets = env->NewStringUTF(HostFolders::assets());
    env->CallStaticVoidMethod(helper, startAndStep, writable, assets, jint(2));
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(writable);
    env->DeleteLocalRef(assets);
    env->DeleteLocalRef(helper);

    // A step that is not a number is logged and steps nothing.
    const std::vector<std::string> expected = {
        "start 720x1280 " + writablePath + " " + HostFolders::assets(), "step " + std::to_string(1.0f / 60.0f),
        "step " + std::to_string(1.0f / 60.0f), "step 0.000000"};
    // The count of 2 gives two ordinary steps; the step that is not a number still reaches the
    // driver, but as 0.
    EXPECT_EQ(driver.events, expected);
    EXPECT_TRUE(log.contains("frame step", LogLevel::Warning));
    // Start and step bypass the queue, so nothing is left for dispatchPending.
    EXPECT_EQ(bridge().pendingCount(), 0u);
}

// A frame makes many host calls inside one native method; every local reference must be gone
// after each call, or -Xcheck:jni reports the frame's capacity exceeded.
TEST_F(JniDriverTest, CallsMadeDuringAFrameReleaseTheirLocalReferences) {
    int answered = 0;
    // Runs inside the Java step native, so the calls of all rounds share that native's local
    // reference frame. Each round adds 3 to the count: one answered, one thrown and one missing
    // call.
    driver.onStep = [&] {
        // JNI guarantees room for only 16 local references in a native method, so 600 calls would
        // overrun it if each kept even one.
        for (int i = 0; i < 200; ++i) {
            answered += bridge().callString("echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                            {std::string("t")}) == "t";
            answered += bridge().call("throwString", "()Ljava/lang/String;").found();
            answered += bridge().call("noSuchMethod", "(Ljava/lang/String;)V", {std::string("t")})
                            .status == HostCallStatus::Missing;
        }
    };
    LogCapture quiet; // the throwing calls log; keep them out of the output
    Log::setStderrEnabled(false);
    JNIEnv* env = jvm().env;
    jclass helper = env->FindClass("org/fluffyclinic/engine/EngineHelper");
    ASSERT_NE(helper, nullptr);
    jmethodID startAndStep =
        env->GetStaticMethodID(helper, "startAndStep", "(Ljava/lang/String;Ljava/lang/String;I)V");
    jstring writable = env->NewStringUTF(folders.data().c_str());
    jstring assets = env->NewStringUTF(HostFolders::assets());
    env->CallStaticVoidMethod(helper, startAndStep, writable, assets, jint(1));
    env->DeleteLocalRef(writable);
    env->DeleteLocalRef(assets);
    Log::setStderrEnabled(true);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(helper);
    // With a count of 1 the driver gets one ordinary step and the one that is not a number, so
    // onStep runs twice and the total is 1200.
    EXPECT_EQ(answered, 2 * 3 * 200); // startAndStep steps two frames
}

} // namespace
