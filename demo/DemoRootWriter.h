#pragma once
// Writing the files of the demo asset root. Names are ASCII paths relative to the root with
// '/' between folders, the form in which the property, model and effect files name them.

#include <string>
#include <string_view>

namespace qor {

class DemoRootWriter {
public:
    explicit DemoRootWriter(std::wstring root) : root_(std::move(root)) {}

    const std::wstring& Root() const { return root_; }
    std::wstring PathOf(std::string_view relative) const;
    // The relative name with backslashes between folders.
    static std::wstring WideRelative(std::string_view relative);

    // Writes a new file, making the folders on its way. After the first failure every call
    // fails at once, so that the parts of the root can check once, at their end.
    bool Write(std::string_view relative, std::string_view bytes);
    // Records a failure of a step that writes on its own; returns false.
    bool Fail(std::wstring message);
    bool Failed() const { return !message_.empty(); }
    const std::wstring& Message() const { return message_; }

private:
    std::wstring root_;
    std::wstring message_;
};

}  // namespace qor
