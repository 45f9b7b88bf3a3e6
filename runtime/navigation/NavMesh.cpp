/*
 * Turns triangles into a walkable polygon mesh with Recast, packs it into one Detour tile and
 * answers path and nearest-point queries on it. Both ways in, fresh geometry and saved bytes, end
 * in start(), which keeps an untouched copy of the tile for data() and hands Detour another.
 * Queries share one query object with its filter and buffers, so each call overwrites the results
 * of the one before. The polygon flag set while building must match the filter set in start(), or
 * the queries find nothing.
 */
#include "runtime/navigation/NavMesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sl {

namespace {

// Limits of one search: 4096 nodes visited and 512 polygons kept. A search that runs into either
// still yields the part of the path it has, which findPath reports as incomplete.
constexpr int kMaxNodes = 4096;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
// Detour's tiles hold at most six vertices per polygon, so a larger value would make
// dtCreateNavMeshData fail.
constexpr int kVertsPerPoly = 6;

// Frees a Recast object when it goes.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    // A copy would free the same object twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

Error failed(std::string_view what) {
    return Error{fmt::format("the navigation mesh could not be built: {}", what)};
}

}  // namespace

struct NavMesh::Query {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    // These buffers live as long as the mesh, so a path query does not allocate them anew. The
    // second holds x, y, z per corner: 512 corners take 1536 floats.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
    ~Query() { dtFreeNavMeshQuery(query); }
};

NavMesh::NavMesh() : query_(std::make_unique<Query>()) {}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first; left to member destruction it would
    // outlive the mesh freed below.
    query_.reset();
    dtFreeNavMesh(mesh_);
}

Result<std::unique_ptr<NavMesh>> NavMesh::build(std::span<const glm::vec3> vertices,
                                                std::span<const int> triangles,
                                                const NavMeshSettings& s) {
    if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0)
        return failed("no triangles");
    // Recast indexes the vertex array without checking, so a bad index has to be caught here.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            return failed(fmt::format("triangle index {} out of range", i));
    for (const glm::vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return failed("a vertex is not finite");
    // Written as !(x > 0), the first three tests refuse NaN as well as zero and negative values.
    // The cell sizes are divisors below.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) ||
        s.agentRadius < 0.0f || s.agentMaxClimb < 0.0f)
        return failed("cell sizes and the agent's height must be above 0");

    // Recast reads a flat float array; this relies on glm::vec3 being three packed floats.
    const float* verts = &vertices[0].x;
    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(triangles.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    // Below 90 degrees the slope limit stays above zero in terms of the normal's height, so
    // vertical and downward-facing triangles are never walkable.
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.9f);
    // Recast wants whole cells, rounded to the strict side: height and radius up, climb down. With
    // 0.1 high cells, a height of 1.85 becomes 19 cells and a climb of 0.45 becomes 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells, not world units: with 0.2 cells, isolated regions under 64 cells (2.56
    // square units) are dropped, and regions under 400 cells (16 square units) are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return failed("the geometry has no horizontal extent");
    // Bounds memory before the height field is allocated. At 0.2 per cell, a square world may be
    // about 819 units on a side. The product is taken in long to keep it from overflowing int.
    if (static_cast<long>(cfg.width) * cfg.height > 4096L * 4096L)
        return failed("the geometry is too large for the cell size");

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return failed("out of memory for the height field");
    // Zero is Recast's unwalkable area; the next call marks only the triangles within the slope
    // limit.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return failed("the triangles could not be rasterized");
    // The order matters: low obstacles such as kerbs become walkable first, then ledges and spans
    // with too little headroom are taken out again.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("out of memory for the compact height field");
    // Erosion comes before the regions are formed, so the outlines already keep the agent's radius
    // from walls and path queries can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("the walkable regions could not be built");

    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("the region outlines could not be built");
    Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return failed("the polygons could not be built");
    if (poly->npolys == 0) return failed("nothing in the geometry is walkable");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return failed("the detail mesh could not be built");
    for (int i = 0; i < poly->npolys; ++i) {
        // Recast leaves the flags at 0, which no include filter matches. Bit 1 is the one start()
        // puts in the query filter; change both together.
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = 1;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these in world units, unlike the cell counts given to Recast above.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, poly->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return failed("too many vertices for one navigation tile");

    // Moves the tile out of Detour's allocator, so the early returns in start() have nothing of
    // this buffer to free.
    std::vector<unsigned char> bytes(data, data + dataSize);
    dtFree(data);
    return start(std::move(bytes));
}

