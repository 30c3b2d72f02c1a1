// The effect object: loading a script's mesh and particle groups with every key, default
// and clamp, the bounding box and radius, the matrix history and the blend states.

#include "editor/effects/MseEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>

#include "editor/effects/EffectAssetPaths.h"

namespace qor {

namespace {

// NaN compares false both ways, so it passes through unclamped.
float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// Delays and cycle lengths below a millisecond would make frame counts explode.
float AtLeastMillisecond(float value) { return value <= 0.001f ? 0.001f : value; }

// Any value other than exactly 0 counts as set. The fallback is what GetFloat is given for a
// missing key.
bool Flag(const GroupTextNode& node, const char* key, float fallback) { return node.GetFloat(key, fallback) != 0.0f; }

int Truncated(const GroupTextNode& node, const char* key, float fallback) {
    return TruncateToInt(node.GetFloat(key, fallback));
}

// The value is clamped before truncation: 30.7 becomes 26, and 1.5 is raised to 2.
int ClampedInt(const GroupTextNode& node, const char* key, float fallback, float low, float high) {
    return TruncateToInt(Clamp(node.GetFloat(key, fallback), low, high));
}

float Length3(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Returns 0 for no events. Callers take max(1, …), so scale events below 1 never shrink the reach.
float LargestMagnitude(const std::vector<MseTimeEvent>& events) {
    float largest = 0.0f;
    for (const MseTimeEvent& event : events) largest = std::max(largest, std::fabs(event.value));
    return largest;
}

std::wstring ParentFolder(const std::wstring& path) { return std::filesystem::path(path).parent_path().native(); }

// Without keys the blend pair is 5/6 (source alpha, inverse source alpha). colorFactor is kept
// unless the list has at least four numbers; any beyond four are ignored.
void ReadMeshElementKeys(const GroupTextNode& sub, MseMeshElement& element) {
    element.blendingEnabled = Flag(sub, "blendingenable", 0.0f);
    element.blendSource = Truncated(sub, "blendingsrctype", 5.0f);
    element.blendDestination = Truncated(sub, "blendingdesttype", 6.0f);
    element.textureFrameDelay = AtLeastMillisecond(sub.GetFloat("textureanimationframedelay", 0.02f));
    element.textureLoopEnabled = Flag(sub, "textureanimationloopenable", 1.0f);
    element.colorOperation = ClampedInt(sub, "coloroperationtype", 4.0f, 2.0f, 26.0f);
    element.billboardType = ClampedInt(sub, "billboardtype", 0.0f, 0.0f, 3.0f);
    const std::vector<float> factor = ParseFloatList(sub.GetValue("colorfactor"));
    if (factor.size() >= 4) std::copy(factor.begin(), factor.begin() + 4, element.colorFactor);
    ReadTimeEvents(sub, "timeeventalpha", element.alphaEvents);
}

// Every key of the particle group G, its emitter E and its particle description P, in the
// order they are read; textures come afterwards.
void ReadParticleKeys(const GroupTextNode& g, const GroupTextNode& e, const GroupTextNode& p,
                      MseParticleElement& element) {
    element.startTime = g.GetFloat("starttime", 0.0f);
    e.GetVector3("emittingsize", element.emittingSize);
    e.GetVector3("emittingdirection", element.emittingDirection);
    ReadPositionEvents(g, element.positionEvents);
    // The group's position is the position events evaluated at time 0.
    PositionEventAt(element.positionEvents, 0.0f, element.position);
    element.emitterShape = Truncated(e, "emittershape", 0.0f);
    element.emittingRadius = e.GetFloat("emittingradius", 0.0f);
    element.maxEmissionCount = Truncated(e, "maxemissioncount", 100.0f);
    element.emitterAdvancedType = Truncated(e, "emitteradvancedtype", 0.0f);
    element.emitFromEdge = Flag(e, "emitteremitfromedgeflag", 0.0f);
    element.stretchEnabled = Flag(p, "stretchenable", 0.0f);
    // Only the first lifetime event sets the scalar, clamped to 0.02–60 seconds.
    element.lifetime = Clamp(e.FirstEventValue("timeeventlifetime", 1.0f), 0.02f, 60.0f);
    element.emissionRate = Clamp(e.FirstEventValue("timeeventemissioncountpersecond", 10.0f), 0.0f, 2000.0f);
    element.sizeX = e.FirstEventValue("timeeventsizex", 20.0f);
    element.sizeY = e.FirstEventValue("timeeventsizey", 20.0f);
    element.velocity = e.FirstEventValue("timeeventemittingvelocity", 1.0f);
    element.direction[0] = e.FirstEventValue("timeeventemittingdirectionx", 0.0f);
    element.direction[1] = e.FirstEventValue("timeeventemittingdirectiony", 0.0f);
    element.direction[2] = e.FirstEventValue("timeeventemittingdirectionz", 0.0f);
    // Gravity comes from the first gravity event, or else from the plain "gravity" key.
    element.gravity = p.FirstEventValue("timeeventgravity", p.GetFloat("gravity", 0.0f));
    element.billboardType = Truncated(p, "billboardtype", 1.0f);
    element.blendSource = Truncated(p, "srcblendtype", 5.0f);
    element.blendDestination = Truncated(p, "destblendtype", 2.0f);
    element.rotationSpeed = p.GetFloat("rotationspeed", 0.0f);
    element.textureFrameDelay = AtLeastMillisecond(p.GetFloat("texanidelay", 0.05f));
    element.cycleLength = AtLeastMillisecond(e.GetFloat("cyclelength", 1.0f));
    element.cycleLoopEnabled = Flag(e, "cycleloopenable", 1.0f);
    element.loopCount = ClampedInt(e, "loopcount", 0.0f, 0.0f, 100000.0f);
    ReadTimeEvents(e, "timeeventemissioncountpersecond", element.emissionRateEvents);
    // The events get the same 0–2000 clamp as the scalar rate, so both agree.
    for (MseTimeEvent& event : element.emissionRateEvents) event.value = Clamp(event.value, 0.0f, 2000.0f);
    ReadTimeEvents(e, "timeeventlifetime", element.lifetimeEvents);
    ReadTimeEvents(e, "timeeventsizex", element.sizeXEvents);
    ReadTimeEvents(e, "timeeventsizey", element.sizeYEvents);
    ReadTimeEvents(e, "timeeventemittingvelocity", element.velocityEvents);
    ReadTimeEvents(e, "timeeventemittingdirectionx", element.directionXEvents);
    ReadTimeEvents(e, "timeeventemittingdirectiony", element.directionYEvents);
    ReadTimeEvents(e, "timeeventemittingdirectionz", element.directionZEvents);
    ReadTimeEvents(e, "timeeventemittingsize", element.emittingSizeEvents);
    ReadTimeEvents(p, "timeeventgravity", element.gravityEvents);
    ReadTimeEvents(p, "timeeventairresistance", element.airResistanceEvents);
    // Without air-resistance events, one event at time 0 carries the plain key's value, so the
    // list is never empty.
    if (element.airResistanceEvents.empty()) {
        element.airResistanceEvents.push_back({0.0f, p.GetFloat("airresistance", 0.0f)});
    }
    ReadTimeEvents(p, "timeeventrotation", element.rotationEvents);
    element.attachEnabled = Flag(p, "attachenable", 0.0f);
    element.textureRandomStartFrame = Flag(p, "texanirandomstartframeenable", 0.0f);
    element.textureAnimationType = ClampedInt(p, "texanitype", 0.0f, 0.0f, 4.0f);
    element.colorOperation = ClampedInt(p, "coloroperationtype", 4.0f, 2.0f, 26.0f);
    element.rotationType = ClampedInt(p, "rotationtype", 0.0f, 0.0f, 4.0f);
    element.rotationRandomStartBegin = p.GetFloat("rotationrandomstartingbegin", 0.0f);
    element.rotationRandomStartEnd = p.GetFloat("rotationrandomstartingend", 0.0f);
    ReadTimeEvents(p, "timeeventscalex", element.scaleXEvents);
    ReadTimeEvents(p, "timeeventscaley", element.scaleYEvents);
    ReadTimeEvents(p, "timeeventcolorred", element.redEvents);
    ReadTimeEvents(p, "timeeventcolorgreen", element.greenEvents);
    ReadTimeEvents(p, "timeeventcolorblue", element.blueEvents);
    ReadTimeEvents(p, "timeeventalpha", element.alphaEvents);
    // Records the already clamped rate.
    element.emissionRateAtStart = element.emissionRate;
}

// An axis-aligned box that grows only by points whose three coordinates are finite.
struct BoundsBox {
    // The first accepted point sets both corners; any stays false while no finite point has
    // arrived.
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
    bool any = false;

    void Extend(float x, float y, float z) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
        const float point[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            low[i] = any ? std::min(low[i], point[i]) : point[i];
            high[i] = any ? std::max(high[i], point[i]) : point[i];
        }
        any = true;
    }
};

// How far a particle group's particles can reach from its position within one lifetime.
float ParticleReach(const MseParticleElement& e) {
    // The reach sums travel, spread and free fall. Emitting direction is weighted by 1000 and the
    // advanced emitter type adds speed × 100. Example: lifetime 2, velocity 3, a unit direction,
    // sizeX 20 and gravity 10 give travel 6, spread 20 and fall 20, for 46.
    const float speed = std::fabs(e.velocity);
    const float travelled =
        e.lifetime * (Length3(e.emittingDirection) * 1000.0f * speed + speed * Length3(e.direction) +
                      (e.emitterAdvancedType != 0 ? speed * 100.0f : 0.0f));
    const float spread = std::max({std::fabs(e.sizeX) * std::max(1.0f, LargestMagnitude(e.scaleXEvents)),
                                   std::fabs(e.sizeY) * std::max(1.0f, LargestMagnitude(e.scaleYEvents)),
                                   e.emittingRadius, 0.5f * Length3(e.emittingSize)});
    const float fall = 0.5f * std::fabs(e.gravity) * e.lifetime * e.lifetime;
    return travelled + spread + fall;
}

}  // namespace

MseEffect::MseEffect() = default;
MseEffect::~MseEffect() = default;

// Besides emptying every list, bounds return to the origin with radius 100, the values kept when
// no finite point exists.
void MseEffect::Reset() {
    textures.clear();
    meshElements.clear();
    particleElements.clear();
    adjustedParticleElements.clear();
    matrixHistory.clear();
    mdeFilesRead_.clear();
    texturesByReference_.clear();
    texturesByFile_.clear();
    adjustment = EffectAdjustment();
    boundsCentre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    baseDisplayRadius = 100.0f;
}

// Reset comes first, so a failed load leaves an empty effect, not the previous one. Only children
// named "mesh" or "particle" load, in file order. The three lookup caches are cleared afterwards,
// so they hold data only during one Load. The result is true when at least one element loaded.
bool MseEffect::Load(IDirect3DDevice9* device, const std::wstring& msePath, const std::wstring& assetRoot) {
    Reset();
    try {
        const GroupTextNode root = ReadGroupText(msePath);
        const std::wstring mseFolder = ParentFolder(msePath);
        for (const GroupTextNode& group : root.children) {
            if (group.name == "mesh") {
                LoadMeshGroup(device, group, mseFolder, assetRoot);
            } else if (group.name == "particle") {
                LoadParticleGroup(device, group, mseFolder, assetRoot);
            }
        }
    } catch (const std::exception&) {
        // What loaded before the failure stays.
    }
    mdeFilesRead_.clear();
    texturesByReference_.clear();
    texturesByFile_.clear();
    ComputeBounds();
    return !meshElements.empty() || !particleElements.empty();
}

// A group that fails part-way (memory) takes back the elements it appended.
void MseEffect::LoadMeshGroup(IDirect3DDevice9* device, const GroupTextNode& group, const std::wstring& mseFolder,
                              const std::wstring& assetRoot) {
    // The size before this group marks where its elements start, for both the rollback and the
    // sub-block numbering.
    const std::size_t first = meshElements.size();
    try {
        MseMeshElement meshTemplate;
        meshTemplate.startTime = group.GetFloat("starttime", 0.0f);
        meshTemplate.meshFrameDelay = AtLeastMillisecond(group.GetFloat("meshanimationframedelay", 0.02f));
        ReadPositionEvents(group, meshTemplate.positionEvents);
        PositionEventAt(meshTemplate.positionEvents, 0.0f, meshTemplate.position);
        meshTemplate.meshLoopEnabled = Flag(group, "meshanimationloopenable", 1.0f);
        meshTemplate.meshLoopCount = ClampedInt(group, "meshanimationloopcount", 0.0f, 0.0f, 100000.0f);
        const std::wstring mdePath = ResolveEffectAssetPath(assetRoot, mseFolder, group.GetValue("meshfilename"));
        // Everything LoadMde appends from first on counts as this group's elements.
        if (mdePath.empty() || !LoadMde(device, mdePath, assetRoot, meshTemplate)) return;

        for (std::size_t k = first; k < meshElements.size(); ++k) {
            char name[40];
            // Sub-blocks are numbered from 00 within the group; %02u pads to two digits, and
            // element 100 becomes "meshelement100". An element without a sub-block keeps what
            // LoadMde gave it.
            std::snprintf(name, sizeof name, "meshelement%02u", static_cast<unsigned>(k - first));
            if (const GroupTextNode* sub = group.FindChild(name)) ReadMeshElementKeys(*sub, meshElements[k]);
        }
    } catch (const std::exception&) {
        meshElements.erase(meshElements.begin() + static_cast<std::ptrdiff_t>(first), meshElements.end());
    }
}

void MseEffect::LoadParticleGroup(IDirect3DDevice9* device, const GroupTextNode& group, const std::wstring& mseFolder,
                                  const std::wstring& assetRoot) {
    // A particle group without both property blocks is skipped silently.
    const GroupTextNode* emitter = group.FindChild("emitterproperty");
    const GroupTextNode* particle = group.FindChild("particleproperty");
    if (emitter == nullptr || particle == nullptr) return;
    try {
        MseParticleElement element;
        ReadParticleKeys(group, *emitter, *particle, element);
        if (const GroupTextNode* list = particle->FindChild("texturefiles")) {
            for (const std::string& line : list->lines) {
                // Each line of the list is one texture reference; one that fails to load is
                // dropped and the rest still count.
                if (IDirect3DTexture9* texture = LoadTexture(device, assetRoot, mseFolder, line)) {
                    element.textures.push_back(texture);
                }
            }
        }
        // Groups without a single texture are left out.
        if (!element.textures.empty()) particleElements.push_back(std::move(element));
    } catch (const std::exception&) {
        // The group is left out; its textures stay owned by the effect.
    }
}

void MseEffect::ComputeBounds() {
    BoundsBox box;
    for (const MseMeshElement& e : meshElements) {
        for (const MdeFrame& frame : e.frames) {
            for (const EffectVertex& v : frame.vertices) {
                // Positions map to render axes as (x, z, −y); vertices are added unchanged.
                box.Extend(e.position[0] + v.x, e.position[2] + v.y, v.z - e.position[1]);
            }
        }
    }
    for (const MseParticleElement& e : particleElements) {
        const float r = ParticleReach(e);
        const float centre[3] = {e.position[0], e.position[2], -e.position[1]};
        // Each particle group adds a cube of half-side equal to its reach around its mapped
        // position.
        box.Extend(centre[0] - r, centre[1] - r, centre[2] - r);
        box.Extend(centre[0] + r, centre[1] + r, centre[2] + r);
    }
    // With no finite point, Reset's centre and radius stay.
    if (!box.any) return;
    boundsCentre = D3DXVECTOR3((box.low[0] + box.high[0]) * 0.5f, (box.low[1] + box.high[1]) * 0.5f,
                               (box.low[2] + box.high[2]) * 0.5f);
    const float diagonal[3] = {box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]};
    const float radius = Length3(diagonal) * 0.5f;
    // Half the box diagonal, at least 10. Example: corners (−3, −4, 0) and (3, 4, 0) give diagonal
    // length 10, radius 5, so 10 is used.
    baseDisplayRadius = radius >= 10.0f ? radius : 10.0f;  // NaN included
}

