#pragma once
// The smaller sector budget of a picture that draws the map from above (a job's top view,
// the atlas, minimaps and their preview): the sectors the view kept beyond it are released
// at the start, and the editor's own budget holds again at the end.

#include <algorithm>
#include <cstddef>

#include "editor/app/EditorApp.h"
#include "editor/view/SectorMesh.h"

namespace qor {

// Such a picture draws each sector once: keeping more gains nothing.
constexpr std::size_t kPictureSectorResourceBudget = std::size_t{16} << 20;

class PictureSectorBudget {
public:
    explicit PictureSectorBudget(EditorApp& app) : app_(app), budget_(app.SectorResourceBudget) {
        app.SectorResourceBudget = std::min(budget_, kPictureSectorResourceBudget);
        app.EvictSectorsBeyond(app.SectorResourceBudget, -1);
    }
    ~PictureSectorBudget() { app_.SectorResourceBudget = budget_; }
    PictureSectorBudget(const PictureSectorBudget&) = delete;
    PictureSectorBudget& operator=(const PictureSectorBudget&) = delete;

private:
    EditorApp& app_;
    std::size_t budget_;
};

}  // namespace qor