Result<std::unique_ptr<NavMesh>> NavMesh::fromData(std::span<const unsigned char> data) {
    return start(std::vector<unsigned char>(data.begin(), data.end()));
}

Result<std::unique_ptr<NavMesh>> NavMesh::start(std::vector<unsigned char> data) {
    if (data.empty()) return failed("no mesh data");
    // Detour patches the bytes it is given, so it gets a copy of its own and frees it.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) return failed("out of memory for the mesh");
    std::memcpy(copy, data.data(), data.size());
    // From here on an early return destroys the half-made mesh through its destructor, which also
    // frees what Detour has allocated.
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->data_ = std::move(data);
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(copy, static_cast<int>(mesh->data_.size()),
                                                         DT_TILE_FREE_DATA))) {
        dtFree(copy);  // a refused tile is not Detour's to free
        return failed("Detour refused the mesh");
    }
    if (dtStatusFailed(mesh->query_->query->init(mesh->mesh_, kMaxNodes)))
        return failed("Detour refused the path query");
    mesh->query_->filter.setIncludeFlags(1);
    return mesh;
}

std::optional<glm::vec3> NavMesh::nearestPoint(const glm::vec3& point, float reach) const {
    // These are half extents of the search box: a reach of 2 looks 2 units to each side and 4 up
    // and down.
    const float extents[3] = {reach, reach * 2.0f, reach};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding no polygon in the box still counts as success in Detour, so the reference has to be
    // tested too.
    if (dtStatusFailed(
            query_->query->findNearestPoly(&point.x, extents, &query_->filter, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to,
                       std::vector<glm::vec3>& corners) const {
    ++pathQueries_;
    corners.clear();
    Query& q = *query_;
    // The same box as nearestPoint's default reach. Both ends are snapped to the mesh within it,
    // and the corners run between the snapped points rather than the exact arguments.
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef start = 0, end = 0;
    float startAt[3], endAt[3];
    if (dtStatusFailed(q.query->findNearestPoly(&from.x, extents, &q.filter, &start, startAt)) ||
        dtStatusFailed(q.query->findNearestPoly(&to.x, extents, &q.filter, &end, endAt)) ||
        start == 0 || end == 0)
        return false;
    int polyCount = 0;
    const dtStatus found = q.query->findPath(start, end, startAt, endAt, &q.filter, q.polys.data(),
                                             &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return false;
    // A partial path ends at the polygon nearest the goal: walk to its closest point.
    float goal[3] = {endAt[0], endAt[1], endAt[2]};
    // The last polygon is compared as well because a path cut off at the buffer's size ends short
    // of the goal.
    const bool complete =
        q.polys[polyCount - 1] == end && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (!complete) q.query->closestPointOnPoly(q.polys[polyCount - 1], endAt, goal, nullptr);
    int cornerCount = 0;
    if (dtStatusFailed(q.query->findStraightPath(startAt, goal, q.polys.data(), polyCount,
                                                 q.straight.data(), nullptr, nullptr, &cornerCount,
                                                 kMaxCorners)))
        return false;
    corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        corners.emplace_back(q.straight[3 * i], q.straight[3 * i + 1], q.straight[3 * i + 2]);
    return complete;
}

int NavMesh::polygonCount() const {
    const dtNavMesh& m = *mesh_;
    int count = 0;
    // Unused tile slots have no header and are skipped.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header)
            count += tile->header->polyCount;
    return count;
}

}  // namespace sl