D3DXMATRIX MseEffect::MatrixAt(float t, const D3DXMATRIX& currentWorld) const {
    // The search assumes samples sorted by ascending time. Before the first sample the first
    // matrix is returned, and past the last the last one.
    if (matrixHistory.empty()) return currentWorld;
    if (t <= matrixHistory.front().time) return matrixHistory.front().world;
    std::size_t next = 1;
    while (next < matrixHistory.size() && !(matrixHistory[next].time > t)) ++next;
    if (next == matrixHistory.size()) return matrixHistory.back().world;

    const MatrixSample& a = matrixHistory[next - 1];
    const MatrixSample& b = matrixHistory[next];
    // The gap is floored at 1e-6 so equal times cannot divide by zero. Example: samples at 1 and 3
    // with t = 1.5 give s = 0.25.
    const float s = (t - a.time) / std::max(b.time - a.time, 0.000001f);
    D3DXVECTOR3 scaleA, scaleB, moveA, moveB;
    D3DXQUATERNION turnA, turnB;
    // If either matrix cannot be decomposed, a's rotation and scale are kept and only the
    // translation row _41–_43 is interpolated.
    if (FAILED(D3DXMatrixDecompose(&scaleA, &turnA, &moveA, &a.world)) ||
        FAILED(D3DXMatrixDecompose(&scaleB, &turnB, &moveB, &b.world))) {
        D3DXMATRIX result = a.world;
        result._41 = a.world._41 + s * (b.world._41 - a.world._41);
        result._42 = a.world._42 + s * (b.world._42 - a.world._42);
        result._43 = a.world._43 + s * (b.world._43 - a.world._43);
        return result;
    }
    // Scale and translation are interpolated linearly and rotation by slerp. They are recomposed
    // as scaling × rotation × translation, the D3DX row-vector order.
    const D3DXVECTOR3 scale = scaleA + s * (scaleB - scaleA);
    const D3DXVECTOR3 move = moveA + s * (moveB - moveA);
    D3DXQUATERNION turn;
    D3DXQuaternionSlerp(&turn, &turnA, &turnB, s);
    D3DXMATRIX scaling, rotation, translation, result;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&rotation, &turn);
    D3DXMatrixTranslation(&translation, move.x, move.y, move.z);
    D3DXMatrixMultiply(&result, &scaling, &rotation);
    D3DXMatrixMultiply(&result, &result, &translation);
    return result;
}

