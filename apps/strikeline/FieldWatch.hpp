#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sl {
class Log;
class Runtime;
}  // namespace sl

namespace sl::client {

// Fields of the game's components named on the command line (`--watch Type.field`), written
// to the log as "Watch: Type.field VALUE" whenever they change between frames: a test that
// drives the window from outside reads the game's own state from the log. A field of the first
// component of that type in the loaded scenes; "none" while there is no such component. The
// name `scene` watches the name of the active scene, and `@PATH.visible` whether the object at
// that path is shown (false while there is none).
class FieldWatch {
public:
    // REQUIRES: each name is TYPE.FIELD, @PATH.visible or `scene` (see `valid`).
    explicit FieldWatch(const std::vector<std::string>& names);
    static bool valid(std::string_view name);

    // Logs each watched field whose value changed since the last call.
    void check(const Runtime& runtime, Log& log);

private:
    struct Watched {
        std::string type;  // or the object's path, for `visible`
        std::string field;
        bool object = false;
        std::string last;
        bool logged = false;
    };
    std::vector<Watched> watched_;
};

}  // namespace sl::client
