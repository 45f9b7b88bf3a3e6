/*
 * Turns a recorded session into text and back, and computes digests of a content folder and of a
 * session's end state. toText() writes one entry per line and closes with a checksum; parse()
 * checks size and checksum first, then reads the entries with Fields and refuses whatever breaks
 * the format or the frame rules. write() and read() wrap these two with file handling and the same
 * size limit. The writer and the reader share the kind table, hasCode() and hasPosition(), so a
 * change to the format has to be made on both sides.
 */
#include "runtime/demo/Demo.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "runtime/core/Scene.hpp"
#include "runtime/platform/Fnv1a.hpp"
#include "runtime/platform/Log.hpp"
#include "runtime/store/SettingsStore.hpp"

namespace sl {

namespace {

// parse() compares this together with the newline after it, so a first line "strikeline-demo 10"
// is refused and not taken for version 1.
constexpr std::string_view kMagic = "strikeline-demo 1";

// Serves both directions: toText() looks up the name by kind, parse() the kind by name. toText()
// uses the row it finds without a check, so a kind that can be recorded must have a row here.
// Names are read as one word and so must hold no space.
constexpr std::array<std::pair<DemoEvent::Kind, std::string_view>, 11> kKindNames{{
    {DemoEvent::Kind::Launch, "launch"},
    {DemoEvent::Kind::KeyPress, "key-press"},
    {DemoEvent::Kind::KeyRelease, "key-release"},
    {DemoEvent::Kind::KeyTap, "key-tap"},
    {DemoEvent::Kind::PointerDown, "pointer-down"},
    {DemoEvent::Kind::PointerMove, "pointer-move"},
    {DemoEvent::Kind::PointerUp, "pointer-up"},
    {DemoEvent::Kind::PointerCancel, "pointer-cancel"},
    {DemoEvent::Kind::Look, "look"},
    {DemoEvent::Kind::Host, "host"},
    {DemoEvent::Kind::Idle, "idle"},
}};

// Tells both the writer and the reader whether an event line has a code. Host gets true here too,
// but both handle it before they ask.
bool hasCode(DemoEvent::Kind k) {
    return k != DemoEvent::Kind::Look && k != DemoEvent::Kind::Launch && k != DemoEvent::Kind::Idle;
}

// A pointer-down line has a code and then x and y, a look line only x and y, and a pointer-up line
// only the code.
bool hasPosition(DemoEvent::Kind k) {
    return k == DemoEvent::Kind::PointerDown || k == DemoEvent::Kind::PointerMove ||
           k == DemoEvent::Kind::Look;
}

// Floats travel as their bits so that a replay sees exactly the recorded values.
std::string floatBits(float f) {
    // For example, 1.0f is written as 1065353216; Fields::real() turns the number back into the
    // same float.
    return std::to_string(std::bit_cast<std::uint32_t>(f));
}

// The byte count in front lets a string hold spaces, colons and newlines: "a b" is written as "
// 3:a b".
void sized(std::ostringstream& out, std::string_view s) {
    out << ' ' << s.size() << ':' << s;
}

// Reads the fields of one line from left to right.
class Fields {
public:
    // Only a view is kept, and word() hands out views into the same text, so that text must
    // outlive both.
    explicit Fields(std::string_view line) : rest_(line) {}
    bool word(std::string_view& out) {
        skip();
        // A newline is left in place and makes word() fail, so a missing field can't be filled
        // with the first word of the next line.
        if (rest_.empty() || rest_.front() == '\n') return false;
        // On the last word find_first_of() may return npos; min() turns that into the rest of the
        // text.
        const auto end = std::min(rest_.find_first_of(" \n"), rest_.size());
        out = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return true;
    }
    template <class T>
    bool number(T& out) {
        std::string_view w;
        if (!word(w)) return false;
        const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
        // The whole word must be the number: "12x" fails, and so does a value too large for the
        // type.
        return ec == std::errc() && p == w.data() + w.size();
    }
    bool real(float& out) {
        std::uint32_t bits = 0;
        if (!number(bits)) return false;
        out = std::bit_cast<float>(bits);
        return true;
    }
    // Reverses sized(). For " 3:a b" the space is dropped, the colon is at 1 and n is 3; three
    // bytes follow the colon, so "a b" is taken and five bytes are removed.
    bool text(std::string& out) {
        skip();
        const auto colon = rest_.find(':');
        if (colon == std::string_view::npos) return false;
        std::size_t n = 0;
        const auto [p, ec] = std::from_chars(rest_.data(), rest_.data() + colon, n);
        // The length is compared with what is left after the colon, not added to an offset, so a
        // huge n can't wrap round and pass.
        if (ec != std::errc() || p != rest_.data() + colon || rest_.size() - colon - 1 < n)
            return false;
        out.assign(rest_.substr(colon + 1, n));
        rest_.remove_prefix(colon + 1 + n);
        return true;
    }
    // The line ends here; the next one begins.
    bool endLine() {
        // The newline must come right here, so a surplus field or a trailing space makes the line
        // malformed.
        if (rest_.empty() || rest_.front() != '\n') return false;
        rest_.remove_prefix(1);
        return true;
    }
    bool empty() const { return rest_.empty(); }

private:
    void skip() {
        // Drops a single space, the one the writer puts before each field.
        if (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

std::string tooLarge(std::uintmax_t bytes) {
    return "it is " + std::to_string(bytes) + " bytes, more than a demo may hold (" +
           std::to_string(kDemoMaxBytes >> 20) + " MiB)";
}

std::string quietTooLong(std::uint64_t frames, std::string_view where) {
    return std::to_string(frames) + " frames pass without an event " + std::string(where) +
           ", more than a recording ever leaves (" + std::to_string(kDemoQuietFrames) + ")";
}

}  // namespace

std::string Demo::toText() const {
    std::ostringstream out;
    out << kMagic << '\n';
    out << "content " << contentVersion << '\n';
    // parse() refuses a build line without a word, so an empty build gets no line at all.
    if (!build.empty()) out << "build " << build << '\n';
    out << "seed " << seed << '\n';
    out << "fps " << fps << '\n';
    out << "store fresh\n";
    // A letter before the value tells its type: a key "volume" with the float 1 becomes "store-key
    // 6:volume f 1065353216".
    for (const auto& [key, value] : startStore) {
        out << "store-key";
        sized(out, key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) out << " i " << *i;
        if (const auto* f = std::get_if<float>(&value)) out << " f " << floatBits(*f);
        if (const auto* t = std::get_if<std::string>(&value)) {
            out << " s";
            sized(out, *t);
        }
        out << '\n';
    }
    for (const DemoEvent& e : events) {
        const auto name = std::find_if(kKindNames.begin(), kKindNames.end(),
                                       [&](const auto& k) { return k.first == e.kind; });
        out << "event " << e.frame << ' ' << name->second;
        if (e.kind == DemoEvent::Kind::Host) {
            sized(out, e.message.object);
            sized(out, e.message.method);
            sized(out, e.message.argument);
        } else {
            if (hasCode(e.kind)) out << ' ' << e.code;
            if (hasPosition(e.kind)) out << ' ' << floatBits(e.at.x) << ' ' << floatBits(e.at.y);
        }
        out << '\n';
    }
    out << "frames " << frames << '\n';
    out << "end " << endDigest << '\n';
    std::string body = out.str();
    Fnv1a sum;
    // Hashed before the checksum line is appended, so the sum covers just the bytes that parse()
    // hashes again.
    sum.add(body);
    body += "checksum " + sum.hex() + '\n';
    return body;
}

Result<Demo> Demo::parse(std::string_view text) {
    if (text.size() > kDemoMaxBytes) return Error{tooLarge(text.size())};
    // The checksum line comes last and covers every byte before it.
    const auto last = text.rfind("checksum ");
    // Searching from the end skips the same word inside an earlier string, and the match must
    // stand at the start of a line.
    if (last == std::string_view::npos || (last != 0 && text[last - 1] != '\n'))
        return Error{"the demo is cut short: it has no checksum line"};
    // 9 is the length of "checksum ". One final newline is optional; anything else after the sum
    // makes the comparison fail.
    std::string_view tail = text.substr(last + 9);
    if (!tail.empty() && tail.back() == '\n') tail.remove_suffix(1);
    Fnv1a sum;
    sum.add(text.substr(0, last));
    if (tail != sum.hex()) return Error{"the demo is damaged: its checksum does not match"};

    Demo demo;
    std::string_view body = text.substr(0, last);
    int lineNo = 1;
    bool sawMagic = false, sawFrames = false, sawEnd = false, sawContent = false;
    const auto bad = [&](std::string_view what) {
        return Error{"demo line " + std::to_string(lineNo) + ": " + std::string(what)};
    };
    if (body.substr(0, kMagic.size() + 1) != std::string(kMagic) + '\n')
        return bad("not a demo of this game (or of another demo version)");
    sawMagic = true;
    body.remove_prefix(kMagic.size() + 1);
    Fields f(body);
    std::uint64_t quietFrom = 0;  // the frame of the last event, or the start
    while (!f.empty()) {
        ++lineNo;
        std::string_view key;
        if (!f.word(key)) return bad("empty line");
        bool ok = true;
        if (key == "content") {
            std::string_view v;
            ok = f.word(v);
            demo.contentVersion = v;
            sawContent = true;
        } else if (key == "build") {
            std::string_view v;
            ok = f.word(v);
            demo.build = v;
        } else if (key == "seed") {
            ok = f.number(demo.seed);
        } else if (key == "fps") {
            // number() runs first, so the range is tested only on a value that was read.
            ok = f.number(demo.fps) && demo.fps >= 1 && demo.fps <= 10000;
        } else if (key == "store") {
            std::string_view v;
            ok = f.word(v) && v == "fresh";
        } else if (key == "store-key") {
            std::string name;
            std::string_view kind;
            ok = f.text(name) && f.word(kind);
            if (ok && kind == "i") {
                std::int32_t i = 0;
                ok = f.number(i);
                // When the number is bad an entry is still appended, but the check at the end of
                // the loop returns an error and the demo is dropped.
                demo.startStore.emplace_back(std::move(name), i);
            } else if (ok && kind == "f") {
                float x = 0.0f;
                ok = f.real(x);
                demo.startStore.emplace_back(std::move(name), x);
            } else if (ok && kind == "s") {
                std::string t;
                ok = f.text(t);
                demo.startStore.emplace_back(std::move(name), std::move(t));
            } else {
                ok = false;
            }
        } else if (key == "event") {
            DemoEvent e;
            std::string_view kind;
            ok = f.number(e.frame) && f.word(kind);
            const auto it = std::find_if(kKindNames.begin(), kKindNames.end(),
                                         [&](const auto& k) { return k.second == kind; });
            // Must come before it->first is read, as the end iterator points at no row.
            if (!ok || it == kKindNames.end()) return bad("unknown event");
            e.kind = it->first;
            if (e.kind == DemoEvent::Kind::Host) {
                ok = f.text(e.message.object) && f.text(e.message.method) &&
                     f.text(e.message.argument);
            } else {
                if (hasCode(e.kind)) ok = f.number(e.code);
                if (ok && hasPosition(e.kind)) ok = f.real(e.at.x) && f.real(e.at.y);
            }
            // Equal frames pass, so several events may share one frame.
            if (ok && e.frame < quietFrom) return bad("events out of frame order");
            // Unsigned and ordered: the difference cannot wrap.
            if (ok && e.frame - quietFrom > kDemoQuietFrames)
                return bad(quietTooLong(e.frame - quietFrom, "before this event"));
            // The next gap is measured from here: events at frames 10, 10 and 25 give gaps of 10,
            // 0 and 15.
            quietFrom = e.frame;
            demo.events.push_back(std::move(e));
        } else if (key == "frames") {
            ok = f.number(demo.frames);
            sawFrames = true;
        } else if (key == "end") {
            std::string_view v;
            ok = f.word(v);
            demo.endDigest = v;
            sawEnd = true;
        } else {
            return bad("unknown line '" + std::string(key) + "'");
        }
        // Every known key ends here: its fields must have been read and nothing may be left on the
        // line.
        if (!ok || !f.endLine()) return bad("malformed '" + std::string(key) + "' line");
    }
    if (!sawMagic || !sawContent || !sawFrames || !sawEnd)
        return Error{"the demo is incomplete: it lacks its content, frames or end line"};
    // Frames count from 0: with 100 frames an event at 99 passes and one at 100 is refused. This
    // also keeps the subtraction below from wrapping, since quietFrom is then less than the frame
    // count, or 0 without events.
    if (!demo.events.empty() && demo.events.back().frame >= demo.frames)
        return Error{"the demo is damaged: an event comes after its last frame"};
    if (demo.frames - quietFrom > kDemoQuietFrames)
        return Error{"the demo's frame count " + std::to_string(demo.frames) + " is refused: " +
                     quietTooLong(demo.frames - quietFrom, "after its last event")};
    return demo;
}

Result<bool> Demo::write(const std::filesystem::path& file) const {
    const std::string text = toText();
    // Checked before the file is opened, so a session that is too long leaves an existing file
    // untouched.
    if (text.size() > kDemoMaxBytes)
        return Error{"the session is too long for a demo: " + tooLarge(text.size())};
    // Binary mode keeps newlines as they are; translated line ends would change the bytes the
    // checksum covers.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"cannot write the demo " + file.string()};
    out << text;
    // Closing flushes what is still buffered, so a full disk may show up only in the check after
    // it.
    out.close();
    if (!out) return Error{"cannot write the demo " + file.string()};
    return true;
}

Result<Demo> Demo::read(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status))
        return Error{"cannot read the demo " + file.string() + ": it is a folder, not a demo"};
    if (ec || !std::filesystem::is_regular_file(status))
        return Error{"cannot read the demo " + file.string() + ": " +
                     (ec ? ec.message() : std::string("not a regular file"))};
    // Refuses a large file before reading it. If the size can't be had, the limit inside the loop
    // still holds.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kDemoMaxBytes)
        return Error{file.string() + ": " + tooLarge(size)};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read the demo " + file.string()};
    // Read no further than the limit, should the file grow meanwhile.
    std::string text;
    std::array<char, 1 << 16> chunk;
    // The last read usually falls short and sets the fail state, so gcount() decides whether it
    // brought bytes: a file of 70000 bytes arrives as 65536 and then 4464.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > kDemoMaxBytes) return Error{file.string() + ": " + tooLarge(text.size())};
    }
    // Reaching the end also leaves the stream failed, so only bad() tells a real read error.
    if (in.bad()) return Error{"cannot read the demo " + file.string()};
    auto demo = parse(text);
    if (!demo.ok()) return Error{file.string() + ": " + demo.error()};
    return demo;
}

// Chosen when the program is compiled, so it names the build's target and not the machine: a
// 32-bit x86 build says "x86" on a 64-bit processor too.
std::string_view demoBuildKind() {
#if defined(__EMSCRIPTEN__)
    return "wasm32";
#elif defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "x86";
#elif defined(__arm__)
    return "arm";
#else
    return "other";
#endif
}

Result<std::string> contentVersionOf(const std::filesystem::path& contentDir) {
    std::error_code ec;
    std::map<std::string, std::filesystem::path> files;  // sorted by relative path
    // The order in which a directory is walked is unspecified, hence the sorted map. A failed step
    // sets ec and ends the loop, and the check below then returns an error, not the digest of half
    // a folder.
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.emplace(std::filesystem::relative(it->path(), contentDir, ec).generic_string(),
                          it->path());
    }
    if (ec) return Error{"cannot read the content folder " + contentDir.string()};
    Fnv1a sum;
    for (const auto& [rel, path] : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Error{"cannot read the content file " + path.string()};
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The path is hashed along with the bytes, so renaming a file changes the version. Its
        // generic form has forward slashes on every platform.
        sum.addSized(rel);
        sum.addSized(bytes.str());
    }
    return sum.hex();
}

std::string endDigestOf(const SettingsStore& store, const Scene* scene, const CaptureLog& log) {
    Fnv1a sum;
    // Sorted, so that the digest does not depend on the order in which the store visits its keys.
    std::map<std::string, std::string> keys;
    store.forEachKey([&](std::string_view key, const SettingValue& value) {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "x" + std::string.
        std::string v;
        // The letter keeps types apart: the integer 1 gives "i1" and the string "1" gives "s1".
        // Floats go in by their bits, so 0.0 and -0.0 count as different.
        if (const auto* i = std::get_if<std::int32_t>(&value))
            v.append("i").append(std::to_string(*i));
        if (const auto* f = std::get_if<float>(&value)) v.append("f").append(floatBits(*f));
        if (const auto* s = std::get_if<std::string>(&value)) v.append("s").append(*s);
        keys.emplace(std::string(key), std::move(v));
    });
    for (const auto& [k, v] : keys) {
        sum.addSized(k);
        sum.addSized(v);
    }
    // Without a scene an empty name is added. The log lines follow in their own order, so the same
    // lines in another order give another digest.
    sum.addSized(scene ? scene->name() : std::string());
    for (const std::string& line : log.lines()) sum.addSized(line);
    return sum.hex();
}

}  // namespace sl
