#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace orvantis::test
{

/** Points HOME and XDG_CONFIG_HOME at a fresh folder under the system temporary folder for the
    lifetime of the object, and removes the folder afterwards. The test main holds one, so every
    test process starts with an empty home. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvantis-test-XXXXXX").string();
        if (char* made = ::mkdtemp (pattern.data()))
        {
            path = made;
            ::setenv ("HOME", path.c_str(), 1);
            ::setenv ("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
            std::filesystem::create_directories (path / ".config");
        }
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

    const std::filesystem::path& getPath() const noexcept { return path; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::filesystem::path path;
};

} // namespace orvantis::test
