// The ground height of the map view, asked every frame: its cost with 100 and with 10,000
// placed objects with collision meshes on one map (the ratio shows whether it grows with the
// objects), and whether it answers as asking every object would. Run by hand; prints the
// figures.

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "benchmarks/BenchmarkTiming.h"
#include "editor/app/EditorApp.h"

namespace {

using qor::bench::Clock;
using qor::bench::Median;
using qor::bench::MicrosecondsSince;

// Eight times 25,600 units a side, the same span OpenBenchmark uses for its 8 x 8-sector map;
// objects and random queries fall anywhere in it.
constexpr float kMapSide = 25600.0f * 8.0f;
constexpr int kQueries = 20000;
constexpr int kRounds = 5;

// A deck of 16 x 16 cells, 600 units a side, 300 high, with a ramp: 512 triangles.
std::vector<qor::AttributeTriangle> Deck() {
    std::vector<qor::AttributeTriangle> out;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            // Cells are 37.5 units, so 16 of them span -300 to 300; the deck rises with x by 0.1,
            // e.g. 270 at x = -300 and 330 at x = 300, and each cell gives two triangles.
            const float x0 = -300.0f + 37.5f * i, z0 = -300.0f + 37.5f * j, x1 = x0 + 37.5f, z1 = z0 + 37.5f;
            const float y0 = 300.0f + x0 * 0.1f, y1 = 300.0f + x1 * 0.1f;
            out.push_back({{D3DXVECTOR3(x0, y0, z0), D3DXVECTOR3(x1, y1, z0), D3DXVECTOR3(x1, y1, z1)}});
            out.push_back({{D3DXVECTOR3(x0, y0, z0), D3DXVECTOR3(x1, y1, z1), D3DXVECTOR3(x0, y0, z1)}});
        }
    }
    return out;
}

// Median microseconds per query, checked points whose answer differs from the every-object answer,
// and checked points whose answer is above zero.
struct Figures {
    double microsecondsPerQuery;
    int mismatches;
    int raised;
};

Figures Measure(int objectCount) {
    auto app = std::make_unique<qor::EditorApp>();
    app->JobPath = L"C:\\unused.job";
    // Ids 1 to 4 all get the same deck; Build is passed true for ids 2 and 4 and false for 1 and
    // 3.
    for (std::uint32_t id = 1; id <= 4; ++id) {
        auto model = std::make_unique<qor::Gr2Model>();
        model->attributeMesh.Build(Deck(), id % 2 == 0);
        app->SceneModels.models.emplace(id, std::move(model));
    }
    // A fixed seed gives both object counts the same reproducible sequence of positions and
    // headings.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(0.0f, kMapSide);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (int i = 0; i < objectCount; ++i) {
        qor::MapObject object;
        object.propertyId = 1 + static_cast<std::uint32_t>(i % 5);  // id 5 has no model
        object.worldX = along(random);
        object.worldY = along(random);
        // Heights cycle 0, 10, ..., 60 and tilts 0, 1, 2, so placements differ in more than
        // position.
        object.worldHeight = static_cast<float>(i % 7) * 10.0f;
        object.heading = angle(random);
        object.tiltX = static_cast<float>(i % 3);
        app->Document.placedObjects.push_back(object);
    }
    app->Document.objectsRevision = qor::NewObjectsRevision();

    // Queries near objects (a character walks over them) and anywhere.
    std::vector<std::pair<float, float>> points;
    for (int q = 0; q < kQueries; ++q) {
        if (q % 2 == 0) {
            // Even queries cycle through the objects with an x offset of -250 to 249, e.g. q = 502
            // with 100 objects picks object 2 and shifts x by -248.
            const qor::MapObject& nearby = app->Document.placedObjects[static_cast<std::size_t>(q) % objectCount];
            points.emplace_back(nearby.worldX + static_cast<float>(q % 500) - 250.0f, nearby.worldY + 40.0f);
        } else {
            points.emplace_back(along(random), along(random));
        }
    }
    Figures figures{0.0, 0, 0};
    float sink = app->GroundHeightAt(1.0f, 1.0f);  // builds the index outside the timing
    std::vector<double> rounds;
    // sink accumulates every answer and is tested below, so no call's result goes unused.
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        for (const auto& p : points) sink += app->GroundHeightAt(p.first, p.second);
        // A round's total divided by 20,000 gives the per-query cost; the median of five rounds is
        // kept.
        rounds.push_back(MicrosecondsSince(start) / kQueries);
    }
    figures.microsecondsPerQuery = Median(rounds);
    // Stepping by 4 checks 5,000 points, all of them even indices, so only the points near objects
    // are compared.
    for (std::size_t q = 0; q < points.size(); q += 4) {
        const auto& p = points[q];
        const float fast = app->GroundHeightAt(p.first, p.second);
        const float every = qor::CollisionIndex::RaiseHeightByEveryObject(
            app->Document, app->SceneModels, p.first, p.second, app->Document.TerrainHeightAt(p.first, p.second));
        // Written as a negated equality so that a NaN on either side also counts as a mismatch.
        if (!(fast == every)) ++figures.mismatches;
        if (fast > 0.0f) ++figures.raised;
    }
    if (sink == 12345.0f) std::printf(" ");
    return figures;
}

}  // namespace

int wmain() {
    const Figures few = Measure(100);
    const Figures many = Measure(10000);
    std::printf("GroundHeightAt, %d queries, median of %d rounds\n", kQueries, kRounds);
    std::printf("  100 objects:    %.3f us per query, %d raised, %d differ from asking every object\n",
                few.microsecondsPerQuery, few.raised, few.mismatches);
    std::printf("  10,000 objects: %.3f us per query, %d raised, %d differ from asking every object\n",
                many.microsecondsPerQuery, many.raised, many.mismatches);
    const double ratio = many.microsecondsPerQuery / few.microsecondsPerQuery;
    std::printf("  ratio 10,000 / 100: %.2f (at most 2)\n", ratio);
    // Exit code 0 only when 100 times the objects costs at most twice as much per query and
    // neither count gives a differing answer.
    return (ratio <= 2.0 && few.mismatches == 0 && many.mismatches == 0) ? 0 : 1;
}
