/*
 * Turns the JSON of one animation into timelines of key frames, and works out how far a tween has
 * run between two of them. readAnimation resolves bone, slot, skin and mesh names against an
 * armature that must already be read, then, event frames aside, hands a callback for each frame
 * type to readFrames, which applies the shared duration and count rules. Timelines that do not fit
 * are skipped with a warning, unsupported forms are collected in the reader, and the animation is
 * still returned. SkeletonTween::apply evaluates what readTween stored.
 */
#include "SkeletonRead.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The animations: bone, slot, vertex-deform, event and z-order timelines, and the tweens
// between their key frames.
namespace engine {

namespace skeleton_read {

namespace {

// A "curve" array outranks "tweenEasing" even when it cannot be used: the frame then turns linear
// and the easing is not looked at.
SkeletonTween readTween(const rapidjson::Value& frame, Unsupported& unsupported) {
    SkeletonTween t;
    if (const rapidjson::Value* curve = array(frame, "curve")) {
        const rapidjson::SizeType n = curve->Size();
        // All values are checked before one is copied, so a curve is taken whole or not at all.
        // The lengths that pass are 4, 10, 16 and so on up to 388: 10 numbers make two pieces,
        // while 7 are refused because (7 - 4) % 6 is 3.
        const bool numbers = std::all_of(curve->Begin(), curve->End(), [](const rapidjson::Value& x) {
            return x.IsNumber() && std::isfinite(x.GetDouble());
        });
        // Two control points, then whole pieces of an end point and two control points.
        if (numbers && n >= 4 && n <= 4 + 6 * 64 && (n - 4) % 6 == 0) {
            t.kind = SkeletonTween::Kind::Curve;
            for (rapidjson::SizeType i = 0; i < 4; ++i) t.curve[i] = static_cast<float>((*curve)[i].GetDouble());
            for (rapidjson::SizeType i = 4; i < n; ++i) t.morePieces.push_back(static_cast<float>((*curve)[i].GetDouble()));
            // The curve must stay a function of time: x keeps inside 0..1 and never goes back.
            float lastX = 0.f;
            // lastX takes only clamped values and so never passes 1, which keeps clamp's lower
            // bound at or under its upper one, as it requires. The y values stay as given and may
            // lie outside 0..1.
            auto keepX = [&lastX](float& x) { x = std::clamp(x, lastX, 1.f); };
            keepX(t.curve[0]);
            keepX(t.curve[2]);
            for (size_t i = 0; i + 6 <= t.morePieces.size(); i += 6) {
                // Six numbers hold the end point of one piece and the two control points of the
                // next. lastX moves on at the end point alone: after an end at x 0.5, a control x
                // of 0.3 becomes 0.5.
                keepX(t.morePieces[i]); // the end of the piece before
                lastX = t.morePieces[i];
                keepX(t.morePieces[i + 2]);
                keepX(t.morePieces[i + 4]);
            }
            return t;
        }
        unsupported.insert("curves of " + std::to_string(n) + " numbers (drawn straight)");
        t.kind = SkeletonTween::Kind::Linear;
        return t;
    }
    const rapidjson::Value* e = member(frame, "tweenEasing");
    if (!e || !e->IsNumber()) return t; // absent or null: hold
    const float easing = number(frame, "tweenEasing", 0.f);
    if (easing == 0.f) {
        t.kind = SkeletonTween::Kind::Linear;
    } else {
        t.kind = SkeletonTween::Kind::Ease;
        // These limits are where the blends in apply reach full strength: -1 is the full ease in,
        // 1 the full ease out and 2 the full in-out.
        t.easing = std::clamp(easing, -1.f, 2.f);
    }
    return t;
}

int readDuration(const rapidjson::Value& frame, const std::string& where) {
    const int d = integer(frame, "duration", 1);
    if (d < 0 || d > kMaxFrameDuration) {
        FC_LOGW(kTag, "%s: frame duration %d out of range; using 0", where.c_str(), d);
        return 0;
    }
    return d;
}

/// How many frames `readFrames` reads from `list`.
size_t frameCount(const rapidjson::Value* list) {
    // The rules here must match those of readFrames, objects only and at most kMaxFrames, because
    // the value budget is charged by this count before the frames are read.
    if (!list || !list->IsArray()) return 0;
    const size_t objects = static_cast<size_t>(
        std::count_if(list->Begin(), list->End(), [](const rapidjson::Value& f) { return f.IsObject(); }));
    return std::min(objects, kMaxFrames);
}

/// Counts `frames` frames of `each` values (at least one) against the file's bound; false, with
/// nothing counted, when they would pass it.
bool countFrameValues(FileReader& reader, size_t frames, size_t each) {
    // A frame that holds no values still costs 1, so 5 frames of length 0 count as 5 and cannot
    // slip past the bound for nothing.
    const uint64_t wanted = static_cast<uint64_t>(frames) * std::max<uint64_t>(each, 1);
    // Subtracting from the bound avoids a sum that could wrap. It relies on frameValues staying at
    // or under the bound, which this test preserves.
    if (wanted > kMaxFrameValues - reader.frameValues) return false;
    reader.frameValues += static_cast<size_t>(wanted);
    return true;
}

// Sets the duration itself and leaves the other fields to `read`. Entries that are not objects do
// not use up the limit. `read` cannot drop a frame: one it leaves early is still stored, with its
// remaining fields at their defaults.
template <typename Frame, typename ReadFn>
std::vector<Frame> readFrames(const rapidjson::Value& timeline, const char* key, const std::string& where,
                              ReadFn read) {
    std::vector<Frame> frames;
    const rapidjson::Value* list = array(timeline, key);
    if (!list) return frames;
    for (const rapidjson::Value& f : list->GetArray()) {
        if (!f.IsObject()) continue;
        if (frames.size() >= kMaxFrames) break;
        Frame frame;
        frame.duration = readDuration(f, where);
        read(f, frame);
        frames.push_back(frame);
    }
    return frames;
}

// Returns the events and appends to `actions`, since one frame may carry both. The single-entry
// keys are read first, so their events come before those of the "events" list and count toward the
// same limit.
std::vector<EventData> readEvents(const rapidjson::Value& frame, std::vector<ArmatureAction>& actions,
                                  const std::string& where, Unsupported& unsupported) {
    std::vector<EventData> events;
    // Elements that `read` rejects are left out, not replaced, so later ones move down: ints of
    // [1, "a", 3] give {1, 3}.
    auto values = [](const rapidjson::Value& e, const char* key, auto& out, auto read) {
        if (const rapidjson::Value* list = array(e, key))
            for (const rapidjson::Value& x : list->GetArray())
                if (out.size() < kMaxEventValues) read(x, out);
    };
    // The older single-entry form.
    auto named = [](EventData::Type type, std::string name) {
        EventData e;
        e.type = type;
        e.name = std::move(name);
        return e;
    };
    if (const rapidjson::Value* e = member(frame, "event"); e && e->IsString())
        events.push_back(named(EventData::Type::Frame, text(frame, "event")));
    if (const rapidjson::Value* e = member(frame, "sound"); e && e->IsString())
        events.push_back(named(EventData::Type::Sound, text(frame, "sound")));
    if (const rapidjson::Value* a = member(frame, "action"); a && a->IsString())
        actions.push_back({ArmatureAction::Kind::Play, text(frame, "action")});
    if (const rapidjson::Value* a = member(frame, "actions")) {
        std::vector<ArmatureAction> more = readActions(a, unsupported);
        actions.insert(actions.end(), more.begin(), more.end());
    }
    const rapidjson::Value* list = array(frame, "events");
    if (!list) return events;
    for (const rapidjson::Value& e : list->GetArray()) {
        if (!e.IsObject() || events.size() >= kMaxEventValues) continue;
        // An entry with either key is an action placed among the events; it yields no event,
        // whatever else it holds.
        if (has(e, "gotoAndPlay") || has(e, "gotoAndStop")) {
            std::vector<ArmatureAction> more = readActions(&e, unsupported);
            actions.insert(actions.end(), more.begin(), more.end());
            continue;
        }
        EventData event;
        // Type 11 marks a sound among the events; 10 (or none) a frame event.
        event.type = integer(e, "type", 10) == 11 ? EventData::Type::Sound : EventData::Type::Frame;
        event.name = text(e, "name");
        event.bone = text(e, "bone");
        values(e, "ints", event.ints, [](const rapidjson::Value& x, std::vector<int>& out) {
            // The 2e9 bound keeps the rounded value inside a 32-bit int. Halves round away from
            // zero: 2.5 gives 3 and -2.5 gives -3.
            if (x.IsNumber() && std::isfinite(x.GetDouble()) && std::fabs(x.GetDouble()) < 2e9)
                out.push_back(static_cast<int>(std::lround(x.GetDouble())));
        });
        values(e, "floats", event.floats, [](const rapidjson::Value& x, std::vector<float>& out) {
            if (x.IsNumber() && std::isfinite(x.GetDouble()) && std::fabs(x.GetDouble()) < 1e30)
                out.push_back(static_cast<float>(x.GetDouble()));
        });
        values(e, "strings", event.strings, [](const rapidjson::Value& x, std::vector<std::string>& out) {
            if (x.IsString()) out.emplace_back(x.GetString(), x.GetStringLength());
        });
        events.push_back(std::move(event));
    }
    return events;
}

/// The drawing order a z-order frame gives: pairs of (slot, places to move), the other slots
/// keeping their order in the places left. Empty (the setup order) when it makes no order.
std::vector<int> readZOrder(const rapidjson::Value& frame, size_t slotCount, bool& broken) {
    std::vector<float> pairs;
    if (!numbers(frame, "zOrder", pairs) || pairs.empty()) return {};
    const int n = static_cast<int>(slotCount);
    // order[place] holds a slot, or -1 while the place is free. With 4 slots and the pairs [0, 2],
    // slot 0 goes to place 2 and slots 1, 2 and 3 fill places 0, 1 and 3, giving {1, 2, 0, 3}.
    std::vector<int> order(slotCount, -1);
    std::vector<bool> moved(slotCount, false);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const float slot = pairs[i], offset = pairs[i + 1];
        // Range and wholeness are tested while the values are still floats, so the casts below
        // stay in range and an offset of 1.5 is refused, not cut to 1.
        if (slot < 0.f || slot >= static_cast<float>(n) || slot != std::floor(slot) || offset != std::floor(offset) ||
            std::fabs(offset) > static_cast<float>(n)) {
            broken = true;
            return {};
        }
        const int s = static_cast<int>(slot), to = s + static_cast<int>(offset);
        // Two slots sent to one place, or one slot moved twice, cannot make a full order. The
        // whole frame is given up; the pairs already placed are not kept.
        if (to < 0 || to >= n || order[static_cast<size_t>(to)] >= 0 || moved[static_cast<size_t>(s)]) {
            broken = true;
            return {};
        }
        order[static_cast<size_t>(to)] = s;
        moved[static_cast<size_t>(s)] = true;
    }
    // Each accepted pair used up one slot and one place, so there are exactly as many free places
    // as slots left to seat, and `next` is in range at each write.
    size_t next = 0;
    for (int s = 0; s < n; ++s) {
        if (moved[static_cast<size_t>(s)]) continue;
        while (next < slotCount && order[next] >= 0) ++next;
        order[next] = s;
    }
    return order;
}

} // namespace

AnimationData readAnimation(const rapidjson::Value& v, const ArmatureIndex& index, const std::string& where,
                            FileReader& reader) {
    Unsupported& unsupported = reader.unsupported;
    AnimationData a;
    a.name = text(v, "name");
    a.duration = std::clamp(integer(v, "duration", 1), 0, kMaxFrameDuration);
    a.playTimes = std::max(0, integer(v, "playTimes", 1));
    a.fadeInTime = std::clamp(number(v, "fadeInTime", 0.f), 0.f, 60.f);
    const std::string at = where + " animation \"" + a.name + "\"";
    auto tween = [&unsupported](const rapidjson::Value& f) { return readTween(f, unsupported); };
    if (const rapidjson::Value* list = array(v, "bone")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string bone = text(t, "name");
            BoneTimeline tl;
            tl.bone = find(index.bones, bone);
            if (tl.bone < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown bone \"%s\" skipped", at.c_str(), bone.c_str());
                continue;
            }
            tl.translate = readFrames<TranslateFrame>(t, "translateFrame", at, [&](const rapidjson::Value& f, TranslateFrame& out) {
                out.x = number(f, "x", 0.f);
                out.y = number(f, "y", 0.f);
                out.tween = tween(f);
            });
            tl.rotate = readFrames<RotateFrame>(t, "rotateFrame", at, [&](const rapidjson::Value& f, RotateFrame& out) {
                out.rotate = number(f, "rotate", 0.f);
                out.skew = number(f, "skew", 0.f);
                out.clockwise = std::clamp(integer(f, "clockwise", 0), -100, 100);
                out.tween = tween(f);
            });
            tl.scale = readFrames<ScaleFrame>(t, "scaleFrame", at, [&](const rapidjson::Value& f, ScaleFrame& out) {
                out.x = number(f, "x", 1.f);
                out.y = number(f, "y", 1.f);
                out.tween = tween(f);
            });
            // The older form is only noted: the timeline is still kept with what the newer keys
            // gave, which may be no frames at all.
            if (has(t, "frame")) unsupported.insert("bone timelines in the older \"frame\" form");
            a.bones.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "slot")) {
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string slot = text(t, "name");
            SlotTimeline tl;
            tl.slot = find(index.slots, slot);
            if (tl.slot < 0) {
                FC_LOGW(kTag, "%s: timeline for unknown slot \"%s\" skipped", at.c_str(), slot.c_str());
                continue;
            }
            tl.display = readFrames<DisplayFrame>(t, "displayFrame", at, [&](const rapidjson::Value& f, DisplayFrame& out) {
                out.displayIndex = std::max(-1, integer(f, "value", 0));
                out.actions = readActions(member(f, "actions"), unsupported);
            });
            tl.color = readFrames<ColorFrame>(t, "colorFrame", at, [&](const rapidjson::Value& f, ColorFrame& out) {
                // "value" now, "color" in files of older editors.
                const rapidjson::Value* c = object(f, "value");
                out.color = readColor(c ? c : object(f, "color"), unsupported);
                out.tween = tween(f);
            });
            a.slots.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "ffd")) {
        const ArmatureData& arm = *index.armature;
        for (const rapidjson::Value& t : list->GetArray()) {
            if (!t.IsObject()) continue;
            const std::string slotName = text(t, "slot"), skinName = text(t, "skin"), name = text(t, "name");
            DeformTimeline tl;
            tl.slot = find(index.slots, slotName);
            tl.skin = -1;
            // An empty skin name and "default" count as the same name on both sides. The search
            // ends at the first skin that matches.
            for (size_t k = 0; k < arm.skins.size() && tl.skin < 0; ++k) {
                const std::string& n = arm.skins[k].name;
                if (n == skinName || ((n.empty() || n == "default") && (skinName.empty() || skinName == "default")))
                    tl.skin = static_cast<int>(k);
            }
            tl.display = -1;
            const MeshData* mesh = nullptr;
            if (tl.slot >= 0 && tl.skin >= 0) {
                // tl.slot indexes the skin's lists directly, so the skin must already hold a
                // display list for that slot, even if it is empty.
                const auto& displays = arm.skins[static_cast<size_t>(tl.skin)].slotDisplays[static_cast<size_t>(tl.slot)];
                for (size_t k = 0; k < displays.size() && tl.display < 0; ++k)
                    if (displays[k].name == name && displays[k].type == DisplayData::Type::Mesh) {
                        tl.display = static_cast<int>(k);
                        mesh = &displays[k].mesh;
                    }
            }
            if (!mesh) {
                FC_LOGW(kTag, "%s: vertex-deform timeline for \"%s\" of slot \"%s\" has no such mesh; skipped",
                        at.c_str(), name.c_str(), slotName.c_str());
                continue;
            }
            const size_t length = mesh->deformLength();
            // The budget is charged before readFrames allocates the offsets. It is not given back
            // if the timeline is dropped below for a bad frame.
            if (!countFrameValues(reader, frameCount(array(t, "frame")), length)) {
                FC_LOGW(kTag, "%s: vertex-deform timeline for \"%s\" would pass the file's %zu frame values; skipped",
                        at.c_str(), name.c_str(), kMaxFrameValues);
                continue;
            }
            // The callback cannot stop readFrames, so a frame that does not fit raises this flag
            // and the whole timeline is thrown away after the loop.
            bool bad = false;
            tl.frames = readFrames<DeformFrame>(t, "frame", at, [&](const rapidjson::Value& f, DeformFrame& out) {
                out.tween = tween(f);
                // A frame that moves nothing keeps no offsets: all zero.
                if (!has(f, "vertices")) return;
                const rapidjson::Value* given = array(f, "vertices");
                const int offset = integer(f, "offset", 0);
                std::vector<float> values;
                // A "vertices" that is no array is bad too. With a length of 8, 4 values at offset
                // 4 just fit, while at offset 6 they would end at 10.
                if (!given || offset < 0 || static_cast<size_t>(offset) + given->Size() > length ||
                    !numbers(f, "vertices", values)) {
                    bad = true;
                    return;
                }
                if (values.empty()) return;
                // Offsets are stored at full length with zeros around the given part: length 8,
                // offset 2 and values [1, 2, 3] give {0, 0, 1, 2, 3, 0, 0, 0}.
                out.offsets.assign(length, 0.f);
                std::copy(values.begin(), values.end(), out.offsets.begin() + offset);
            });
            if (bad) {
                FC_LOGW(kTag, "%s: vertex-deform timeline for \"%s\" has frames that do not fit its mesh; skipped",
                        at.c_str(), name.c_str());
                continue;
            }
            a.deforms.push_back(std::move(tl));
        }
    }
    if (const rapidjson::Value* list = array(v, "frame")) {
        for (const rapidjson::Value& f : list->GetArray()) {
            if (!f.IsObject() || a.events.size() >= kMaxFrames) continue;
            EventFrame frame;
            frame.duration = readDuration(f, at);
            frame.events = readEvents(f, frame.actions, at, unsupported);
            // A frame without events or actions is stored as well, because its duration counts
            // toward when the following frames begin.
            a.events.push_back(std::move(frame));
        }
    }
    if (const rapidjson::Value* z = object(v, "zOrder")) {
        bool broken = false;
        const size_t slots = index.armature->slots.size();
        if (!countFrameValues(reader, frameCount(array(*z, "frame")), slots)) {
            FC_LOGW(kTag, "%s: z-order frames would pass the file's %zu frame values; the setup order is kept",
                    at.c_str(), kMaxFrameValues);
        } else {
            a.zOrder = readFrames<ZOrderFrame>(*z, "frame", at, [&](const rapidjson::Value& f, ZOrderFrame& out) {
                // A broken frame stays in the list with its duration and an empty order, so the
                // timing of the others holds. The shared flag gives one warning for all of them.
                out.order = readZOrder(f, slots, broken);
            });
        }
        if (broken) FC_LOGW(kTag, "%s: z-order frames that make no order keep the setup order", at.c_str());
    }
    if (has(v, "ik")) unsupported.insert("IK timelines");
    if (has(v, "timeline")) unsupported.insert("animation timelines in the \"timeline\" form");
    return a;
}

} // namespace skeleton_read

