/*
 * Finds a navigation mesh by a digest of its input, trying memory, then the folder, then a full
 * build. Memory and folder both hold mesh bytes rather than live meshes, so each caller gets a
 * NavMesh of its own. What write() puts in a file, a fixed header followed by those bytes, is what
 * read() checks and accepts in a later run. Trouble with the folder is logged and leads on to a
 * build, so only a failed build reaches the caller as an error.
 */
#include "runtime/navigation/NavMeshCache.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/core/Runtime.hpp"
#include "runtime/platform/Fnv1a.hpp"
#include "runtime/platform/Log.hpp"

namespace sl {

namespace {

// Raise when the way meshes are built or written changes: older files are then ignored.
constexpr std::uint32_t kFormat = 1;
constexpr std::array<char, 8> kMagic = {'S', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
// 36 bytes: the format starts at 8, the key at 12, the size at 20, the checksum at 28 and the mesh
// bytes at 36. read() uses these offsets as plain numbers, so a new layout means changing it
// together with write() and raising kFormat.
constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 8 + 8;  // magic, format, key, size, checksum
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

struct CacheSlot {
    NavMeshCache cache;
};

// Hashes the bit pattern, so 0.0 and -0.0 go in as different values although they compare equal.
void addFloat(Fnv1a& sum, float f) {
    sum.add(std::bit_cast<std::uint32_t>(f));
}

// Lowest byte first, whatever the machine's own order: 0x0102 becomes 02 01 and six zero bytes.
// getU64() undoes this by starting from the last byte.
void putU64(std::vector<unsigned char>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t getU64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::uint64_t checksumOf(std::span<const unsigned char> data) {
    Fnv1a sum;
    sum.add(data);
    return sum.value();
}

}  // namespace

std::filesystem::path NavMeshCache::bakedFolder() {
    return STRIKELINE_NAV_DIR;
}

NavMeshCache& NavMeshCache::of(Runtime& runtime) {
    return runtime.shared<CacheSlot>().cache;
}

std::uint64_t NavMeshCache::keyOf(std::span<const glm::vec3> vertices,
                                  std::span<const int> triangles, const NavMeshSettings& s) {
    Fnv1a sum;
    sum.add(kFormat);
    // Each count goes in ahead of its items, so the end of the vertices can't be mistaken for the
    // start of the triangles.
    sum.add(static_cast<std::uint32_t>(vertices.size()));
    for (const glm::vec3& v : vertices) {
        addFloat(sum, v.x);
        addFloat(sum, v.y);
        addFloat(sum, v.z);
    }
    sum.add(static_cast<std::uint32_t>(triangles.size()));
    for (const int i : triangles) sum.add(static_cast<std::uint32_t>(i));
    for (const float f :
         {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        addFloat(sum, f);
    return sum.value();
}

Result<std::unique_ptr<NavMesh>> NavMeshCache::build(std::span<const glm::vec3> vertices,
                                                     std::span<const int> triangles,
                                                     const NavMeshSettings& settings, Log& log) {
    const std::uint64_t key = keyOf(vertices, triangles, settings);
    if (const auto it = kept_.find(key); it != kept_.end()) {
        if (auto mesh = NavMesh::fromData(it->second)) {
            ++fromMemory_;
            return std::move(mesh).value();
        }
        // Bytes that no longer load must go: emplace leaves an existing entry alone, so the fresh
        // mesh below would not be kept.
        kept_.erase(it);
    }
    if (auto mesh = read(key, log)) {
        ++fromFolder_;
        kept_.emplace(key, mesh->data());
        return mesh;
    }
    auto mesh = NavMesh::build(vertices, triangles, settings);
    if (!mesh) return mesh;
    ++built_;
    kept_.emplace(key, mesh.value()->data());
    write(key, mesh.value()->data(), log);
    return mesh;
}

std::filesystem::path NavMeshCache::fileOf(std::uint64_t key) const {
    return folder / fmt::format("{:016x}.navmesh", key);
}

std::unique_ptr<NavMesh> NavMeshCache::read(std::uint64_t key, Log& log) const {
    if (folder.empty()) return nullptr;
    const std::filesystem::path file = fileOf(key);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;  // not kept yet: not worth a word
    const auto refused = [&](std::string_view why) -> std::unique_ptr<NavMesh> {
        log.write(fmt::format("NavMeshCache: {} is not used ({}); the mesh is built again",
                              file.string(), why));
        return nullptr;
    };
    // Has to come before the header is read and its size subtracted: with fewer than 36 bytes the
    // subtraction would wrap around to a huge length.
    if (size < kHeaderSize) return refused("shorter than its header");
    if (size > kMaxFileSize) return refused("larger than any mesh");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return refused("it could not be read");
    const unsigned char* p = bytes.data();
    std::uint32_t format = 0;
    for (int i = 3; i >= 0; --i) format = (format << 8) | p[8 + i];
    const std::span<const unsigned char> data(bytes.data() + kHeaderSize, size - kHeaderSize);
    if (std::memcmp(p, kMagic.data(), kMagic.size()) != 0 || format != kFormat)
        return refused("not a mesh file of this build");
    if (getU64(p + 12) != key) return refused("the mesh of other input");
    if (getU64(p + 20) != data.size() || getU64(p + 28) != checksumOf(data))
        return refused("damaged");
    // The checksum finds damage, not intent: the mesh is checked as any outside input is.
    auto mesh = NavMesh::fromData(data);
    if (!mesh) return refused(mesh.error());
    return std::move(mesh).value();
}

void NavMeshCache::write(std::uint64_t key, const std::vector<unsigned char>& data,
                         Log& log) const {
    if (folder.empty()) return;
    std::vector<unsigned char> bytes(kMagic.begin(), kMagic.end());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(kFormat >> (8 * i)));
    putU64(bytes, key);
    putU64(bytes, data.size());
    putU64(bytes, checksumOf(data));
    bytes.insert(bytes.end(), data.begin(), data.end());

    const std::filesystem::path file = fileOf(key);
    std::filesystem::path temporary = file;
    // Named by host and process: nodes of a cluster may share the folder, and their pids collide.
    std::array<char, 256> host{};
    // One byte is held back so that the zeroed array still ends the name if it is cut short.
    if (::gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
    temporary += fmt::format(".{}.{}.tmp", host.data(), static_cast<long>(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool written = false;
    {
        // The inner scope closes the file before it is renamed, and the flush lets a failed write,
        // such as on a full disk, show in `written`.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<std::streamsize>(bytes.size()))
                             .flush();
    }
    // The temporary lies in the same folder, so on POSIX the rename replaces an older file in one
    // step.
    if (written) std::filesystem::rename(temporary, file, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        log.write(fmt::format("NavMeshCache: could not keep a mesh in {}", folder.string()));
    }
}

}  // namespace sl
