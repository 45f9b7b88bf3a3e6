/*
 * Turns a content folder into parsed templates, scenes and settings, collecting problems instead
 * of stopping at the first one. The internal load() keeps a fixed order: templates first, because
 * parsing a scene needs the finished library, then the build list, the listed scenes and the
 * settings. The steps share one error vector and append to it, so a single run reports the
 * problems of several files. loadContent and validateContent both run load() and fail if that
 * vector holds anything; they differ in whether scene files outside the build are parsed too.
 */
#include "runtime/scene/Content.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "runtime/RuntimeTypes.hpp"
#include "runtime/scene/SceneFile.hpp"

namespace sl {

namespace fs = std::filesystem;

namespace {

// When `errors` is not empty, `content` may be only partly filled, so callers look at `errors`
// before they hand the content on.
struct Loaded {
    Content content;
    std::vector<std::string> errors;
};

// Normalises by text alone, without touching the disk, so it also works for a path that does not
// exist: "content/./scenes" becomes "content/scenes".
std::string label(const fs::path& p) {
    return p.lexically_normal().generic_string();
}

// Takes apart what joinLines put together, so that each line is an entry of its own. "a\nb" adds
// two entries; an empty string adds one empty entry.
void addErrors(std::vector<std::string>& errors, const std::string& joined) {
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = joined.find('\n', start);
        errors.push_back(joined.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Each failing path adds one error before it returns nullopt, so callers need not report the
// failure again.
std::optional<std::string> readFile(const fs::path& path, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        errors.push_back(fmt::format("{}: {}", label(path),
                                     fs::exists(path, ec) ? "is not a file" : "does not exist"));
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // With an empty file this sets the fail bit of `text`, not of `in`, so the test below passes
    // and an empty string goes on to the JSON parser.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        errors.push_back(fmt::format("{}: cannot be read", label(path)));
        return std::nullopt;
    }
    return std::move(text).str();
}

// The *.json files directly in `dir`, by name; none when it does not exist.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) out.push_back(it->path());
    // Directory iteration has no specified order; sorting makes the order of loading and of
    // messages repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The .json files under `dir` and its subfolders (templates may be grouped in folders), sorted.
std::vector<fs::path> jsonFilesBelow(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// A scene name is a file name: scene NAME is scenes/NAME.json, and nothing else.
bool isPlainName(const std::string& name) {
    // Names become part of a path under scenes/, so a separator or ".." would lead out of that
    // folder.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Reads templates/**/*.json, each after the templates it places, so that a placement always
// meets its template parsed. A template that places itself, also through others, is an error
// of the file that closes the circle.
class TemplateLoader {
public:
    // Only collects names; no template is parsed until load() runs. When two folders hold the same
    // file name, the first path in sorted order is kept and the later one is reported and skipped.
    TemplateLoader(const fs::path& dir, std::vector<std::string>& errors) : errors_(errors) {
        for (const fs::path& path : jsonFilesBelow(dir / "templates")) {
            const std::string stem = path.stem().string();
            // A template is named by its file name alone, whatever folder holds it.
            if (const auto [at, added] = paths_.emplace(stem, path); !added) {
                errors_.push_back(fmt::format("{}: template \"{}\" is also {}", label(path), stem,
                                              label(at->second)));
                continue;
            }
            // The entry stays null if the file turns out to be unusable, which is how a placement
            // tells a broken template from an unknown one.
            library_[stem] = nullptr;  // known by name from the start, for template fields
        }
    }

    // Moves the library out, so the loader can be used for one load only.
    TemplateLibrary load() && {
        for (const auto& [stem, path] : paths_) load(stem);
        return std::move(library_);
    }

private:
    void load(const std::string& stem) {
        if (done_.contains(stem)) return;
        const fs::path& path = paths_.at(stem);
        // Meeting a name that is still on the chain means a circle. If a places b and b places a,
        // the chain is [a, b] when a comes up again, and the file of b gets the message "a -> b ->
        // a". Returning here also ends the recursion.
        if (const auto at = std::find(loading_.begin(), loading_.end(), stem);
            at != loading_.end()) {
            std::string circle;
            for (auto it = at; it != loading_.end(); ++it) circle += *it + " -> ";
            errors_.push_back(fmt::format("{}: template \"{}\" places itself ({}{})",
                                          label(paths_.at(loading_.back())), stem, circle, stem));
            return;
        }
        loading_.push_back(stem);
        if (const std::optional<std::string> text = readFile(path, errors_)) {
            // The file's own errors are reported when it is parsed below.
            if (auto json = parseJsonText(*text, label(path)))
                for (const std::string& placed : placedTemplates(json.value()))
                    if (paths_.contains(placed)) load(placed);
            parse(stem, path, *text);
        }
        loading_.pop_back();
        // Marked even when the file failed, so a broken template placed by several others is read
        // and reported once.
        done_.insert(stem);
    }

    void parse(const std::string& stem, const fs::path& path, const std::string& text) {
        auto parsed = parseTemplateFile(text, label(path), library_);
        if (!parsed) {
            addErrors(errors_, parsed.error());
            return;
        }
        // Placements look a template up by its file name, so a different name inside the file is
        // refused and the library entry stays null.
        if (parsed.value()->name != stem) {
            errors_.push_back(fmt::format("{}: \"template\" is \"{}\", but the file is {}.json",
                                          label(path), parsed.value()->name, stem));
            return;
        }
        library_[stem] = std::move(parsed).value();
    }

    std::vector<std::string>& errors_;
    std::map<std::string, fs::path> paths_;  // by name, so files load in a fixed order
    TemplateLibrary library_;
    std::set<std::string> done_;
    std::vector<std::string> loading_;  // the chain of placements being followed
};

// The build's scene names, in order; empty (with errors) when unusable.
std::vector<std::string> readBuild(const fs::path& path, std::vector<std::string>& errors) {
    const std::optional<std::string> text = readFile(path, errors);
    if (!text) return {};
    auto json = parseJsonText(*text, label(path));
    if (!json) {
        addErrors(errors, json.error());
        return {};
    }
    const Json& j = json.value();
    const std::string where = label(path);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(fmt::format("{}: expected {{\"scenes\": [NAME, ...]}}", where));
        return {};
    }
    // An unknown key is reported, but the scene list is still read, so its own problems show up in
    // the same run.
    for (const auto& [key, value] : j.items())
        if (key != "scenes")
            errors.push_back(fmt::format("{}: unknown key {}", where, shownJson(Json(key))));
    std::vector<std::string> names;
    const Json& list = j["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!e.is_string() || !isPlainName(e.get<std::string>())) {
            errors.push_back(fmt::format(
                "{}: scene {} must be a scene name (a file name without \".json\"), got {}", where,
                i, shownJson(e)));
            continue;
        }
        const std::string name = e.get<std::string>();
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            errors.push_back(fmt::format("{}: scene \"{}\" is listed twice", where, name));
            continue;
        }
        names.push_back(name);
    }
    // Tests the list as written, not `names`: a list with only bad entries has had an error for
    // each of them.
    if (list.empty()) errors.push_back(fmt::format("{}: the build lists no scene", where));
    return names;
}

// Returns null only after adding at least one error.
std::shared_ptr<const SceneFile> loadScene(const fs::path& path, const std::string& name,
                                           const TemplateLibrary& templates,
                                           std::vector<std::string>& errors) {
    const std::optional<std::string> text = readFile(path, errors);
    if (!text) return nullptr;
    auto parsed = parseSceneFile(*text, label(path), templates);
    if (!parsed) {
        addErrors(errors, parsed.error());
        return nullptr;
    }
    if (parsed.value()->name != name) {
        errors.push_back(fmt::format("{}: \"scene\" is \"{}\", but the file is {}.json",
                                     label(path), parsed.value()->name, name));
        return nullptr;
    }
    return std::move(parsed).value();
}

void loadSettings(const fs::path& path, Content& content, std::vector<std::string>& errors) {
    std::error_code ec;
    // The settings file is optional; without it the settings stay empty and no error is added.
    if (!fs::exists(path, ec)) return;
    const std::optional<std::string> text = readFile(path, errors);
    if (!text) return;
    auto json = parseJsonText(*text, label(path));
    if (!json) {
        addErrors(errors, json.error());
        return;
    }
    if (!json.value().is_object()) {
        errors.push_back(fmt::format("{}: expected {{\"KEY\": \"text\", ...}}", label(path)));
        return;
    }
    for (const auto& [key, value] : json.value().items()) {
        if (!value.is_string()) {
            errors.push_back(fmt::format("{}: {} must be a string, got {}", label(path),
                                         shownJson(Json(key)), shownJson(value)));
            continue;
        }
        content.settings[key] = value.get<std::string>();
    }
}

Loaded load(const fs::path& dir, bool unbuiltScenesToo) {
    // The parser finds component types by name in the registry, so the runtime's own must be there
    // before the first file is read.
    registerRuntimeTypes();
    Loaded out;
    std::vector<std::string>& errors = out.errors;
    const TemplateLibrary templates = TemplateLoader(dir, errors).load();
    // Skips the null entries left by templates that failed; their errors are already in the list.
    for (const auto& [name, t] : templates)
        if (t) out.content.templates.emplace(name, t);
    const fs::path scenes = dir / "scenes";
    const std::vector<std::string> build = readBuild(scenes / "build.json", errors);
    for (const std::string& name : build)
        if (auto scene = loadScene(scenes / (name + ".json"), name, templates, errors))
            out.content.catalogue.add(name, sceneBuilder(std::move(scene)));
    if (unbuiltScenesToo) {
        const std::set<std::string> listed(build.begin(), build.end());
        // These scenes are parsed just for the errors they add, and the results are dropped.
        // build.json lies in the same folder but is no scene, so it is passed over.
        for (const fs::path& path : jsonFiles(scenes)) {
            const std::string stem = path.stem().string();
            if (stem == "build" || listed.contains(stem)) continue;
            (void)loadScene(path, stem, templates, errors);
        }
    }
    loadSettings(dir / "settings.json", out.content, errors);
    return out;
}

}  // namespace

Result<Content> loadContent(const fs::path& dir) {
    Loaded loaded = load(dir, false);
    if (!loaded.errors.empty()) return Error{joinLines(loaded.errors)};
    return std::move(loaded.content);
}

Status validateContent(const fs::path& dir) {
    const Loaded loaded = load(dir, true);
    if (!loaded.errors.empty()) return Error{joinLines(loaded.errors)};
    return Status::success();
}

fs::path defaultContentDir() {
    // Looks for the build list itself, so an unrelated folder that happens to be called "content"
    // does not match.
    auto hasContent = [](const fs::path& dir) {
        std::error_code ec;
        return fs::exists(dir / "content" / "scenes" / "build.json", ec);
    };
    std::error_code ec;
    // On Linux this link leads to the running program. Where it cannot be read, `ec` is set and
    // the search goes on with the working directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Climbs from the program's folder: /p/build/bin/app tries /p/build/bin, /p/build, /p and then
    // /. The parent of the root is the root itself, so without the break the loop would not end.
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (hasContent(dir)) return dir / "content";
            if (dir == dir.root_path()) break;
        }
    const fs::path cwd = fs::current_path(ec);
    if (!ec && hasContent(cwd)) return cwd / "content";
    // Returned without a look at the disk, so a missing folder shows up only when the content is
    // loaded.
    return fs::path(STRIKELINE_CONTENT_DIR);
}

}  // namespace sl
