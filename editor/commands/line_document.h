#pragma once
// The lines a text command works on. The editor window hands its editor control in (each change
// then joins its undo list and sets its modified flag, and an untouched line keeps its bytes);
// tests and the export use a plain list of byte lines.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::editor {

class LineDocument {
public:
    virtual ~LineDocument() = default;
    virtual int lineCount() const = 0;
    // Line `index` as code page 932 bytes (0 <= index < lineCount()).
    virtual std::string line(int index) const = 0;
    virtual void replaceLine(int index, std::string_view text) = 0;
    // Inserts a line before `index` (0 <= index <= lineCount()).
    virtual void insertLine(int index, std::string_view text) = 0;
    // Deletes a line with its line break.
    virtual void deleteLine(int index) = 0;
};

// A list of byte lines.
class VectorDocument final : public LineDocument {
public:
    VectorDocument() = default;
    explicit VectorDocument(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    int lineCount() const override { return static_cast<int>(lines_.size()); }
    std::string line(int index) const override { return lines_[static_cast<std::size_t>(index)]; }
    void replaceLine(int index, std::string_view text) override {
        lines_[static_cast<std::size_t>(index)] = std::string(text);
    }
    void insertLine(int index, std::string_view text) override {
        lines_.insert(lines_.begin() + index, std::string(text));
    }
    void deleteLine(int index) override { lines_.erase(lines_.begin() + index); }

    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace sorvane::editor
