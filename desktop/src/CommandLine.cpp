/*
 * Turns the words of the command line into a set of runner options or a single error text, and
 * holds the help text. Small parsers at the top check one kind of value each and write their
 * results only on success. parseCommandLine looks up each option in a table of setters, which call
 * those parsers and store the value or return a message. Parsing ends at the first error. The
 * check that involves two options, safe area against window size, runs after all the words are
 * read.
 */
#include "desktop/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace desktop {

namespace {

// Bounds each window side and each safe area inset, so the later int conversions and the sums of
// two insets cannot overflow.
constexpr int kMaxWindowSide = 8192;

// Reads a whole decimal number within low..high, both included. The end pointer must reach the end
// of the text, so "12px" is refused because strtoll stops at the "p". On failure `out` keeps its
// old value.
bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never resets it, so a stale value from an
    // earlier call would make a good number fail.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Same scheme as parseInt, for fractions such as "2.5". strtod also accepts the words "inf" and
// "nan", which is why the value must be finite as well as not negative.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0) return false;
    out = value;
    return true;
}

bool parseWindow(const std::string& text, int& w, int& h) {
    // The first x separates the sides: "800x600" gives 800 and 600. With "800x600x2" the second
    // part is "600x2", which parseInt refuses, and so are the empty parts of "x600" or "800x".
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long ww = 0, hh = 0;
    if (!parseInt(text.substr(0, x), 1, kMaxWindowSide, ww) || !parseInt(text.substr(x + 1), 1, kMaxWindowSide, hh)) {
        return false;
    }
    // Assigned only after both sides parsed, so a bad height never leaves a new width beside the
    // old height.
    w = int(ww);
    h = int(hh);
    return true;
}

/// "T,R,B,L": four whole numbers of pixels from 0 up.
bool parseInsets(const std::string& text, SafeAreaInsets& out) {
    long long v[4] = {};
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma and the fourth at the end of the text. For
        // "90,0,40,0" the pieces start at 0, 3, 5 and 8. Too few commas fail on the next line; a
        // fifth number fails in parseInt, since the last piece would then hold a comma.
        const size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) return false;
        if (!parseInt(text.substr(from, comma - from), 0, kMaxWindowSide, v[i])) return false;
        from = comma + 1;
    }
    // The order is top, right, bottom, left, as in the option's text.
    out = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return true;
}

bool isHttpUrl(const std::string& text) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s = scheme;
        if (text.size() > s.size() && text.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

} // namespace

