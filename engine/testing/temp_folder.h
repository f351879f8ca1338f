#pragma once
#include <filesystem>
#include <random>
#include <string>

namespace engine::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::random_device entropy;
        // Throws when the temporary folder is unusable: the test then fails with the reason.
        do {
            _path = std::filesystem::temp_directory_path() / ("engine-test-" + std::to_string(entropy()));
        } while (!std::filesystem::create_directory(_path));
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }

    const std::filesystem::path& Path() const { return _path; }
    // The path of `name` inside the folder, as the engine's string-based calls take it.
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

}  // namespace engine::testing
