// The tree object: loading, settings, sizing, texture names and bounding box.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include "runtimes/common/ModelLayouts.h"
#include "runtimes/speedtree/SpeedTreeInternal.h"

namespace {

// Class-wide setting shared by every tree object, true until SetDropToBillboard changes it;
// LoadTree and the per-tree state never touch it.
bool g_dropToBillboard = true;

}  // namespace

// The record's copies of the names.
struct CSpeedTreeRT::STextures::Storage {
    // A missing name stays nullopt rather than an empty string, so Text can hand callers back a
    // null pointer where the file had no name.
    std::optional<std::string> branch;
    std::optional<std::string> composite;
    std::vector<std::optional<std::string>> leaves;
    std::vector<std::optional<std::string>> fronds;
    // These hold c_str pointers into leaves and fronds, and they hold only until GetTextures next
    // refills those vectors.
    std::vector<const char*> leafNames;
    std::vector<const char*> frondNames;
};

namespace {

using TextureStorage = CSpeedTreeRT::STextures::Storage;

std::optional<std::string> Copy(const char* name) {
    return name != nullptr ? std::optional<std::string>(name) : std::nullopt;
}

const char* Text(const std::optional<std::string>& name) { return name ? name->c_str() : nullptr; }

// Copies the names and lists pointers to the copies; the list stays null when it is empty.
const char* const* CopyList(const std::vector<const char*>& names, std::vector<std::optional<std::string>>& copies,
                            std::vector<const char*>& pointers) {
    copies.clear();
    for (const char* name : names) copies.push_back(Copy(name));
    // The pointers are taken only after every copy is in place, because push_back may move the
    // strings and a pointer taken earlier could dangle.
    pointers.clear();
    for (const auto& copy : copies) pointers.push_back(Text(copy));
    // An empty list gives a null pointer with a count of zero; a file without frond textures
    // yields FrondTextureNames null and FrondTextureCount 0.
    return pointers.empty() ? nullptr : pointers.data();
}

}  // namespace

// With nothrow, storage_ is null when the allocation fails, and GetTextures then returns without
// filling the record.
CSpeedTreeRT::STextures::STextures() : storage_(new (std::nothrow) Storage) {}

CSpeedTreeRT::STextures::~STextures() { delete storage_; }

CSpeedTreeRT::CSpeedTreeRT() = default;

CSpeedTreeRT::~CSpeedTreeRT() { delete tree_; }

// Class-scope new and delete send every allocation and release of a CSpeedTreeRT through this
// module's global operators.
void* CSpeedTreeRT::operator new(std::size_t size) { return ::operator new(size); }

void CSpeedTreeRT::operator delete(void* block) { ::operator delete(block); }