// Returns the options together with an error that is empty on success. After an error the options
// may be half filled, so callers check ok() first. An option given twice takes its last value.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    RunnerOptions& o = result.options;
    using Setter = std::function<std::string(const std::string&)>; // returns an error or ""

    // Maps each option that takes a value to its setter. The setters hold references to the result
    // being built, so the table must not outlive this call. A new option of this kind needs an
    // entry here and a line in usageText().
    const std::map<std::string, Setter> valued = {
        {"--window",
         [&](const std::string& v) {
             return parseWindow(v, o.windowWidth, o.windowHeight)
                        ? std::string()
                        : "--window wants WIDTHxHEIGHT with sides from 1 to " + std::to_string(kMaxWindowSide) +
                              ", not \"" + v + "\"";
         }},
        {"--assets", [&](const std::string& v) { o.assetsDir = v; return std::string(); }},
        {"--data", [&](const std::string& v) { o.dataDir = v; return std::string(); }},
        {"--promo",
         [&](const std::string& v) {
             // Kept apart from the mode, so that a written "embedded" can be told from the same
             // mode left as the default.
             o.promoGiven = true;
             if (v == "embedded") {
                 o.promo = PromoMode::Embedded;
             } else if (v == "off") {
                 o.promo = PromoMode::Off;
             } else if (isHttpUrl(v)) {
                 o.promo = PromoMode::Url;
                 o.promoUrl = v;
                 while (o.promoUrl.size() > 1 && o.promoUrl.back() == '/') o.promoUrl.pop_back();
             } else {
                 return "--promo wants an http:// or https:// address, \"embedded\" or \"off\", not \"" + v + "\"";
             }
             return std::string();
         }},
        {"--seconds",
         [&](const std::string& v) {
             double s = 0;
             if (!parseSeconds(v, s)) return "--seconds wants a number of seconds of 0 or more, not \"" + v + "\"";
             o.seconds = s;
             return std::string();
         }},
        {"--script", [&](const std::string& v) { o.scriptFile = v; return std::string(); }},
        {"--record", [&](const std::string& v) { o.recordDir = v; return std::string(); }},
        {"--record-every",
         [&](const std::string& v) {
             long long n = 0;
             // The lower bound of 1 rules out an interval of zero frames, and the upper one fits
             // an int.
             if (!parseInt(v, 1, 1000000, n)) return "--record-every wants a whole number of frames of 1 or more, not \"" + v + "\"";
             o.recordEvery = int(n);
             return std::string();
         }},
        {"--state-out", [&](const std::string& v) { o.stateOut = v; return std::string(); }},
        {"--contact-sheet", [&](const std::string& v) { o.contactSheet = v; return std::string(); }},
        {"--seed",
         [&](const std::string& v) {
             long long n = 0;
             // The upper bound is the largest 32-bit unsigned number, so the cast below loses
             // nothing. It would not fit a 32-bit int, hence the long long.
             if (!parseInt(v, 0, 0xffffffffLL, n)) return "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
             o.seed = uint32_t(n);
             return std::string();
         }},
        {"--safe-area",
         [&](const std::string& v) {
             SafeAreaInsets insets;
             if (!parseInsets(v, insets)) {
                 return "--safe-area wants TOP,RIGHT,BOTTOM,LEFT in whole pixels from 0 up, not \"" + v + "\"";
             }
             // Only the form has been checked here. Whether the insets fit the window is decided
             // after the loop, because --window may still follow.
             o.safeArea = insets;
             return std::string();
         }},
        {"--consent",
         [&](const std::string& v) {
             if (v == "yes") {
                 o.consent = true;
             } else if (v == "no") {
                 o.consent = false;
             } else {
                 return "--consent wants \"yes\" or \"no\", not \"" + v + "\"";
             }
             return std::string();
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Parsing goes on after --help, so a later bad argument still yields an error, which main
        // reports instead of the help text.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Splits "--window=800x600" at the first "=", so a value may itself contain "=", as an
        // address with a query does. Words that do not start with "--" are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto it = valued.find(arg);
        if (it == valued.end()) {
            // Quotes args[i] rather than `arg`, which may have lost its "=value" part by now.
            result.error = "unknown argument \"" + args[i] + "\" (see --help)";
            return result;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value (see --help)";
                return result;
            }
            // Advancing i consumes the next word as the value, so the loop does not read it as an
            // option.
            value = args[++i];
        }
        // Catches both "--data=" and an empty quoted word, so no setter has to deal with an empty
        // value.
        if (value.empty()) {
            result.error = arg + " needs a value that is not empty";
            return result;
        }
        if (std::string error = it->second(value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Checked once the window is known, whatever the order of the two options.
    if (const auto& a = o.safeArea; a && (a->top + a->bottom >= o.windowHeight || a->left + a->right >= o.windowWidth)) {
        // The two opposite insets together must stay below the side. In a 1080x1920 window, top
        // 1000 with bottom 920 adds up to 1920 and is refused, while 1000 with 919 leaves one row
        // and passes.
        result.error = "--safe-area leaves no room in a " + std::to_string(o.windowWidth) + "x" +
                       std::to_string(o.windowHeight) + " window";
    }
    return result;
}

// The text is written by hand, apart from the setter table and its limits, so a changed option,
// default or exit status has to be changed here too.
std::string usageText() {
    return R"(usage: fluffyclinic-desktop [options]

Plays the game in a window, or headless with a fixed clock.

  --window WxH          window size in pixels (default 1080x1920; shown scaled to fit the desktop)
  --headless            no window; fixed 1/60 s steps as fast as possible
                        (the default when there is no display)
  --assets DIR          asset folder (default: the built sample pack)
  --data DIR            writable folder with the key-value store
                        (default: a folder in the user's data directory)
  --promo URL|embedded|off
                        promotion server base address; "embedded" (default, unless
                        FC_PROMO_BASE_URL is set) serves the sample lists from 127.0.0.1,
                        "off" sends nothing anywhere real
  --seconds S           stop after S seconds of game time (default: when the script ends)
  --script FILE         play the commands of FILE (see docs/runner.md)
  --record DIR          write a PNG of the picture every N frames into DIR
  --record-every N      frames between recorded pictures (default 60)
  --state-out FILE      write the state dump as JSON to FILE when the run ends
  --contact-sheet FILE  when the run ends, put every picture it wrote (shots and recorded
                        frames) side by side in the PNG FILE
  --seed N              call srand(N) once; without it the game's rand is unseeded
  --consent yes|no      pre-set the privacy consent in a new data folder
  --safe-area T,R,B,L   a notch: the game's safe area leaves out these strips (pixels) at the
                        top, right, bottom and left of the window
  --help                this text

Script commands, one a line (# starts a comment):
  wait S | tap TARGET | drag TARGET to TARGET [in S] | down X Y | move X Y | up X Y | cancel
  key back | host banner-loaded|banner-closed|interstitial-closed | host apps "pkg.a,pkg.b"
  host background | host foreground
  shot FILE.png | state FILE.json | expect-scene N | seed N
A TARGET is X Y in window pixels (from the top left) or a node path such as bingli/pet#2.

Exit status: 0 the run ended normally, 1 cannot start, 2 bad arguments or unreadable script,
3 the script does not parse, 4 a script command failed, 5 end-of-run output not written.
)";
}

} // namespace desktop
