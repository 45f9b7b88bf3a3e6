#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sl {

// The platform log. The game writes its debug lines here exactly as its rules word them.
//
// A line is a warning (something is wrong or missing: write) or a trace of play (the game's
// own debug lines, notes of what happened: info). A log that does not tell them apart keeps
// both as lines; the window client sends only warnings to the terminal.
class Log {
public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
    virtual void info(std::string_view line) { write(line); }
    // Whether anything reads the lines written; false lets a frequent line go unformatted.
    virtual bool wanted() const { return true; }
    // Formats and writes a trace of play (info), only when it is wanted.
    template <class... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args) {
        if (wanted()) info(fmt::format(format, std::forward<Args>(args)...));
    }
};

// Writes each line to stderr.
class StderrLog : public Log {
public:
    void write(std::string_view line) override;
};

// Keeps every line in memory (tests, session scripts); optionally echoes to another log.
class CaptureLog : public Log {
public:
    explicit CaptureLog(Log* echo = nullptr) : echo_(echo) {}
    void write(std::string_view line) override;
    void info(std::string_view line) override;
    bool wanted() const override { return kept_ || echo_ != nullptr; }
    // Whether lines are kept (they are by default); a run that reads none of them (a
    // simulated campaign) keeps none, and then only the echo sees them.
    void setKept(bool kept) { kept_ = kept; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    Log* echo_;                       // not owned; may be null
    std::vector<std::string> lines_;  // in write order
    bool kept_ = true;
};

}  // namespace sl
