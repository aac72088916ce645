/*
 * Creates a uniquely named directory under the system's temporary path and resolves relative file
 * names against it until the destructor removes it.
 */
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillbrae-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    path_ = buffer.data();
    fs::create_directory(path_ + "/home");
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the semicolon, so the content is written out before
    // returning.
    std::ofstream(p, std::ios::binary) << content;
}

std::string TempDir::read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(fs::path(path_) / relative, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
