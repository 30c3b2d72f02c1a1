// Model instances, animation controls, local poses sampled at the model clock, and world poses.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtimes/common/TransformMath.h"
#include "runtimes/granny2/GrannyInternal.h"

// The instance borrows its skeleton from the model and never owns its controls. Freeing the
// instance only clears each control's back pointer, so the controls must still be freed with
// GrannyFreeControl.
struct GrannyModelInstance {
    const GrannySkeleton* skeleton = nullptr;
    float clock = 0.0f;
    std::vector<GrannyControl*> controls;  // in the order they were started; later ones win
};

// trackOfBone is sized from the skeleton's bone count when the control starts, and sampling
// indexes it by skeleton bone. Each entry is a track index whose track has at least one key.
struct GrannyControl {
    GrannyModelInstance* instance = nullptr;  // null once the instance is gone
    const GrannyAnimation* animation = nullptr;
    float startTime = 0.0f;
    // 0 means loop forever in AnimationTime; the default of 1 plays once and then holds the last
    // frame.
    int32_t loopCount = 1;
    bool easeIn = false;
    bool easeOut = false;
    std::vector<int32_t> trackOfBone;  // per skeleton bone: its track, or -1
};

struct GrannyLocalPose {
    std::vector<GrannyTransform> transforms;
};

struct GrannyWorldPose {
    std::vector<float> world;      // 16 per bone
    std::vector<float> composite;  // 16 per bone
    // This is the number of 16-float blocks in world and in composite. Builds and lookups clip
    // against it.
    int32_t boneCount = 0;
};