bool CSpeedTreeRT::LoadTree(const unsigned char* bytes, unsigned int size) {
    // The old tree goes first, so any failure below leaves the object with no tree, and every
    // setter and getter then sees tree_ null.
    delete tree_;
    tree_ = nullptr;
    // Refused before the copy, so an oversized buffer is never duplicated.
    if (bytes == nullptr || size == 0 || size > qor::layout::kMaxFileBytes) return false;
    try {
        auto tree = std::make_unique<Tree>();
        // The file is parsed from the tree's own copy of the bytes, so whatever the parsed file
        // refers to lives exactly as long as the tree.
        tree->bytes.assign(reinterpret_cast<const char*>(bytes), size);
        if (!qor::speedtree::ParseSptFile(tree->bytes, tree->file)) return false;
        // Until Compute, the tree stands at the file's own height.
        qor::speedtree::SizeTree(tree->file, tree->file.size, 0.0f, 1, true, tree->sized);
        // Ownership passes to tree_ only after parsing and sizing; on any earlier return or
        // bad_alloc the unique_ptr frees the half-built tree.
        tree_ = tree.release();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CSpeedTreeRT::SetBranchLightingMethod(int method) {
    // Index 0 is branches, 1 fronds and 2 leaves, here and in windMethods; without a tree the call
    // is dropped, and a later LoadTree replaces these settings along with the tree.
    if (tree_ != nullptr) tree_->lightingMethods[0] = method;
}

void CSpeedTreeRT::SetFrondLightingMethod(int method) {
    if (tree_ != nullptr) tree_->lightingMethods[1] = method;
}

void CSpeedTreeRT::SetLeafLightingMethod(int method) {
    if (tree_ != nullptr) tree_->lightingMethods[2] = method;
}

void CSpeedTreeRT::SetBranchWindMethod(int method) {
    if (tree_ != nullptr) tree_->windMethods[0] = method;
}

void CSpeedTreeRT::SetFrondWindMethod(int method) {
    if (tree_ != nullptr) tree_->windMethods[1] = method;
}

void CSpeedTreeRT::SetLeafWindMethod(int method) {
    if (tree_ != nullptr) tree_->windMethods[2] = method;
}

void CSpeedTreeRT::SetTreeSize(float size, float variance) {
    // The values are not checked here; Compute reports a height <= 0 as failure when it sizes the
    // tree.
    if (tree_ == nullptr) return;
    tree_->sizeSet = true;
    tree_->size = size;
    tree_->variance = variance;
}

bool CSpeedTreeRT::Compute(const float* transform, unsigned int seed, bool computeNormals) {
    // A non-null transform is refused before anything is sized.
    if (tree_ == nullptr || transform != nullptr) return false;
    // After SetTreeSize(10, 2) the height falls between 8 and 12, whatever the file says; without
    // SetTreeSize the file's own size and variance are used.
    const float size = tree_->sizeSet ? tree_->size : tree_->file.size;
    const float variance = tree_->sizeSet ? tree_->variance : tree_->file.variance;
    try {
        // The sizing goes into a local and is moved in only on success, so a failed Compute keeps
        // the previous sizing and bounding box.
        qor::speedtree::SizedTree sized;
        if (!qor::speedtree::SizeTree(tree_->file, size, variance, seed, computeNormals, sized)) return false;
        tree_->sized = std::move(sized);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CSpeedTreeRT::SetLodLevel(float level) {
    // NaN is dropped, because std::clamp would pass it through unchanged; otherwise 1.5 is stored
    // as 1 and -0.2 as 0.
    if (tree_ != nullptr && !std::isnan(level)) tree_->lodLevel = std::clamp(level, 0.0f, 1.0f);
}

void CSpeedTreeRT::SetDropToBillboard(bool drop) { g_dropToBillboard = drop; }

void CSpeedTreeRT::GetTextures(STextures& textures) const {
    TextureStorage* store = textures.storage_;
    if (store == nullptr) return;
    // Without a tree the names are copied from a default-constructed TreeFile, so the record is
    // still refilled rather than left holding an earlier tree's names.
    static const qor::speedtree::TreeFile kNoTree;
    const qor::speedtree::TreeFile& file = tree_ != nullptr ? tree_->file : kNoTree;
    try {
        // Each call overwrites this record's earlier copies, so pointers kept from a previous
        // GetTextures on the same record no longer hold.
        store->branch = Copy(file.branchTexture);
        store->composite = Copy(file.compositeTexture);
        textures.BranchTextureName = Text(store->branch);
        textures.CompositeTextureName = Text(store->composite);
        textures.LeafTextureNames = CopyList(file.leafTextures, store->leaves, store->leafNames);
        textures.LeafTextureCount = static_cast<unsigned int>(store->leafNames.size());
        textures.FrondTextureNames = CopyList(file.frondTextures, store->fronds, store->frondNames);
        textures.FrondTextureCount = static_cast<unsigned int>(store->frondNames.size());
    } catch (const std::bad_alloc&) {
        *store = TextureStorage{};
        // The fields are cleared together with the storage reset above, so no pointer refers into
        // a half-rebuilt copy and each count matches its null list.
        textures.BranchTextureName = textures.CompositeTextureName = nullptr;
        textures.LeafTextureNames = textures.FrondTextureNames = nullptr;
        textures.LeafTextureCount = textures.FrondTextureCount = 0;
    }
}

void CSpeedTreeRT::GetBoundingBox(float* box) const {
    if (box == nullptr) return;
    // box must hold six floats; without a tree all six are 0.
    for (int i = 0; i < 6; ++i) box[i] = tree_ != nullptr ? tree_->sized.box[i] : 0.0f;
}
