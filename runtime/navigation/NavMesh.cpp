/*
 * Builds a walkable mesh for agents from a list of triangles with Recast, and answers
 * nearest-point and path queries on it with Detour. The two ways in, from triangles and from bytes
 * made earlier, meet in one last step that hands Detour a copy of the tile and readies the query
 * object. Triangles pass through a chain of Recast stages whose order matters, as each works on
 * what the one before left; ready bytes are checked in full first, because Detour trusts them. The
 * queries are const but write to scratch buffers and search nodes shared by the whole mesh object,
 * so two of them must not run at once on one mesh.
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

// The search nodes one query may use. A search that runs out of them still ends, at the best
// polygon it reached, and findPath then reports the path as incomplete.
constexpr int kMaxNodes = 4096;
// The longest run of polygons a path may cross. A longer one is cut off at its far end, so its
// last polygon is not the goal's and findPath returns false.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
// Detour's polygons have room for six corners, and its tile builder refuses more, so this cannot
// be raised here alone.
constexpr int kVertsPerPoly = 6;
constexpr long kMaxGridCells = 4096L * 4096L;
// Recast keeps heights in cells in 13 bits; every count of cells stays below that.
constexpr double kMaxCells = 8191.0;

// A size in cells, already rounded, as Recast takes it; none when it is not a small count.
std::optional<int> cellsOf(double cells) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // test must come before the cast: converting a double that does not fit into int is undefined.
    if (!(cells >= 0.0 && cells <= kMaxCells)) return std::nullopt;
    return static_cast<int>(cells);
}

// Frees a Recast object when it goes.
template <class T, void (*Free)(T*)>
struct Owned {
    // Sole owner of the object, hence no copying: two owners would free it twice. It may hold null
    // after a failed allocation, so test it before using * or ->. It lets build() return early at
    // any stage without leaking the earlier ones.
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// A value outside [low, high] (or at `low` when it must lie above it), by name; NaN is outside.
std::string outside(std::string_view name, float value, float low, float high, bool aboveLow,
                    std::string_view unit) {
    // With aboveLow the low end itself is refused: an agentHeight of 0 fails 0 > 0 and is reported
    // with a round bracket, while an agentRadius of 0 passes 0 >= 0. An empty string means the
    // value is in range.
    if ((aboveLow ? value > low : value >= low) && value <= high) return {};
    return fmt::format("{} is {}: it must lie in {}{}, {}] {}", name, value, aboveLow ? "(" : "[",
                       low, high, unit);
}

Error failed(std::string_view what) {
    return Error{fmt::format("the navigation mesh could not be built: {}", what)};
}

// A copy of the element at `index` of the array that starts at `offset` (the bytes need not be
// aligned for T).
template <class T>
T elementAt(std::span<const unsigned char> data, std::size_t offset, std::size_t index) {
    // There is no bounds check here. tileProblem reads the header only after its length test, and
    // the arrays only once their sizes are known to add up to the data.
    T value;
    std::memcpy(&value, data.data() + offset + index * sizeof(T), sizeof(T));
    return value;
}

bool finite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Why Detour must not take these bytes as a tile, or "" when it may: the tile one build() of
// this file could have made. Detour lays a tile out from its header's counts and follows the
// indices in it without a check, so each count is held against the size of the data (the
// layout dtNavMesh::addTile gives it) and each index against its array.
std::string tileProblem(std::span<const unsigned char> data) {
    // Detour pads each part of a tile to a multiple of four bytes: 5 becomes 8, and 8 stays 8.
    const auto align4 = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; };
    if (data.size() < align4(sizeof(dtMeshHeader))) return "shorter than a tile header";
    const auto h = elementAt<dtMeshHeader>(data, 0, 0);
    // The magic number is compared in this machine's byte order, so a tile written with the other
    // order is refused here as well.
    if (h.magic != DT_NAVMESH_MAGIC) return "not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION)
        return fmt::format("a tile of version {}, not {}", h.version, DT_NAVMESH_VERSION);
    // build() leaves the tile's coordinates and layer at zero, and the mesh holds a single tile.
    if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the mesh's only tile";
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // This has to precede the casts to unsigned below, which would turn a negative count into a
    // huge one.
    if (std::any_of(std::begin(counts), std::end(counts), [](int n) { return n < 0; }))
        return "a count is negative";
    // Sizes in 64 bits: no count can overflow them.
    struct Part {
        std::uint64_t count, size;
    };
    // The order is the layout itself, and the fixed indices into offsets further down depend on
    // it. A detail triangle takes 4 bytes: three corners and one of flags.
    const Part parts[] = {{1, sizeof(dtMeshHeader)},
                          {std::uint64_t(h.vertCount), 3 * sizeof(float)},
                          {std::uint64_t(h.polyCount), sizeof(dtPoly)},
                          {std::uint64_t(h.maxLinkCount), sizeof(dtLink)},
                          {std::uint64_t(h.detailMeshCount), sizeof(dtPolyDetail)},
                          {std::uint64_t(h.detailVertCount), 3 * sizeof(float)},
                          {std::uint64_t(h.detailTriCount), 4},
                          {std::uint64_t(h.bvNodeCount), sizeof(dtBVNode)},
                          {std::uint64_t(h.offMeshConCount), sizeof(dtOffMeshConnection)}};
    std::uint64_t total = 0;
    std::uint64_t offsets[std::size(parts)];
    // Each part starts where the padded parts before it end. With a header of 100 bytes and 4
    // vertices of 12 bytes, the vertices start at 100 and the polygons at 148.
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        offsets[i] = total;
        total += align4(parts[i].count * parts[i].size);
    }
    // Once the sum equals the size exactly, each array is known to lie inside the data, so the
    // loops below can read them by count alone.
    if (total != data.size())
        return fmt::format("its counts lay out {} bytes, not the {} there are", total, data.size());
    if (h.polyCount == 0 || h.vertCount < 3) return "no polygons";
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return "off-mesh connections, which no build makes";
    // Detour finds a polygon's detail mesh by the polygon's own index, so the two arrays must be
    // equally long.
    if (h.detailMeshCount != h.polyCount) return "not one detail mesh a polygon";
    const float headerFloats[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0],
                                  h.bmin[1],        h.bmin[2],        h.bmax[0],       h.bmax[1],
                                  h.bmax[2],        h.bvQuantFactor};
    if (!finite(headerFloats)) return "a bound is not finite";
    for (int axis = 0; axis < 3; ++axis) {
        // Queries divide by the width and depth, and quantize into 16 bits across each axis.
        const float extent = h.bmax[axis] - h.bmin[axis];
        // Axis 1 is height, where zero extent is fine: level ground is flat. Width and depth must
        // be above zero.
        if (!(extent >= 0.0f) || (axis != 1 && !(extent > 0.0f))) return "the bounds are empty";
        // The factor turns metres into grid steps. At 100 steps a metre, an extent of 600 m gives
        // 60000 and fits, while 700 m gives 70000 and is refused. An extent that overflowed to
        // infinity fails here too.
        if (!(h.bvQuantFactor > 0.0f) || !(h.bvQuantFactor * extent < 65535.0f))
            return "the bounds do not fit the bounding-volume grid";
    }

    // The links, part 3, are left out: Detour writes that array afresh when it adds the tile, so
    // only its size matters.
    const std::uint64_t vertsAt = offsets[1], polysAt = offsets[2], detailAt = offsets[4],
                        detailVertsAt = offsets[5], detailTrisAt = offsets[6], bvAt = offsets[7];
    for (int i = 0; i < 3 * h.vertCount; ++i)
        if (!std::isfinite(elementAt<float>(data, vertsAt, i))) return "a vertex is not finite";
    for (int i = 0; i < 3 * h.detailVertCount; ++i)
        if (!std::isfinite(elementAt<float>(data, detailVertsAt, i)))
            return "a detail vertex is not finite";
    std::int64_t linksNeeded = 0;  // as the builder counts them: an edge each, two a portal
    for (int i = 0; i < h.polyCount; ++i) {
        const auto poly = elementAt<dtPoly>(data, polysAt, i);
        // The corner count is capped before the loop below because a dtPoly holds its corners and
        // neighbours in arrays of that fixed size.
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 ||
            poly.vertCount > DT_VERTS_PER_POLYGON)
            return fmt::format("polygon {} is not a polygon of the ground", i);
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount)
                return fmt::format("polygon {} has a corner out of range", i);
            // A neighbour is stored as its index plus one, with 0 for a border edge. So with 10
            // polygons the value 10 is valid and means polygon 9, which is why the test is > and
            // not >=. The DT_EXT_LINK bit marks a portal to another tile instead.
            const unsigned short nei = poly.neis[j];
            if (nei & DT_EXT_LINK)
                linksNeeded += 3;
            else if (nei > h.polyCount)
                return fmt::format("polygon {} has a neighbour out of range", i);
            else
                linksNeeded += 1;
        }
        const auto detail = elementAt<dtPolyDetail>(data, detailAt, i);
        // Widened to 64 bits before adding, so a large base cannot wrap round to a small sum and
        // pass.
        if (std::uint64_t{detail.vertBase} + detail.vertCount > std::uint64_t(h.detailVertCount) ||
            std::uint64_t{detail.triBase} + detail.triCount > std::uint64_t(h.detailTriCount))
            return fmt::format("the detail mesh of polygon {} is out of range", i);
        // A triangle's corner number counts the polygon's own corners first, then its detail
        // vertices. With 5 corners and 2 detail vertices, 0 to 6 are valid and 7 is refused.
        for (unsigned t = 0; t < detail.triCount; ++t)
            for (std::uint64_t k = 0; k < 3; ++k)
                if (data[detailTrisAt + 4 * (detail.triBase + t) + k] >=
                    poly.vertCount + detail.vertCount)
                    return fmt::format("the detail mesh of polygon {} has a corner out of range",
                                       i);
    }
    if (h.maxLinkCount < linksNeeded)
        return fmt::format("room for {} links, not the {} its polygons need", h.maxLinkCount,
                           linksNeeded);
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A negative value says how far a query jumps when it skips a subtree, and the jump may
        // land at most just past the last node. With 10 nodes, node 4 may hold -6, which leads to
        // 10, but not -7.
        const int next = elementAt<dtBVNode>(data, bvAt, i).i;  // a polygon, or -(nodes skipped)
        if (next >= h.polyCount || (next < 0 && next < i - h.bvNodeCount))
            return fmt::format("bounding-volume node {} is out of range", i);
    }
    return {};
}

}  // namespace

// Reports the first setting out of range, in the order listed, or an empty string. The lower
// limits of the cell sizes also keep build() from dividing by zero.
std::string NavMeshSettings::problem() const {
    for (const std::string& p :
         {outside("agentRadius", agentRadius, 0.0f, 10.0f, false, "m"),
          outside("agentHeight", agentHeight, 0.0f, 20.0f, true, "m"),
          outside("agentMaxClimb", agentMaxClimb, 0.0f, 10.0f, false, "m"),
          outside("agentMaxSlope", agentMaxSlope, 0.0f, 90.0f, false, "degrees"),
          outside("cellSize", cellSize, 0.01f, 10.0f, false, "m"),
          outside("cellHeight", cellHeight, 0.005f, 10.0f, false, "m")})
        if (!p.empty()) return p;
    return {};
}

// What Detour needs for a query, kept with the mesh so that a path search allocates none of its
// working arrays. The buffers' sizes must match the limits passed along with them in findPath.
struct NavMesh::Query {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
    ~Query() { dtFreeNavMeshQuery(query); }
};

NavMesh::NavMesh() : query_(std::make_unique<Query>()) {}

NavMesh::~NavMesh() {
    // The query object points into the mesh, so it goes first. Freeing the mesh then also frees
    // the tile bytes that start() handed over to it.
    query_.reset();
    dtFreeNavMesh(mesh_);
}

Result<std::unique_ptr<NavMesh>> NavMesh::build(std::span<const glm::vec3> vertices,
                                                std::span<const int> triangles,
                                                const NavMeshSettings& s) {
    if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0)
        return failed("no triangles");
    // Recast indexes the vertices without checking, so a bad index has to be caught here.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            return failed(fmt::format("triangle index {} out of range", i));
    for (const glm::vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return failed("a vertex is not finite");
    if (const std::string problem = s.problem(); !problem.empty()) return failed(problem);

    // The vertices are passed as one flat float array, which relies on glm::vec3 being three
    // floats without padding.
    const float* verts = &vertices[0].x;
    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(triangles.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    // Recast compares the upward part of a triangle's normal with the cosine of this angle.
    // Staying below 90 degrees keeps that threshold above zero, so an upright wall never counts as
    // walkable.
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.9f);
    // Rounding goes against the agent, so the mesh does not promise room that is not there. With
    // cells 0.2 m wide and 0.3 m high, a height of 2 m becomes 7 cells, a climb of 0.5 m becomes
    // 1, and a radius of 0.5 m becomes 3.
    const auto height = cellsOf(std::ceil(s.agentHeight / cfg.ch));
    const auto climb = cellsOf(std::floor(s.agentMaxClimb / cfg.ch));
    const auto radius = cellsOf(std::ceil(s.agentRadius / cfg.cs));
    const auto edge = cellsOf(12.0f / cfg.cs);
    if (!height || !climb || !radius || !edge)
        return failed("the agent is too large for the cells");
    cfg.walkableHeight = *height;
    cfg.walkableClimb = *climb;
    cfg.walkableRadius = *radius;
    cfg.maxEdgeLen = *edge;
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are areas in cells, so their real size grows with cellSize: at 0.5 m, 64 cells
    // are 16 square metres. Smaller isolated regions are dropped, and those under the merge size
    // are joined to a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // The grid's size in cells, in double before Recast converts it to int itself.
    const double columns = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
    const double rows = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
    // Each side is bounded first, so that Recast's own conversion to int cannot overflow. The
    // product is tested once both are whole numbers.
    if (!(columns < double(kMaxGridCells) && rows < double(kMaxGridCells)))
        return failed("the geometry is too large for the cell size");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A side shorter than half a cell rounds to no cells at all.
    if (cfg.width <= 0 || cfg.height <= 0) return failed("the geometry has no horizontal extent");
    // At a cell size of 0.5 m, a square of 2048 m gives 4096 by 4096 cells and just fits.
    if (static_cast<long>(cfg.width) * cfg.height > kMaxGridCells)
        return failed("the geometry is too large for the cell size");

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return failed("out of memory for the height field");
    // Zero is Recast's unwalkable area. The next call marks only the triangles that are flat
    // enough; steep ones keep the zero but are still rasterized, so they stand as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return failed("the triangles could not be rasterized");
    // Makes low steps such as kerbs walkable again when they are within the climb. It has to run
    // before the ledge filter, or it could bring back spans that one had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("out of memory for the compact height field");
    // Shrinking the area by the agent's radius lets queries treat the agent as a point. The
    // regions are grown from the distance field, so that comes before them. The border size is 0
    // because there are no neighbouring tiles.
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
    // Recast leaves the flags at zero, and Detour's filter skips a polygon that shares no flag
    // with it. The 1 must match the include flag set in start(), or queries would find nothing.
    for (int i = 0; i < poly->npolys; ++i) {
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->flags[i] = 1;
    }

    // Fields not set below stay zero: no off-mesh connections, and tile position 0, 0, 0, as
    // tileProblem demands.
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
    // These are in metres, straight from the settings, unlike the counts of cells given to Recast.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // The polygon mesh stores its vertices as cell steps from its own lower bound, so Detour needs
    // those bounds to place them.
    std::memcpy(params.bmin, poly->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return failed("too many vertices for one navigation tile");

    std::vector<unsigned char> bytes(data, data + dataSize);
    // Detour allocated this buffer, so it must go back through Detour's allocator once copied.
    dtFree(data);
    return start(std::move(bytes));
}

Result<std::unique_ptr<NavMesh>> NavMesh::fromData(std::span<const unsigned char> data) {
    if (const std::string problem = tileProblem(data); !problem.empty())
        return Error{fmt::format("the mesh data are refused: {}", problem)};
    return start(std::vector<unsigned char>(data.begin(), data.end()));
}

// Where build() and fromData() meet. The object keeps the bytes as they came in data_, apart from
// the copy that Detour works on.
Result<std::unique_ptr<NavMesh>> NavMesh::start(std::vector<unsigned char> data) {
    if (data.empty()) return failed("no mesh data");
    // Detour patches the bytes it is given, so it gets a copy of its own and frees it.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) return failed("out of memory for the mesh");
    std::memcpy(copy, data.data(), data.size());
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->data_ = std::move(data);
    mesh->mesh_ = dtAllocNavMesh();
    // The size is read from data_ because data has been moved from by now. On success the flag
    // makes the copy Detour's to free.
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
    // Half sizes of the search box, twice as tall as it is wide: a reach of 2 looks 2 m to each
    // side and 4 m up and down.
    const float extents[3] = {reach, reach * 2.0f, reach};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding no polygon in the box is not a failure to Detour: the call succeeds and leaves ref
    // at 0, so both are tested.
    if (dtStatusFailed(
            query_->query->findNearestPoly(&point.x, extents, &query_->filter, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

// True only when the path reaches the polygon nearest to `to`. On false, corners is either empty
// or holds the way to the closest place reached, so a caller has to look at both.
bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to,
                       std::vector<glm::vec3>& corners) const {
    // Counts each call, including those that find no path.
    ++pathQueries_;
    corners.clear();
    Query& q = *query_;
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
    // Both tests are needed: a path cut to the buffer's length shows in its last polygon, and a
    // search that could not reach the goal is flagged in the status.
    const bool complete =
        q.polys[polyCount - 1] == end && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (!complete) q.query->closestPointOnPoly(q.polys[polyCount - 1], endAt, goal, nullptr);
    int cornerCount = 0;
    // Pulls the run of polygons tight into the turning points, with the start first and the goal
    // last.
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
    // The const reference picks the const getTile, the overload open to callers; the pointer alone
    // would select the other one. A tile slot without a header is empty and is skipped.
    const dtNavMesh& m = *mesh_;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header)
            count += tile->header->polyCount;
    return count;
}

}  // namespace sl