std::unique_ptr<MseEffect> MakeMseEffect() { return std::make_unique<MseEffect>(); }

// A null device does nothing. The default pair is source alpha with inverse source alpha. Codes
// 1–11 are used directly as D3DBLEND values, each side falling back on its own. Example: source 2
// with destination 40 gives ONE with INVSRCALPHA.
void ApplyBlendTypes(IDirect3DDevice9* device, int source, int destination) {
    if (device == nullptr) return;
    DWORD sourceBlend = D3DBLEND_SRCALPHA;
    DWORD destinationBlend = D3DBLEND_INVSRCALPHA;
    if (source == 12) {
        // Both numbers above 11 stand for fixed pairs; the destination number is not used.
    } else if (source == 13) {
        // Code 13 swaps the default pair.
        sourceBlend = D3DBLEND_INVSRCALPHA;
        destinationBlend = D3DBLEND_SRCALPHA;
    } else {
        if (source >= 1 && source <= 11) sourceBlend = static_cast<DWORD>(source);
        if (destination >= 1 && destination <= 11) destinationBlend = static_cast<DWORD>(destination);
    }
    device->SetRenderState(D3DRS_SRCBLEND, sourceBlend);
    device->SetRenderState(D3DRS_DESTBLEND, destinationBlend);
}

}  // namespace qor