namespace {

using qor::layout::ComposeTransform;
using qor::layout::Multiply;

// Zero position, an orientation whose last component is 1, and unit scale: a bone left at this
// transform does not move.
constexpr GrannyTransform kIdentityTransform = {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

// The animation's own time for a model clock: wrapped into [0, duration) while looping forever,
// held at 0 before the start and at the duration after the last of n loops.
float AnimationTime(const GrannyControl& control, float clock) {
    const float duration = control.animation->Duration;
    // A zero, negative or NaN duration gives time 0, which also keeps fmod from dividing by zero.
    if (!(duration > 0.0f)) return 0.0f;
    const double elapsed = double(clock) - double(control.startTime);
    if (control.loopCount == 0) {
        double time = std::fmod(elapsed, double(duration));
        // This is the looping case; fmod keeps the sign of elapsed. For example, with duration 2,
        // start 1 and clock 0, elapsed is -1, fmod gives -1, and adding 2 gives 1.
        if (time < 0.0) time += duration;
        return static_cast<float>(time);
    }
    if (elapsed <= 0.0) return 0.0f;
    // For example, with duration 2, 3 loops and start 1: clock 6.5 gives elapsed 5.5, which maps
    // to 1.5, and clock 8 gives elapsed 7 ≥ 6, which holds at 2. This check also keeps the exact
    // end from wrapping to 0.
    if (elapsed >= double(duration) * control.loopCount) return duration;
    return static_cast<float>(std::fmod(elapsed, double(duration)));
}

// Position and scale are interpolated linearly, the orientation spherically; before the first
// key and after the last the nearest key holds.
GrannyTransform SampleTrack(const GrannyTransformTrack& track, float time) {
    // This needs KeyCount > 0 and keys sorted by Time. Only tracks that have keys are mapped in
    // GrannyPlayControlledAnimation.
    const GrannyKeyframe* first = track.Keys;
    const GrannyKeyframe* last = track.Keys + track.KeyCount - 1;
    if (time <= first->Time) return first->Transform;
    if (time >= last->Time) return last->Transform;
    // next is the first key later than time. Since first->Time < time < last->Time, next lies in
    // (first, last] and previous is valid. For example, with keys at 0, 1 and 3 and time 2, the
    // keys at 1 and 3 are used with f = 0.5.
    const GrannyKeyframe* next =
        std::upper_bound(first, last + 1, time, [](float t, const GrannyKeyframe& key) { return t < key.Time; });
    const GrannyKeyframe* previous = next - 1;
    const float span = next->Time - previous->Time;
    // With sorted keys, span is positive. Otherwise f falls back to 1, which takes the next key.
    const float f = span > 0.0f ? (time - previous->Time) / span : 1.0f;
    GrannyTransform result;
    for (int i = 0; i < 3; ++i) {
        result.Position[i] =
            previous->Transform.Position[i] + f * (next->Transform.Position[i] - previous->Transform.Position[i]);
        result.Scale[i] = previous->Transform.Scale[i] + f * (next->Transform.Scale[i] - previous->Transform.Scale[i]);
    }
    qor::layout::Slerp(previous->Transform.Orientation, next->Transform.Orientation, f, result.Orientation);
    return result;
}

// The bones [first, first + count) clipped to [0, limit).
void ClipRange(int32_t first, int32_t count, int32_t limit, int32_t& begin, int32_t& end) {
    // The arithmetic is done in long long so that first + count cannot overflow int32. For
    // example, first -2, count 5 and limit 10 give [0, 3). A negative count gives an empty range.
    const long long from = std::max<long long>(first, 0);
    const long long to = std::min<long long>(static_cast<long long>(first) + count, limit);
    begin = static_cast<int32_t>(from);
    end = static_cast<int32_t>(std::max(from, to));
}

void Detach(GrannyControl* control) {
    GrannyModelInstance* instance = control->instance;
    if (instance == nullptr) return;
    auto& list = instance->controls;
    // Removes every occurrence of the control from the list, then clears the back pointer so that
    // a second Detach does nothing.
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
    control->instance = nullptr;
}

}  // namespace

extern "C" {

GRANNY_API GrannyModelInstance* GRANNY_CALL GrannyInstantiateModel(const GrannyModel* model) {
    if (model == nullptr) return nullptr;
    // A new instance has clock 0 and no controls. It returns null on allocation failure. A model
    // with a null Skeleton yields an instance that samples nothing.
    auto* instance = new (std::nothrow) GrannyModelInstance;
    if (instance != nullptr) instance->skeleton = model->Skeleton;
    return instance;
}

GRANNY_API void GRANNY_CALL GrannyFreeModelInstance(GrannyModelInstance* instance) {
    if (instance == nullptr) return;
    // Clearing the back pointers means a later GrannyFreeControl skips detaching instead of
    // touching the freed instance.
    for (GrannyControl* control : instance->controls) control->instance = nullptr;
    delete instance;
}

GRANNY_API GrannyControl* GRANNY_CALL GrannyPlayControlledAnimation(float startTime, const GrannyAnimation* animation,
                                                                    GrannyModelInstance* instance) {
    if (animation == nullptr || instance == nullptr) return nullptr;
    try {
        auto control = std::make_unique<GrannyControl>();
        control->instance = instance;
        control->animation = animation;
        control->startTime = startTime;
        // With no skeleton, the mapping is empty and the control never affects a bone.
        const int32_t boneCount = instance->skeleton != nullptr ? instance->skeleton->BoneCount : 0;
        control->trackOfBone.assign(static_cast<std::size_t>(boneCount), -1);
        // Tracks find their bones by name; the first track of a bone drives it.
        qor::granny::BoneNameIndex tracks;
        for (int32_t t = 0; t < animation->TrackCount; ++t) {
            // Tracks without keys are never indexed, which is what lets SampleTrack read the first
            // and last key.
            if (animation->Tracks[t].KeyCount > 0) tracks.Add(animation->Tracks[t].BoneName, t);
        }
        for (int32_t b = 0; b < boneCount; ++b) {
            control->trackOfBone[static_cast<std::size_t>(b)] = tracks.Find(instance->skeleton->Bones[b].Name);
        }
        // The control is appended last, so it overrides every earlier control. If push_back
        // throws, the unique_ptr frees the control, the list is unchanged and null is returned.
        // Ownership passes to the caller only after the push succeeds.
        instance->controls.push_back(control.get());
        return control.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

GRANNY_API void GRANNY_CALL GrannyFreeControl(GrannyControl* control) {
    if (control == nullptr) return;
    // Detaching before deleting keeps the instance from holding a dangling pointer.
    Detach(control);
    delete control;
}

GRANNY_API void GRANNY_CALL GrannySetControlLoopCount(GrannyControl* control, int32_t loopCount) {
    // Negative counts are ignored; 0 selects endless looping.
    if (control != nullptr && loopCount >= 0) control->loopCount = loopCount;
}

GRANNY_API void GRANNY_CALL GrannySetControlEaseIn(GrannyControl* control, bool easeIn) {
    if (control != nullptr) control->easeIn = easeIn;
}

GRANNY_API void GRANNY_CALL GrannySetControlEaseOut(GrannyControl* control, bool easeOut) {
    if (control != nullptr) control->easeOut = easeOut;
}

GRANNY_API void GRANNY_CALL GrannySetModelClock(GrannyModelInstance* instance, float seconds) {
    // The clock is only stored here. GrannySampleModelAnimations reads it later.
    if (instance != nullptr) instance->clock = seconds;
}

GRANNY_API void GRANNY_CALL GrannySampleModelAnimations(GrannyModelInstance* instance, int32_t firstBone,
                                                        int32_t boneCount, GrannyLocalPose* pose) {
    // The range is also clipped to the pose's own size, so a smaller pose is never overrun. Bones
    // outside the range keep their old transforms.
    if (instance == nullptr || pose == nullptr || instance->skeleton == nullptr) return;
    const GrannySkeleton& skeleton = *instance->skeleton;
    int32_t begin = 0, end = 0;
    ClipRange(firstBone, boneCount, std::min(skeleton.BoneCount, static_cast<int32_t>(pose->transforms.size())), begin,
              end);
    for (int32_t b = begin; b < end; ++b) {
        // Each bone starts at its rest transform. Each control with a track for the bone replaces
        // the transform outright, with no blending, so the last-started control wins.
        GrannyTransform transform = skeleton.Bones[b].LocalTransform;
        for (const GrannyControl* control : instance->controls) {
            // b is below skeleton.BoneCount, which is also the length trackOfBone was given at
            // play time.
            const int32_t track = control->trackOfBone[static_cast<std::size_t>(b)];
            if (track >= 0) {
                transform = SampleTrack(control->animation->Tracks[track], AnimationTime(*control, instance->clock));
            }
        }
        pose->transforms[static_cast<std::size_t>(b)] = transform;
    }
}

GRANNY_API GrannyLocalPose* GRANNY_CALL GrannyNewLocalPose(int32_t boneCount) {
    // The pose starts with every bone at the identity transform.
    if (boneCount < 0) return nullptr;
    try {
        auto pose = std::make_unique<GrannyLocalPose>();
        pose->transforms.assign(static_cast<std::size_t>(boneCount), kIdentityTransform);
        return pose.release();
    } catch (const std::exception&) {  // also a count beyond what a vector can hold on 32 bits
        return nullptr;
    }
}

GRANNY_API void GRANNY_CALL GrannyFreeLocalPose(GrannyLocalPose* pose) { delete pose; }

GRANNY_API GrannyWorldPose* GRANNY_CALL GrannyNewWorldPose(int32_t boneCount) {
    if (boneCount < 0) return nullptr;
    try {
        auto pose = std::make_unique<GrannyWorldPose>();
        float identity[16];
        qor::layout::SetIdentity(identity);
        // Both arrays start as one identity matrix per bone, 16 floats each.
        for (int32_t b = 0; b < boneCount; ++b) {
            pose->world.insert(pose->world.end(), identity, identity + 16);
            pose->composite.insert(pose->composite.end(), identity, identity + 16);
        }
        pose->boneCount = boneCount;
        return pose.release();
    } catch (const std::exception&) {  // also a count beyond what a vector can hold on 32 bits
        return nullptr;
    }
}

GRANNY_API void GRANNY_CALL GrannyFreeWorldPose(GrannyWorldPose* pose) { delete pose; }

GRANNY_API void GRANNY_CALL GrannyBuildWorldPose(const GrannySkeleton* skeleton, int32_t firstBone, int32_t boneCount,
                                                 const GrannyLocalPose* localPose, const float* offset4x4,
                                                 GrannyWorldPose* worldPose) {
    if (skeleton == nullptr || localPose == nullptr || worldPose == nullptr) return;
    // Work is limited to bones that the skeleton, the local pose and the world pose all have.
    const int32_t limit =
        std::min({skeleton->BoneCount, static_cast<int32_t>(localPose->transforms.size()), worldPose->boneCount});
    int32_t begin = 0, end = 0;
    ClipRange(firstBone, boneCount, limit, begin, end);
    float identity[16];
    qor::layout::SetIdentity(identity);
    // Bones without a parent in range are placed under offset4x4, or under the identity when no
    // offset is given.
    const float* root = offset4x4 != nullptr ? offset4x4 : identity;
    for (int32_t b = begin; b < end; ++b) {
        const GrannyBone& bone = skeleton->Bones[b];
        const GrannyTransform& local = localPose->transforms[static_cast<std::size_t>(b)];
        float localMatrix[16];
        ComposeTransform(local.Position, local.Orientation, local.Scale, localMatrix);
        // Parents precede their children (the reader enforces it), so theirs is built already.
        const int32_t parent = bone.ParentIndex;
        const float* parentMatrix =
            parent >= 0 && parent < limit ? &worldPose->world[16 * static_cast<std::size_t>(parent)] : root;
        float* world = &worldPose->world[16 * static_cast<std::size_t>(b)];
        Multiply(localMatrix, parentMatrix, world);
        // composite is the bone's InverseWorld4x4 combined with its new world matrix, so at the
        // rest pose it is the identity.
        Multiply(bone.InverseWorld4x4, world, &worldPose->composite[16 * static_cast<std::size_t>(b)]);
    }
}

GRANNY_API const float* GRANNY_CALL GrannyGetWorldPose4x4(const GrannyWorldPose* pose, int32_t boneIndex) {
    // Returns a pointer into the pose's storage, valid until the pose is freed. Out-of-range
    // indices get null.
    if (pose == nullptr || boneIndex < 0 || boneIndex >= pose->boneCount) return nullptr;
    return &pose->world[16 * static_cast<std::size_t>(boneIndex)];
}

GRANNY_API const float* GRANNY_CALL GrannyGetWorldPoseComposite4x4Array(const GrannyWorldPose* pose) {
    // The composites are contiguous, 16 floats per bone in bone order.
    return pose != nullptr && pose->boneCount > 0 ? pose->composite.data() : nullptr;
}

}  // extern "C"