namespace {
/// The y of a cubic from (x0, y0) to (x3, y3) with control points 1 and 2 at the parameter
/// where its x is `x` (x grows along the curve).
float cubicAt(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float x) {
    auto bez = [](float a, float b, float c, float d, float t) {
        const float u = 1.f - t;
        return u * u * u * a + 3.f * u * u * t * b + 3.f * u * t * t * c + t * t * t * d;
    };
    float lo = 0.f, hi = 1.f, t = 0.5f;
    // Halving works because x grows with t. Thirty steps narrow the span to about one part in a
    // thousand million, finer than a float can tell apart near 1.
    for (int i = 0; i < 30; ++i) {
        t = 0.5f * (lo + hi);
        if (bez(x0, x1, x2, x3, t) < x) lo = t;
        else hi = t;
    }
    return bez(y0, y1, y2, y3, t);
}
} // namespace

// Maps the share of time passed between two key frames to the share of the change to apply. A
// curve may return values outside 0..1 when its y values lie there.
float SkeletonTween::apply(float p) const {
    p = std::clamp(p, 0.f, 1.f);
    switch (kind) {
    case Kind::None: return 0.f;
    case Kind::Linear: return p;
    case Kind::Ease: {
        if (easing > 1.f) {
            // Blends from the straight line to the in-out parabola as easing goes from 1 to 2. At
            // p = 0.25 the parabola gives 0.125, so easing 2 returns 0.125 and easing 1.5 returns
            // 0.1875.
            const float inOut = p < 0.5f ? 2.f * p * p : 1.f - 2.f * (1.f - p) * (1.f - p);
            return p + (inOut - p) * (easing - 1.f);
        }
        // At p = 0.25 the full ease out is 1 - 0.75 * 0.75 = 0.4375, and easing 0.5 goes half way
        // there from 0.25, to 0.34375. The line after it does the same toward p * p: easing -0.5
        // returns 0.15625.
        if (easing > 0.f) return p + ((1.f - (1.f - p) * (1.f - p)) - p) * easing;
        return p + (p * p - p) * -easing;
    }
    case Kind::Curve: {
        // Pieces from (0, 0) to (1, 1), each a cubic: find the one holding p, then its y at p.
        float x0 = 0.f, y0 = 0.f;
        float c1x = curve[0], c1y = curve[1], c2x = curve[2], c2y = curve[3];
        // Ten numbers with the first end at x 0.5 make two pieces: p = 0.3 is solved in the first,
        // while p = 0.8 passes the end and is solved in the second.
        for (size_t i = 0; i + 6 <= morePieces.size(); i += 6) {
            const float ex = morePieces[i], ey = morePieces[i + 1];
            if (p <= ex) return cubicAt(x0, y0, c1x, c1y, c2x, c2y, ex, ey, p);
            x0 = ex;
            y0 = ey;
            c1x = morePieces[i + 2];
            c1y = morePieces[i + 3];
            c2x = morePieces[i + 4];
            c2y = morePieces[i + 5];
        }
        // The last piece has no stored end point, as it is (1, 1) by definition. A curve of 4
        // numbers skips the loop and is solved here alone.
        return cubicAt(x0, y0, c1x, c1y, c2x, c2y, 1.f, 1.f, p);
    }
    }
    return p;
}

} // namespace engine
